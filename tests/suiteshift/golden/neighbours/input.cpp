// Fetches two ints, adds them and tests the sum with TEST.
void f()
{
    FETCH(int, a);
    FETCH(int, b);
    int c = a + b;
    TEST (c, "sum");
}
