/*
 * Drives DocumentLoader and its line splitter against a real QPlainTextEdit, with slices a few
 * bytes long so that cuts fall inside characters, line ends and byte order marks. Most tests
 * follow one path: write a file, wrap it in a loader, call readFirstSlice() and then begin(), and
 * wait in the event loop for ended() or call finish(). What arrives is compared with
 * PlainText::decode() of the same bytes or with the known contents. The slice sizes and the read
 * call live in the global documentLoaderTuning, so a test must set them before it creates its
 * loader; the InSlices object made in init() puts them back.
 */
#include "application/loadertuning.h"
#include "documentloader.h"
#include "documentloader_p.h"
#include "plaintext.h"
#include "testfiles.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QByteArray manyLines(int count, const QByteArray &end = "\n")
{
    QByteArray bytes;
    for (int line = 0; line < count; ++line) {
        bytes += "line " + QByteArray::number(line) + " of a file read in slices" + end;
    }
    return bytes;
}

} // namespace

class tst_DocumentLoader : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around every data row, not just around each test function,
    // so no row sees the text or tuning of the one before.
    void init();
    void cleanup();

    void lineSlicesAreWholeLines_data();
    void lineSlicesAreWholeLines();
    void readsInSlices_data();
    void readsInSlices();
    void loadsTheWholeFile_data();
    void loadsTheWholeFile();
    void linesShowAsTheyCome();
    void cursorAtTheEndFollowsIt_data();
    void cursorAtTheEndFollowsIt();
    void finishTakesTheRestAtOnce();
    void readError_data();
    void readError();
    void stopsWhileThePipeIsEmpty();

private:
    std::unique_ptr<QFile> openFile(const QByteArray &contents);
    std::unique_ptr<DocumentLoader> loader(const QByteArray &contents);

    // Saves the whole tuning structure when made, so fields that a test later sets directly in
    // documentLoaderTuning are restored with it.
    std::unique_ptr<LoaderTuning::InSlices> tuning;
    std::unique_ptr<QTemporaryDir> directory;
    // Loaders get this as a plain pointer. They are locals of the test functions and so are gone
    // before cleanup() destroys the widget.
    std::unique_ptr<QPlainTextEdit> edit;
};

// A text area that holds an edited text, with its undo history, before each load.
void tst_DocumentLoader::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
    // A limit of 0 bytes makes files of any size count as large enough to slice; tests that care
    // about the limit or the slice size override these values.
    tuning = std::make_unique<LoaderTuning::InSlices>(0, 64);
    edit = std::make_unique<QPlainTextEdit>();
    edit->resize(300, 200);
    edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(edit.get()));
    // Typed rather than set with setPlainText(), which would clear the undo history that the tests
    // need to see kept or dropped.
    QTest::keyClicks(edit.get(), QStringLiteral("old text"));
    QVERIFY(edit->document()->isUndoAvailable());
}

void tst_DocumentLoader::cleanup()
{
    edit.reset();
    directory.reset();
    tuning.reset();
}

// Each call overwrites the same file in the test's directory. A failed open is just warned about,
// since QVERIFY returns without a value and cannot be used here; the caller then gets a file that
// is not open.
std::unique_ptr<QFile> tst_DocumentLoader::openFile(const QByteArray &contents)
{
    const QString name = directory->filePath(QStringLiteral("file.txt"));
    TestFiles::write(name, contents);
    auto file = std::make_unique<QFile>(name);
    if (!file->open(QIODevice::ReadOnly)) {
        qWarning("cannot open %s", qPrintable(name));
    }
    return file;
}

std::unique_ptr<DocumentLoader> tst_DocumentLoader::loader(const QByteArray &contents)
{
    return std::make_unique<DocumentLoader>(openFile(contents), edit.get());
}

// The slice sizes do not divide the line lengths, so the cuts wander through the lines. With CR LF
// and 5 bytes, the second line's CR is byte 64 and its LF byte 65, where a new slice begins. Three
// bytes at a time cut UTF-16 units in half.
void tst_DocumentLoader::lineSlicesAreWholeLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("sliceBytes");

    QTest::newRow("lines") << manyLines(20) << 7;
    QTest::newRow("CR LF lines") << manyLines(20, "\r\n") << 5;
    QTest::newRow("one line") << QByteArray(300, 'x') << 16;
    QTest::newRow("UTF-16LE") << "\xff\xfe" + TestFiles::utf16(QString::fromLatin1(manyLines(9)), false) << 3;
}

// Each slice of text ends a line, and together they are the text of the whole file.
void tst_DocumentLoader::lineSlicesAreWholeLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, sliceBytes);

    LineSlices lines;
    QString text;
    // The last mid() may be short: 300 bytes in slices of 16 end with one of 12. In that row
    // take() has no line to give, so all the text has to come from finish().
    for (int at = 0; at < bytes.size(); at += sliceBytes) {
        const QString slice = lines.take(bytes.mid(at, sliceBytes));
        QVERIFY2(slice.isEmpty() || slice.endsWith(QLatin1Char('\n')), qPrintable(slice));
        text += slice;
    }
    text += lines.finish();
    QCOMPARE(text, PlainText::decode(bytes).text);
}

void tst_DocumentLoader::readsInSlices_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("inSlices");
    QTest::addColumn<qint64>("size");

    // The two file rows sit on either side of the limit of 1000 set in the test, which shows that
    // the limit itself counts as large. A pipe has no size to compare, is read in slices
    // regardless and reports -1.
    QTest::newRow("smaller than the limit") << QStringLiteral("file:999") << false << qint64(999);
    QTest::newRow("as large as the limit") << QStringLiteral("file:1000") << true << qint64(1000);
    QTest::newRow("pipe") << QStringLiteral("fifo") << true << qint64(-1);
}

void tst_DocumentLoader::readsInSlices()
{
    QFETCH(QString, kind);
    QFETCH(bool, inSlices);
    QFETCH(qint64, size);

    documentLoaderTuning.slicedFrom = 1000;
    std::unique_ptr<QFile> file;
    int writer = -1;
    if (kind == QLatin1String("fifo")) {
        const QByteArray name = QFile::encodeName(directory->filePath(QStringLiteral("fifo")));
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        // Held open for reading and writing, so that the open for reading does not wait.
        writer = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(writer >= 0);
        file = std::make_unique<QFile>(QFile::decodeName(name));
        QVERIFY(file->open(QIODevice::ReadOnly));
    } else {
        // The part after the colon is the file's size, so "file:999" gives 999 bytes.
        file = openFile(QByteArray(kind.section(QLatin1Char(':'), 1).toInt(), 'x'));
    }
    QCOMPARE(DocumentLoader::readsInSlices(*file), inSlices);
    // This moves the file away, so readsInSlices() has to be asked first. The temporary loader is
    // destroyed at the end of the statement without having begun.
    QCOMPARE(DocumentLoader(std::move(file), edit.get()).fileSize(), size);
    if (writer >= 0) {
        ::close(writer);
    }
}

void tst_DocumentLoader::loadsTheWholeFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("sliceBytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("clean");

    // The explicit lengths here and below are needed because the literals contain zero bytes, at
    // which a plain conversion would stop.
    const QByteArray utf16Pair("\x3d\xd8\x00\xde", 4); // U+1F600
    QByteArray utf16;
    for (int line = 0; line < 60; ++line) {
        utf16 += QByteArray("a\0\r\0\n\0", 6) + utf16Pair;
    }

    QTest::newRow("lines") << manyLines(400) << 256 << QStringLiteral("UTF-8") << true;
    QTest::newRow("CR LF split between slices") << manyLines(100, "\r\n") << 7 << QStringLiteral("UTF-8") << true;
    // After a CR at the end of a slice, the next byte decides whether it is a line end of its own
    // or half of a CR LF.
    QTest::newRow("lone CR at the end of a slice")
        << QByteArray("x\r").repeated(200) << 2 << QStringLiteral("UTF-8") << true;
    // Each repeat is 10 bytes: characters of 4, 2 and 3 bytes and a line feed. Cut every 5 bytes,
    // the two-byte character is split between C2 and A0.
    QTest::newRow("character split between slices")
        << QByteArray("\xf0\x9f\x98\x80\xc2\xa0\xe2\x80\xa8\n").repeated(100) << 5 << QStringLiteral("UTF-8") << true;
    QTest::newRow("UTF-16LE, mark and pair split")
        << QByteArray("\xff\xfe") + utf16 << 3 << QStringLiteral("UTF-16LE") << true;
    QTest::newRow("UTF-32BE, mark split")
        << QByteArray("\0\0\xfe\xff", 4) + QByteArray("\0\0\0a\0\0\0\n", 8).repeated(50) << 3
        << QStringLiteral("UTF-32BE") << true;
    // The first 50 lines take 1640 bytes, so E9 is byte 1643, long after the encoding was settled.
    // The name stays UTF-8 and clean() turns false.
    QTest::newRow("undecodable byte past the first slice")
        << manyLines(50) + "caf\xe9\n" + manyLines(50) << 64 << QStringLiteral("UTF-8") << false;
    QTest::newRow("no line end") << QByteArray(5000, 'x') << 256 << QStringLiteral("UTF-8") << true;
}

// The text area ends with the file's text as decode() gives it, with nothing to undo and
// nothing modified; meanwhile it is read-only and its scroll bar stays.
void tst_DocumentLoader::loadsTheWholeFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, sliceBytes);
    QFETCH(QString, encoding);
    QFETCH(bool, clean);

    documentLoaderTuning.sliceBytes = sliceBytes;
    const std::unique_ptr<DocumentLoader> load = loader(contents);
    QSignalSpy progressed(load.get(), &DocumentLoader::progressed);
    QSignalSpy ended(load.get(), &DocumentLoader::ended);
    // Latched, as a look at the end would miss a modified mark that came with one slice and was
    // cleared again.
    bool everModified = false;
    connect(edit->document(), &QTextDocument::contentsChanged, load.get(), [&] {
        // After the slice, as the window sees it.
        QTimer::singleShot(0, load.get(), [&] { everModified = everModified || edit->document()->isModified(); });
    });
    // Reading and showing are separate steps: the old text stays until begin(), so a failed first
    // read can leave it alone.
    QVERIFY(load->readFirstSlice());
    QCOMPARE(edit->toPlainText(), QStringLiteral("old text"));
    load->begin();

    QTextDocument *document = edit->document();
    QVERIFY(!load->hasEnded());
    QVERIFY(edit->isReadOnly());
    QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(edit->centerOnScroll());
    QVERIFY(!document->isUndoAvailable());
    QVERIFY(!document->toPlainText().contains(QStringLiteral("old")));
    // Read and moved in, not edited.
    QTest::keyClick(edit.get(), Qt::Key_Down);
    QTest::keyClicks(edit.get(), QStringLiteral("typed"));
    QVERIFY(!document->isModified());

    // wait() needs a new emission, so this also fails if the load ended before the event loop ran.
    QVERIFY(ended.wait(10000));
    QCOMPARE(ended.count(), 1);
    QVERIFY(progressed.count() > 1);
    QVERIFY(load->hasEnded());
    QVERIFY(!load->failed());
    const PlainText::Decoded whole = PlainText::decode(contents);
    // Not toPlainText(), which turns no-break spaces into spaces and line separators into line
    // feeds; one of the rows holds both.
    QCOMPARE(PlainText::documentText(*document), whole.text);
    QCOMPARE(load->encoding().name(), encoding);
    QCOMPARE(load->clean(), clean);
    QCOMPARE(load->bytesRead(), qint64(contents.size()));
    QVERIFY(!everModified);
    QVERIFY(!document->isModified());
    QVERIFY(!document->isUndoAvailable());
    QVERIFY(!edit->isReadOnly());
    QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QVERIFY(!edit->centerOnScroll());

    // Nothing loaded can be undone; what is typed now can.
    QTest::keyClick(edit.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(PlainText::documentText(*document), whole.text);
    QTest::keyClicks(edit.get(), QStringLiteral("!"));
    QVERIFY(document->isModified());
    QTest::keyClick(edit.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(PlainText::documentText(*document), whole.text);
}

// Lines that come in where the view shows them are painted as they come.
void tst_DocumentLoader::linesShowAsTheyCome()
{
    // A line of 32 bytes takes two slices, so the loop below can stop after a few lines, with most
    // of the file still to come.
    documentLoaderTuning.sliceBytes = 16;
    // A visible cursor could blink between the two screen grabs and make them differ.
    edit->setCursorWidth(0);
    const std::unique_ptr<DocumentLoader> load = loader(manyLines(200));
    QVERIFY(load->readFirstSlice());
    load->begin();
    QDeadlineTimer deadline(10000);
    while (edit->document()->blockCount() < 6 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QVERIFY(!load->hasEnded());
    // The newest line has to be inside the view, or the comparison would say nothing about how it
    // was painted.
    QVERIFY(edit->cursorRect(QTextCursor(edit->document()->lastBlock())).bottom() < edit->viewport()->height());
    // Sends the pending paint requests alone; running all events could bring in more lines before
    // the grab.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);

    // What the window system was given, before and after the whole view is painted again.
    QScreen *screen = edit->screen();
    const QImage shown = screen->grabWindow(edit->winId()).toImage();
    // Paints everything afresh. A line that was not painted when it came would appear now and make
    // the second grab differ.
    edit->viewport()->repaint();
    QCOMPARE(screen->grabWindow(edit->winId()).toImage(), shown);
}

void tst_DocumentLoader::cursorAtTheEndFollowsIt_data()
{
    QTest::addColumn<bool>("toEnd");

    QTest::newRow("left at the start") << false;
    QTest::newRow("Ctrl+End during the load") << true;
}

// A cursor put at the end goes on with the growing end, and the view shows it; one left at
// the start stays there, with the view.
void tst_DocumentLoader::cursorAtTheEndFollowsIt()
{
    QFETCH(bool, toEnd);

    // The file is 68890 bytes, about 135 slices, so Ctrl+End is pressed while the end is still
    // near the top.
    documentLoaderTuning.sliceBytes = 512;
    const std::unique_ptr<DocumentLoader> load = loader(manyLines(2000));
    QSignalSpy ended(load.get(), &DocumentLoader::ended);
    QVERIFY(load->readFirstSlice());
    load->begin();
    if (toEnd) {
        QTest::keyClick(edit.get(), Qt::Key_End, Qt::ControlModifier);
    }
    QVERIFY(ended.wait(10000));
    QCoreApplication::processEvents();

    const QTextCursor cursor = edit->textCursor();
    // Both ends are checked, so a cursor left somewhere in the middle fails in either row.
    QCOMPARE(cursor.atEnd(), toEnd);
    QCOMPARE(cursor.atStart(), !toEnd);
    QVERIFY(edit->viewport()->rect().contains(edit->cursorRect()));
    // The block at the top left corner tells whether the view scrolled: 2000 lines cannot fit in
    // it, so a view at the end does not start with block 0.
    const int shownFirst = edit->cursorForPosition(QPoint(0, 0)).blockNumber();
    QCOMPARE(shownFirst == 0, !toEnd);
}

// Save takes the rest of the file at once: all of it is in when finish returns.
void tst_DocumentLoader::finishTakesTheRestAtOnce()
{
    const QByteArray contents = manyLines(3000);
    const std::unique_ptr<DocumentLoader> load = loader(contents);
    QSignalSpy ended(load.get(), &DocumentLoader::ended);
    QVERIFY(load->readFirstSlice());
    load->begin();
    QVERIFY(!load->hasEnded());
    load->finish();

    QVERIFY(load->hasEnded());
    QCOMPARE(PlainText::documentText(*edit->document()), QString::fromLatin1(contents));
    QVERIFY(!edit->isReadOnly());
    QVERIFY(!edit->document()->isModified());
    QVERIFY(!edit->document()->isUndoAvailable());
    QCoreApplication::processEvents();
    // finish() reports by returning. The events run just before would bring out an ended() still
    // queued from the reading.
    QCOMPARE(ended.count(), 0);
}

void tst_DocumentLoader::readError_data()
{
    QTest::addColumn<qint64>("failingAfter");

    QTest::newRow("in the first slice") << qint64(0);
    QTest::newRow("part way") << qint64(1000);
}

// The failure and the system's reason are reported; a first read that fails leaves the text
// area as it was, a later one leaves it editable again.
void tst_DocumentLoader::readError()
{
    QFETCH(qint64, failingAfter);

    // Installs the failing read and zeroes its byte count, so it must come before the loader reads
    // anything.
    tuning->failAfter(failingAfter);
    const std::unique_ptr<DocumentLoader> load = loader(manyLines(500));
    QSignalSpy ended(load.get(), &DocumentLoader::ended);
    const bool firstRead = load->readFirstSlice();
    QCOMPARE(firstRead, failingAfter > 0);
    if (firstRead) {
        load->begin();
        QVERIFY(ended.wait(10000));
    } else {
        QCOMPARE(edit->toPlainText(), QStringLiteral("old text"));
        QVERIFY(edit->document()->isUndoAvailable());
    }
    QVERIFY(load->hasEnded());
    QVERIFY(load->failed());
    QCOMPARE(load->errorString(), QStringLiteral("Input/output error"));
    // The read that reaches the limit is shortened, not refused, so the count is exact: in 64-byte
    // reads, 1000 bytes are fifteen full ones and one of 40, and the next read gets EIO.
    QCOMPARE(load->bytesRead(), failingAfter);
    QVERIFY(!edit->isReadOnly());
    QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

// A pipe with nothing more in it holds the reading thread, which a stop ends all the same;
// nothing comes into the text area after it.
void tst_DocumentLoader::stopsWhileThePipeIsEmpty()
{
    documentLoaderTuning.sliceBytes = 4096;
    const QByteArray name = QFile::encodeName(directory->filePath(QStringLiteral("fifo")));
    QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    // Opening for both directions does not wait for a reader. While it stays open the loader's
    // read meets no end of file, but waits.
    const int writer = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(writer >= 0);
    // More than the first 64 bytes, which decide the encoding.
    const QByteArray firstLine = QByteArray(70, 'a') + '\n';
    const QByteArray first = firstLine + "second ";
    // Written before the loader reads, since readFirstSlice() would otherwise wait on the empty
    // pipe.
    QCOMPARE(::write(writer, first.constData(), size_t(first.size())), ssize_t(first.size()));
    auto file = std::make_unique<QFile>(QFile::decodeName(name));
    QVERIFY(file->open(QIODevice::ReadOnly));

    auto load = std::make_unique<DocumentLoader>(std::move(file), edit.get());
    QSignalSpy progressed(load.get(), &DocumentLoader::progressed);
    QVERIFY(load->readFirstSlice());
    load->begin();
    // All 78 bytes were read, but the text area gets just the 71 of the complete line; "second "
    // is held back until its line ends.
    QCOMPARE(edit->toPlainText(), QString::fromLatin1(firstLine));
    QCOMPARE(load->bytesRead(), qint64(first.size()));
    QVERIFY(!load->hasEnded());

    // The writer is still open here, so the waiting read gets neither data nor an end of file, and
    // the destructor has to end it by itself.
    load.reset();
    QVERIFY(!edit->isReadOnly());
    const QByteArray more = "line\nthird line\n";
    // This descriptor is also a reading end, so the write succeeds even with the loader's end
    // closed. It completes the held-back line, which must not turn up once events run.
    QCOMPARE(::write(writer, more.constData(), size_t(more.size())), ssize_t(more.size()));
    ::close(writer);
    QCoreApplication::processEvents();
    QCOMPARE(edit->toPlainText(), QString::fromLatin1(firstLine));
}

QTEST_MAIN(tst_DocumentLoader)
#include "tst_documentloader.moc"
