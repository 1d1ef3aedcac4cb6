/*
 * A migrated data-driven test: one row holds the list {1}, checked as non-empty.
 */
#include <QtTest/QtTest>

using namespace QTest;

void tst_A::f_data()
{
    QTest::addColumn<QList<int> >("values");
    QTest::newRow("one") << (QList<int>() << 1);
}

void tst_A::f()
{
    QFETCH(QList<int>, values);
    QVERIFY(!values.isEmpty());
    QTest::qWait(10);
}

QTEST_MAIN(tst_A)
