/*
 * Checks that ok holds, then that a equals b.
 */
#include <QtTest/QtTest>

void f()
{
    QVERIFY(ok);
    QCOMPARE(a, b);}
