void a_data(QtTestTable &t)
{
    t.defineElement("int", "n");
    // a lone  stays
    VERIFY(x);
}
