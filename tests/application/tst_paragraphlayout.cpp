/*
 * Checks a paragraph layout installed in a text area against Qt's own plain text layout and
 * against the rule that a paragraph stands at the side its first strong character asks for. Most
 * tests are data-driven: a row gives a text and a list of steps written as short strings, apply()
 * plays each step on a widget, settle() lets it repaint, and geometry, cursor positions, clicks
 * and screen pictures are then compared. Paragraph numbers and text positions in the rows count
 * from 0 and refer to the text as the earlier steps left it.
 */
#include "paragraphlayout.h"
#include "paragraphlayout_p.h"
#include "textarea.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace
{

using ParagraphDirection::Strong;

// The widgets' geometry, which they keep to themselves, for the comparisons.
template<typename Base> class Exposed : public Base
{
public:
    using Base::Base;
    using Base::blockBoundingGeometry;
    using Base::contentOffset;
    using Base::firstVisibleBlock;
};
using OurArea = Exposed<TextArea>;
using ToolkitArea = Exposed<QPlainTextEdit>;

// Nine UTF-16 units: four letters, a space, four letters. Rows count on that length: with this
// text as paragraph 0, its break is at position 9 and the next paragraph starts at 10, so "at 9"
// is the end of the Hebrew and "at 10" the start of what follows.
const QString hebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd");
// Thirteen units: a word of five letters, a space and a word of seven, so position 7 falls one
// letter into the second word.
const QString arabic = QStringLiteral("\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645");

// Repeats words until at least length units are there, then cuts to exactly length, so that rows
// can name positions by arithmetic. The cut may fall inside a word. words must not be empty when
// length is above 0, or the loop never ends.
QString repeated(const QString &words, int length)
{
    QString text;
    while (text.size() < length) {
        text += words;
    }
    text.truncate(length);
    return text;
}

// Keys carrying text, as a keyboard of any script sends them (QTest's key clicks take Latin-1).
void typeText(QWidget *widget, const QString &text)
{
    // One event pair for each UTF-16 unit, so a character beyond the first plane would arrive as
    // two key presses. The key code is 0 because the text of the event alone carries the
    // character.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// The event loop's turn after a step, with the repaints that the step asked for, which lay out
// what is on screen.
void settle()
{
    // Handling one batch of events can queue more, such as a repaint after a change of the scroll
    // range; the second call gives those their turn before anything is compared.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// What the viewport shows on the screen: only the parts that were asked to be painted again
// have changed since the last paint.
QImage shown(QPlainTextEdit *edit)
{
    // grabWindow() counts from the corner of the window whose id it is given, so the viewport's
    // corner is mapped into the top-level window first.
    const QPoint corner = edit->viewport()->mapTo(edit->window(), QPoint(0, 0));
    const QSize size = edit->viewport()->size();
    return edit->screen()
        ->grabWindow(edit->window()->winId(), corner.x(), corner.y(), size.width(), size.height())
        .toImage();
}

/*
 * A step of a row, the same for both widgets: "width N", "at N" (the cursor to position N),
 * "type TEXT", "key NAME" (Return, Backspace, Delete, Ctrl+End, Ctrl+Home, Ctrl+A, PageDown),
 * "select FROM TO", "insert TEXT" ("\n" in it a paragraph break), "scroll N" or "scroll end",
 * "hide N" (paragraph N hidden), "undo".
 */
void apply(QPlainTextEdit *edit, const QString &step)
{
    // The first word is the command, and everything after the first space is the argument, with
    // inner and trailing spaces kept: "type more words " types the last space too, and "select 10
    // 700" leaves "10 700" to be split again below.
    const QString command = step.section(QLatin1Char(' '), 0, 0);
    const QString argument = step.section(QLatin1Char(' '), 1);
    if (command == QLatin1String("width")) {
        edit->resize(argument.toInt(), edit->height());
    } else if (command == QLatin1String("at")) {
        QTextCursor cursor(edit->document());
        cursor.setPosition(argument.toInt());
        edit->setTextCursor(cursor);
    } else if (command == QLatin1String("type")) {
        typeText(edit, argument);
    } else if (command == QLatin1String("key")) {
        static const QList<QPair<QString, QPair<int, Qt::KeyboardModifiers>>> keys = {
            { QStringLiteral("Return"), { Qt::Key_Return, Qt::NoModifier } },
            { QStringLiteral("Backspace"), { Qt::Key_Backspace, Qt::NoModifier } },
            { QStringLiteral("Delete"), { Qt::Key_Delete, Qt::NoModifier } },
            { QStringLiteral("Ctrl+End"), { Qt::Key_End, Qt::ControlModifier } },
            { QStringLiteral("Ctrl+Home"), { Qt::Key_Home, Qt::ControlModifier } },
            { QStringLiteral("Ctrl+A"), { Qt::Key_A, Qt::ControlModifier } },
            { QStringLiteral("PageDown"), { Qt::Key_PageDown, Qt::NoModifier } },
        };
        // The return inside the loop is the way out for a known key, so reaching the line after
        // the loop means that the name is not in the table. QFAIL returns from apply() only; a
        // caller that should stop has to look at QTest::currentTestFailed().
        for (const auto &key : keys) {
            if (key.first == argument) {
                QTest::keyClick(edit, Qt::Key(key.second.first), key.second.second);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("unknown key ") + argument));
    } else if (command == QLatin1String("select")) {
        QTextCursor cursor(edit->document());
        // The first position sets the anchor and the second moves only the cursor end, so "select
        // 100 400" leaves the typing cursor at 400.
        cursor.setPosition(argument.section(QLatin1Char(' '), 0, 0).toInt());
        cursor.setPosition(argument.section(QLatin1Char(' '), 1, 1).toInt(), QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    } else if (command == QLatin1String("insert")) {
        // Rows spell a break as a backslash followed by the letter n, two characters, which become
        // a real newline here; insertText() then starts a new paragraph at each one.
        edit->textCursor().insertText(QString(argument).replace(QLatin1String("\\n"), QLatin1String("\n")));
    } else if (command == QLatin1String("scroll")) {
        QScrollBar *bar = edit->verticalScrollBar();
        // The maximum is read when the step runs. With lazily laid out paragraphs the range can
        // still change afterwards, and it has to change alike in both widgets.
        bar->setValue(argument == QLatin1String("end") ? bar->maximum() : argument.toInt());
    } else if (command == QLatin1String("hide")) {
        QTextBlock block = edit->document()->findBlockByNumber(argument.toInt());
        block.setVisible(false);
        // Setting the flag tells nobody. Marking the paragraph's range dirty is what makes the
        // document pass the change on to its layout.
        edit->document()->markContentsDirty(block.position(), block.length());
    } else if (command == QLatin1String("undo")) {
        edit->undo();
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// One number for each paragraph, holding both its line count and its visibility. A hidden one is
// stored as -1 - count, so it is always negative: hidden with 3 lines gives -4, and hidden with 0
// lines gives -1, which stays distinct from a visible 0. The counts are read as they stand,
// without asking for a layout.
QList<int> blockLineCounts(const QTextDocument *document)
{
    QList<int> counts;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        counts << (block.isVisible() ? block.lineCount() : -1 - block.lineCount());
    }
    return counts;
}

// The scroll bars as one string, so that a failed QCOMPARE prints every differing number at once.
// For the horizontal bar only its visibility and range are included.
QString scrollState(const QPlainTextEdit *edit)
{
    const QScrollBar *v = edit->verticalScrollBar();
    const QScrollBar *h = edit->horizontalScrollBar();
    return QStringLiteral("vertical %1 %2..%3 page %4 at %5, horizontal %6 %7..%8")
        .arg(v->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
        .arg(v->minimum())
        .arg(v->maximum())
        .arg(v->pageStep())
        .arg(v->value())
        .arg(h->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
        .arg(h->minimum())
        .arg(h->maximum());
}

// The block's layout with its lines in place. Paragraphs are laid out only when somebody needs
// them, and asking for the bounding rectangle is such a need; the result is dropped, but without
// the call block.layout() could still have no lines.
QTextLayout *laidOut(const QTextBlock &block)
{
    block.document()->documentLayout()->blockBoundingRect(block);
    return block.layout();
}

// How far the line stands to the right of where the toolkit's layout puts it.
qreal shiftOf(const QTextLine &ours, const QTextLine &theirs)
{
    return ours.cursorToX(ours.textStart()) - theirs.cursorToX(theirs.textStart());
}

// The toolkit's line under the viewport's height y, and how far our line stands from it.
struct LineAt
{
    QTextBlock block;
    QTextLine line;
    qreal left = 0; // the block's left in the viewport
    qreal shift = 0;
};

// Walks down from the first visible paragraph and returns the line whose height range contains y.
// The range includes its top and excludes its bottom, so a y on the border belongs to the lower
// line. Where no line is under y, as below the end of the text, the default result has a shift of
// 0, which makes the caller fall back on the toolkit's own hit test.
LineAt lineAt(OurArea *ours, ToolkitArea *theirs, int y)
{
    for (QTextBlock block = theirs->firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF geometry = theirs->blockBoundingGeometry(block).translated(theirs->contentOffset());
        if (geometry.top() > y) {
            break;
        }
        const QTextLayout *theirLayout = laidOut(block);
        // Paragraphs are paired by number, and their lines by index below, which holds only once
        // both documents are known to have the same paragraphs and line counts;
        // compareWithToolkit() checks that before it comes here.
        const QTextLayout *ourLayout = laidOut(ours->document()->findBlockByNumber(block.blockNumber()));
        for (int i = 0; i < theirLayout->lineCount(); ++i) {
            const QTextLine line = theirLayout->lineAt(i);
            if (y >= geometry.top() + line.y() && y < geometry.top() + line.y() + line.height()) {
                return { block, line, geometry.left(), shiftOf(ourLayout->lineAt(i), line) };
            }
        }
    }
    return {};
}

// Whether c is a strong letter of the given direction. Digits, spaces and punctuation are neither,
// so the answer for them is false both ways. Arabic letters have a class of their own, DirAL, and
// count as right to left beside DirR.
bool ofDirection(QChar c, bool rightToLeft)
{
    return rightToLeft ? c.direction() == QChar::DirR || c.direction() == QChar::DirAL : c.direction() == QChar::DirL;
}

// The tolerance is inclusive. The default suits two real numbers computed the same way; callers
// pass 1 where whole pixels are involved and 5 where the middle of the cursor's rectangle is held
// against an edge.
bool near(qreal a, qreal b, qreal tolerance = 0.01)
{
    return std::abs(a - b) <= tolerance;
}

} // namespace

// Lets the enumeration be the type of a test data column. The macro specializes a template of
// Qt's, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ParagraphDirection::Strong)

class tst_ParagraphLayout : public QObject
{
    Q_OBJECT

private slots:
    void firstStrong_data();
    void firstStrong();
    void sameAsToolkit_data();
    void sameAsToolkit();
    void paragraphsAtTheirLeadingEdge_data();
    void paragraphsAtTheirLeadingEdge();
    void clickLandsWhereTheTextIs_data();
    void clickLandsWhereTheTextIs();
    void documentLeftAlone();

private:
    void compareWithToolkit(OurArea *ours, ToolkitArea *theirs, const QList<int> &rightToLeft);
};

// A row is the text cut into pieces, as the scanner is fed it, and the expected answer. None means
// that the pieces ended without a strong character outside an isolate.
void tst_ParagraphLayout::firstStrong_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<Strong>("strong");

    const auto row
        = [](const char *name, const QStringList &pieces, Strong strong) { QTest::newRow(name) << pieces << strong; };
    row("Latin", { QStringLiteral("plain") }, Strong::LeftToRight);
    row("Hebrew", { hebrew }, Strong::RightToLeft);
    row("Arabic letter", { arabic }, Strong::RightToLeft);
    row("nothing", { QString() }, Strong::None);
    // Digits are weak and punctuation is neutral, so neither decides a direction; the two rows
    // after this one put a letter behind digits, and the letter decides.
    row("digits and punctuation only", { QStringLiteral("1. 2, (3) - 45%") }, Strong::None);
    row("digits, then Hebrew", { QStringLiteral("12 ") + hebrew }, Strong::RightToLeft);
    row("digits, then Latin", { QStringLiteral("12 abc ") + hebrew }, Strong::LeftToRight);
    row("right-to-left mark", { QStringLiteral("\u200fabc") }, Strong::RightToLeft);
    // U+2067 opens an isolate and U+2069 closes it. What stands between them does not count, so
    // the first letter that does is the a of abc. In the next row nothing closes the isolate, so
    // it reaches to the end and the Hebrew in it does not count either.
    row("Hebrew in an isolate, then Latin", { QStringLiteral("\u2067") + hebrew + QStringLiteral("\u2069 abc") },
        Strong::LeftToRight);
    row("isolate never closed", { QStringLiteral("\u2066abc ") + hebrew }, Strong::None);
    // The first U+2069 closes only the inner isolate, so the Hebrew after it is still one level
    // deep. The second returns to the outer level, where the Arabic gives the answer.
    row("nested isolates", { QStringLiteral("\u2068\u2066abc\u2069") + hebrew + QStringLiteral("\u2069") + arabic },
        Strong::RightToLeft);
    row("embedding is no strong character", { QStringLiteral("\u202a") + hebrew }, Strong::RightToLeft);
    row("Adlam, beyond the first plane", { QStringLiteral("\U0001E900\U0001E901") }, Strong::RightToLeft);
    // U+1E900 is the pair D83A DD00. Its first half ends one piece and its second half starts the
    // next, so the scanner has to carry the half over from one scan() to the other. If it lost it,
    // the Latin after the pair would answer instead.
    row("a pair split between pieces", { QStringLiteral("1 \xd83a"), QStringLiteral("\xdd00 abc") },
        Strong::RightToLeft);
    // Here the carried half meets an ordinary letter: no pair comes of it, and the a still has to
    // be seen.
    row("lone surrogate, then Latin", { QStringLiteral("\xd83a"), QStringLiteral("abc") }, Strong::LeftToRight);
    row("found in a later piece", { QStringLiteral("  "), QString(), QStringLiteral("7"), hebrew },
        Strong::RightToLeft);
}

// Feeds the pieces to one scanner, which keeps its state between calls. scan() has to return true
// at the piece that holds the answer and false for all pieces when there is none, and result() has
// to agree with it afterwards.
void tst_ParagraphLayout::firstStrong()
{
    QFETCH(QStringList, pieces);
    QFETCH(Strong, strong);

    ParagraphDirection::FirstStrong scanner;
    bool found = false;
    for (const QString &piece : pieces) {
        QVERIFY(!found); // nothing is fed after the answer
        found = scanner.scan(piece);
        if (found) {
            break;
        }
    }
    QCOMPARE(found, strong != Strong::None);
    QCOMPARE(scanner.result(), strong);
}

/*
 * Our layout beside the toolkit's, in two widgets of the same size given the same text and the
 * same steps: the same lines, wrapped at the same places, at the same heights; the same scroll
 * range, line counts and visible flags, paragraphs laid out as lazily; the same cursor
 * rectangles, hit-testing and pixels, apart from the right-to-left paragraphs (rightToLeft,
 * the paragraphs' numbers), which stand at the right edge instead.
 */
void tst_ParagraphLayout::sameAsToolkit_data()
{
    // rightToLeft is empty in rows where nothing should move. Such rows also get their pictures
    // compared, pixel by pixel.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("rightToLeft");

    const QString words = QStringLiteral("words that run on and on ");
    QString wrapped;
    // Paragraphs of 300, 340, 380, 420 and 460 characters, then an empty one after the last
    // newline. Paragraph 0 ends at position 300, paragraph 1 covers 301 to 641 and paragraph 2
    // starts at 642, so "at 301" with Backspace joins the first two, and "select 10 700" reaches
    // from paragraph 0 into paragraph 2.
    for (int paragraph = 0; paragraph < 5; ++paragraph) {
        wrapped += repeated(words, 300 + 40 * paragraph) + QLatin1Char('\n');
    }
    QString many;
    // Every seventh paragraph is long enough to wrap, so paragraph numbers and line numbers drift
    // apart, and a scroll range or a position that mixed them up would show.
    for (int line = 0; line < 300; ++line) {
        many
            += line % 7 == 3 ? repeated(words, 200) + QLatin1Char('\n') : QStringLiteral("line %1 of many\n").arg(line);
    }
    // Seven paragraphs: 0 mixes scripts and emoji, 1 starts with Latin and so stays left despite
    // its Arabic and Hebrew, 2 is Hebrew with numbers, 3 is empty and follows 2, 4 is Arabic
    // around a Latin word, 5 is Latin and 6 is empty after it. That gives the list 2, 3, 4 in the
    // rows using this text.
    const QString mixed = repeated(QStringLiteral("Gr\u00fc\u00dfe, \u043c\u0438\u0440, \u6f22\u5b57\u304b\u306a "
                                                  "\ud55c\uad6d\uc5b4 \U0001F600 \U0001F1E9\U0001F1EA "
                                                  "\U0001F469\u200D\U0001F4BB - "),
                              260)
        + QStringLiteral("\nLatin first, then ") + arabic + QLatin1Char(' ') + hebrew + QStringLiteral(" and more ")
        + repeated(words, 120) + QLatin1Char('\n') + repeated(hebrew + QStringLiteral(" 12 "), 220) + QLatin1Char('\n')
        + QLatin1Char('\n') + arabic + QStringLiteral(" abc ") + arabic + QStringLiteral("\nend\n");
    const QString tabs
        = QStringLiteral("a\tb\t\tc\n\tindented\n") + repeated(QStringLiteral("col\t"), 200) + QStringLiteral("\n\t\n");

    const auto row
        = [](const char *name, const QString &text, int width, const QStringList &steps = {},
              const QList<int> &rightToLeft = {}) { QTest::newRow(name) << text << width << steps << rightToLeft; };
    row("empty document", QString(), 300);
    row("short lines", QStringLiteral("one\ntwo\nthree\n"), 300);
    row("wrapped lines", wrapped, 300);
    row("empty paragraphs", QStringLiteral("\n\nfirst\n\n\nsecond\n\n"), 300);
    row("tabs", tabs, 300);
    row("a line longer than the width without spaces", QString(900, QLatin1Char('m')) + QStringLiteral("\nnext"), 300);
    row("mixed scripts", mixed, 360, {}, { 2, 3, 4 });
    row("many paragraphs, scrolled", many, 300, { QStringLiteral("scroll 150") });
    row("many paragraphs, at the end", many, 300, { QStringLiteral("scroll end") });
    row("typing in a wrapped paragraph", wrapped, 300,
        { QStringLiteral("at 500"), QStringLiteral("type more words "), QStringLiteral("key Return"),
            QStringLiteral("type x"), QStringLiteral("key Backspace"), QStringLiteral("key Backspace"),
            QStringLiteral("key Delete") });
    row("typing until a line wraps", QStringLiteral("short\n") + repeated(words, 35) + QStringLiteral("\nafter"), 300,
        { QStringLiteral("at 40"), QStringLiteral("type several more words") });
    row("Backspace joins paragraphs", wrapped, 300, { QStringLiteral("at 301"), QStringLiteral("key Backspace") });
    row("a selection across paragraphs removed", wrapped, 300,
        { QStringLiteral("select 10 700"), QStringLiteral("key Delete") });
    row("several paragraphs pasted", wrapped, 300,
        { QStringLiteral("at 20"), QStringLiteral("insert a\\nb\\n") + repeated(words, 300) });
    row("edits undone", wrapped, 300,
        { QStringLiteral("at 20"), QStringLiteral("key Return"), QStringLiteral("type abc"),
            QStringLiteral("select 100 400"), QStringLiteral("key Delete"), QStringLiteral("undo"),
            QStringLiteral("undo") });
    row("select all and type", wrapped, 300, { QStringLiteral("key Ctrl+A"), QStringLiteral("type x") });
    row("Ctrl+End and typing", many, 300,
        { QStringLiteral("key Ctrl+End"), QStringLiteral("type at the end"), QStringLiteral("key Return"),
            QStringLiteral("type ") + repeated(words, 80) });
    row("page down", many, 300, { QStringLiteral("key PageDown"), QStringLiteral("key PageDown") });
    row("narrower", wrapped, 300, { QStringLiteral("width 170") });
    row("wider, scrolled", many, 300, { QStringLiteral("scroll 100"), QStringLiteral("width 520") });
    row("narrower and back", many, 300,
        { QStringLiteral("scroll 40"), QStringLiteral("width 200"), QStringLiteral("width 300") });
    row("narrower, then typing", wrapped, 300,
        { QStringLiteral("width 200"), QStringLiteral("at 30"), QStringLiteral("type abc def ") });
    row("right-to-left paragraphs, narrower", mixed, 360, { QStringLiteral("width 250") }, { 2, 3, 4 });
    row("a hidden paragraph", wrapped, 300, { QStringLiteral("hide 1") });
}

// Plays the row on both widgets, each step on one and then on the other before the next step, so
// that both have gone through the same states when they are compared.
void tst_ParagraphLayout::sameAsToolkit()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, rightToLeft);

    OurArea ours;
    ToolkitArea theirs;
    // Without this check, a text area still using the toolkit's layout would pass every row that
    // expects no shift, being compared with its own kind.
    QVERIFY(qobject_cast<ParagraphLayout *>(ours.document()->documentLayout()));
    // The casts give both entries one type, which the braced list in a range-based for needs to be
    // deduced.
    for (QPlainTextEdit *edit : { static_cast<QPlainTextEdit *>(&ours), static_cast<QPlainTextEdit *>(&theirs) }) {
        edit->setFocusPolicy(Qt::NoFocus); // no blinking cursor in the pictures
        edit->resize(width, 200);
        edit->show();
        QVERIFY(QTest::qWaitForWindowExposed(edit));
        edit->setPlainText(text);
        settle();
    }
    for (const QString &step : steps) {
        for (QPlainTextEdit *edit : { static_cast<QPlainTextEdit *>(&ours), static_cast<QPlainTextEdit *>(&theirs) }) {
            apply(edit, step);
            if (QTest::currentTestFailed()) {
                return;
            }
            settle();
        }
    }
    compareWithToolkit(&ours, &theirs, rightToLeft);
}

// The checks run in an order that matters. State that laying out could change is read first, then
// every paragraph is laid out and compared line by line, then cursors and clicks are compared
// using the shifts found there, and the selection comes last because it changes the typing cursor.
void tst_ParagraphLayout::compareWithToolkit(OurArea *ours, ToolkitArea *theirs, const QList<int> &rightToLeft)
{
    QTextDocument *ourDocument = ours->document();
    QTextDocument *theirDocument = theirs->document();
    QCOMPARE(ourDocument->toRawText(), theirDocument->toRawText());

    // What the scroll bars and the paragraphs hold now, before anything more is laid out.
    QCOMPARE(ours->viewport()->size(), theirs->viewport()->size());
    QCOMPARE(scrollState(ours), scrollState(theirs));
    QCOMPARE(ourDocument->lineCount(), theirDocument->lineCount());
    QCOMPARE(blockLineCounts(ourDocument), blockLineCounts(theirDocument));
    QCOMPARE(ours->firstVisibleBlock().blockNumber(), theirs->firstVisibleBlock().blockNumber());
    QCOMPARE(ours->contentOffset(), theirs->contentOffset());
    if (rightToLeft.isEmpty()) {
        QVERIFY2(shown(ours) == shown(theirs), "the pictures differ");
    }

    // Every paragraph's lines, each where the toolkit puts it or, right to left, at the right edge.
    QHash<int, QList<qreal>> shifts;
    // The two blockBoundingRect() calls below do more than compare sizes: they lay out the
    // paragraph in each document, so that the line counts and lines read after them are there.
    for (QTextBlock theirBlock = theirDocument->firstBlock(); theirBlock.isValid(); theirBlock = theirBlock.next()) {
        const QTextBlock ourBlock = ourDocument->findBlockByNumber(theirBlock.blockNumber());
        const QString where = QStringLiteral("paragraph %1").arg(theirBlock.blockNumber());
        QCOMPARE(ourDocument->documentLayout()->blockBoundingRect(ourBlock),
            theirDocument->documentLayout()->blockBoundingRect(theirBlock));
        QCOMPARE(ours->blockBoundingGeometry(ourBlock), theirs->blockBoundingGeometry(theirBlock));
        const QTextLayout *ourLayout = ourBlock.layout();
        const QTextLayout *theirLayout = theirBlock.layout();
        QCOMPARE(ourLayout->lineCount(), theirLayout->lineCount());
        const bool toTheRight = rightToLeft.contains(theirBlock.blockNumber());
        for (int i = 0; i < theirLayout->lineCount(); ++i) {
            const QTextLine our = ourLayout->lineAt(i);
            const QTextLine their = theirLayout->lineAt(i);
            QCOMPARE(our.textStart(), their.textStart());
            QCOMPARE(our.textLength(), their.textLength());
            QCOMPARE(our.position(), their.position());
            QCOMPARE(our.height(), their.height());
            QCOMPARE(our.width(), their.width());
            QCOMPARE(our.naturalTextWidth(), their.naturalTextWidth());
            // A line may only move as a whole. The shift is taken at its first position, and the
            // loop below asks for the same shift at every other one, so a line whose text was
            // reordered or spaced differently fails even if its start is right.
            const qreal shift = shiftOf(our, their);
            // The positions of the line; where it wraps, its end is the next line's start.
            const bool wraps = i + 1 < theirLayout->lineCount();
            // For a line of 30 characters starting at 0 that wraps, positions 0 to 29 are checked
            // and 30 is left to the next line. The last line includes its end, which is the
            // cursor's place after the last character.
            for (int position = our.textStart(); position <= our.textStart() + our.textLength() - (wraps ? 1 : 0);
                 ++position) {
                QVERIFY2(near(our.cursorToX(position) - their.cursorToX(position), shift),
                    qPrintable(where + QStringLiteral(", position %1").arg(position)));
            }
            // Measured on the text's natural extent, since the line's own rectangle spans the full
            // width whether the text is at its left or its right.
            if (toTheRight) {
                QVERIFY2(near(our.naturalTextRect().right(), our.x() + our.width(), 1),
                    qPrintable(where
                        + QStringLiteral(" ends at %1, not at the right edge %2")
                              .arg(our.naturalTextRect().right())
                              .arg(our.x() + our.width())));
            } else {
                QVERIFY2(near(shift, 0), qPrintable(where + QStringLiteral(" is moved by %1").arg(shift)));
            }
            // Appended in line order, so the index in the list is the line's number within its
            // paragraph; the cursor check below looks it up that way.
            shifts[theirBlock.blockNumber()] << shift;
        }
    }

    // The cursor at every position of the text, and a click at points all over the viewport.
    for (int position = 0; position < theirDocument->characterCount(); ++position) {
        QTextCursor ourCursor(ourDocument);
        ourCursor.setPosition(position);
        QTextCursor theirCursor(theirDocument);
        theirCursor.setPosition(position);
        const QTextBlock block = theirCursor.block();
        // Lines count positions from the start of their paragraph, hence the subtraction. Where no
        // shift was recorded, value() gives 0, so the cursor is then expected exactly where the
        // toolkit has it.
        const int line = block.layout()->lineForTextPosition(position - block.position()).lineNumber();
        const qreal shift = shifts.value(block.blockNumber()).value(line);
        const QRect our = ours->cursorRect(ourCursor);
        const QRect their = theirs->cursorRect(theirCursor);
        // Whole pixels, each rounded from where the line stands.
        QVERIFY2(our.size() == their.size() && our.y() == their.y() && near(our.x(), their.x() + shift, 1),
            qPrintable(QStringLiteral("position %1: %2,%3 against %4,%5 moved by %6")
                           .arg(position)
                           .arg(our.x())
                           .arg(our.y())
                           .arg(their.x())
                           .arg(their.y())
                           .arg(shift)));
    }
    const QSize size = theirs->viewport()->size();
    for (int y = 1; y < size.height(); y += 5) {
        // Found once for each row of points, as all of them share the height y. The steps of 5 and
        // 7 pixels spread the points over the viewport without asking for every pixel.
        const LineAt under = lineAt(ours, theirs, y);
        for (int x = 0; x < size.width(); x += 7) {
            // For a moved line the expected position is worked out from the toolkit's line: a
            // point at x 250 on a line moved by 100, in a block whose left is 0, is looked up at
            // 150. xToCursor() answers within the paragraph, so the paragraph's position is added.
            const int our = ours->cursorForPosition(QPoint(x, y)).position();
            // A line that stands elsewhere is hit where the toolkit's would be, at the same
            // distance from its text.
            const int their = near(under.shift, 0)
                ? theirs->cursorForPosition(QPoint(x, y)).position()
                : under.block.position() + under.line.xToCursor(x - under.shift - under.left);
            QVERIFY2(
                our == their, qPrintable(QStringLiteral("at %1,%2: %3 against %4").arg(x).arg(y).arg(our).arg(their)));
        }
    }

    // A selection drawn the same.
    if (rightToLeft.isEmpty() && theirDocument->characterCount() > 3) {
        for (QPlainTextEdit *edit : { static_cast<QPlainTextEdit *>(ours), static_cast<QPlainTextEdit *>(theirs) }) {
            QTextCursor cursor = edit->cursorForPosition(QPoint(size.width() / 3, size.height() / 3));
            cursor.setPosition(edit->cursorForPosition(QPoint(size.width() / 2, size.height() * 2 / 3)).position(),
                QTextCursor::KeepAnchor);
            edit->setTextCursor(cursor);
            settle();
        }
        QCOMPARE(scrollState(ours), scrollState(theirs));
        QVERIFY2(shown(ours) == shown(theirs), "the selections differ");
    }
}

/*
 * Each paragraph at its leading edge: every line of a right-to-left paragraph ends at the right
 * edge, with the cursor at its start there; a left-to-right one starts at the left. directions
 * holds R or L for each paragraph, in order, after the steps.
 */
void tst_ParagraphLayout::paragraphsAtTheirLeadingEdge_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("directions");

    // Cut at 300 characters, long enough to wrap at the widths used, so the edge is checked on
    // inner lines as well as on the last.
    const QString longHebrew = repeated(hebrew + QLatin1Char(' '), 300);
    const auto row = [](const char *name, const QString &text, const QStringList &steps, const QString &directions) {
        QTest::newRow(name) << text << steps << directions;
    };
    // Runs of paragraphs without a strong character: a line with one digit each.
    const auto digits = [](int lines) { return QStringLiteral("\n7").repeated(lines); };
    // Writes out runs as letters: { 101, 'R' }, { 50, 'L' } becomes 101 times R followed by 50
    // times L, one letter for each paragraph.
    const auto directions = [](std::initializer_list<QPair<int, char>> runs) {
        QString text;
        for (const auto &run : runs) {
            text += QString(run.first, QLatin1Char(run.second));
        }
        return text;
    };
    row("Hebrew, Arabic, Latin", hebrew + QLatin1Char('\n') + arabic + QStringLiteral("\nplain"), {},
        QStringLiteral("RRL"));
    row("wrapped Hebrew", longHebrew + QStringLiteral("\nplain\n") + longHebrew, {}, QStringLiteral("RLR"));
    row("Latin after Hebrew stays left", hebrew + QStringLiteral("\nplain ") + hebrew, {}, QStringLiteral("RL"));
    row("Hebrew after Latin", QStringLiteral("plain\n") + hebrew, {}, QStringLiteral("LR"));
    row("digits first, then Hebrew", QStringLiteral("2024: ") + hebrew, {}, QStringLiteral("R"));
    // Six paragraphs: Hebrew, an empty one and "12 34" give RRR, then plain, an empty one and "--
    // 5 --" give LLL. The direction is handed down until a paragraph with a strong character sets
    // it anew.
    row("a paragraph without a strong character follows the one before",
        hebrew + QStringLiteral("\n\n12 34\nplain\n\n-- 5 --"), {}, QStringLiteral("RRRLLL"));
    row("the first paragraphs without one are left to right", QStringLiteral("\n42\n") + hebrew, {},
        QStringLiteral("LLR"));
    row("typing Hebrew keeps it at the right", hebrew,
        { QStringLiteral("at 0"), QStringLiteral("type ") + hebrew + QLatin1Char(' '), QStringLiteral("key Ctrl+End"),
            QStringLiteral("type ") + arabic },
        QStringLiteral("R"));
    // The paragraphs after the edited one change sides though their own text did not, so the
    // layout has to reach beyond the range that the edit touched.
    row("typing Latin first moves it left", hebrew + QStringLiteral("\n\n7"),
        { QStringLiteral("at 0"), QStringLiteral("type a") }, QStringLiteral("LLL"));
    row("and undoing that moves it back", hebrew + QStringLiteral("\n\n7"),
        { QStringLiteral("at 0"), QStringLiteral("type a"), QStringLiteral("undo") }, QStringLiteral("RRR"));
    row("Latin typed into the empty paragraph after Hebrew", hebrew + QStringLiteral("\n\n7"),
        { QStringLiteral("at 10"), QStringLiteral("type a") }, QStringLiteral("RLL"));
    row("Enter in the middle makes two paragraphs at the right", hebrew,
        { QStringLiteral("at 4"), QStringLiteral("key Return") }, QStringLiteral("RR"));
    row("Enter at the end gives an empty paragraph at the right", hebrew + QStringLiteral("\nplain"),
        { QStringLiteral("at 9"), QStringLiteral("key Return") }, QStringLiteral("RRL"));
    // Position 10 is the start of plain, so Backspace removes the break at 9. The joined paragraph
    // still starts with Hebrew, and the two after it, which had followed plain to the left, now
    // follow it to the right.
    row("Backspace joins a Latin paragraph onto a Hebrew one", hebrew + QStringLiteral("\nplain\n\n3"),
        { QStringLiteral("at 10"), QStringLiteral("key Backspace") }, QStringLiteral("RRR"));
    // Positions 9 to 15 hold the break after the Hebrew and the five letters of plain. The break
    // at 15 stays, so the empty paragraph now comes straight after the Hebrew.
    row("a paragraph removed between", hebrew + QStringLiteral("\nplain\n\n3"),
        { QStringLiteral("select 9 15"), QStringLiteral("key Delete") }, QStringLiteral("RRR"));
    row("narrower", longHebrew + QStringLiteral("\nplain\n\n") + longHebrew, { QStringLiteral("width 220") },
        QStringLiteral("RLLR"));
    // A direction is handed on to at most 100 paragraphs: the Hebrew one and the 100 after it make
    // 101 to the right, and the other 50 of the 151 fall back to the left.
    row("a long run without a strong character turns left after 100", hebrew + digits(150), {},
        directions({ { 101, 'R' }, { 50, 'L' } }));
    // Each paragraph is a digit and a break, two positions, so position 100 is the start of
    // paragraph 50. It turns right with the 100 after it, 50 to 150, leaving 50 on either side at
    // the left: 201 in all.
    row("Hebrew typed into a long run turns the 100 after it", QStringLiteral("7") + digits(200),
        { QStringLiteral("at 100"), QStringLiteral("type ") + hebrew },
        directions({ { 50, 'L' }, { 101, 'R' }, { 50, 'L' } }));
    row("and undone, turns them back", QStringLiteral("7") + digits(200),
        { QStringLiteral("at 100"), QStringLiteral("type ") + hebrew, QStringLiteral("undo") },
        directions({ { 201, 'L' } }));
    // The Hebrew takes positions 0 to 9 with its break, so position 30 is the start of paragraph
    // 11. The new paragraph uses up one of the 100 places, and the one that had been the last at
    // the right is now number 101 and turns left.
    row("Enter within the run moves the turn by one", hebrew + digits(150),
        { QStringLiteral("at 30"), QStringLiteral("key Return") }, directions({ { 101, 'R' }, { 51, 'L' } }));
}

// Plays the row on one widget and then checks each paragraph by itself: the direction the layout
// reports, the edge every line touches and the place where the cursor is drawn at its start and
// end.
void tst_ParagraphLayout::paragraphsAtTheirLeadingEdge()
{
    QFETCH(QString, text);
    QFETCH(QStringList, steps);
    QFETCH(QString, directions);

    OurArea area;
    area.setFocusPolicy(Qt::NoFocus); // no blinking cursor in the pictures
    area.resize(420, 300);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.setPlainText(text);
    settle();
    for (const QString &step : steps) {
        apply(&area, step);
        if (QTest::currentTestFailed()) {
            return;
        }
        settle();
    }
    // Every part that changed was drawn again.
    QVERIFY2(shown(&area) == area.viewport()->grab().toImage().convertToFormat(shown(&area).format()),
        "the screen shows parts from before the steps");

    QTextDocument *document = area.document();
    const auto *layout = qobject_cast<ParagraphLayout *>(document->documentLayout());
    QVERIFY(layout);
    // Also keeps the lookups by paragraph number below within the string.
    QCOMPARE(document->blockCount(), directions.size());
    // Both edges are in viewport coordinates, set in by the document's margin; the lines'
    // rectangles are moved into the same coordinates by the origin taken for each paragraph.
    const qreal margin = document->documentMargin();
    const qreal left = margin;
    const qreal right = area.viewport()->width() - margin;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        const bool toTheRight = directions.at(block.blockNumber()) == QLatin1Char('R');
        const QString where = QStringLiteral("paragraph %1").arg(block.blockNumber());
        QCOMPARE(layout->paragraphDirection(block), toTheRight ? Qt::RightToLeft : Qt::LeftToRight);
        const QPointF origin = area.blockBoundingGeometry(block).translated(area.contentOffset()).topLeft();
        const QTextLayout *lines = laidOut(block);
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QRectF natural = lines->lineAt(i).naturalTextRect().translated(origin);
            const qreal edge = toTheRight ? natural.right() : natural.left();
            QVERIFY2(near(edge, toTheRight ? right : left, 1),
                qPrintable(where
                    + QStringLiteral(", line %1 stands at %2..%3").arg(i).arg(natural.left()).arg(natural.right())));
        }
        // The cursor at the paragraph's start stands at its leading edge and at its end after
        // the last character, where those are letters of the paragraph's own direction (a
        // number or a word of the other direction is a run of its own within the line).
        const QString paragraph = block.text();
        QTextCursor cursor(block);
        // The emptiness test has to come first, as an empty string has no front character. An
        // empty paragraph is checked too: its cursor alone shows which side it is on.
        if (paragraph.isEmpty() || ofDirection(paragraph.front(), toTheRight)) {
            const qreal start = area.cursorRect(cursor).center().x();
            QVERIFY2(near(start, toTheRight ? right : left, 5),
                qPrintable(where + QStringLiteral(" starts at %1").arg(start)));
        }
        if (!paragraph.isEmpty() && ofDirection(paragraph.back(), toTheRight)) {
            cursor.movePosition(QTextCursor::EndOfBlock);
            // The end of a wrapped paragraph is on its last line, which may be short, so the
            // cursor is held against that line's text and not against the far edge of the
            // viewport.
            const QTextLine last = lines->lineAt(lines->lineCount() - 1);
            const QRectF lastNatural = last.naturalTextRect().translated(origin);
            const qreal end = area.cursorRect(cursor).center().x();
            QVERIFY2(near(end, toTheRight ? lastNatural.left() : lastNatural.right(), 5),
                qPrintable(where + QStringLiteral(" ends at %1").arg(end)));
        }
    }
    // After Enter, the typing cursor at the start of the new paragraph, at its leading edge.
    if (steps.contains(QStringLiteral("key Return"))) {
        // In the rows that press Return it is the last step, so the typing cursor is still where
        // Enter put it.
        const QTextBlock current = area.textCursor().block();
        QVERIFY(area.textCursor().atBlockStart());
        const qreal at = area.cursorRect().center().x();
        const bool toTheRight = directions.at(current.blockNumber()) == QLatin1Char('R');
        if (current.text().isEmpty() || ofDirection(current.text().front(), toTheRight)) {
            QVERIFY2(
                near(at, toTheRight ? right : left, 5), qPrintable(QStringLiteral("the cursor stands at %1").arg(at)));
        }
    }
}

// A click on a right-to-left line: at the right edge, the paragraph's start; at the left of a
// short line, its end; on a character, next to it, where the cursor is drawn.
void tst_ParagraphLayout::clickLandsWhereTheTextIs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("block");
    // The literals given for this column become QString values. A column takes only its exact
    // type, which is why the Hebrew text's size is cast to int for the column after it.
    QTest::addColumn<QString>("where"); // "right edge", "left edge" or "before N" (drawn cursor at N)
    QTest::addColumn<int>("position"); // in the paragraph

    const QString longHebrew = repeated(hebrew + QLatin1Char(' '), 300);
    QTest::newRow("right edge of a short line") << QStringLiteral("plain\n") + hebrew << 1 << "right edge" << 0;
    QTest::newRow("left of a short line")
        << QStringLiteral("plain\n") + hebrew << 1 << "left edge" << int(hebrew.size());
    QTest::newRow("on a character") << QStringLiteral("plain\n") + hebrew << 1 << "before 3" << 3;
    QTest::newRow("the Arabic word") << hebrew + QLatin1Char('\n') + arabic << 1 << "before 7" << 7;
    QTest::newRow("right edge of a wrapped paragraph") << longHebrew << 0 << "right edge" << 0;
    QTest::newRow("Latin on its left") << QStringLiteral("plain\n") + hebrew << 0 << "before 2" << 2;
}

// Turns the row's description into a point on the paragraph's first line, clicks there and
// compares the position the typing cursor ends up at, counted from the paragraph's start.
void tst_ParagraphLayout::clickLandsWhereTheTextIs()
{
    QFETCH(QString, text);
    QFETCH(int, block);
    QFETCH(QString, where);
    QFETCH(int, position);

    OurArea area;
    area.resize(420, 300);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.setPlainText(text);
    settle();

    const QTextBlock paragraph = area.document()->findBlockByNumber(block);
    const QRectF geometry = area.blockBoundingGeometry(paragraph).translated(area.contentOffset());
    const QTextLine first = laidOut(paragraph)->lineAt(0);
    // The middle of the first line, clear of the borders to its neighbours. A "before N" row
    // therefore needs a position that lies on the first line.
    const int y = qRound(geometry.top() + first.y() + first.height() / 2);
    QPoint point;
    if (where == QLatin1String("right edge")) {
        // Three pixels inside the viewport's edge, which still lies beyond the end of the text
        // when the document's margin is wider than that; the click has to go to the nearest end of
        // the line.
        point = QPoint(area.viewport()->width() - 3, y);
    } else if (where == QLatin1String("left edge")) {
        point = QPoint(3, y);
    } else {
        QTextCursor cursor(paragraph);
        cursor.setPosition(paragraph.position() + where.section(QLatin1Char(' '), 1).toInt());
        // The point comes from where the cursor is drawn, so the check is a round trip: position
        // to pixel and back to the same position.
        point = QPoint(area.cursorRect(cursor).center().x(), y);
    }
    // Sent to the viewport, the widget that receives the mouse in a scroll area and whose
    // coordinates the point is in.
    QTest::mouseClick(area.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(area.textCursor().position() - paragraph.position(), position);
}

// The layout's own state is kept apart from the document: laying out, typing and undoing leave
// no format, no modification and no undo step of their own.
void tst_ParagraphLayout::documentLeftAlone()
{
    OurArea area;
    area.resize(300, 200);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.setPlainText(hebrew + QStringLiteral("\n\nplain\n") + arabic);
    settle();
    QTextDocument *document = area.document();
    // Setting plain text starts a fresh history, so a modification or an undo step seen here could
    // only come from laying the text out.
    QVERIFY(!document->isModified());
    QCOMPARE(document->availableUndoSteps(), 0);

    apply(&area, QStringLiteral("at 0"));
    apply(&area, QStringLiteral("key Return"));
    settle();
    // One step, for Enter alone, although the new empty paragraph and those after it were laid out
    // and given their sides.
    QCOMPARE(document->availableUndoSteps(), 1);
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        // A direction or an alignment written into a paragraph's format would differ from the
        // default one here.
        QCOMPARE(block.blockFormat(), QTextBlockFormat());
    }
    area.undo();
    settle();
    // The document counts as unmodified again only when undo has brought it back to its starting
    // state, so one undo has to be enough to get there.
    QVERIFY(!document->isModified());
    QCOMPARE(area.toPlainText(), hebrew + QStringLiteral("\n\nplain\n") + arabic);
}

QTEST_MAIN(tst_ParagraphLayout)
#include "tst_paragraphlayout.moc"
