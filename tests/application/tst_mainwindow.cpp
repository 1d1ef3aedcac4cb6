/*
 * Drives a real main window through its menu commands and checks what a user would see of it:
 * title, status line, editor text, boxes and the bytes on disk. Before each test row init() makes
 * a new folder, points the settings at it and then builds the window, in that order because the
 * window reads its geometry while it is built. A test triggers a command with run(), which hands
 * out prepared answers in turn and returns a transcript of the boxes; finishLoad() does the same
 * for a load that goes on after the command. The scenario tests describe a case as a table row,
 * which runScenario() plays from setup to the files left behind.
 */
#include "application/loadertuning.h"
#include "application/modalanswers.h"
#include "documentloader.h"
#include "mainwindow.h"
#include "plaintext.h"
#include "testfiles.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGlyphRun>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using ModalAnswering::ModalAnswers;
using ModalAnswering::promptText;
using TestFiles::utf16;

// The transcript entry of the warning about bytes that do not decode.
QString undecodableWarning(const QString &fileName, const QString &encoding)
{
    // Both markers are filled by one call that takes both values, so a file name with "%2" in it
    // is not filled in a second time: "%2.txt" with "UTF-8" keeps its name. Two chained calls
    // would give "UTF-8.txt". The name may still hold "{dir}", which runScenario() resolves later.
    return QStringLiteral("warning: Some bytes in file %1 cannot be read as %2 text.\nThey are shown as replacement "
                          "characters (\uFFFD), and saving the file writes those characters in place of the "
                          "original bytes.")
        .arg(fileName, encoding);
}

// The text keeps its "&" marks and trailing dots, so a changed mnemonic fails the comparison too.
// A separator gets a name of its own, because its text would be empty and say nothing in a
// failure.
QString describe(const QAction *action)
{
    return action->isSeparator() ? QStringLiteral("--") : action->text();
}

// Keeps the order of the actions, so that one comparison of string lists checks names, order and
// number at once and a failure shows readable texts instead of pointers.
QStringList describe(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *action : actions) {
        texts << describe(action);
    }
    return texts;
}

} // namespace

// QTest calls the private slots as tests, and init() and cleanup() run around each row of a table,
// so no row sees the window or the files of another. The functions ending in _data run before
// init(), which is why they cannot use the folder's path and write "{dir}" for it.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Construction
    void actions_data();
    void actions();
    void menusAndToolBars();
    void startsUntitledAndReady();
    void cutAndCopyFollowSelection();
    void editCommandsUseTheClipboard();
    void typedAndPastedLineBreaksAreLineEnds_data();
    void typedAndPastedLineBreaksAreLineEnds();
    void pasteOfNothing_data();
    void pasteOfNothing();
    void aboutBoxes_data();
    void aboutBoxes();

    // Window geometry
    void geometryFromStore_data();
    void geometryFromStore();
    void geometryStoredOnAcceptedClose_data();
    void geometryStoredOnAcceptedClose();

    // Document lifecycle
    void lifecycle_data();
    void lifecycle();
    void loadFailure_data();
    void loadFailure();
    void saveFailure_data();
    void saveFailure();
    void loadAndSave_data();
    void loadAndSave();
    void encodingFollowsTheDocument();
    void commandsDuringTheLoad_data();
    void commandsDuringTheLoad();
    void readErrorDuringTheLoad_data();
    void readErrorDuringTheLoad();
    void loadFromAPipe();
    void layout_data();
    void layout();
    void complexTextIsShaped_data();
    void complexTextIsShaped();
    void shorterSaveLeavesNoTrace();
    void saveKeepsLinkAndPermissions();
    void titleShowsLastComponent_data();
    void titleShowsLastComponent();
    void statusMessageTimesOut_data();
    void statusMessageTimesOut();

private:
    void addScenarioColumns();
    // The trailing defaults describe the common row: no files to check, the window still open, no
    // limit on file size and no second command. A row that needs a later argument has to spell out
    // the ones before it.
    static void addScenario(const char *name, const QString &setup, const QString &command, const QStringList &answers,
        const QStringList &transcript, const QString &title, const QString &text, const QStringList &files = {},
        bool open = true, int fileSizeLimit = 0, const QString &then = {}, const QString &thenTitle = {});
    void runScenario();
    // Its checks return from this function alone when they fail, and the caller runs on; a caller
    // that must not do so has to look at QTest::currentTestFailed().
    void prepare(const QString &setup);
    QStringList run(const QString &command, const QStringList &answers);
    QStringList finishLoad(const QStringList &answers);
    QAction *action(const QString &text) const;
    QPlainTextEdit *editor() const;
    QString shownTitle() const;
    QString path(const QString &name) const;
    QString resolved(QString text) const;
    void useSettingsIn(const QString &directory);
    QString settingsFile() const;

    // Declared before the window, because members are destroyed in reverse order: the window has
    // to be gone before the folder with its files is removed. cleanup() keeps the same order by
    // hand.
    std::unique_ptr<QTemporaryDir> directory;
    // Tests may replace the window to look at a second start, so the helpers look up actions and
    // editor through this pointer at each call and keep nothing.
    std::unique_ptr<MainWindow> window;
};

void tst_MainWindow::initTestCase()
{
    // Qt's own dialogs are widgets in this process, which a test can find and answer. A native
    // file dialog belongs to the desktop and would wait for a user.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // The window is closed and made again within one process; the test decides when to quit.
    QApplication::setQuitOnLastWindowClosed(false);
}

// Every test gets its own folder, which also holds its settings store: nothing here reads or
// writes the user's own.
void tst_MainWindow::init()
{
    // The path differs for each row, so a file left over from a failed row cannot change the next
    // one.
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
    // Has to come before the window is made: a new path counts only for QSettings objects created
    // after it, and the window takes its position and size from the store during construction.
    useSettingsIn(directory->filePath(QStringLiteral("settings")));
    window = std::make_unique<MainWindow>();
    window->show();
    // Waiting matters for what follows: shownTitle() asks the native window, the toolbars need
    // their final geometry, and keys and clicks are sent to a window that is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

// Runs after a failed test as well. It does all its clearing up first and checks last, since a
// failing QVERIFY2 returns at once and would skip whatever stood below it.
void tst_MainWindow::cleanup()
{
    window.reset();
    directory.reset();
    // A cursor left set fails this test alone: the next one starts without it.
    const bool leaked = QApplication::overrideCursor() != nullptr;
    // Override cursors form a stack and each restore takes off one, so two forgotten cursors need
    // two turns of the loop.
    while (QApplication::overrideCursor()) {
        QApplication::restoreOverrideCursor();
    }
    // The state was noted before the loop, because by now the stack is empty in either case.
    QVERIFY2(!leaked, "the wait cursor was left set");
}

// Sets both formats: a QSettings made from an organization and an application name uses the native
// format, while the INI format has a path of its own. Objects that exist already keep the path
// they were made with.
void tst_MainWindow::useSettingsIn(const QString &settingsDirectory)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDirectory);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDirectory);
}

// The place where Qt on Unix keeps a user's native settings: a folder named after the organization
// and in it a file named after the application, ending in ".conf". Both names must match those the
// window uses, or the tests would look at a file that nobody writes.
QString tst_MainWindow::settingsFile() const
{
    return directory->filePath(QStringLiteral("settings/Kestrane/Application Example.conf"));
}

// Matches the whole text, mnemonic and dots included, among the window's direct children only.
// Widgets inside the window, such as the editor and the toolbars, can own actions of their own,
// and those must not be picked up. Returns null when nothing matches.
QAction *tst_MainWindow::action(const QString &text) const
{
    QAction *found = nullptr;
    for (QAction *candidate : window->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (candidate->text() == text) {
            // Two actions of one name count as none, since a test could not tell which of them it
            // had triggered; the warning in the log says why the lookup failed.
            if (found) {
                qWarning("Two actions called %s", qPrintable(text));
                return nullptr;
            }
            found = candidate;
        }
    }
    return found;
}

// Null if the central widget is of another type. Looked up anew at each call, because some tests
// throw the window away and make another.
QPlainTextEdit *tst_MainWindow::editor() const
{
    return qobject_cast<QPlainTextEdit *>(window->centralWidget());
}

// The title as the window system shows it, with the modification mark in place of "[*]".
QString tst_MainWindow::shownTitle() const
{
    // There is no native window before the widget is first shown, and the text given for that case
    // makes a comparison fail readably where a null pointer would crash. Closing only hides the
    // window here, so the title can still be read after Exit.
    return window->windowHandle() ? window->windowHandle()->title() : QStringLiteral("<no window>");
}

QString tst_MainWindow::path(const QString &name) const
{
    return directory->filePath(name);
}

// The tables are filled before init() has made the folder, so their rows write "{dir}" for its
// path and it is put in here, at run time. The argument is a copy, and the caller's text stays as
// it was.
QString tst_MainWindow::resolved(QString text) const
{
    return text.replace(QStringLiteral("{dir}"), directory->path());
}

// Triggers the action with the given text and answers what it brings up; returns what came up.
QStringList tst_MainWindow::run(const QString &command, const QStringList &answers)
{
    // Answers are used in the order in which the boxes come up. For New with unsaved text, "Save"
    // and "file:{dir}/new.txt" answer the prompt and then the file dialog, and the transcript
    // reads "prompt", "save dialog".
    QStringList resolvedAnswers;
    for (const QString &answer : answers) {
        resolvedAnswers << resolved(answer);
    }
    // An unknown command becomes a transcript entry, so the caller's comparison fails with the
    // name of the command in its message and nothing is dereferenced.
    QAction *target = action(command);
    if (!target) {
        return { QStringLiteral("no action ") + command };
    }
    // Must exist before the trigger: a modal dialog runs its own event loop inside trigger(),
    // which does not return until the dialog is answered.
    ModalAnswers modals(resolvedAnswers);
    target->trigger();
    // An answer left over means that an expected box never came up. Adding it to the transcript
    // makes the comparison fail even if everything that did come up was right, and
    // readErrorDuringTheLoad() uses the entry to see that a box is still to come.
    for (const QString &unused : std::as_const(modals.pending)) {
        modals.transcript << QStringLiteral("unused answer ") + unused;
    }
    return modals.transcript;
}

// Answers what comes up until the file being loaded is all in; returns what came up.
QStringList tst_MainWindow::finishLoad(const QStringList &answers)
{
    // Unlike run(), this does not resolve "{dir}" in the answers.
    ModalAnswers modals(answers);
    // The load counts as over when the window has no loader among its children any more. The wait
    // turns the event loop, which lets the load go on and its warnings come up and be answered;
    // after 30 seconds it gives up, and the transcript says so.
    if (!QTest::qWaitFor([this] { return !window->findChild<DocumentLoader *>(); }, 30000)) {
        modals.transcript << QStringLiteral("still loading");
    }
    for (const QString &unused : std::as_const(modals.pending)) {
        modals.transcript << QStringLiteral("unused answer ") + unused;
    }
    return modals.transcript;
}

// The state a scenario starts from, in words: "open:NAME" opens the file (made with the text
// "old contents\n" if it is not there), "type" replaces the editor's text by typing "typed
// text", "disk:NAME" changes the file behind the editor's back, "dir:NAME" puts a directory
// in the file's place, "mkdir:NAME" makes a directory, "latin1:NAME" makes a file that holds
// a byte that is no UTF-8.
void tst_MainWindow::prepare(const QString &setup)
{
    // Steps are separated by spaces, so a name in a setup cannot contain one. They run from left
    // to right, and the order matters: "open:old.txt type" gives a named document with unsaved
    // text.
    const QStringList steps = setup.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        // Everything after the first colon, further colons included; empty for a step such as
        // "type" that has none.
        const QString argument = step.section(QLatin1Char(':'), 1);
        if (step.startsWith(QStringLiteral("open:"))) {
            if (!QFile::exists(path(argument))) {
                TestFiles::write(path(argument), "old contents\n");
            }
            // Opens through the window's own command, so that the document has its name and
            // encoding as after a user's choice. Only the dialog may come up, so the document must
            // be unmodified at this point: "type" before "open:" would bring the prompt and fail
            // here.
            QCOMPARE(run(QStringLiteral("&Open..."), { QStringLiteral("file:") + path(argument) }),
                QStringList({ QStringLiteral("open dialog") }));
        } else if (step == QStringLiteral("type")) {
            // With everything selected, the first key replaces the old text, and the document ends
            // up as "typed text" without a line feed.
            editor()->selectAll();
            QTest::keyClicks(editor(), QStringLiteral("typed text"));
        } else if (step.startsWith(QStringLiteral("latin1:"))) {
            // In UTF-8 the byte E9 starts a character of three bytes, and the line feed after it
            // cannot continue one, so this byte does not decode.
            TestFiles::write(path(argument), "caf\xe9\n");
        } else if (step.startsWith(QStringLiteral("disk:"))) {
            TestFiles::write(path(argument), "changed behind\n");
        } else if (step.startsWith(QStringLiteral("mkdir:"))) {
            QVERIFY(QDir(directory->path()).mkdir(argument));
        } else if (step.startsWith(QStringLiteral("dir:"))) {
            // The file has to go first, since a directory cannot be made under a name that is
            // taken. The open document still carries the name and will try to save to it.
            QVERIFY(QFile::remove(path(argument)));
            QVERIFY(QDir(directory->path()).mkdir(argument));
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

void tst_MainWindow::actions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("statusTip");
    QTest::addColumn<bool>("hasIcon");
    QTest::addColumn<bool>("enabled");

    // The action's text is the name of the row as well as the key by which actions() finds it. An
    // empty shortcut means that the action must have none at all.
    const auto row = [](const char *text, const char *shortcut, const char *statusTip, bool hasIcon, bool enabled) {
        QTest::newRow(text) << QString::fromUtf8(text) << QString::fromUtf8(shortcut) << QString::fromUtf8(statusTip)
                            << hasIcon << enabled;
    };
    row("&New", "Ctrl+N", "Create a new file", true, true);
    row("&Open...", "Ctrl+O", "Open an existing file", true, true);
    row("&Save", "Ctrl+S", "Save the document to disk", true, true);
    row("Save &As...", "", "Save the document under a new name", false, true);
    row("E&xit", "Ctrl+Q", "Exit the application", false, true);
    // A new window has nothing selected, so Cut and Copy start out disabled. Paste needs no
    // selection and is enabled from the start.
    row("Cu&t", "Ctrl+X", "Cut the current selection's contents to the clipboard", true, false);
    row("&Copy", "Ctrl+C", "Copy the current selection's contents to the clipboard", true, false);
    row("&Paste", "Ctrl+V", "Paste the clipboard's contents into the current selection", true, true);
    row("&About", "", "Show the application's About box", false, true);
    row("About &Qt", "", "Show the Qt library's About box", false, true);
}

void tst_MainWindow::actions()
{
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(QString, statusTip);
    QFETCH(bool, hasIcon);
    QFETCH(bool, enabled);

    const QAction *found = action(text);
    QVERIFY(found);
    // The portable form reads "Ctrl+N" whatever the language of the system, where the native form
    // may be translated.
    QCOMPARE(found->shortcut().toString(QKeySequence::PortableText), shortcut);
    // The number is checked apart, because shortcut() returns just the first. Qt's standard keys
    // can bring several bindings on some platforms, Ctrl+Insert beside Ctrl+C for instance, and a
    // second one would go unnoticed otherwise.
    QCOMPARE(found->shortcuts().size(), shortcut.isEmpty() ? 0 : 1);
    QCOMPARE(found->statusTip(), statusTip);
    QCOMPARE(!found->icon().isNull(), hasIcon);
    // One size is right for an unscaled screen. On a scaled one Qt also adds the picture marked
    // "@2x", and the list would have a second entry.
    if (hasIcon) {
        // The picture really resolved: the toolkit knows its size.
        QCOMPARE(found->icon().availableSizes(), QList<QSize>({ QSize(32, 32) }));
    }
    QCOMPARE(found->isEnabled(), enabled);
}

void tst_MainWindow::menusAndToolBars()
{
    // Exactly the ten commands belong to the window, in this order.
    QCOMPARE(describe(window->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)),
        QStringList({ QStringLiteral("&New"), QStringLiteral("&Open..."), QStringLiteral("&Save"),
            QStringLiteral("Save &As..."), QStringLiteral("E&xit"), QStringLiteral("Cu&t"), QStringLiteral("&Copy"),
            QStringLiteral("&Paste"), QStringLiteral("&About"), QStringLiteral("About &Qt") }));

    // The separator takes the third place, so Help is at index 3, not 2.
    const QList<QAction *> bar = window->menuBar()->actions();
    QCOMPARE(describe(bar),
        QStringList(
            { QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("--"), QStringLiteral("&Help") }));
    // Makes sure of the three menus before the lines below follow the pointers; index 2 is left
    // out, being the separator.
    QVERIFY(bar.at(0)->menu() && bar.at(1)->menu() && bar.at(3)->menu());
    QCOMPARE(describe(bar.at(0)->menu()->actions()),
        QStringList({ QStringLiteral("&New"), QStringLiteral("&Open..."), QStringLiteral("&Save"),
            QStringLiteral("Save &As..."), QStringLiteral("--"), QStringLiteral("E&xit") }));
    QCOMPARE(describe(bar.at(1)->menu()->actions()),
        QStringList({ QStringLiteral("Cu&t"), QStringLiteral("&Copy"), QStringLiteral("&Paste") }));
    QCOMPARE(
        describe(bar.at(3)->menu()->actions()), QStringList({ QStringLiteral("&About"), QStringLiteral("About &Qt") }));
    // The menus show the very actions of the window, not copies.
    QCOMPARE(bar.at(0)->menu()->actions().first(), action(QStringLiteral("&New")));

    // Children are listed in the order in which they were added, so the File bar has to be created
    // before the Edit bar for the indexes below to fit.
    const QList<QToolBar *> toolBars = window->findChildren<QToolBar *>();
    QCOMPARE(toolBars.size(), 2);
    QCOMPARE(toolBars.at(0)->windowTitle(), QStringLiteral("File"));
    QCOMPARE(describe(toolBars.at(0)->actions()),
        QStringList({ QStringLiteral("&New"), QStringLiteral("&Open..."), QStringLiteral("&Save") }));
    QCOMPARE(toolBars.at(1)->windowTitle(), QStringLiteral("Edit"));
    QCOMPARE(describe(toolBars.at(1)->actions()),
        QStringList({ QStringLiteral("Cu&t"), QStringLiteral("&Copy"), QStringLiteral("&Paste") }));
    for (QToolBar *toolBar : toolBars) {
        QCOMPARE(window->toolBarArea(toolBar), Qt::TopToolBarArea);
        QVERIFY(toolBar->isVisible());
    }
    // Both bars are in the top area, and this shows that they stand side by side in one row with
    // File on the left; stacked bars would overlap horizontally. It needs the laid-out window that
    // init() waited for.
    QVERIFY(toolBars.at(0)->geometry().right() < toolBars.at(1)->geometry().left());
}

void tst_MainWindow::startsUntitledAndReady()
{
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Ready"));
    // The widget's title still holds the "[*]" placeholder, while the native title has it replaced
    // by the mark or by nothing. Both are checked, since a title without the placeholder could not
    // show the mark later.
    QCOMPARE(window->windowTitle(), QStringLiteral("untitled.txt[*] - Application"));
    QCOMPARE(shownTitle(), QStringLiteral("untitled.txt - Application"));
    QVERIFY(!window->isWindowModified());
    QVERIFY(!editor()->document()->isModified());
    QVERIFY(editor()->toPlainText().isEmpty());
    // The test owns the window through a unique_ptr. If closing deleted the window as well,
    // cleanup() would delete it a second time.
    QVERIFY(!window->testAttribute(Qt::WA_DeleteOnClose));

    // The mark follows the document from the first change.
    QTest::keyClicks(editor(), QStringLiteral("x"));
    QCOMPARE(shownTitle(), QStringLiteral("untitled.txt* - Application"));
    // Undoing the one change leads back to the state in which the document counted as unmodified,
    // and Qt clears the flag by itself; the mark in the title has to follow that too.
    editor()->document()->undo();
    QCOMPARE(shownTitle(), QStringLiteral("untitled.txt - Application"));
}

void tst_MainWindow::cutAndCopyFollowSelection()
{
    QAction *cut = action(QStringLiteral("Cu&t"));
    QAction *copy = action(QStringLiteral("&Copy"));
    QTest::keyClicks(editor(), QStringLiteral("some text"));
    QVERIFY(!cut->isEnabled() && !copy->isEnabled());

    editor()->selectAll();
    QVERIFY(cut->isEnabled() && copy->isEnabled());

    // textCursor() returns a copy, so the cleared selection takes effect only when the cursor is
    // set back. It stays at the end of the text, which gives the Shift+Left below a character to
    // select.
    QTextCursor cursor = editor()->textCursor();
    cursor.clearSelection();
    editor()->setTextCursor(cursor);
    QVERIFY(!cut->isEnabled() && !copy->isEnabled());

    QTest::keyClick(editor(), Qt::Key_Left, Qt::ShiftModifier);
    QVERIFY(cut->isEnabled() && copy->isEnabled());
}

void tst_MainWindow::editCommandsUseTheClipboard()
{
    // The text has ten characters, and four steps to the left from its end select positions 6 to
    // 10, "beta". Cut leaves "alpha " with the cursor behind the space, and two pastes there give
    // "alpha betabeta"; the second one shows that the cursor moved behind what was pasted.
    QTest::keyClicks(editor(), QStringLiteral("alpha beta"));
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(editor(), Qt::Key_Left, Qt::ShiftModifier);
    }
    action(QStringLiteral("&Copy"))->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("beta"));
    action(QStringLiteral("Cu&t"))->trigger();
    QCOMPARE(editor()->toPlainText(), QStringLiteral("alpha "));
    action(QStringLiteral("&Paste"))->trigger();
    action(QStringLiteral("&Paste"))->trigger();
    QCOMPARE(editor()->toPlainText(), QStringLiteral("alpha betabeta"));
}

// Whatever way a line break comes in, typed with Shift or pasted from a rich text, it is saved
// as LF, and a pasted table or picture brings no characters of its own.
void tst_MainWindow::typedAndPastedLineBreaksAreLineEnds_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("Shift+keypad Enter") << int(Qt::Key_Enter)
                                        << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::KeypadModifier);
}

void tst_MainWindow::typedAndPastedLineBreaksAreLineEnds()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    // By itself Qt's text editor answers Shift+Return with U+2028, a line separator within the
    // same paragraph. The document keeps that character when it comes from a file, as a row of
    // loadAndSave() shows, so a typed one would reach the disk if it were not made an ordinary
    // line end on the way in.
    QTest::keyClicks(editor(), QStringLiteral("a"));
    QTest::keyClick(editor(), Qt::Key(key), modifiers);
    QTest::keyClicks(editor(), QStringLiteral("b"));
    // The clipboard takes ownership of the object, so it is allocated here and not deleted. It
    // offers HTML and plain text together; were the HTML used, its table and picture would put
    // characters of their own into the document.
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<p>c<br>d</p><table><tr><td>e</td></tr></table><img src=\"x.png\">"));
    mime->setText(QStringLiteral("c\nd\ne"));
    QApplication::clipboard()->setMimeData(mime);
    action(QStringLiteral("&Paste"))->trigger();

    QCOMPARE(run(QStringLiteral("Save &As..."), { QStringLiteral("file:{dir}/doc.txt") }),
        QStringList({ QStringLiteral("save dialog") }));
    // The typed "a", a break and "b", followed at the cursor by the pasted "c", "d" and "e", each
    // on a line of its own. The bytes on disk are compared, not the editor's text, because
    // toPlainText() would show a line separator as a line feed and hide it.
    QCOMPARE(TestFiles::read(path(QStringLiteral("doc.txt"))), QByteArray("a\nbc\nd\ne"));
}

// An empty clipboard and an empty selection: every way to paste leaves the text and the
// document's state alone, and the window stays.
void tst_MainWindow::pasteOfNothing_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("emptyText");

    // Five ways to paste with two kinds of nothing make ten rows. A cleared clipboard offers no
    // format, while an empty text is offered as text and gets as far as the insertion.
    for (const bool emptyText : { false, true }) {
        const char *suffix = emptyText ? ", an empty text" : ", no data";
        for (const char *way : { "Ctrl+V", "Shift+Insert", "Paste action", "middle click", "drop" }) {
            QTest::newRow(qPrintable(QString::fromLatin1(way) + QString::fromLatin1(suffix)))
                << QString::fromLatin1(way) << emptyText;
        }
    }
}

void tst_MainWindow::pasteOfNothing()
{
    QFETCH(QString, way);
    QFETCH(bool, emptyText);

    // A named and unmodified document, so that even the insertion of an empty text would give
    // itself away through the modified flag and the mark in the title.
    TestFiles::write(path(QStringLiteral("doc.txt")), "some words\n");
    QCOMPARE(run(QStringLiteral("&Open..."), { QStringLiteral("file:{dir}/doc.txt") }),
        QStringList({ QStringLiteral("open dialog") }));
    QClipboard *clipboard = QApplication::clipboard();
    // A middle click pastes the selection and Ctrl+V the clipboard, so both are emptied; otherwise
    // text left there by another program could be pasted.
    for (const QClipboard::Mode mode : { QClipboard::Clipboard, QClipboard::Selection }) {
        if (emptyText) {
            clipboard->setText(QString(), mode);
        } else {
            clipboard->clear(mode);
        }
    }
    editor()->setFocus();
    editor()->moveCursor(QTextCursor::End);

    if (way == QLatin1String("Ctrl+V")) {
        QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
    } else if (way == QLatin1String("Shift+Insert")) {
        QTest::keyClick(editor(), Qt::Key_Insert, Qt::ShiftModifier);
    } else if (way == QLatin1String("Paste action")) {
        action(QStringLiteral("&Paste"))->trigger();
    } else if (way == QLatin1String("middle click")) {
        // Sent to the viewport, the child widget in which the text is drawn and which receives the
        // mouse events, at a point inside the text area.
        QTest::mouseClick(editor()->viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
    } else {
        // Some platforms hand over no data at all for an empty clipboard; a drop reaches the
        // widget with exactly what it is given.
        const QMimeData *given = nullptr;
        QMimeData empty;
        if (emptyText) {
            empty.setText(QString());
            given = &empty;
        }
        // The events go straight to the viewport, without a real drag. In the rows without data
        // the pointer stays null, and the editor has to cope with both a null and an empty object.
        // The enter event comes first, as in a real drag.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, given, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor()->viewport(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, given, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor()->viewport(), &drop);
    }

    QVERIFY(window->isVisible());
    QCOMPARE(editor()->toPlainText(), QStringLiteral("some words\n"));
    QVERIFY(!editor()->document()->isModified());
    QCOMPARE(shownTitle(), QStringLiteral("doc.txt - Application"));
}

void tst_MainWindow::aboutBoxes_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("About") << QStringLiteral("&About") << QStringLiteral("About Application")
                           << QStringLiteral("The <b>Application</b> example demonstrates how to write modern GUI "
                                             "applications using Qt, with a menu bar, toolbars, and a status bar.");
    // A null text tells the test not to compare it: the wording of this box belongs to the Qt
    // library and changes with it.
    QTest::newRow("About Qt") << QStringLiteral("About &Qt") << QStringLiteral("About Qt") << QString();
}

void tst_MainWindow::aboutBoxes()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(QString, text);

    // Triggers the action directly instead of through run(), because the test also needs the texts
    // of the boxes, and run() returns the transcript alone.
    ModalAnswers modals({ QStringLiteral("Escape") });
    action(command)->trigger();
    QCOMPARE(modals.transcript, QStringList({ QStringLiteral("box: ") + title }));
    if (!text.isNull()) {
        QCOMPARE(modals.texts, QStringList({ text }));
    }
    QCOMPARE(shownTitle(), QStringLiteral("untitled.txt - Application"));
}

// An invalid variant leaves the key out of the store. Position and size fall back separately, to
// (200, 200) and 400 by 400, and a position outside every screen is taken as it stands.
void tst_MainWindow::geometryFromStore_data()
{
    QTest::addColumn<QVariant>("storedPos");
    QTest::addColumn<QVariant>("storedSize");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QSize>("size");

    QTest::newRow("nothing stored") << QVariant() << QVariant() << QPoint(200, 200) << QSize(400, 400);
    QTest::newRow("both") << QVariant(QPoint(50, 60)) << QVariant(QSize(640, 480)) << QPoint(50, 60) << QSize(640, 480);
    QTest::newRow("only pos") << QVariant(QPoint(300, 250)) << QVariant() << QPoint(300, 250) << QSize(400, 400);
    QTest::newRow("only size") << QVariant() << QVariant(QSize(500, 300)) << QPoint(200, 200) << QSize(500, 300);
    QTest::newRow("off every screen") << QVariant(QPoint(-5000, 9000)) << QVariant(QSize(300, 200))
                                      << QPoint(-5000, 9000) << QSize(300, 200);
    // A text is no size; what the conversion gives (an invalid size) goes to resize as it is,
    // which leaves the smallest size the toolkit allows rather than the default.
    QTest::newRow("text under size") << QVariant(QPoint(10, 20)) << QVariant(QStringLiteral("wide")) << QPoint(10, 20)
                                     << QSize();
}

void tst_MainWindow::geometryFromStore()
{
    QFETCH(QVariant, storedPos);
    QFETCH(QVariant, storedSize);
    QFETCH(QPoint, pos);
    QFETCH(QSize, size);

    // The window from init() read an empty store, so it has to go; the one made below is the one
    // that starts with the stored values.
    window.reset();
    {
        // The inner block ends the life of the settings object, which writes its values to disk at
        // the latest then, before the file is read below.
        QSettings settings(QStringLiteral("Kestrane"), QStringLiteral("Application Example"));
        if (storedPos.isValid()) {
            settings.setValue(QStringLiteral("pos"), storedPos);
        }
        if (storedSize.isValid()) {
            settings.setValue(QStringLiteral("size"), storedSize);
        }
    }
    const QByteArray store = TestFiles::read(settingsFile());

    window = std::make_unique<MainWindow>();
    // An invalid size in the row stands for the smallest size, which depends on style and fonts
    // and cannot be written into a table. A second window given the same invalid size shows what
    // it is here; the check after it makes sure that it differs from the default, or the row would
    // prove nothing.
    if (!size.isValid()) {
        MainWindow reference;
        reference.resize(storedSize.toSize());
        size = reference.size();
        QVERIFY(size != QSize(400, 400));
    }
    // Checked before the window is shown and again afterwards, because showing it gives the window
    // system a chance to place it elsewhere.
    QCOMPARE(window->pos(), pos);
    QCOMPARE(window->size(), size);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->pos(), pos);

    // Reading never writes.
    window.reset();
    QCOMPARE(TestFiles::read(settingsFile()), store);
}

void tst_MainWindow::geometryStoredOnAcceptedClose_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");

    // An empty answer means that no prompt may come up at all.
    QTest::newRow("clean") << false << QString() << true;
    QTest::newRow("Discard") << true << QStringLiteral("Discard") << true;
    QTest::newRow("Cancel") << true << QStringLiteral("Cancel") << false;
    QTest::newRow("Escape") << true << QStringLiteral("Escape") << false;
}

void tst_MainWindow::geometryStoredOnAcceptedClose()
{
    QFETCH(bool, typed);
    QFETCH(QString, answer);
    QFETCH(bool, closes);

    window->move(120, 80);
    window->resize(520, 330);
    // A move may take effect only after the window system has answered, so the comparison is
    // repeated until it holds; closing earlier could store the old position.
    QTRY_COMPARE(window->pos(), QPoint(120, 80));
    if (typed) {
        QTest::keyClicks(editor(), QStringLiteral("unsaved"));
    }
    const QStringList answers = answer.isEmpty() ? QStringList() : QStringList({ answer });
    QCOMPARE(run(QStringLiteral("E&xit"), answers),
        answer.isEmpty() ? QStringList() : QStringList({ QStringLiteral("prompt") }));
    QCOMPARE(window->isVisible(), !closes);

    if (!closes) {
        // The store is new for this row, so the file can exist only if the refused close wrote it.
        QVERIFY(!QFile::exists(settingsFile()));
        return;
    }
    // Reads the file by its path, past Qt's search for settings, so that it shows what was really
    // written. allKeys() is sorted, and exactly these two keys may be there.
    QSettings settings(settingsFile(), QSettings::IniFormat);
    QCOMPARE(settings.allKeys(), QStringList({ QStringLiteral("pos"), QStringLiteral("size") }));

    // The next start opens where this one closed.
    window = std::make_unique<MainWindow>();
    QCOMPARE(window->pos(), QPoint(120, 80));
    QCOMPARE(window->size(), QSize(520, 330));
}

// The columns must stand in the same order, and have the same types, as the values that
// addScenario() streams into a row; runScenario() then fetches them by name. A new column needs a
// change in all three.
void tst_MainWindow::addScenarioColumns()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("fileSizeLimit");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("transcript");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("thenTitle");
}

// files: "NAME=CONTENTS" for a file that must hold exactly that, "!NAME" for one that must not exist.
// then: a second command, run once the file-size limit is lifted, which must bring up nothing
// and leave the title thenTitle; the files are checked after it.
void tst_MainWindow::addScenario(const char *name, const QString &setup, const QString &command,
    const QStringList &answers, const QStringList &transcript, const QString &title, const QString &text,
    const QStringList &files, bool open, int fileSizeLimit, const QString &then, const QString &thenTitle)
{
    QTest::newRow(name) << setup << fileSizeLimit << command << answers << transcript << title << text << files << open
                        << then << thenTitle;
}

void tst_MainWindow::runScenario()
{
    QFETCH(QString, setup);
    QFETCH(int, fileSizeLimit);
    QFETCH(QString, command);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, transcript);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QStringList, files);
    QFETCH(bool, open);
    QFETCH(QString, then);
    QFETCH(QString, thenTitle);

    // Present in each scenario, as the file to open in place of the current one or to overwrite.
    TestFiles::write(path(QStringLiteral("other.txt")), "other contents\n");
    prepare(setup);
    // A failed check inside prepare() ends only prepare(). Without this return the command would
    // run from a state the row did not ask for and bury the first failure under others.
    if (QTest::currentTestFailed()) {
        return;
    }

    // Such a limit holds for the whole process, so it surrounds the command alone: the setup above
    // has to write its files freely, and the limit is lifted before the comparisons, which may
    // write to a log.
    std::unique_ptr<TestFiles::FileSizeLimit> limit;
    if (fileSizeLimit > 0) {
        limit = std::make_unique<TestFiles::FileSizeLimit>(rlim_t(fileSizeLimit));
        QVERIFY(limit->active);
    }
    const QStringList seen = run(command, answers);
    limit.reset();
    QStringList expected;
    for (const QString &entry : std::as_const(transcript)) {
        expected << resolved(entry);
    }
    QCOMPARE(seen, expected);

    // Loading and saving may set the wait cursor, and by the time the command returns it must have
    // been taken back, after a failure too.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(window->isVisible(), open);
    QCOMPARE(shownTitle(), title);
    // The star in the expected title decides whether the window and the document must count as
    // modified, which keeps the three in step. A file name in a scenario must therefore not
    // contain a star.
    QCOMPARE(window->isWindowModified(), title.contains(QLatin1Char('*')));
    QCOMPARE(editor()->document()->isModified(), window->isWindowModified());
    QCOMPARE(editor()->toPlainText(), text);
    // Runs with no answers and expects an empty transcript, so the second command must bring up no
    // box; it shows under which name the document is saved after the first one failed.
    if (!then.isEmpty()) {
        QCOMPARE(run(then, {}), QStringList());
        QCOMPARE(shownTitle(), thenTitle);
        QCOMPARE(window->isWindowModified(), thenTitle.contains(QLatin1Char('*')));
    }
    for (const QString &file : std::as_const(files)) {
        if (file.startsWith(QLatin1Char('!'))) {
            QVERIFY2(!QFile::exists(path(file.mid(1))), qPrintable(file));
        } else {
            // The name ends at the first "=" and the rest is the contents, which may contain
            // further ones: "old.txt=old contents\n" gives the name "old.txt". The contents are
            // compared as UTF-8 bytes.
            const QString name = file.section(QLatin1Char('='), 0, 0);
            QCOMPARE(TestFiles::read(path(name)), file.section(QLatin1Char('='), 1).toUtf8());
        }
    }
    // No temporary file of a replacement is left behind.
    for (const QString &entry : TestFiles::entries(directory->path())) {
        QVERIFY2(!entry.startsWith(QLatin1Char('.')), qPrintable(entry));
    }
}

void tst_MainWindow::lifecycle_data()
{
    addScenarioColumns();
    const QString newFile = QStringLiteral("&New");
    const QString openFile = QStringLiteral("&Open...");
    const QString saveFile = QStringLiteral("&Save");
    const QString saveAs = QStringLiteral("Save &As...");
    const QString exit = QStringLiteral("E&xit");
    const QString prompt = QStringLiteral("prompt");
    const QString openDialog = QStringLiteral("open dialog");
    const QString saveDialog = QStringLiteral("save dialog");
    const QString save = QStringLiteral("Save");
    const QString discard = QStringLiteral("Discard");
    const QString cancel = QStringLiteral("Cancel");
    const QString cancelDialog = QStringLiteral("cancel");
    const QString chooseNew = QStringLiteral("file:{dir}/new.txt");
    const QString chooseOther = QStringLiteral("file:{dir}/other.txt");
    const QString typed = QStringLiteral("typed text");
    const QString untitled = QStringLiteral("untitled.txt - Application");
    const QString untitledModified = QStringLiteral("untitled.txt* - Application");
    const QString old = QStringLiteral("old.txt - Application");
    const QString oldModified = QStringLiteral("old.txt* - Application");
    const QString oldContents = QStringLiteral("old contents\n");
    const QString otherContents = QStringLiteral("other contents\n");
    const QString type = QStringLiteral("type");
    const QString named = QStringLiteral("open:old.txt");
    const QString namedTyped = QStringLiteral("open:old.txt type");

    // In these rows an empty pair of braces means no answers, no boxes or, in the place of the
    // text, an empty document. A clean document is replaced without a question.
    addScenario("new: clean, no prompt", named, newFile, {}, {}, untitled, {});
    addScenario("new: Discard", type, newFile, { discard }, { prompt }, untitled, {});
    addScenario("new: Cancel", type, newFile, { cancel }, { prompt }, untitledModified, typed);
    addScenario("new: dismissed prompt is Cancel", type, newFile, { QStringLiteral("Escape") }, { prompt },
        untitledModified, typed);
    // The prompt leads to the file dialog because the document has no name yet. The text must be
    // in new.txt before the document is emptied, and the new one is untitled again instead of
    // taking over the name.
    addScenario("new: Save of untitled goes through Save As", type, newFile, { save, chooseNew },
        { prompt, saveDialog }, untitled, {}, { QStringLiteral("new.txt=typed text") });
    addScenario("new: Save, dialog cancelled", type, newFile, { save, cancelDialog }, { prompt, saveDialog },
        untitledModified, typed, { QStringLiteral("!new.txt") });
    addScenario("new: Save of named, no dialog", namedTyped, newFile, { save }, { prompt }, untitled, {},
        { QStringLiteral("old.txt=typed text") });

    addScenario("open: clean, no prompt", {}, openFile, { chooseOther }, { openDialog },
        QStringLiteral("other.txt - Application"), otherContents);
    addScenario("open: Cancel, no dialog", type, openFile, { cancel }, { prompt }, untitledModified, typed);
    addScenario("open: Discard", type, openFile, { discard, chooseOther }, { prompt, openDialog },
        QStringLiteral("other.txt - Application"), otherContents);
    // Save has done its work before the open dialog comes up, so cancelling that dialog leaves the
    // document under its new name, saved and without the mark.
    addScenario("open: Save, then dialog cancelled", type, openFile, { save, chooseNew, cancelDialog },
        { prompt, saveDialog, openDialog }, QStringLiteral("new.txt - Application"), typed,
        { QStringLiteral("new.txt=typed text") });
    // Cancelling the save dialog counts as cancelling the whole command: the open dialog must not
    // come up, or the text could be lost in the next step.
    addScenario("open: Save As cancelled cancels the open", type, openFile, { save, cancelDialog },
        { prompt, saveDialog }, untitledModified, typed);
    addScenario("open: dialog cancelled", named, openFile, { cancelDialog }, { openDialog }, old, oldContents);
    // The name looks like markup, and the box shows it as it is.
    addScenario("open: undecodable bytes warn, and the file opens", QStringLiteral("open:old.txt latin1:<b>l1.txt"),
        openFile, { QStringLiteral("file:{dir}/<b>l1.txt"), QStringLiteral("Ok") },
        { openDialog, undecodableWarning(QStringLiteral("{dir}/<b>l1.txt"), QStringLiteral("UTF-8")) },
        QStringLiteral("<b>l1.txt - Application"), QStringLiteral("caf\uFFFD\n"));
    addScenario("open: Discard drops the edits, the old file stays", namedTyped, openFile, { discard, chooseOther },
        { prompt, openDialog }, QStringLiteral("other.txt - Application"), otherContents,
        { QStringLiteral("old.txt=old contents\n") });

    // An untitled document is written even if it is empty and unmodified; the file must then exist
    // with no bytes in it.
    addScenario("save: untitled and clean goes through Save As", {}, saveFile, { chooseNew }, { saveDialog },
        QStringLiteral("new.txt - Application"), {}, { QStringLiteral("new.txt=") });
    addScenario("save: untitled, dialog cancelled", type, saveFile, { cancelDialog }, { saveDialog }, untitledModified,
        typed, { QStringLiteral("!new.txt") });
    addScenario("save: named and modified, no dialog", namedTyped, saveFile, {}, {}, old, typed,
        { QStringLiteral("old.txt=typed text") });
    // The file was changed on disk after it was opened, so finding the old contents again proves
    // that Save wrote them. An early return for an unmodified document would leave "changed
    // behind" there.
    addScenario("save: named and clean still writes", named + QStringLiteral(" disk:old.txt"), saveFile, {}, {}, old,
        oldContents, { QStringLiteral("old.txt=old contents\n") });
    addScenario("save as: new name, old file kept", namedTyped, saveAs, { chooseNew }, { saveDialog },
        QStringLiteral("new.txt - Application"), typed,
        { QStringLiteral("old.txt=old contents\n"), QStringLiteral("new.txt=typed text") });
    addScenario("save as: cancelled", namedTyped, saveAs, { cancelDialog }, { saveDialog }, oldModified, typed,
        { QStringLiteral("old.txt=old contents\n") });
    // The second box is the file dialog's own question about replacing a file, which bears the
    // dialog's title. Without the "Yes" the dialog would stay open.
    addScenario("save as: replacing a file is confirmed", type, saveAs, { chooseOther, QStringLiteral("Yes") },
        { saveDialog, QStringLiteral("box: Save As") }, QStringLiteral("other.txt - Application"), typed,
        { QStringLiteral("other.txt=typed text") });

    // The last argument says that the window is closed. It is hidden but not destroyed, so title
    // and text are still compared with what they were.
    addScenario("exit: clean, no prompt", named, exit, {}, {}, old, oldContents, {}, false);
    addScenario("exit: Cancel", namedTyped, exit, { cancel }, { prompt }, oldModified, typed,
        { QStringLiteral("old.txt=old contents\n") }, true);
    // Discard only lets the window close. The text and the mark stay as they are in the hidden
    // window, and nothing is written to the file.
    addScenario("exit: Discard", namedTyped, exit, { discard }, { prompt }, oldModified, typed,
        { QStringLiteral("old.txt=old contents\n") }, false);
    addScenario("exit: Save", namedTyped, exit, { save }, { prompt }, old, typed,
        { QStringLiteral("old.txt=typed text") }, false);
    addScenario("exit: Save, dialog cancelled", type, exit, { save, cancelDialog }, { prompt, saveDialog },
        untitledModified, typed, {}, true);
}

void tst_MainWindow::lifecycle()
{
    runScenario();
}

// Whatever the reason of a failure, the document on screen stays: after "Discard" and a file that
// cannot be read, the typed text and the mark are still there. Discard must therefore drop nothing
// until the new file has proved readable.
void tst_MainWindow::loadFailure_data()
{
    addScenarioColumns();
    const QString typed = QStringLiteral("typed text");
    const QString oldModified = QStringLiteral("old.txt* - Application");

    // Chosen, then gone before it was read; the names carry argument markers of their own.
    addScenario("missing", QStringLiteral("open:old.txt type"), QStringLiteral("&Open..."),
        { QStringLiteral("Discard"), QStringLiteral("vanished:{dir}/%2.txt"), QStringLiteral("Ok") },
        { QStringLiteral("prompt"), QStringLiteral("open dialog"),
            QStringLiteral("warning: Cannot read file {dir}/%2.txt:\nNo such file or directory.") },
        oldModified, typed);
    addScenario("missing, clean document", QStringLiteral("open:old.txt"), QStringLiteral("&Open..."),
        { QStringLiteral("vanished:{dir}/%1.txt"), QStringLiteral("Ok") },
        { QStringLiteral("open dialog"),
            QStringLiteral("warning: Cannot read file {dir}/%1.txt:\nNo such file or directory.") },
        QStringLiteral("old.txt - Application"), QStringLiteral("old contents\n"));
    addScenario("name that looks like markup", QStringLiteral("open:old.txt"), QStringLiteral("&Open..."),
        { QStringLiteral("vanished:{dir}/<b>x</b>.txt"), QStringLiteral("Ok") },
        { QStringLiteral("open dialog"),
            QStringLiteral("warning: Cannot read file {dir}/<b>x</b>.txt:\nNo such file or directory.") },
        QStringLiteral("old.txt - Application"), QStringLiteral("old contents\n"));
    // The setup makes a directory of that name. The reason shown is Qt's own text for opening a
    // directory; a save over a directory reports the system's "Is a directory" instead.
    addScenario("directory", QStringLiteral("open:old.txt type mkdir:%1"), QStringLiteral("&Open..."),
        { QStringLiteral("Discard"), QStringLiteral("vanished:{dir}/%1"), QStringLiteral("Ok") },
        { QStringLiteral("prompt"), QStringLiteral("open dialog"),
            QStringLiteral("warning: Cannot read file {dir}/%1:\nfile to open is a directory.") },
        oldModified, typed);
    // Opens, then fails to read: the process's own memory at address 0 gives an I/O error.
    addScenario("read error after the open", QStringLiteral("open:old.txt type"), QStringLiteral("&Open..."),
        { QStringLiteral("Discard"), QStringLiteral("file:/proc/self/mem"), QStringLiteral("Ok") },
        { QStringLiteral("prompt"), QStringLiteral("open dialog"),
            QStringLiteral("warning: Cannot read file /proc/self/mem:\nInput/output error.") },
        oldModified, typed);
}

void tst_MainWindow::loadFailure()
{
    runScenario();
}

void tst_MainWindow::saveFailure_data()
{
    addScenarioColumns();
    const QString typed = QStringLiteral("typed text");
    const QString ok = QStringLiteral("Ok");
    const QString prompt = QStringLiteral("prompt");

    // The directory must not be created on the way: the save fails, and "!missing" checks that
    // nothing of that name has appeared.
    addScenario("missing directory", QStringLiteral("type"), QStringLiteral("Save &As..."),
        { QStringLiteral("file:{dir}/missing/%1.txt"), ok },
        { QStringLiteral("save dialog"),
            QStringLiteral("warning: Cannot write file {dir}/missing/%1.txt:\nNo such file or directory.") },
        QStringLiteral("untitled.txt* - Application"), typed, { QStringLiteral("!missing") });
    addScenario("directory in the file's place", QStringLiteral("open:%2.txt type dir:%2.txt"), QStringLiteral("&Save"),
        { ok }, { QStringLiteral("warning: Cannot write file {dir}/%2.txt:\nIs a directory.") },
        QStringLiteral("%2.txt* - Application"), typed);
    // A limit of 4 bytes stops the write of the ten bytes of "typed text", and the system reports
    // "File too large", as it would report a full disk at the same point. The old contents must
    // survive, which they could not if the file were emptied before the new text was safely
    // written.
    addScenario("disk full", QStringLiteral("open:%1.txt type"), QStringLiteral("&Save"), { ok },
        { QStringLiteral("warning: Cannot write file {dir}/%1.txt:\nFile too large.") },
        QStringLiteral("%1.txt* - Application"), typed, { QStringLiteral("%1.txt=old contents\n") }, true, 4);
    // Then Save, with room again, writes the old file and not the name that failed.
    addScenario("disk full, Save As keeps the old name", QStringLiteral("open:%1.txt type"),
        QStringLiteral("Save &As..."), { QStringLiteral("file:{dir}/%2.txt"), ok },
        { QStringLiteral("save dialog"), QStringLiteral("warning: Cannot write file {dir}/%2.txt:\nFile too large.") },
        QStringLiteral("%1.txt* - Application"), typed,
        { QStringLiteral("%1.txt=typed text"), QStringLiteral("!%2.txt") }, true, 4, QStringLiteral("&Save"),
        QStringLiteral("%1.txt - Application"));
    addScenario("name that looks like markup", QStringLiteral("type"), QStringLiteral("Save &As..."),
        { QStringLiteral("file:{dir}/missing/<b>x</b>.txt"), ok },
        { QStringLiteral("save dialog"),
            QStringLiteral("warning: Cannot write file {dir}/missing/<b>x</b>.txt:\nNo such file or directory.") },
        QStringLiteral("untitled.txt* - Application"), typed);
    // A failed save counts as a refusal to close. If the window went away here, the only copy of
    // the text would go with it.
    addScenario("exit: failed Save keeps the window open", QStringLiteral("open:%1.txt type"), QStringLiteral("E&xit"),
        { QStringLiteral("Save"), ok },
        { prompt, QStringLiteral("warning: Cannot write file {dir}/%1.txt:\nFile too large.") },
        QStringLiteral("%1.txt* - Application"), typed, { QStringLiteral("%1.txt=old contents\n") }, true, 4);
    addScenario("new: failed Save keeps the text", QStringLiteral("type"), QStringLiteral("&New"),
        { QStringLiteral("Save"), QStringLiteral("file:{dir}/missing/new.txt"), ok },
        { prompt, QStringLiteral("save dialog"),
            QStringLiteral("warning: Cannot write file {dir}/missing/new.txt:\nNo such file or directory.") },
        QStringLiteral("untitled.txt* - Application"), typed);
}

void tst_MainWindow::saveFailure()
{
    runScenario();
}

// A file opened and saved back without an edit: the bytes are kept, apart from line ends, in
// the encoding and with the byte-order mark the file had. Where they are not, the row says why.
void tst_MainWindow::loadAndSave_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("saved");
    // The encoding named in the warning about bytes that do not decode; none when they all do.
    QTest::addColumn<QString>("undecodable");
    // Read in slices of this many bytes, whatever its size; 0: as the window reads it.
    QTest::addColumn<int>("sliceBytes");

    // Each file is also read in slices, of a few bytes each, which split its characters,
    // byte-order mark and line ends.
    const auto row = [](const char *name, const QByteArray &contents, const QString &text, const QByteArray &saved,
                         const QString &undecodable) {
        // The second row reads the same file in small pieces. Three bytes are fewer than the
        // longest UTF-8 character, so characters and marks get split; dividing by 40 keeps a long
        // file from taking thousands of turns: 65540 bytes give slices of 1638.
        QTest::newRow(name) << contents << text << saved << undecodable << 0;
        QTest::newRow(qPrintable(QString::fromLatin1(name) + QStringLiteral(", in slices")))
            << contents << text << saved << undecodable << qMax(3, int(contents.size() / 40));
    };
    // For files that come back byte for byte and need no warning.
    const auto kept = [&row](const char *name, const QByteArray &contents, const QString &text) {
        row(name, contents, text, contents, QString());
    };
    const QByteArray utf8Bom("\xef\xbb\xbf");
    const QByteArray le("\xff\xfe");
    const QByteArray be("\xfe\xff");

    // Line ends: CR LF and a lone CR are read as LF and written so.
    kept("line feeds", "one\ntwo\n", QStringLiteral("one\ntwo\n"));
    row("carriage return line feeds", QByteArray("one\r\ntwo\r\n"), QStringLiteral("one\ntwo\n"),
        QByteArray("one\ntwo\n"), QString());
    row("lone carriage return", QByteArray("one\rtwo"), QStringLiteral("one\ntwo"), QByteArray("one\ntwo"), QString());
    // The first CR stands alone, because the character after it is another CR and not LF; CR LF is
    // then one line end. That makes two line ends after "a", and the CR at the very end counts as
    // one as well.
    row("CR, CR LF and LF mixed, CR last", QByteArray("a\r\r\nb\nc\r"), QStringLiteral("a\n\nb\nc\n"),
        QByteArray("a\n\nb\nc\n"), QString());
    kept("empty", QByteArray(), QString());
    kept("no final line end", "last", QStringLiteral("last"));

    // Encodings the text stream detects, and the mark that shows them.
    kept("UTF-8", "gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac\n", QString::fromUtf8("gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac\n"));
    kept("UTF-8 with a byte-order mark", utf8Bom + "mark\n", QStringLiteral("mark\n"));
    kept("only a byte-order mark", utf8Bom, QString());
    kept("UTF-16LE with a byte-order mark", le + utf16(QStringLiteral("\u00e9\u20ac\n"), false),
        QStringLiteral("\u00e9\u20ac\n"));
    kept("UTF-16BE with a byte-order mark", be + utf16(QStringLiteral("\u00e9\u20ac\n"), true),
        QStringLiteral("\u00e9\u20ac\n"));
    // The first two bytes are also the mark of UTF-16LE, so the encoding can be told only from all
    // four. The length is given because the bytes hold zeros, at which a plain C string would end.
    kept("UTF-32LE with a byte-order mark", QByteArray("\xff\xfe\0\0\xe9\0\0\0\n\0\0\0", 12),
        QStringLiteral("\u00e9\n"));
    row("UTF-16LE with CR LF", le + utf16(QStringLiteral("a\r\nb"), false), QStringLiteral("a\nb"),
        le + utf16(QStringLiteral("a\nb"), false), QString());

    // Characters that QTextDocument::toPlainText would change.
    kept("no-break space",
        "a\xc2\xa0"
        "b\n",
        QStringLiteral("a\u00a0b\n"));
    // The literal is split before the "b" because a hexadecimal escape takes in all the hex digits
    // that follow it, and the "b" would be read as part of the number.
    kept("line separator",
        "a\xe2\x80\xa8"
        "b\n",
        QStringLiteral("a\u2028b\n"));
    // Built with an explicit length, since a conversion from a plain C string would stop at the
    // NUL after the "a".
    kept("NUL, U+FEFF and U+FFFC inside a line",
        QByteArray("a\0b\xef\xbb\xbf"
                   "c\xef\xbf\xbc"
                   "d\n",
            11),
        QString::fromUtf8("a\0b\xef\xbb\xbf"
                          "c\xef\xbf\xbc"
                          "d\n",
            11));
    // The text goes to the stream in slices of 65536 characters; this pair of surrogates
    // straddles the first boundary.
    const QByteArray straddling = QByteArray(65535, 'a') + "\xf0\x9f\x98\x80\n";
    // The character takes two UTF-16 units, at positions 65535 and 65536 counted from zero, and
    // the boundary lies exactly between them. Converted apart, each half would come out as a
    // replacement character.
    kept("astral character across a slice", straddling, QString::fromUtf8(straddling));

    // The document's own separators: it cannot hold them, and they become line ends.
    row("paragraph and frame separators",
        QByteArray("a\xe2\x80\xa9"
                   "b\xef\xb7\x90"
                   "c\xef\xb7\x91"
                   "d"),
        QStringLiteral("a\nb\nc\nd"), QByteArray("a\nb\nc\nd"), QString());

    // Bytes that do not decode: a warning, and the replacement characters are what is saved.
    row("Latin-1 bytes", QByteArray("caf\xe9 \xfc\n"), QStringLiteral("caf\uFFFD \uFFFD\n"),
        QByteArray("caf\xef\xbf\xbd \xef\xbf\xbd\n"), QStringLiteral("UTF-8"));
    // The two bytes left of a character of three give two replacement characters, one for each
    // byte, and each is saved as three bytes.
    row("UTF-8 cut short at the end", QByteArray("ab\xe2\x82"), QStringLiteral("ab\uFFFD\uFFFD"),
        QByteArray("ab\xef\xbf\xbd\xef\xbf\xbd"), QStringLiteral("UTF-8"));
    // The single byte left over becomes one replacement character, and the file is saved as
    // UTF-16LE with its mark, so the odd byte ends up as a full unit of two.
    row("UTF-16LE with an odd byte at the end", le + utf16(QStringLiteral("ab"), false) + 'c',
        QStringLiteral("ab\uFFFD"), le + utf16(QStringLiteral("ab\uFFFD"), false), QStringLiteral("UTF-16LE"));
    // Each wide encoding's unit: a last character of four bytes with one of them left.
    row("UTF-32LE cut short in its last character", QByteArray("\xff\xfe\0\0a\0\0\0\xe9", 9), QStringLiteral("a\uFFFD"),
        QByteArray("\xff\xfe\0\0a\0\0\0\xfd\xff\0\0", 12), QStringLiteral("UTF-32LE"));
    // Four bytes of mark, four of "a" and one left over make 9. The lone byte becomes U+FFFD,
    // written in this byte order as 00 00 FF FD, and the saved file has 12.
    row("UTF-32BE cut short in its last character", QByteArray("\0\0\xfe\xff\0\0\0a\0", 9), QStringLiteral("a\uFFFD"),
        QByteArray("\0\0\xfe\xff\0\0\0a\0\0\xff\xfd", 12), QStringLiteral("UTF-32BE"));
}

void tst_MainWindow::loadAndSave()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);
    QFETCH(QString, undecodable);
    QFETCH(int, sliceBytes);

    // Lives until the end of the test, so that the slices are in force for the whole load; the
    // rows with 0 read as the window does by itself.
    std::unique_ptr<LoaderTuning::InSlices> slices;
    if (sliceBytes > 0) {
        slices = std::make_unique<LoaderTuning::InSlices>(0, sliceBytes);
    }
    TestFiles::write(path(QStringLiteral("doc.txt")), contents);
    QStringList answers;
    QStringList warnings;
    if (!undecodable.isEmpty()) {
        answers << QStringLiteral("Ok");
        warnings << undecodableWarning(path(QStringLiteral("doc.txt")), undecodable);
    }
    // Read in slices, the warning comes once the whole file is in.
    QStringList seen = run(QStringLiteral("&Open..."),
        QStringList({ QStringLiteral("file:{dir}/doc.txt") }) + (slices ? QStringList() : answers));
    // In slices, run() returns while the load still goes on. The warning comes up later and is
    // answered here; given to run(), its answer would be reported as unused.
    if (slices) {
        seen += finishLoad(answers);
    }
    QCOMPARE(seen, QStringList({ QStringLiteral("open dialog") }) + warnings);
    // The text as the document holds it, its paragraphs joined by LF.
    QCOMPARE(editor()->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')), text);
    QCOMPARE(shownTitle(), QStringLiteral("doc.txt - Application"));
    QVERIFY(!editor()->document()->isModified());
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("File loaded"));
    // Nothing that was read can be undone.
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    // The raw text is compared because toPlainText() turns a no-break space into a space and
    // U+2028 into a line feed, so a character lost in loading would look like one that was kept.
    QCOMPARE(editor()->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')), text);
    QCOMPARE(shownTitle(), QStringLiteral("doc.txt - Application"));

    // Saving without an edit still writes the file, under its name and without a dialog, so the
    // bytes compared below come from the document and not from the file as it was.
    QCOMPARE(run(QStringLiteral("&Save"), {}), QStringList());
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("File saved"));
    QCOMPARE(TestFiles::read(path(QStringLiteral("doc.txt"))), saved);
}

// The encoding read from a file stays with the document through edits and Save As; a new
// document is written with the stream's defaults again.
void tst_MainWindow::encodingFollowsTheDocument()
{
    const QByteArray le("\xff\xfe");
    TestFiles::write(path(QStringLiteral("wide.txt")), le + utf16(QStringLiteral("b\n"), false));
    QCOMPARE(run(QStringLiteral("&Open..."), { QStringLiteral("file:{dir}/wide.txt") }),
        QStringList({ QStringLiteral("open dialog") }));
    // After the load the cursor is at the start of the text, so "a" before "b" and the line feed
    // gives "ab". The copy must have the mark and two bytes a character, though its name is new.
    QTest::keyClicks(editor(), QStringLiteral("a"));
    QCOMPARE(run(QStringLiteral("Save &As..."), { QStringLiteral("file:{dir}/copy.txt") }),
        QStringList({ QStringLiteral("save dialog") }));
    QCOMPARE(TestFiles::read(path(QStringLiteral("copy.txt"))), le + utf16(QStringLiteral("ab\n"), false));

    // No prompt comes up, because Save As has left the document unmodified. New must also forget
    // the encoding: the U+00E9 below is then saved as the two bytes C3 A9 of UTF-8, with no mark.
    QCOMPARE(run(QStringLiteral("&New"), {}), QStringList());
    editor()->insertPlainText(QStringLiteral("\u00e9"));
    QCOMPARE(run(QStringLiteral("Save &As..."), { QStringLiteral("file:{dir}/new.txt") }),
        QStringList({ QStringLiteral("save dialog") }));
    QCOMPARE(TestFiles::read(path(QStringLiteral("new.txt"))), QByteArray("\xc3\xa9"));
}

namespace
{

// A file of many lines, with CR LF, which the window reads in many slices.
QByteArray largeFile()
{
    // Comes to 64890 bytes: 40 on each line besides its number, and 4890 digits in all. With CR LF
    // on disk and LF in the document, the file as it was and the file as saved differ in every
    // line, so the two cannot be mistaken for each other.
    QByteArray bytes;
    for (int line = 0; line < 1500; ++line) {
        bytes += "line " + QByteArray::number(line) + " of a file that is read in slices\r\n";
    }
    return bytes;
}

} // namespace

// While a file loads, its name is the title, the status says how far the load has got, and the
// text can be read but not edited; Save and Save As write the whole file, New, Open and closing
// the window end the load, and nothing of the file comes after that. In the scenario table,
// "{whole}" stands for the whole file's text, in the text and in files, and "{original}" for
// the file as it was; a null text is not looked at.
void tst_MainWindow::commandsDuringTheLoad_data()
{
    // Uses the columns of the scenarios, but the test reads only command, answers, transcript,
    // title, text, files and open. Setup, limit and second command stay at their defaults and have
    // no effect here.
    addScenarioColumns();
    const QString whole = QStringLiteral("{whole}");
    const QString kept = QStringLiteral("big.txt={original}");
    addScenario("Save writes the whole file", {}, QStringLiteral("&Save"), {}, {},
        QStringLiteral("big.txt - Application"), whole, { QStringLiteral("big.txt={whole}") });
    addScenario("Save As writes the whole file", {}, QStringLiteral("Save &As..."),
        { QStringLiteral("file:{dir}/copy.txt") }, { QStringLiteral("save dialog") },
        QStringLiteral("copy.txt - Application"), whole, { QStringLiteral("copy.txt={whole}"), kept });
    // An empty text that is not null is compared: nothing of the file may be left. The null text
    // of the last row leaves the text unchecked, since the closed window may hold any part of the
    // file.
    addScenario("New ends the load", {}, QStringLiteral("&New"), {}, {}, QStringLiteral("untitled.txt - Application"),
        QString::fromLatin1(""), { kept });
    addScenario("Open ends the load", {}, QStringLiteral("&Open..."), { QStringLiteral("file:{dir}/other.txt") },
        { QStringLiteral("open dialog") }, QStringLiteral("other.txt - Application"),
        QStringLiteral("other contents\n"), { kept });
    addScenario("closing the window ends the load", {}, QStringLiteral("E&xit"), {}, {},
        QStringLiteral("big.txt - Application"), QString(), { kept }, false);
}

void tst_MainWindow::commandsDuringTheLoad()
{
    QFETCH(QString, command);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, transcript);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QStringList, files);
    QFETCH(bool, open);

    // Made before the file is opened and kept to the end, because the command under test runs
    // while the slices still arrive.
    const LoaderTuning::InSlices slices(1024, 256);
    const QByteArray original = largeFile();
    // The text the document should end up with, line ends already turned into LF; it is the
    // measure for the editor and, as UTF-8, for the saved files.
    const QString wholeText = PlainText::decode(original).text;
    TestFiles::write(path(QStringLiteral("big.txt")), original);
    TestFiles::write(path(QStringLiteral("other.txt")), "other contents\n");
    QCOMPARE(run(QStringLiteral("&Open..."), { QStringLiteral("file:{dir}/big.txt") }),
        QStringList({ QStringLiteral("open dialog") }));

    // The load has begun, and goes on as the event loop turns, some lines a turn: the reading
    // thread is never more than a few slices ahead.
    QVERIFY(window->findChild<DocumentLoader *>());
    QCOMPARE(shownTitle(), QStringLiteral("big.txt - Application"));
    const QString starting = QStringLiteral("Loading 0%; editable once loaded");
    QCOMPARE(window->statusBar()->currentMessage(), starting);
    // Turns the event loop step by step and stops at the first change of the status, so that the
    // command comes in while most of the file is still to be read. The deadline ends the loop if
    // events keep coming but the status stays the same.
    QDeadlineTimer deadline(30000);
    while (window->statusBar()->currentMessage() == starting && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Loading 1%; editable once loaded"));
    QVERIFY(editor()->toPlainText().startsWith(QStringLiteral("line 0 of")));
    // The whole text has 63390 characters once the CRs are gone, so fewer than 6339 may be in by
    // now. With more, the commands below would hardly meet a load in progress.
    QVERIFY(editor()->toPlainText().size() < wholeText.size() / 10);
    // Neither typing nor undo may touch the partial text: an edit would get mixed with the lines
    // still to come, and an undo could take out lines that were read.
    QTest::keyClicks(editor(), QStringLiteral("typed"));
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(editor()->toPlainText().startsWith(QStringLiteral("line 0 of")));
    QVERIFY(!editor()->document()->isModified());
    QCOMPARE(shownTitle(), QStringLiteral("big.txt - Application"));
    // The selection alone would enable both Cut and Copy. While the text is read-only only Copy
    // may be, and Paste is switched off as well.
    editor()->selectAll();
    QVERIFY(action(QStringLiteral("&Copy"))->isEnabled());
    QVERIFY(!action(QStringLiteral("Cu&t"))->isEnabled());
    QVERIFY(!action(QStringLiteral("&Paste"))->isEnabled());

    QCOMPARE(run(command, answers), transcript);
    // Ended when the command returns, its reading thread joined.
    const DocumentLoader *left = window->findChild<DocumentLoader *>();
    // The loader object may outlast the command until the event loop deletes it, so it may still
    // be found here, but then it has to have ended. The next line gives the loop its chance.
    QVERIFY(!left || left->hasEnded());
    QTRY_VERIFY(!window->findChild<DocumentLoader *>());
    // Nothing more comes.
    QCoreApplication::processEvents();
    QCOMPARE(window->isVisible(), open);
    QCOMPARE(shownTitle(), title);
    if (!text.isNull()) {
        // Compared through the program's own reading of the document, which is the counterpart of
        // the decoded text above.
        QCOMPARE(PlainText::documentText(*editor()->document()), text.replace(QStringLiteral("{whole}"), wholeText));
    }
    QVERIFY(!editor()->document()->isModified());
    // After a load and after New alike there must be nothing to undo, or one undo could take the
    // loaded text away.
    QVERIFY(!editor()->document()->isUndoAvailable());
    QVERIFY(!editor()->isReadOnly());
    QVERIFY(action(QStringLiteral("&Paste"))->isEnabled());
    // Save leaves the selection of the whole text in place and New does not, so no fixed value
    // fits all rows; Cut has to agree with the selection again, now that the text can be edited.
    QCOMPARE(action(QStringLiteral("Cu&t"))->isEnabled(), editor()->textCursor().hasSelection());
    for (const QString &file : std::as_const(files)) {
        const QString contents = file.section(QLatin1Char('='), 1);
        // "{original}" stands for the bytes with CR LF, which a file keeps when it was not the one
        // saved; the others hold the decoded text, with LF.
        QCOMPARE(TestFiles::read(path(file.section(QLatin1Char('='), 0, 0))),
            contents == QLatin1String("{original}") ? original : wholeText.toUtf8());
    }
}

void tst_MainWindow::readErrorDuringTheLoad_data()
{
    QTest::addColumn<qint64>("failingAfter");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    // As today: the file is not opened.
    QTest::newRow("first read") << qint64(0) << QStringLiteral("old.txt* - Application")
                                << QStringLiteral("typed text");
    // Part of the file was shown, and is gone: the window is as after New, so that nothing
    // saves part of the file over it.
    QTest::newRow("part way") << qint64(2000) << QStringLiteral("untitled.txt - Application") << QString();
}

// A read that fails shows the box of a file that cannot be read, with the system's reason.
void tst_MainWindow::readErrorDuringTheLoad()
{
    QFETCH(qint64, failingAfter);
    QFETCH(QString, title);
    QFETCH(QString, text);

    // Not const, unlike in the test above, because the failure is set on it later.
    LoaderTuning::InSlices slices(1024, 256);
    const QByteArray original = largeFile();
    TestFiles::write(path(QStringLiteral("big.txt")), original);
    // Opens and edits another document before the failure is set, so that this first load succeeds
    // and there is text that the failing one could destroy.
    prepare(QStringLiteral("open:old.txt type"));
    slices.failAfter(failingAfter);

    const QString failure
        = QStringLiteral("warning: Cannot read file %1:\nInput/output error.").arg(path(QStringLiteral("big.txt")));
    QStringList seen = run(QStringLiteral("&Open..."),
        { QStringLiteral("Discard"), QStringLiteral("file:{dir}/big.txt"), QStringLiteral("Ok") });
    // With a failure after 2000 bytes the command returns while the file is still loading, and the
    // box comes later. The "Ok" is then left over in run(), taken off the transcript and given to
    // finishLoad(). A failure in the first read brings its box within the command.
    if (failingAfter > 0) {
        QCOMPARE(seen.last(), QStringLiteral("unused answer Ok"));
        seen.removeLast();
        seen += finishLoad({ QStringLiteral("Ok") });
    }
    // The same three boxes in the same order, however far the load had got.
    QCOMPARE(seen, QStringList({ QStringLiteral("prompt"), QStringLiteral("open dialog"), failure }));
    QCOMPARE(shownTitle(), title);
    QCOMPARE(editor()->toPlainText(), text);
    QVERIFY(!editor()->isReadOnly());
    QVERIFY(action(QStringLiteral("&Paste"))->isEnabled());

    // Save asks for a name now; the file is as it was.
    if (failingAfter > 0) {
        // The progress message must be gone, as nothing is loading any more. Save then asks for a
        // name, which shows that the document is no longer tied to the file it had partly read.
        QCOMPARE(window->statusBar()->currentMessage(), QString());
        QCOMPARE(
            run(QStringLiteral("&Save"), { QStringLiteral("cancel") }), QStringList({ QStringLiteral("save dialog") }));
    }
    QCOMPARE(TestFiles::read(path(QStringLiteral("big.txt"))), original);
}

// A pipe is read as it comes, and its end is the end of the file; the status says how much of
// it is in.
void tst_MainWindow::loadFromAPipe()
{
    const QString name = path(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    // Held open for reading and writing, so that the window's open does not wait for a writer.
    const int writer = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(writer >= 0);
    // Exactly 100 bytes, the number that the status has to show below. They are in the pipe before
    // the window opens it and far below a pipe's capacity, so the write does not block.
    const QByteArray first = QByteArray(99, 'a') + '\n';
    QCOMPARE(::write(writer, first.constData(), size_t(first.size())), ssize_t(first.size()));

    QCOMPARE(run(QStringLiteral("&Open..."), { QStringLiteral("file:") + name }),
        QStringList({ QStringLiteral("open dialog") }));
    QCOMPARE(shownTitle(), QStringLiteral("pipe - Application"));
    QCOMPARE(editor()->toPlainText(), QString::fromLatin1(first));
    // A pipe has no size to work out a percentage from, so the bytes read are counted. More may
    // come while the test holds the writing end, and the text stays read-only.
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Loading, 100 bytes so far; editable once loaded"));
    QVERIFY(editor()->isReadOnly());

    const QByteArray rest = "the rest\r\nof it";
    QCOMPARE(::write(writer, rest.constData(), size_t(rest.size())), ssize_t(rest.size()));
    ::close(writer);
    // The end of the file is reported only once the writing end is closed, which has just been
    // done; with it still open the load would go on waiting for bytes.
    QCOMPARE(finishLoad({}), QStringList());
    QCOMPARE(editor()->toPlainText(), QString::fromLatin1(first) + QStringLiteral("the rest\nof it"));
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("File loaded"));
    QVERIFY(!editor()->isReadOnly());
    QCOMPARE(shownTitle(), QStringLiteral("pipe - Application"));
}

// Each paragraph takes the direction of its first strong character, a right-to-left script
// beyond the first plane too, whatever the rest of the text holds; a new paragraph typed into a
// file and a new document alike. Every paragraph wraps at the window's width, in a large file
// too.
void tst_MainWindow::layout_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("newFirst");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("wrapped");

    // The phrase has 18 characters and is added until there are at least 2000, which is 112 times
    // or 2016 characters, more than one line of the window can hold.
    QByteArray longLine;
    while (longLine.size() < 2000) {
        longLine += "words that run on ";
    }
    QByteArray largeFile;
    while (largeFile.size() < 300000) {
        largeFile += "an ordinary line of a large file, one of many thousands, each ending in a line feed\n";
    }

    QTest::newRow("Latin") << QByteArray("plain\n") << false << QString() << Qt::LeftToRight << false;
    QTest::newRow("Hebrew after Latin lines")
        << QByteArray("plain\n\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d\n") << false << QString() << Qt::RightToLeft << false;
    // The mark U+200F is invisible but has a strong right-to-left direction. As the first strong
    // character it decides for the whole paragraph, although Latin letters follow.
    QTest::newRow("right-to-left mark only")
        << QByteArray("\xe2\x80\x8fplain\n") << false << QString() << Qt::RightToLeft << false;
    // Each of these letters takes two UTF-16 units, so a search that looks at single units would
    // find no strong character and take the paragraph for left-to-right.
    QTest::newRow("Adlam, beyond the first plane")
        << QByteArray("plain\n\xf0\x9e\xa4\x80\xf0\x9e\xa4\x81\xf0\x9e\xa4\x82\n") << false << QString()
        << Qt::RightToLeft << false;
    // The typed text begins with a line feed, so the Hebrew starts a paragraph of its own and must
    // not take its direction from the Latin one before it.
    QTest::newRow("Hebrew typed into a Latin file")
        << QByteArray("plain") << false << QStringLiteral("\n\u05e9\u05dc\u05d5\u05dd") << Qt::RightToLeft << false;
    QTest::newRow("New after a Latin file")
        << QByteArray("plain\n") << true << QStringLiteral("\u05e9\u05dc\u05d5\u05dd") << Qt::RightToLeft << false;
    QTest::newRow("long line") << longLine + '\n' << false << QString() << Qt::LeftToRight << true;
    QTest::newRow("long line at the end of a large file")
        << largeFile + longLine << false << QString() << Qt::LeftToRight << true;
}

void tst_MainWindow::layout()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, newFirst);
    QFETCH(QString, typed);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, wrapped);

    TestFiles::write(path(QStringLiteral("doc.txt")), contents);
    QCOMPARE(run(QStringLiteral("&Open..."), { QStringLiteral("file:{dir}/doc.txt") }),
        QStringList({ QStringLiteral("open dialog") }));
    if (newFirst) {
        QCOMPARE(run(QStringLiteral("&New"), {}), QStringList());
    }
    if (!typed.isEmpty()) {
        editor()->moveCursor(QTextCursor::End);
        editor()->insertPlainText(typed);
    }
    QTextDocument *document = editor()->document();
    // A text that ends in a line feed leaves an empty paragraph at the end; the one before it is
    // the last with text, and that is the one to look at.
    QTextBlock last = document->lastBlock();
    if (last.text().isEmpty() && last.previous().isValid()) {
        last = last.previous();
    }
    // Laid out as the window shows it: a right-to-left paragraph starts at its right end.
    document->documentLayout()->blockBoundingRect(last);
    const QTextLayout *layout = last.layout();
    QVERIFY(layout->lineCount() > 0);
    const QTextLine first = layout->lineAt(0);
    // cursorToX(0) is where the first character begins. In a right-to-left line that is at the
    // right end, so a place right of the line's centre shows how the line is really drawn,
    // whatever direction the block claims.
    const bool startsAtTheRight = first.cursorToX(0) > first.naturalTextRect().center().x();
    QCOMPARE(startsAtTheRight ? Qt::RightToLeft : Qt::LeftToRight, direction);
    QCOMPARE(last.textDirection(), direction);
    QCOMPARE(layout->lineCount() > 1, wrapped);
    // A paragraph that was not wrapped, or was laid out before the width was known, would have a
    // line wider than the visible area.
    QVERIFY(first.width() <= editor()->viewport()->width());
}

// Text that only shaping draws right: a flag of two regional indicators and a sequence joined
// by ZWJ are one picture each, and Arabic letters take their joined forms.
void tst_MainWindow::complexTextIsShaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("glyphs");

    // Two code points, or four UTF-16 units, have to end up as one glyph. That needs a font that
    // has the flag, so the result depends on the fonts installed.
    QTest::newRow("German flag") << QStringLiteral("\U0001F1E9\U0001F1EA") << 1;
    QTest::newRow("technologist") << QStringLiteral("\U0001F469\u200D\U0001F4BB") << 1;
    // Three letters give three glyphs joined or not, so the count alone proves nothing and the
    // test compares the shapes as well.
    QTest::newRow("Arabic") << QStringLiteral("\u0628\u064A\u062A") << 3;
}

void tst_MainWindow::complexTextIsShaped()
{
    QFETCH(QString, text);
    QFETCH(int, glyphs);

    // The glyphs that the editor lays out for a text of one paragraph.
    const auto glyphsOf = [this](const QString &paragraph) {
        editor()->setPlainText(paragraph);
        const QTextBlock block = editor()->document()->firstBlock();
        // Asking for the block's rectangle makes the layout work the block out; before that it may
        // have no lines to go through.
        editor()->document()->documentLayout()->blockBoundingRect(block);
        QVector<quint32> indexes;
        QStringList families;
        for (int line = 0; line < block.layout()->lineCount(); ++line) {
            for (const QGlyphRun &run : block.layout()->lineAt(line).glyphRuns()) {
                indexes += run.glyphIndexes();
                families << run.rawFont().familyName();
            }
        }
        return std::make_pair(indexes, families);
    };

    const auto [shaped, families] = glyphsOf(text);
    // The font families are part of the message because a wrong count may come from a missing font
    // as well as from missing shaping.
    QVERIFY2(shaped.size() == glyphs,
        qPrintable(QStringLiteral("%1 glyphs from %2").arg(shaped.size()).arg(families.join(QLatin1Char(',')))));
    if (glyphs > 1) {
        // Each letter alone takes its isolated form; joined, none of them may. The glyphs of a
        // run stand in the order of the characters.
        QVector<quint32> isolated;
        // Going through single QChars works because these letters take one unit each. The flag and
        // the joined sequence, made of surrogate pairs, are kept out by the condition above.
        for (const QChar letter : text) {
            isolated += glyphsOf(QString(letter)).first;
        }
        QCOMPARE(isolated.size(), shaped.size());
        for (int i = 0; i < shaped.size(); ++i) {
            QVERIFY2(shaped.at(i) != isolated.at(i), qPrintable(QStringLiteral("glyph %1 is not joined").arg(i)));
        }
    }
}

void tst_MainWindow::shorterSaveLeavesNoTrace()
{
    QByteArray longer;
    for (int line = 0; line < 200; ++line) {
        longer += "a rather long line of the earlier version of the document\n";
    }
    TestFiles::write(path(QStringLiteral("doc.txt")), longer);
    QCOMPARE(run(QStringLiteral("&Open..."), { QStringLiteral("file:{dir}/doc.txt") }),
        QStringList({ QStringLiteral("open dialog") }));
    // The five bytes of "short" replace a text of 200 lines. Had the new text been written over
    // the old without cutting the file, the rest of the earlier lines would follow it.
    editor()->selectAll();
    QTest::keyClicks(editor(), QStringLiteral("short"));
    QCOMPARE(run(QStringLiteral("&Save"), {}), QStringList());
    QCOMPARE(TestFiles::read(path(QStringLiteral("doc.txt"))), QByteArray("short"));
    // The full list of the folder, so that a backup or temporary file under any name would show.
    // The settings folder is there because init() puts the store beside the documents.
    QCOMPARE(
        TestFiles::entries(directory->path()), QStringList({ QStringLiteral("doc.txt"), QStringLiteral("settings") }));
}

// Saving replaces the file that a link points to, and the replacement keeps its permission bits.
void tst_MainWindow::saveKeepsLinkAndPermissions()
{
    const QString target = path(QStringLiteral("target.txt"));
    const QString link = path(QStringLiteral("link.txt"));
    TestFiles::write(target, "before\n");
    // Owner may read and write, the group may read: 0640, which a new file would not usually get
    // by default. The check below can therefore tell kept bits from default ones.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY(QFile::link(target, link));

    QCOMPARE(run(QStringLiteral("&Open..."), { QStringLiteral("file:") + link }),
        QStringList({ QStringLiteral("open dialog") }));
    editor()->selectAll();
    QTest::keyClicks(editor(), QStringLiteral("after"));
    QCOMPARE(run(QStringLiteral("&Save"), {}), QStringList());

    QCOMPARE(shownTitle(), QStringLiteral("link.txt - Application"));
    // Replacing the name itself would leave an ordinary file in the link's place and the target
    // unchanged. The title above shows the link's name, the one the user chose.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(TestFiles::read(target), QByteArray("after"));
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &status), 0);
    // The mask takes away the file type, which st_mode holds in its upper bits, and leaves the
    // permission bits with setuid, setgid and sticky.
    QCOMPARE(status.st_mode & 07777, mode_t(0640));
    QCOMPARE(TestFiles::entries(directory->path()),
        QStringList({ QStringLiteral("link.txt"), QStringLiteral("settings"), QStringLiteral("target.txt") }));
}

// The names hold the markers of QString::arg(). If the title were filled in by one call after
// another, a name put in first would have its own "%2" replaced by the next value.
void tst_MainWindow::titleShowsLastComponent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << QStringLiteral("notes.txt") << QStringLiteral("notes.txt - Application");
    QTest::newRow("%1") << QStringLiteral("%1.txt") << QStringLiteral("%1.txt - Application");
    QTest::newRow("%2") << QStringLiteral("%2.txt") << QStringLiteral("%2.txt - Application");
    QTest::newRow("both markers") << QStringLiteral("%2%1") << QStringLiteral("%2%1 - Application");
    QTest::newRow("in a folder") << QStringLiteral("%1/inner.txt") << QStringLiteral("inner.txt - Application");
}

void tst_MainWindow::titleShowsLastComponent()
{
    QFETCH(QString, name);
    QFETCH(QString, title);

    // Only the row with a folder needs this; for the others the path is the test's own folder, and
    // mkpath() accepts one that exists.
    QDir(directory->path()).mkpath(QFileInfo(path(name)).path());
    QTest::keyClicks(editor(), QStringLiteral("text"));
    QCOMPARE(run(QStringLiteral("Save &As..."), { QStringLiteral("file:") + path(name) }),
        QStringList({ QStringLiteral("save dialog") }));
    QCOMPARE(shownTitle(), title);
    QCOMPARE(TestFiles::read(path(name)), QByteArray("text"));

    // The mark must go behind the name and before the dash, as in "notes.txt* - Application". The
    // expected title is a copy, because replace() changes the string it is called on.
    QTest::keyClicks(editor(), QStringLiteral("+"));
    QCOMPARE(shownTitle(), QString(title).replace(QStringLiteral(" - "), QStringLiteral("* - ")));
}

void tst_MainWindow::statusMessageTimesOut_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("File saved") << QStringLiteral("Save &As...") << QStringLiteral("file:{dir}/new.txt")
                                << QStringLiteral("File saved");
    QTest::newRow("File loaded") << QStringLiteral("&Open...") << QStringLiteral("file:{dir}/doc.txt")
                                 << QStringLiteral("File loaded");
}

void tst_MainWindow::statusMessageTimesOut()
{
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QFETCH(QString, message);

    TestFiles::write(path(QStringLiteral("doc.txt")), "text\n");
    // One box, the file dialog, may come up; a warning would make it two.
    QCOMPARE(run(command, { answer }).size(), 1);
    QCOMPARE(window->statusBar()->currentMessage(), message);
    // The message has to go by itself, with no further command. The 10 seconds are an upper bound,
    // and the wait ends as soon as the status is empty.
    QTRY_VERIFY_WITH_TIMEOUT(window->statusBar()->currentMessage().isEmpty(), 10000);
}

// Makes a QApplication, which the widgets need, and runs all the slots. The moc output is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
