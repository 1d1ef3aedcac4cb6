void a_data()
{
    QTest::addColumn<int>("n");
    // a lone  stays
    QVERIFY(x);
}
