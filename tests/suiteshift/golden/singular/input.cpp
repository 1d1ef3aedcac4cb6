// A main whose whole body is one returned VERIFY.
int main()
{
    return VERIFY(true);
}
