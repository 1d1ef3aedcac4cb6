// A main whose whole body is one returned QVERIFY.
int main()
{
    return QVERIFY(true);
}
