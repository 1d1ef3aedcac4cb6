// Writes one file per hostile line shape, each a single line of about the given size: long
// runs of word characters or blanks before or inside what a rule looks for, many quotes and
// commas, parentheses that never close, and many rule matches on one line. Most of them come
// close to a match and then fail, which is where a backtracking search does the most work.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

std::string repeatTo(const std::string &piece, size_t size)
{
    std::string text;
    text.reserve(size + piece.size());
    while (text.size() < size) {
        text += piece;
    }
    return text;
}

struct Shape
{
    const char *name;
    std::string line;
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "Usage: %s OUTPUT-DIRECTORY BYTES\n", argv[0]);
        return 2;
    }
    const std::string directory = argv[1];
    const size_t size = size_t(std::atoll(argv[2]));
    const std::string word(size, 'a');
    const std::string blanks(size, ' ');
    const std::string halfBlanks(size / 2, ' ');

    const Shape shapes[] = {
        {"word-before-defineElement", word + ".defineElement(\"x\", \"y\""},
        {"defineElement-long-type", "t.defineElement(\"" + word},
        {"defineElement-quotes-commas", "t.defineElement(\"" + repeatTo("\"a\", ", size)},
        {"defineElement-unclosed", "t.defineElement(\"x\", \"" + repeatTo("y\"", size)},
        {"word-before-newData", "*" + word + ".newData(\"x\""},
        {"newData-unclosed-parens", "*t.newData(\"" + repeatTo("(\"", size)},
        {"data-header-blank-runs", "void t_data" + halfBlanks + "(" + halfBlanks + "QtTestTable &t"},
        {"namespace-blank-runs", "QtTest namespace" + blanks + "x"},
        {"call-blank-runs", "QtTest" + blanks + ":"},
        {"macro-blank-runs", "VERIFY" + blanks + ";"},
        {"many-macros", repeatTo("VERIFY(a); ", size)},
        {"many-calls", repeatTo("QtTest::f(); ", size)},
        {"many-renames", repeatTo("QTest::wait(1); QtTestEventList l; ", size)},
    };
    for (const Shape &shape : shapes) {
        const std::string fileName = directory + "/" + shape.name + ".cpp";
        FILE *file = std::fopen(fileName.c_str(), "wb");
        if (!file || std::fwrite(shape.line.data(), 1, shape.line.size(), file) != shape.line.size()
            || std::fputc('\n', file) == EOF || std::fclose(file) != 0) {
            std::perror(fileName.c_str());
            return 1;
        }
    }
    return 0;
}
