// Writes a deterministic corpus of old-style test sources: files of a few hundred to a few
// thousand lines, with one line in about fourteen written against the old API.
#include "deterministicrandom.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

// These lines are printed as data through a "%s" format, so a percent sign added here would come
// out as it stands.
const char *const plainLines[] = {
    "",
    "{",
    "}",
    "    }",
    "    int value = compute(index, offset);",
    "    if (list.isEmpty())",
    "        return false;",
    "    QString name = QLatin1String(\"item\");",
    "    for (int i = 0; i < count; ++i) {",
    "        total += values.at(i) * weight;",
    "    // Check the boundary once more, the parser is lenient here.",
    "    const QByteArray data = file.readAll();",
    "#include \"widget.h\"",
    "void Widget::paintEvent(QPaintEvent *event)",
    "    painter.drawRect(rect().adjusted(0, 0, -1, -1));",
    "    emit changed(m_value);",
    "    QVERIFY(widget.isVisible());",
    "    QCOMPARE(model.rowCount(), 3);",
    "    m_timer->start(250);",
    "    return m_items.value(key, defaultValue);",
    "        std::sort(begin, end, [](int a, int b) { return a < b; });",
    "/* Rows are kept in insertion order. */",
};

// Each entry is itself a printf format and needs exactly one %s, which main() fills from names. A
// second conversion would read an argument that is not passed, and a literal percent sign has to
// be doubled.
const char *const oldLines[] = {
    "    VERIFY(%s.isValid());",
    "    COMPARE(%s.count(), 4);",
    "    FETCH(QString, %s);",
    "    t.defineElement(\"QString\", \"%s\");",
    "    *t.newData(\"%s\") << QString(\"a\") << 1;",
    "void tst_Widget::%s_data(QtTestTable &t)",
    "    QtTest::mouseClick(&%s, Qt::LeftButton);",
    "    QtTest::wait(100); // %s",
    "    VERIFY2(%s, \"must hold\");",
    "    EXPECT_FAIL(\"%s\", \"not yet\", Continue);",
    "    QtTestEventList %s;",
    "    SKIP(\"%s\", SkipAll);",
};

const char *const names[] = {"input", "widget", "model", "result", "expected", "button", "list", "text"};

// Takes the array by reference so that N is deduced from its type; a plain pointer does not
// compile. The random ranges thus follow the tables when an entry is added.
template<typename T, size_t N>
constexpr unsigned countOf(T (&)[N])
{
    return unsigned(N);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "Usage: %s OUTPUT-DIRECTORY MEGABYTES\n", argv[0]);
        return 2;
    }
    const std::string directory = argv[1];
    // Megabytes are decimal: 5 gives 5,000,000 bytes. Text that is not a number gives 0, and then
    // no file is written and the exit code is still 0.
    const long long target = std::atoll(argv[2]) * 1000 * 1000;

    // One generator serves all files, so adding, dropping or moving a draw changes everything
    // generated after it.
    DeterministicRandom random;
    long long written = 0;
    // The target is checked only between files. The last file is finished in full, so the corpus
    // usually ends somewhat above the target.
    for (int fileNumber = 0; written < target; ++fileNumber) {
        char fileName[64];
        // The leading slash joins the name to the directory; the error messages skip it with
        // fileName + 1.
        std::snprintf(fileName, sizeof(fileName), "/tst_case%04d.cpp", fileNumber);
        FILE *file = std::fopen((directory + fileName).c_str(), "wb");
        if (!file) {
            std::perror(fileName + 1);
            return 1;
        }
        // With next(n) staying below n, as the table lookups below also need, a file has 300 to
        // 2999 lines.
        const unsigned lines = 300 + random.next(2700);
        for (unsigned line = 0; line < lines; ++line) {
            char text[256];
            if (random.next(14) == 0) {
                std::snprintf(text, sizeof(text), oldLines[random.next(countOf(oldLines))],
                              names[random.next(countOf(names))]);
            } else {
                std::snprintf(text, sizeof(text), "%s", plainLines[random.next(countOf(plainLines))]);
            }
            // The count includes the newline, so the plain line "{" adds 2.
            written += std::fprintf(file, "%s\n", text);
        }
        // Buffered text may reach the disk only here, so a full disk can first show as a failing
        // close.
        if (std::fclose(file) != 0) {
            std::perror(fileName + 1);
            return 1;
        }
    }
    return 0;
}
