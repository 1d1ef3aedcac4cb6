// Fetches two ints, adds them and tests the sum with QTEST.
void f()
{
    QFETCH(int, a);
    QFETCH(int, b);
    int c = a + b;
    QTEST (c, "sum");
}
