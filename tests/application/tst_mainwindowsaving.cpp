/*
 * Drives the editor's main window through its Open, Save and Save As actions and checks what the
 * user sees and what is on disk. Each test writes a file in a fresh folder, opens or creates a
 * document, replaces its text, puts something in the way of the save, and triggers it. Every
 * command goes through run(), which supplies answers for the dialogs and returns a list of what
 * came up, so one comparison covers both the boxes shown and the boxes absent. The tests then
 * compare that list with the document's modified state, the window title and the files. Some tests
 * change process-wide state, such as the wait limit or the table of system calls, and put it back
 * right after the save.
 */
#include "mainwindow.h"

#include "application/loadertuning.h"
#include "application/modalanswers.h"
#include "safewrite/savefixtures.h"
#include "safewrite_p.h"
#include "testfiles.h"
#include "waitlimit_p.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using SaveFixtures::native;

namespace
{

// Why private mounts are not available, or empty if they are. Rows that need a small file system
// of their own skip with this text as the reason.
QString privateMountsRefused;

} // namespace

// The editor's side of saving where the file cannot be replaced: the box it shows and the
// document's modified state, with the file on disk as it was.
class tst_MainWindowSaving : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init() before and cleanup() after each data row, also when the row fails or
    // skips, so no row sees the window or files of the row before. A function ending in _data
    // fills the table for the test of the same name.
    void init();
    void cleanup();
    void saveRefusedOrFailed_data();
    void saveRefusedOrFailed();
    void savedNameIsNameRead_data();
    void savedNameIsNameRead();
    void savesAfterSaveAsOntoLink_data();
    void savesAfterSaveAsOntoLink();
    void failedOverwriteNamesKeptCopy();
    void saveDuringTheLoad_data();
    void saveDuringTheLoad();

private:
    QStringList run(const QString &command, const QStringList &answers);

    // Declared before the window, so that even without cleanup() the window is destroyed first,
    // while its folder still exists.
    std::unique_ptr<QTemporaryDir> directory;
    std::unique_ptr<MainWindow> window;
};

void tst_MainWindowSaving::initTestCase()
{
    // Native dialogs are not Qt widgets that code in this process can find and answer, so Qt has
    // to draw its own.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Windows come and go with each test; closing the last one would otherwise ask the application
    // to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    // Mounting needs privileges, so it is tried for root only; for another user the reason is
    // recorded without trying.
    privateMountsRefused = ::geteuid() == 0 ? SaveFixtures::enterPrivateMounts() : QStringLiteral("not root");
}

// A folder of its own for every test, with the settings store in it.
void tst_MainWindowSaving::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
    const QString settings = directory->filePath(QStringLiteral("settings"));
    // The paths must be set before the window is made, because setPath() has no effect on
    // QSettings objects that already exist. Both formats are redirected, so user settings in
    // either one stay in the test's folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
    window = std::make_unique<MainWindow>();
    window->show();
    // The tests read the title from windowHandle(), which is null until the widget has a native
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void tst_MainWindowSaving::cleanup()
{
    // The window goes before the folder, so whatever it still does while being destroyed finds its
    // files and settings in place.
    window.reset();
    directory.reset();
}

// Triggers the window's action whose text equals the command, mnemonic ampersand included, as in
// "Save &As...". Only direct children of the window are searched, and the first match is used.
QStringList tst_MainWindowSaving::run(const QString &command, const QStringList &answers)
{
    for (QAction *action : window->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (action->text() == command) {
            // The answers must be in place before trigger(), since a modal dialog would keep that
            // call from returning until it is closed. The pending list is added to the transcript,
            // so anything left in it also fails the caller's exact comparison.
            ModalAnswering::ModalAnswers modals(answers);
            action->trigger();
            return modals.transcript + modals.pending;
        }
    }
    // Not an empty list: that is what a successful, silent save returns, and a renamed action
    // would then pass as one.
    return { QStringLiteral("no action ") + command };
}

void tst_MainWindowSaving::saveRefusedOrFailed_data()
{
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("asUser");
    // Mount options for a small file system over the test's folder; empty means no mount.
    QTest::addColumn<QByteArray>("tmpfs");
    QTest::addColumn<bool>("hardLinked");
    // The largest file size in bytes the process may write during the save; 0 sets no limit.
    QTest::addColumn<qint64>("sizeLimit");
    QTest::addColumn<bool>("lockedElsewhere"); // by a shared lock, held past the wait limit
    QTest::addColumn<QString>("error"); // empty where the save succeeds

    QTest::newRow("read-only file, ordinary user")
        << 0444 << true << QByteArray() << false << qint64(0) << false << QStringLiteral("Permission denied");
    // Run by an ordinary user, this row shows that user's refusal.
    QTest::newRow("read-only file, root") << 0444 << false << QByteArray() << false << qint64(0) << false
                                          << (::geteuid() == 0 ? QString() : QStringLiteral("Permission denied"));
    // The root folder of the file system takes one of the two inodes and doc.txt the other, so
    // creating any further file fails although there is space left.
    QTest::newRow("full disk, no room for a temporary file")
        << 0644 << false << QByteArray("size=1m,nr_inodes=2") << false << qint64(0) << false
        << QStringLiteral("No space left on device");
    // The hard link makes the save write in place. The remaining space is filled just before it,
    // so the 20000 new bytes cannot replace the 13 old ones.
    QTest::newRow("hard-linked file, full disk") << 0644 << false << QByteArray("size=256k") << true << qint64(0)
                                                 << false << QStringLiteral("No space left on device");
    // The new text is 20000 bytes, so writing it in place would pass the limit of 4096.
    QTest::newRow("hard-linked file, size limit")
        << 0644 << false << QByteArray() << true << qint64(4096) << false << QStringLiteral("File too large");
    QTest::newRow("hard-linked file, locked by another program")
        << 0644 << false << QByteArray() << true << qint64(0) << true
        << QStringLiteral("Another program holds a lock on the file; nothing was written");
}

// Permissions, filler, lock and size limit are applied only after the file has been opened and
// edited, so that they bear on the save and not on the steps leading to it. Afterwards the limits
// are lifted before the results are checked.
void tst_MainWindowSaving::saveRefusedOrFailed()
{
    QFETCH(int, fileMode);
    QFETCH(bool, asUser);
    QFETCH(QByteArray, tmpfs);
    QFETCH(bool, hardLinked);
    QFETCH(qint64, sizeLimit);
    QFETCH(bool, lockedElsewhere);
    QFETCH(QString, error);
    if (asUser && ::geteuid() != 0) {
        QSKIP("needs root, to act as another user");
    }
    if (!tmpfs.isEmpty() && !privateMountsRefused.isEmpty()) {
        QSKIP(qPrintable(QStringLiteral("cannot mount a small file system here: ") + privateMountsRefused));
    }

    const QString folder = directory->filePath(QStringLiteral("disk"));
    QVERIFY(QDir(directory->path()).mkdir(QStringLiteral("disk")));
    std::unique_ptr<SaveFixtures::Mount> disk;
    if (!tmpfs.isEmpty()) {
        // Mounted before doc.txt is written; a file written earlier would be hidden beneath the
        // mount.
        disk = std::make_unique<SaveFixtures::Mount>(SaveFixtures::Mount::tmpfs(folder, tmpfs));
        QVERIFY2(disk->ok(), qPrintable(disk->error));
    }
    const QString fileName = folder + QStringLiteral("/doc.txt");
    const QByteArray original = "old contents\n";
    TestFiles::write(fileName, original);
    if (hardLinked) {
        QCOMPARE(::link(native(fileName).constData(), native(folder + QStringLiteral("/link")).constData()), 0);
    }
    QCOMPARE(run(QStringLiteral("&Open..."), { QStringLiteral("file:") + fileName }),
        QStringList { QStringLiteral("open dialog") });

    // More text than fits in the old file's blocks, so that the save needs new space.
    const QString typed = QString(20000, QLatin1Char('t'));
    // Replacing the selection counts as an edit and sets the modified state, which setPlainText()
    // would clear.
    window->findChild<QPlainTextEdit *>()->selectAll();
    window->findChild<QPlainTextEdit *>()->insertPlainText(typed);
    if (asUser) {
        // QTemporaryDir creates its folder for the owner alone, so the other user could not even
        // reach the file. Folders further up may still bar the way, which the next check finds
        // out.
        QCOMPARE(::chmod(native(directory->path()).constData(), 0755), 0);
        if (!SaveFixtures::reachableByUnprivilegedUser(folder)) {
            QSKIP("the unprivileged user cannot reach the temporary folder");
        }
        // The user becomes the file's owner, so the refusal comes from mode 0444, which denies
        // writing to the owner too.
        QCOMPARE(
            ::chown(native(fileName).constData(), SaveFixtures::unprivilegedUser(), SaveFixtures::unprivilegedGroup()),
            0);
    }
    // Set explicitly for every row, so that the mode compared at the end does not depend on the
    // umask.
    QCOMPARE(::chmod(native(fileName).constData(), mode_t(fileMode)), 0);
    // The row limited by inodes is left out: both its inodes are taken, so a filler file could not
    // be created there.
    if (!tmpfs.isEmpty() && !tmpfs.contains("nr_inodes")) {
        SaveFixtures::fillUp(folder + QStringLiteral("/filler"));
    }
    // Listed after the setup, filler and link included, so that a temporary file left behind by
    // the save shows up as a difference at the end.
    const QStringList entries = TestFiles::entries(folder);

    int lock = -1;
    if (lockedElsewhere) {
        // A flock lock belongs to the open file description, not to the process. This shared lock
        // therefore conflicts with an exclusive one taken through another descriptor, even within
        // the test's own process.
        lock = ::open(native(fileName).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(lock >= 0);
        QCOMPARE(::flock(lock, LOCK_SH), 0);
    }
    // The limit is a global value. Shortening it to 100 ms keeps the locked row from waiting the
    // full time, and the old value is put back before the comparisons below, which return at once
    // when they fail.
    const int waitLimit = WaitLimit::milliseconds;
    WaitLimit::milliseconds = 100;

    QStringList transcript;
    {
        // The size limit and the acting user are objects of this block, so they last for the save
        // only; the user is destroyed first, then the limit. The checks further down run without
        // them.
        std::unique_ptr<TestFiles::FileSizeLimit> limit;
        if (sizeLimit > 0) {
            limit = std::make_unique<TestFiles::FileSizeLimit>(rlim_t(sizeLimit));
        }
        std::unique_ptr<SaveFixtures::ActingAsUser> user;
        if (asUser) {
            user = std::make_unique<SaveFixtures::ActingAsUser>();
            QVERIFY(user->active);
        }
        // An answer is supplied only where a warning is expected, so a box on a successful save
        // does not go unnoticed.
        transcript
            = run(QStringLiteral("&Save"), error.isEmpty() ? QStringList() : QStringList { QStringLiteral("Ok") });
    }
    WaitLimit::milliseconds = waitLimit;
    if (lock >= 0) {
        ::close(lock);
    }

    const bool saved = error.isEmpty();
    QCOMPARE(transcript,
        saved ? QStringList()
              : QStringList { QStringLiteral("warning: Cannot write file %1:\n%2.").arg(fileName, error) });
    // A failed save must leave the document modified, or the user could close it and lose the
    // text; the asterisk in the title says the same.
    QCOMPARE(window->findChild<QPlainTextEdit *>()->document()->isModified(), !saved);
    QCOMPARE(window->windowHandle()->title(),
        saved ? QStringLiteral("doc.txt - Application") : QStringLiteral("doc.txt* - Application"));
    QVERIFY(TestFiles::read(fileName) == (saved ? typed.toUtf8() : original));
    struct stat status;
    QCOMPARE(::stat(native(fileName).constData(), &status), 0);
    // The mask drops the file type bits, which st_mode holds beside the permissions.
    QCOMPARE(status.st_mode & 07777, mode_t(fileMode));
    QCOMPARE(TestFiles::entries(folder), entries);
}

void tst_MainWindowSaving::savedNameIsNameRead_data()
{
    QTest::addColumn<bool>("openedLink");
    QTest::addColumn<bool>("savedFirst"); // saved once before the name is swapped

    QTest::newRow("file swapped for a link after it was opened") << false << false;
    QTest::newRow("file swapped for a link after it was saved") << false << true;
    QTest::newRow("link opened, saved through") << true << false;
}

// A name that was no symbolic link when the editor read or wrote it is not followed as one when
// it saves there: that would overwrite a file that was never opened.
void tst_MainWindowSaving::savedNameIsNameRead()
{
    QFETCH(bool, openedLink);
    QFETCH(bool, savedFirst);

    const QString fileName = directory->filePath(QStringLiteral("doc.txt"));
    const QString other = directory->filePath(QStringLiteral("other.txt"));
    const QByteArray otherText = "never opened\n";
    TestFiles::write(other, otherText);
    if (openedLink) {
        // The target is relative, so it is resolved from the folder that holds the link.
        QCOMPARE(::symlink("other.txt", native(fileName).constData()), 0);
    } else {
        TestFiles::write(fileName, "opened\n");
    }
    QCOMPARE(run(QStringLiteral("&Open..."), { QStringLiteral("file:") + fileName }),
        QStringList { QStringLiteral("open dialog") });
    auto *edit = window->findChild<QPlainTextEdit *>();
    edit->selectAll();
    edit->insertPlainText(QStringLiteral("typed"));
    if (savedFirst) {
        QCOMPARE(run(QStringLiteral("&Save"), {}), QStringList());
        // The save before this cleared the modified state; the new text sets it again, so the
        // check at the end can tell a refused save from a completed one.
        edit->insertPlainText(QStringLiteral(" again"));
    }
    if (!openedLink) {
        // The name has to be removed first, because symlink() fails on a name that exists.
        QCOMPARE(::unlink(native(fileName).constData()), 0);
        QCOMPARE(::symlink("other.txt", native(fileName).constData()), 0);
    }

    const QStringList transcript
        = run(QStringLiteral("&Save"), openedLink ? QStringList() : QStringList { QStringLiteral("Ok") });

    if (openedLink) {
        QCOMPARE(transcript, QStringList());
        QCOMPARE(TestFiles::read(other), QByteArray("typed"));
    } else {
        QCOMPARE(transcript,
            QStringList { QStringLiteral("warning: Cannot write file %1:\nThe name became a symbolic link after the "
                                         "file was read; nothing was written.")
                              .arg(fileName) });
        QCOMPARE(TestFiles::read(other), otherText);
    }
    QCOMPARE(edit->document()->isModified(), !openedLink);
    QVERIFY(QFileInfo(fileName).isSymLink());
    QCOMPARE(TestFiles::entries(directory->path()).size(), 3); // the two names and the settings
}

void tst_MainWindowSaving::savesAfterSaveAsOntoLink_data()
{
    QTest::addColumn<bool>("openedFirst");

    QTest::newRow("a new document") << false;
    QTest::newRow("an opened file") << true;
}

// Save As onto a name that is a symbolic link writes through it; the name was a link when the
// editor wrote it, so every later Save writes through it too.
void tst_MainWindowSaving::savesAfterSaveAsOntoLink()
{
    QFETCH(bool, openedFirst);

    const QString link = directory->filePath(QStringLiteral("link.txt"));
    const QString target = directory->filePath(QStringLiteral("target.txt"));
    TestFiles::write(target, "target\n");
    QCOMPARE(::symlink("target.txt", native(link).constData()), 0);
    if (openedFirst) {
        const QString opened = directory->filePath(QStringLiteral("doc.txt"));
        TestFiles::write(opened, "opened\n");
        QCOMPARE(run(QStringLiteral("&Open..."), { QStringLiteral("file:") + opened }),
            QStringList { QStringLiteral("open dialog") });
    }
    auto *edit = window->findChild<QPlainTextEdit *>();
    edit->selectAll();
    edit->insertPlainText(QStringLiteral("saved as"));
    // Two dialogs take an answer here: the file dialog, then a box about the name chosen, which
    // already exists.
    QCOMPARE(run(QStringLiteral("Save &As..."), { QStringLiteral("file:") + link, QStringLiteral("Yes") }),
        QStringList({ QStringLiteral("save dialog"), QStringLiteral("box: Save As") }));
    QCOMPARE(TestFiles::read(target), QByteArray("saved as"));

    // Two rounds cover a Save following Save As and a Save following a Save. The target grows from
    // "saved as" to "saved as, then saved" and then to "saved as, then saved again".
    for (const QString &more : { QStringLiteral(", then saved"), QStringLiteral(" again") }) {
        edit->moveCursor(QTextCursor::End);
        edit->insertPlainText(more);
        QCOMPARE(run(QStringLiteral("&Save"), {}), QStringList());
        QVERIFY(!edit->document()->isModified());
    }
    QCOMPARE(TestFiles::read(target), QByteArray("saved as, then saved again"));
    QVERIFY(QFileInfo(link).isSymLink());
    // The document keeps the name of the link, not that of its target.
    QCOMPARE(window->windowHandle()->title(), QStringLiteral("link.txt - Application"));
}

// A save in place that fails after old bytes changed leaves the file neither old nor new: the
// warning says where the whole new text is kept.
void tst_MainWindowSaving::failedOverwriteNamesKeptCopy()
{
    const QString fileName = directory->filePath(QStringLiteral("doc.txt"));
    TestFiles::write(fileName, QByteArray(8192, 'o'));
    // A second name for the file: it is written in place, not replaced.
    QCOMPARE(::link(native(fileName).constData(), native(directory->filePath(QStringLiteral("other"))).constData()), 0);
    QCOMPARE(run(QStringLiteral("&Open..."), { QStringLiteral("file:") + fileName }),
        QStringList { QStringLiteral("open dialog") });
    auto *edit = window->findChild<QPlainTextEdit *>();
    edit->selectAll();
    const QString typed = QString(20000, QLatin1Char('t'));
    edit->insertPlainText(typed);
    // The name of the kept copy is not known beforehand, so it is found by comparing the folder
    // before and after the save.
    const QStringList before = TestFiles::entries(directory->path());

    QStringList transcript;
    {
        // The table of system calls is global, so it is copied here and restored right after the
        // save, before any check can leave the function.
        const SafeWriteSystemCalls saved = safeWriteSystemCalls;
        safeWriteSystemCalls.pwrite = SaveFixtures::overwriteFailingAt1000;
        transcript = run(QStringLiteral("&Save"), { QStringLiteral("Ok") });
        safeWriteSystemCalls = saved;
    }

    QStringList kept = TestFiles::entries(directory->path());
    for (const QString &name : before) {
        kept.removeOne(name);
    }
    // Checked before first() is called, which is not allowed on an empty list.
    QCOMPARE(kept.size(), 1);
    const QString keptCopy = directory->filePath(kept.first());
    QCOMPARE(transcript,
        QStringList { QStringLiteral("warning: Cannot write file %1:\nNo space left on device; its whole new text is "
                                     "kept in %2.")
                          .arg(fileName, keptCopy) });
    QVERIFY(TestFiles::read(keptCopy) == typed.toUtf8());
    QVERIFY(edit->document()->isModified());
    QCOMPARE(window->windowHandle()->title(), QStringLiteral("doc.txt* - Application"));
}

void tst_MainWindowSaving::saveDuringTheLoad_data()
{
    QTest::addColumn<bool>("hardLinked");

    QTest::newRow("replaced by a new file") << false;
    QTest::newRow("hard-linked, written in place") << true;
}

// A save while the file is still being read reads the rest first, and so never writes over
// bytes not yet read: the file ends with its whole text, its line ends as LF.
void tst_MainWindowSaving::saveDuringTheLoad()
{
    QFETCH(bool, hardLinked);

    // Made before the file is opened and held to the end of the test, so that the load runs in
    // slices and can be interrupted by the save.
    const LoaderTuning::InSlices slices(1024, 512);
    const QString fileName = directory->filePath(QStringLiteral("doc.txt"));
    QByteArray original;
    QByteArray text;
    // The two versions differ only in line ends: 86890 bytes with CRLF on disk at first, 84890
    // with LF expected after the save.
    for (int line = 0; line < 2000; ++line) {
        const QByteArray words = "line " + QByteArray::number(line) + " of a file saved while it is read";
        original += words + "\r\n";
        text += words + '\n';
    }
    TestFiles::write(fileName, original);
    if (hardLinked) {
        QCOMPARE(
            ::link(native(fileName).constData(), native(directory->filePath(QStringLiteral("link"))).constData()), 0);
    }
    QCOMPARE(run(QStringLiteral("&Open..."), { QStringLiteral("file:") + fileName }),
        QStringList { QStringLiteral("open dialog") });
    QCoreApplication::processEvents();
    // The read-only editor shows that the load is still under way; had it finished already, the
    // save below would test nothing special.
    QVERIFY(window->findChild<QPlainTextEdit *>()->isReadOnly());

    QCOMPARE(run(QStringLiteral("&Save"), {}), QStringList());
    // Read straight after the command returns, so the rest of the load and the write must both be
    // done by then.
    QCOMPARE(TestFiles::read(fileName), text);
    QCOMPARE(window->windowHandle()->title(), QStringLiteral("doc.txt - Application"));
    QVERIFY(!window->findChild<QPlainTextEdit *>()->isReadOnly());
}

// The class with Q_OBJECT is defined in a source file, not a header, so its generated code has to
// be included after it.
QTEST_MAIN(tst_MainWindowSaving)
#include "tst_mainwindowsaving.moc"
