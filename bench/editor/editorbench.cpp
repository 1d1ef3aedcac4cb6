// Opens and saves generated text files through the editor's real window and prints the times
// beside the floor of the same work: reading and writing the bytes with QFile, and the editor
// widget's own setPlainText and its document's toRawText.
//
// Usage: editorbench DIRECTORY MEGABYTES... (run it with QT_QPA_PLATFORM=offscreen)
#include "mainwindow.h"
#include "deterministicrandom.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace
{

// Prose-like lines of up to about 100 bytes, with a non-ASCII word now and then; whole lines
// only, so the file is a little over the size asked for.
QByteArray generateText(qint64 bytes)
{
    static const char *const words[] = { "the", "editor", "keeps", "one", "document", "at", "a", "time", "and", "saves",
        "it", "whole", "with", "every", "line", "ending", "in", "a", "feed", "while", "na\xc3\xafve",
        "gr\xc3\xbc\xc3\x9f\x65", "\xe2\x82\xac", "window", "status", "message" };
    DeterministicRandom random;
    QByteArray text;
    text.reserve(int(bytes + 128));
    while (text.size() < bytes) {
        const unsigned length = random.next(100);
        const int lineStart = text.size();
        while (unsigned(text.size() - lineStart) < length) {
            if (text.size() > lineStart) {
                text += ' ';
            }
            text += words[random.next(sizeof(words) / sizeof(words[0]))];
        }
        text += '\n';
    }
    return text;
}

bool writeFile(const QString &fileName, const QByteArray &bytes, bool sync)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        return false;
    }
    return !sync || ::fsync(file.handle()) == 0;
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

QTextEdit *editorOf(const MainWindow &window)
{
    return qobject_cast<QTextEdit *>(window.centralWidget());
}

// Open, answered in the file dialog with fileName, or cancelled when fileName is empty; the
// time runs from the dialog's answer to the command's return, so the time spent choosing is
// left out. A cancelled Open measures what the dialog itself takes to go away.
qint64 openThroughWindow(MainWindow &window, const QString &fileName)
{
    QElapsedTimer clock;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        poll.stop();
        if (fileName.isEmpty()) {
            clock.start();
            dialog->reject();
            return;
        }
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(fileName);
        clock.start();
        static_cast<QDialog *>(dialog)->accept();
    });
    poll.start(5);
    findAction(window, "&Open...")->trigger();
    return clock.nsecsElapsed();
}

// One key pressed and released in the editor, and the event loop's turn that follows, with
// the repaint it brings; what a user waits for before the key shows.
void pressKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
    QCoreApplication::processEvents();
}

template<typename Function> qint64 timed(Function function)
{
    QElapsedTimer clock;
    clock.start();
    function();
    return clock.nsecsElapsed();
}

std::unique_ptr<MainWindow> shownWindow()
{
    auto window = std::make_unique<MainWindow>();
    window->show();
    QCoreApplication::processEvents();
    return window;
}

struct Figures
{
    qint64 readFloor = 0;
    qint64 streamRead = 0;
    qint64 dialog = 0;
    qint64 setPlainText = 0;
    qint64 open = 0;
    qint64 writeFloor = 0;
    qint64 writeSyncFloor = 0;
    qint64 toRawText = 0;
    qint64 save = 0;
    qint64 keyAtStart = 0;
    qint64 toEnd = 0;
    qint64 keyAtEnd = 0;
    qint64 endAndKey = 0;
    qint64 resizedEndAndKey = 0;

    void keepBest(const Figures &other)
    {
        const auto best = [](qint64 &mine, qint64 theirs) { mine = mine == 0 ? theirs : std::min(mine, theirs); };
        best(readFloor, other.readFloor);
        best(streamRead, other.streamRead);
        best(dialog, other.dialog);
        best(setPlainText, other.setPlainText);
        best(open, other.open);
        best(writeFloor, other.writeFloor);
        best(writeSyncFloor, other.writeSyncFloor);
        best(toRawText, other.toRawText);
        best(save, other.save);
        best(keyAtStart, other.keyAtStart);
        best(toEnd, other.toEnd);
        best(keyAtEnd, other.keyAtEnd);
        best(endAndKey, other.endAndKey);
        best(resizedEndAndKey, other.resizedEndAndKey);
    }
};

Figures measure(const QString &fileName, const QString &floorName)
{
    Figures figures;
    QByteArray bytes;
    figures.readFloor = timed([&] {
        QFile file(fileName);
        if (file.open(QIODevice::ReadOnly)) {
            bytes = file.readAll();
        }
    });
    figures.streamRead = timed([&] {
        QFile file(fileName);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&file);
            (void)in.readAll().size();
        }
    });
    figures.writeFloor = timed([&] { writeFile(floorName, bytes, false); });
    QFile::remove(floorName);
    figures.writeSyncFloor = timed([&] { writeFile(floorName, bytes, true); });
    QFile::remove(floorName);

    {
        // The widget's own work, on a window of its own in the same state.
        const QString text = QString::fromUtf8(bytes);
        auto reference = shownWindow();
        figures.setPlainText = timed([&] { editorOf(*reference)->setPlainText(text); });
    }

    auto window = shownWindow();
    figures.dialog = openThroughWindow(*window, QString());
    figures.open = openThroughWindow(*window, fileName);
    if (editorOf(*window)->document()->characterCount() < 2 && !bytes.isEmpty()) {
        std::fprintf(stderr, "the file was not loaded\n");
        std::exit(1);
    }
    QCoreApplication::processEvents();
    qsizetype characters = 0;
    figures.toRawText = timed([&] { characters = editorOf(*window)->document()->toRawText().size(); });
    if (characters == 0 && !bytes.isEmpty()) {
        std::fprintf(stderr, "the editor holds no text\n");
        std::exit(1);
    }
    figures.save = timed([&] { findAction(*window, "&Save")->trigger(); });

    QFile saved(fileName);
    if (!saved.open(QIODevice::ReadOnly) || saved.readAll() != bytes) {
        std::fprintf(stderr, "the saved file differs from the loaded one\n");
        std::exit(1);
    }
    saved.close();
    window.reset();

    // Typing right after the open, each on a window of its own: at the start, and at the end
    // after Ctrl+End.
    {
        auto typing = shownWindow();
        openThroughWindow(*typing, fileName);
        QTextEdit *editor = editorOf(*typing);
        editor->setFocus();
        figures.keyAtStart = timed([&] { pressKey(editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); });
    }
    {
        auto typing = shownWindow();
        openThroughWindow(*typing, fileName);
        QTextEdit *editor = editorOf(*typing);
        editor->setFocus();
        figures.toEnd = timed([&] { pressKey(editor, Qt::Key_End, Qt::ControlModifier); });
        figures.keyAtEnd = timed([&] { pressKey(editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); });
        figures.endAndKey = figures.toEnd + figures.keyAtEnd;
        if (!editor->document()->lastBlock().text().endsWith(QLatin1Char('x'))
            && !editor->document()->lastBlock().previous().text().endsWith(QLatin1Char('x'))) {
            std::fprintf(stderr, "the key did not reach the end\n");
            std::exit(1);
        }
        // Nothing is to be saved: the changes are dropped with the window.
        editor->document()->setModified(false);
    }
    {
        // The same after the window has been made wider, as a user does to see more.
        auto typing = shownWindow();
        openThroughWindow(*typing, fileName);
        typing->resize(typing->width() + 300, typing->height());
        QCoreApplication::processEvents();
        QTextEdit *editor = editorOf(*typing);
        editor->setFocus();
        figures.resizedEndAndKey = timed([&] {
            pressKey(editor, Qt::Key_End, Qt::ControlModifier);
            pressKey(editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        });
        editor->document()->setModified(false);
    }
    return figures;
}

double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "Usage: editorbench DIRECTORY MEGABYTES...\n");
        return 2;
    }
    const QDir directory(arguments.at(1));
    // The file dialog keeps its history in the user's settings; keep it beside the files.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, directory.filePath(QStringLiteral("settings")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, directory.filePath(QStringLiteral("settings")));

    std::printf("%6s %8s %8s %8s %9s %9s %8s | %8s %8s %8s %8s %8s | %9s %9s %9s %9s %9s\n", "MiB", "read", "stream",
        "dialog", "setPlain", "open", "extra", "write", "w+fsync", "toRaw", "save", "extra", "key@start", "Ctrl+End",
        "key@end", "end+key", "wider+e+k");
    for (int index = 2; index < arguments.size(); ++index) {
        const int megabytes = arguments.at(index).toInt();
        const QString fileName = directory.filePath(QStringLiteral("doc-%1.txt").arg(megabytes));
        if (!writeFile(fileName, generateText(qint64(megabytes) * 1024 * 1024), false)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(fileName));
            return 1;
        }
        const int rounds = 3;
        Figures best;
        for (int round = 0; round < rounds; ++round) {
            best.keepBest(measure(fileName, directory.filePath(QStringLiteral("floor.txt"))));
        }
        std::printf(
            "%6d %8.1f %8.1f %8.1f %9.1f %9.1f %8.1f | %8.1f %8.1f %8.1f %8.1f %8.1f | %9.1f %9.1f %9.1f %9.1f %9.1f\n",
            megabytes,
            milliseconds(best.readFloor), milliseconds(best.streamRead), milliseconds(best.dialog),
            milliseconds(best.setPlainText), milliseconds(best.open),
            milliseconds(best.open - best.dialog - best.setPlainText - best.readFloor), milliseconds(best.writeFloor),
            milliseconds(best.writeSyncFloor), milliseconds(best.toRawText), milliseconds(best.save),
            milliseconds(best.save - best.toRawText - best.writeSyncFloor), milliseconds(best.keyAtStart),
            milliseconds(best.toEnd), milliseconds(best.keyAtEnd), milliseconds(best.endAndKey),
            milliseconds(best.resizedEndAndKey));
        std::fflush(stdout);
        QFile::remove(fileName);
    }
    return 0;
}
