// The editor's real window, or a bare QPlainTextEdit given the same bytes, opening a file,
// taking keys and saving it; one run a process, so that the peak memory is the run's own.
//
// Usage: editorbench generate KIND MEGABYTES FILE   (KIND: lines, longline, tenlines, mixed, rtl)
//        editorbench editor|bare FILE              (run it with QT_QPA_PLATFORM=offscreen)
//        editorbench keys editor|bare FILE
//        editorbench load|loadkeys FILE
// An editor or bare run prints, in milliseconds: open (the editor's to the whole file in), a key
// at the start, the slowest of ten keys in the middle, Ctrl+End, a key after it, save; then the
// peak resident size after the open in MiB.
// A keys run prints the slowest of 20 typed keys, 20 Backspaces and 20 Deletes, in the middle,
// at the start and after Ctrl+End, in milliseconds, after the open.
// A load run prints the editor's open as the user sees it: the first paint of text, the whole
// file in (milliseconds), the peak resident size then (MiB) and the title showing the name
// (milliseconds). A loadkeys run presses a key (Down) on every turn of the event loop while the
// file comes in and prints the median and the slowest key (milliseconds) and how many there were.
#include "deterministicrandom.h"
#include "mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace
{

// Words of one kind, each followed by a space when put together.
QList<QByteArray> wordsOf(const char *const *words, size_t count)
{
    QList<QByteArray> list;
    for (size_t i = 0; i < count; ++i) {
        list << QByteArray(words[i]);
    }
    return list;
}

const QList<QByteArray> &latinWords()
{
    static const char *const words[] = { "the", "editor", "keeps", "one", "document", "at", "a", "time", "and", "saves",
        "it", "whole", "with", "every", "line", "ending", "in", "feed", "while", "window", "status", "message" };
    static const QList<QByteArray> list = wordsOf(words, sizeof(words) / sizeof(words[0]));
    return list;
}

// Latin with diacritics, Cyrillic, CJK, Hangul, Arabic and emoji (a flag and a joined sequence
// among them), mixed within each line.
const QList<QByteArray> &mixedWords()
{
    static const char *const words[] = { "Gr\xc3\xbc\xc3\x9f\x65", "caf\xc3\xa9", "na\xc3\xafve",
        "\xc3\x85ngstr\xc3\xb6m", "\xc5\x82\xc3\xb3\xc5\xbc\xc4\xb9\xc5\xbe",
        "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", "\xd0\xbc\xd0\xb8\xd1\x80",
        "\xe6\xbc\xa2\xe5\xad\x97\xe4\xbb\xae\xe5\x90\x8d", "\xe4\xb8\xad\xe6\x96\x87\xe6\x96\x87\xe6\x9c\xac",
        "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4", "\xeb\xac\xb8\xec\x9e\xa5", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7",
        "\xd8\xa8\xd8\xa7\xd9\x84\xd8\xb9\xd8\xa7\xd9\x84\xd9\x85", "\xf0\x9f\x98\x80", "\xf0\x9f\x8e\x89",
        "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb", "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa", "text", "line" };
    static const QList<QByteArray> list = wordsOf(words, sizeof(words) / sizeof(words[0]));
    return list;
}

// Paragraphs of Hebrew or Arabic words, from a few words to several wrapped lines, now and
// then a number among them.
QByteArray generateRightToLeft(qint64 bytes)
{
    static const char *const hebrew[] = { "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", "\xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d",
        "\xd7\xa1\xd7\xa4\xd7\xa8", "\xd7\x9e\xd7\x99\xd7\x9c\xd7\x94", "\xd7\xa2\xd7\x95\xd7\xa8\xd7\x9a",
        "\xd7\xa7\xd7\x95\xd7\x91\xd7\xa5", "\xd7\xa9\xd7\x95\xd7\xa8\xd7\x94", "\xd7\x98\xd7\xa7\xd7\xa1\xd7\x98",
        "\xd7\x97\xd7\x9c\xd7\x95\xd7\x9f", "\xd7\xa9\xd7\x9e\xd7\x99\xd7\xa8\xd7\x94",
        "\xd7\xa4\xd7\xa1\xd7\xa7\xd7\x94", "\xd7\x9b\xd7\xaa\xd7\x99\xd7\x91\xd7\x94", "2024" };
    static const char *const arabic[] = { "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7",
        "\xd9\x83\xd8\xaa\xd8\xa7\xd8\xa8", "\xd9\x83\xd9\x84\xd9\x85\xd8\xa9", "\xd9\x85\xd8\xad\xd8\xb1\xd8\xb1",
        "\xd9\x85\xd9\x84\xd9\x81", "\xd8\xb3\xd8\xb7\xd8\xb1", "\xd9\x86\xd8\xb5",
        "\xd9\x86\xd8\xa7\xd9\x81\xd8\xb0\xd8\xa9", "\xd8\xad\xd9\x81\xd8\xb8", "\xd9\x81\xd9\x82\xd8\xb1\xd8\xa9",
        "\xd9\x83\xd8\xaa\xd8\xa7\xd8\xa8\xd8\xa9", "\xd8\xa7\xd9\x84\xd8\xb9\xd8\xa7\xd9\x84\xd9\x85", "17" };
    static const QList<QByteArray> scripts[]
        = { wordsOf(hebrew, sizeof(hebrew) / sizeof(hebrew[0])), wordsOf(arabic, sizeof(arabic) / sizeof(arabic[0])) };
    DeterministicRandom random;
    QByteArray text;
    text.reserve(bytes + 1024);
    while (text.size() < bytes) {
        const QList<QByteArray> &words = scripts[random.next(2)];
        const unsigned count = 3 + random.next(60);
        for (unsigned word = 0; word < count; ++word) {
            if (word > 0) {
                text += ' ';
            }
            text += words.at(int(random.next(unsigned(words.size()))));
        }
        text += '\n';
    }
    return text;
}

// Lines of words until each is at least lineBytes long; ASCII lines are cut to exactly that.
QByteArray generate(const QString &kind, qint64 bytes)
{
    if (kind == QLatin1String("rtl")) {
        return generateRightToLeft(bytes);
    }
    DeterministicRandom random;
    const bool mixed = kind == QLatin1String("mixed");
    const QList<QByteArray> &words = mixed ? mixedWords() : latinWords();
    qint64 lineBytes = 74; // and a line feed: 75 bytes
    if (kind == QLatin1String("longline")) {
        lineBytes = bytes - 1;
    } else if (kind == QLatin1String("tenlines")) {
        lineBytes = bytes / 10 - 1;
    } else if (mixed) {
        lineBytes = 90;
    } else if (kind != QLatin1String("lines")) {
        std::fprintf(stderr, "unknown kind %s\n", qPrintable(kind));
        std::exit(2);
    }
    QByteArray text;
    text.reserve(bytes + 256);
    while (text.size() < bytes) {
        const qsizetype lineStart = text.size();
        while (text.size() - lineStart < lineBytes) {
            if (text.size() > lineStart) {
                text += ' ';
            }
            text += words.at(int(random.next(unsigned(words.size()))));
        }
        if (!mixed) {
            text.truncate(lineStart + lineBytes);
        }
        text += '\n';
    }
    return text;
}

QAction *findAction(const QWidget &window, const char *text)
{
    for (QAction *action : window.findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (action->text() == QLatin1String(text)) {
            return action;
        }
    }
    std::fprintf(stderr, "no action %s\n", text);
    std::exit(1);
}

// Open, answered in the file dialog with fileName; the time runs from the dialog's answer.
void openThroughWindow(MainWindow &window, const QString &fileName, QElapsedTimer &clock)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        poll.stop();
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(fileName);
        clock.start();
        static_cast<QDialog *>(dialog)->accept();
    });
    poll.start(5);
    findAction(window, "&Open...")->trigger();
}

// One key pressed and released, and the event loop's turn that follows with its repaint.
qint64 pressKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
{
    QElapsedTimer clock;
    clock.start();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
    QCoreApplication::processEvents();
    return clock.nsecsElapsed();
}

qint64 typeX(QWidget *target)
{
    return pressKey(target, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
}

double peakMiB()
{
    struct rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

struct Figures
{
    qint64 open = 0;
    double peak = 0;
    qint64 keyAtStart = 0;
    qint64 middle = 0;
    qint64 toEnd = 0;
    qint64 keyAtEnd = 0;
    qint64 save = 0;
};

// The keys, on either kind of text widget (an older editor had the other one).
template<typename Edit> void typeInto(Edit *edit, Figures &figures)
{
    edit->setFocus();
    figures.keyAtStart = typeX(edit);

    QTextCursor cursor(edit->document()->findBlockByNumber(edit->document()->blockCount() / 2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.setPosition((cursor.block().position() + cursor.position()) / 2);
    edit->setTextCursor(cursor);
    QCoreApplication::processEvents();
    for (int key = 0; key < 10; ++key) {
        figures.middle = std::max(figures.middle, typeX(edit));
    }

    figures.toEnd = pressKey(edit, Qt::Key_End, Qt::ControlModifier);
    figures.keyAtEnd = typeX(edit);
    if (!edit->document()->lastBlock().text().endsWith(QLatin1Char('x'))) {
        std::fprintf(stderr, "the key did not reach the end\n");
        std::exit(1);
    }
}

// Whether the window has said that the whole file is in, since this was made.
class WholeFileWatch
{
public:
    explicit WholeFileWatch(MainWindow &window)
    {
        QObject::connect(window.statusBar(), &QStatusBar::messageChanged, &guard, [this](const QString &message) {
            if (message == QLatin1String("File loaded")) {
                loaded = true;
            }
        });
    }

    bool isLoaded() const { return loaded; }
    void wait() const
    {
        while (!loaded) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

private:
    QObject guard;
    bool loaded = false;
};

// The time from clock's start to the end of the first paint of a widget while the document
// shows text.
class FirstTextPaint : public QObject
{
public:
    FirstTextPaint(QPlainTextEdit *watched, const QElapsedTimer &since) : edit(watched), clock(since)
    {
        edit->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || painting || time >= 0 || edit->document()->isEmpty()) {
            return QObject::eventFilter(watched, event);
        }
        // Painted here, so that the time is taken when the paint is done.
        painting = true;
        QCoreApplication::sendEvent(watched, event);
        painting = false;
        time = clock.nsecsElapsed();
        return true;
    }

    qint64 time = -1;

private:
    QPlainTextEdit *edit;
    const QElapsedTimer &clock;
    bool painting = false;
};

// The window shown, and the file opened through it, to the whole file in; the clock runs from
// the dialog's answer.
void showAndOpen(MainWindow &window, const QString &fileName, QElapsedTimer &clock)
{
    window.show();
    QCoreApplication::processEvents();
    const WholeFileWatch whole(window);
    openThroughWindow(window, fileName, clock);
    whole.wait();
    QCoreApplication::processEvents();
}

// The toolkit's widget shown, then given the file's bytes decoded; the clock runs from the read.
void showAndOpen(QPlainTextEdit &edit, const QString &fileName, QElapsedTimer &clock)
{
    edit.resize(400, 400);
    edit.show();
    QCoreApplication::processEvents();
    clock.start();
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(fileName));
            std::exit(1);
        }
        QString text = QString::fromUtf8(file.readAll());
        edit.setPlainText(text);
    }
    QCoreApplication::processEvents();
}

Figures runEditor(const QString &fileName)
{
    Figures figures;
    MainWindow window;
    QElapsedTimer clock;
    showAndOpen(window, fileName, clock);
    figures.open = clock.nsecsElapsed();
    figures.peak = peakMiB();

    QWidget *central = window.centralWidget();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(central)) {
        typeInto(plain, figures);
    } else if (auto *rich = qobject_cast<QTextEdit *>(central)) {
        typeInto(rich, figures);
    }
    clock.start();
    findAction(window, "&Save")->trigger();
    figures.save = clock.nsecsElapsed();
    return figures;
}

// What a program around the toolkit's widget alone does with the same bytes: read them,
// decode them as UTF-8, show them; write the text back and sync it.
Figures runBare(const QString &fileName)
{
    Figures figures;
    QPlainTextEdit edit;
    QElapsedTimer clock;
    showAndOpen(edit, fileName, clock);
    figures.open = clock.nsecsElapsed();
    figures.peak = peakMiB();

    typeInto(&edit, figures);
    clock.start();
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(edit.toPlainText().toUtf8()) < 0 || !file.flush()
            || ::fsync(file.handle()) != 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(fileName));
            std::exit(1);
        }
    }
    figures.save = clock.nsecsElapsed();
    return figures;
}

// The slowest of a few keys of each kind at each place: where a key costs more than a frame now
// and then, the slowest shows it.
struct KeyFigures
{
    enum Place { Middle, Start, End, Places };
    enum Kind { Typed, Backspace, Delete, Kinds };
    qint64 worst[Places][Kinds] = {};
};

template<typename Edit> KeyFigures pressKeysAround(Edit *edit)
{
    const int keysEach = 20;
    KeyFigures figures;
    edit->setFocus();
    for (int place = 0; place < KeyFigures::Places; ++place) {
        if (place == KeyFigures::Middle) {
            QTextCursor cursor(edit->document()->findBlockByNumber(edit->document()->blockCount() / 2));
            cursor.movePosition(QTextCursor::EndOfBlock);
            cursor.setPosition((cursor.block().position() + cursor.position()) / 2);
            edit->setTextCursor(cursor);
            QCoreApplication::processEvents();
        } else {
            pressKey(edit, place == KeyFigures::Start ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
        }
        qint64 *worst = figures.worst[place];
        for (int key = 0; key < keysEach; ++key) {
            worst[KeyFigures::Typed] = std::max(worst[KeyFigures::Typed], typeX(edit));
        }
        for (int key = 0; key < keysEach; ++key) {
            worst[KeyFigures::Backspace] = std::max(worst[KeyFigures::Backspace], pressKey(edit, Qt::Key_Backspace));
        }
        for (int key = 0; key < keysEach; ++key) {
            worst[KeyFigures::Delete] = std::max(worst[KeyFigures::Delete], pressKey(edit, Qt::Key_Delete));
        }
    }
    return figures;
}

// The keys after an open: through the editor's window, or the toolkit's widget given the text.
KeyFigures runKeys(bool editor, const QString &fileName)
{
    QElapsedTimer clock;
    if (editor) {
        MainWindow window;
        showAndOpen(window, fileName, clock);
        return pressKeysAround(qobject_cast<QPlainTextEdit *>(window.centralWidget()));
    }
    QPlainTextEdit edit;
    showAndOpen(edit, fileName, clock);
    return pressKeysAround(&edit);
}

void printKeys(const KeyFigures &figures)
{
    for (const auto &place : figures.worst) {
        for (const qint64 worst : place) {
            std::printf("%.1f ", milliseconds(worst));
        }
    }
    std::printf("\n");
}

struct LoadFigures
{
    qint64 title = 0;
    qint64 firstScreen = 0;
    qint64 whole = 0;
    double peak = 0;
    std::vector<qint64> keys;
};

// The editor opening a file as the user sees it; with keys, a Down pressed on every turn of the
// event loop until the whole file is in.
LoadFigures runLoad(const QString &fileName, bool withKeys)
{
    LoadFigures figures;
    MainWindow window;
    window.show();
    QCoreApplication::processEvents();
    auto *edit = qobject_cast<QPlainTextEdit *>(window.centralWidget());
    QElapsedTimer clock;
    const FirstTextPaint firstPaint(edit, clock);
    const WholeFileWatch whole(window);
    const QString name = QFileInfo(fileName).fileName();
    QObject::connect(&window, &QWidget::windowTitleChanged, &window, [&](const QString &title) {
        if (figures.title == 0 && title.startsWith(name)) {
            figures.title = clock.nsecsElapsed();
        }
    });
    openThroughWindow(window, fileName, clock);
    edit->setFocus();
    while (!whole.isLoaded()) {
        if (withKeys && firstPaint.time >= 0) {
            figures.keys.push_back(pressKey(edit, Qt::Key_Down));
        } else {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    figures.whole = clock.nsecsElapsed();
    QCoreApplication::processEvents();
    figures.firstScreen = firstPaint.time;
    figures.peak = peakMiB();
    return figures;
}

void printLoad(const QString &fileName, bool withKeys)
{
    LoadFigures figures = runLoad(fileName, withKeys);
    if (!withKeys) {
        std::printf("%.1f %.1f %.0f %.1f\n", milliseconds(figures.firstScreen), milliseconds(figures.whole),
            figures.peak, milliseconds(figures.title));
        return;
    }
    std::vector<qint64> &keys = figures.keys;
    if (keys.empty()) {
        std::printf("- - 0\n");
        return;
    }
    std::sort(keys.begin(), keys.end());
    std::printf("%.1f %.1f %zu\n", milliseconds(keys[keys.size() / 2]), milliseconds(keys.back()), keys.size());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 5 && arguments.at(1) == QLatin1String("generate")) {
        QFile file(arguments.at(4));
        const QByteArray bytes = generate(arguments.at(2), qint64(arguments.at(3).toDouble() * 1e6));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(4)));
            return 1;
        }
        return 0;
    }
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("keys")) {
        printKeys(runKeys(arguments.at(2) == QLatin1String("editor"), arguments.at(3)));
        return 0;
    }
    if (arguments.size() == 3
        && (arguments.at(1) == QLatin1String("load") || arguments.at(1) == QLatin1String("loadkeys"))) {
        printLoad(arguments.at(2), arguments.at(1) == QLatin1String("loadkeys"));
        return 0;
    }
    if (arguments.size() != 3
        || (arguments.at(1) != QLatin1String("editor") && arguments.at(1) != QLatin1String("bare"))) {
        std::fprintf(stderr,
            "Usage: editorbench generate KIND MEGABYTES FILE | editorbench editor|bare|load|loadkeys FILE | "
            "editorbench keys editor|bare FILE\n");
        return 2;
    }
    const Figures figures
        = arguments.at(1) == QLatin1String("editor") ? runEditor(arguments.at(2)) : runBare(arguments.at(2));
    std::printf("%.1f %.1f %.1f %.1f %.1f %.1f %.0f\n", milliseconds(figures.open), milliseconds(figures.keyAtStart),
        milliseconds(figures.middle), milliseconds(figures.toEnd), milliseconds(figures.keyAtEnd),
        milliseconds(figures.save), figures.peak);
    return 0;
}
