/*
 * Checks ok with VERIFY, then compares a and b with COMPARE.
 */
#include <QtTest/QtTest>

void f()
{
    VERIFY(ok);
    COMPARE(a, b);}
