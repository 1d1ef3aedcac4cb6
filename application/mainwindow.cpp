#include "mainwindow.h"

#include "documentloader.h"
#include "plaintext.h"
#include "safewrite.h"
#include "textarea.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPoint>
#include <QSettings>
#include <QSize>
#include <QStatusBar>
#include <QTextDocument>
#include <QToolBar>

MainWindow::MainWindow()
{
    // The toolkit's plain-text widget: a paste takes the clipboard's plain text, and only the
    // paragraphs on screen are laid out. A line break is always a paragraph, which a save
    // writes as LF (see eventFilter).
    textEdit = new TextArea;
    textEdit->installEventFilter(this);
    setCentralWidget(textEdit);

    createActions();
    createMenus();
    createToolBars();
    createStatusBar();

    readSettings();

    connect(textEdit->document(), &QTextDocument::contentsChanged, this, &MainWindow::documentWasModified);

    setCurrentFile(QString());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (maybeSave()) {
        stopLoading();
        writeSettings();
        event->accept();
    } else {
        event->ignore();
    }
}

// Shift+Return would put a line separator (U+2028) into the paragraph, which is kept as
// such, as one read from a file is; the editor takes it as a plain Return instead.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == textEdit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && key->modifiers().testFlag(Qt::ShiftModifier)) {
            QKeyEvent plain(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ShiftModifier, key->text(),
                key->isAutoRepeat(), key->count());
            QCoreApplication::sendEvent(textEdit, &plain);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::newFile()
{
    if (maybeSave()) {
        stopLoading();
        textEdit->clear();
        curEncoding = PlainText::Encoding();
        setCurrentFile(QString());
    }
}

void MainWindow::open()
{
    if (maybeSave()) {
        const QString fileName = QFileDialog::getOpenFileName(this);
        if (!fileName.isEmpty()) {
            loadFile(fileName);
        }
    }
}

bool MainWindow::save()
{
    if (curFile.isEmpty()) {
        return saveAs();
    }
    return saveFile(curFile);
}

bool MainWindow::saveAs()
{
    const QString fileName = QFileDialog::getSaveFileName(this);
    if (fileName.isEmpty()) {
        return false;
    }
    return saveFile(fileName);
}

void MainWindow::about()
{
    QMessageBox::about(this, tr("About Application"),
        tr("The <b>Application</b> example demonstrates how to write modern GUI applications using Qt, "
           "with a menu bar, toolbars, and a status bar."));
}

// A load's own changes are none.
void MainWindow::documentWasModified()
{
    if (!loader) {
        setWindowModified(textEdit->document()->isModified());
    }
}

void MainWindow::createActions()
{
    newAct = new QAction(QIcon(QStringLiteral(":/images/new.png")), tr("&New"), this);
    newAct->setShortcut(QKeySequence(tr("Ctrl+N")));
    newAct->setStatusTip(tr("Create a new file"));
    connect(newAct, &QAction::triggered, this, &MainWindow::newFile);

    openAct = new QAction(QIcon(QStringLiteral(":/images/open.png")), tr("&Open..."), this);
    openAct->setShortcut(QKeySequence(tr("Ctrl+O")));
    openAct->setStatusTip(tr("Open an existing file"));
    connect(openAct, &QAction::triggered, this, &MainWindow::open);

    saveAct = new QAction(QIcon(QStringLiteral(":/images/save.png")), tr("&Save"), this);
    saveAct->setShortcut(QKeySequence(tr("Ctrl+S")));
    saveAct->setStatusTip(tr("Save the document to disk"));
    connect(saveAct, &QAction::triggered, this, &MainWindow::save);

    saveAsAct = new QAction(tr("Save &As..."), this);
    saveAsAct->setStatusTip(tr("Save the document under a new name"));
    connect(saveAsAct, &QAction::triggered, this, &MainWindow::saveAs);

    exitAct = new QAction(tr("E&xit"), this);
    exitAct->setShortcut(QKeySequence(tr("Ctrl+Q")));
    exitAct->setStatusTip(tr("Exit the application"));
    connect(exitAct, &QAction::triggered, this, &QWidget::close);

    cutAct = new QAction(QIcon(QStringLiteral(":/images/cut.png")), tr("Cu&t"), this);
    cutAct->setShortcut(QKeySequence(tr("Ctrl+X")));
    cutAct->setStatusTip(tr("Cut the current selection's contents to the clipboard"));
    connect(cutAct, &QAction::triggered, textEdit, &QPlainTextEdit::cut);

    copyAct = new QAction(QIcon(QStringLiteral(":/images/copy.png")), tr("&Copy"), this);
    copyAct->setShortcut(QKeySequence(tr("Ctrl+C")));
    copyAct->setStatusTip(tr("Copy the current selection's contents to the clipboard"));
    connect(copyAct, &QAction::triggered, textEdit, &QPlainTextEdit::copy);

    pasteAct = new QAction(QIcon(QStringLiteral(":/images/paste.png")), tr("&Paste"), this);
    pasteAct->setShortcut(QKeySequence(tr("Ctrl+V")));
    pasteAct->setStatusTip(tr("Paste the clipboard's contents into the current selection"));
    connect(pasteAct, &QAction::triggered, textEdit, &QPlainTextEdit::paste);

    aboutAct = new QAction(tr("&About"), this);
    aboutAct->setStatusTip(tr("Show the application's About box"));
    connect(aboutAct, &QAction::triggered, this, &MainWindow::about);

    aboutQtAct = new QAction(tr("About &Qt"), this);
    aboutQtAct->setStatusTip(tr("Show the Qt library's About box"));
    connect(aboutQtAct, &QAction::triggered, QCoreApplication::instance(), &QApplication::aboutQt);

    cutAct->setEnabled(false);
    copyAct->setEnabled(false);
    connect(textEdit, &QPlainTextEdit::copyAvailable, this, [this](bool yes) { cutAct->setEnabled(yes && !loader); });
    connect(textEdit, &QPlainTextEdit::copyAvailable, copyAct, &QAction::setEnabled);
}

void MainWindow::createMenus()
{
    fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->addAction(newAct);
    fileMenu->addAction(openAct);
    fileMenu->addAction(saveAct);
    fileMenu->addAction(saveAsAct);
    fileMenu->addSeparator();
    fileMenu->addAction(exitAct);

    editMenu = menuBar()->addMenu(tr("&Edit"));
    editMenu->addAction(cutAct);
    editMenu->addAction(copyAct);
    editMenu->addAction(pasteAct);

    menuBar()->addSeparator();

    helpMenu = menuBar()->addMenu(tr("&Help"));
    helpMenu->addAction(aboutAct);
    helpMenu->addAction(aboutQtAct);
}

void MainWindow::createToolBars()
{
    fileToolBar = addToolBar(tr("File"));
    fileToolBar->addAction(newAct);
    fileToolBar->addAction(openAct);
    fileToolBar->addAction(saveAct);

    editToolBar = addToolBar(tr("Edit"));
    editToolBar->addAction(cutAct);
    editToolBar->addAction(copyAct);
    editToolBar->addAction(pasteAct);
}

void MainWindow::createStatusBar()
{
    statusBar()->showMessage(tr("Ready"));
}

// The stored values are applied as read: a position off every screen, or a size that was
// stored as something else, is what the user's store says.
void MainWindow::readSettings()
{
    QSettings settings(QStringLiteral("Kestrane"), QStringLiteral("Application Example"));
    const QPoint pos = settings.value(QStringLiteral("pos"), QPoint(200, 200)).toPoint();
    const QSize size = settings.value(QStringLiteral("size"), QSize(400, 400)).toSize();
    resize(size);
    move(pos);
}

void MainWindow::writeSettings()
{
    QSettings settings(QStringLiteral("Kestrane"), QStringLiteral("Application Example"));
    settings.setValue(QStringLiteral("pos"), pos());
    settings.setValue(QStringLiteral("size"), size());
}

bool MainWindow::maybeSave()
{
    if (!textEdit->document()->isModified()) {
        return true;
    }
    const QMessageBox::StandardButton answer = QMessageBox::warning(this, tr("Application"),
        tr("The document has been modified.\nDo you want to save your changes?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Save) {
        return save();
    }
    if (answer == QMessageBox::Cancel) {
        return false;
    }
    return true;
}

void MainWindow::loadFile(const QString &fileName)
{
    // Read as bytes: text mode would delete every CR, a lone one too, and so join its two
    // lines. The decoding turns CR LF and a lone CR into LF.
    const bool isLink = QFileInfo(fileName).isSymLink(); // asked before the read, not after
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QFile::ReadOnly)) {
        showWarning(tr("Cannot read file %1:\n%2.").arg(fileName, file->errorString()));
        return;
    }
    if (DocumentLoader::readsInSlices(*file)) {
        loadInSlices(std::move(file), isLink);
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QByteArray bytes = file->readAll();
    // A failed read just ends the data; only the file records it.
    const bool readFailed = file->error() != QFileDevice::NoError;
    PlainText::Decoded decoded;
    if (!readFailed) {
        decoded = PlainText::decode(bytes);
        bytes = QByteArray(); // not kept while the document takes its own copy of the text
        stopLoading();
        textEdit->setPlainText(decoded.text);
    }
    QApplication::restoreOverrideCursor();

    if (readFailed) {
        showWarning(tr("Cannot read file %1:\n%2.").arg(fileName, file->errorString()));
        return;
    }

    curEncoding = decoded.encoding;
    setCurrentFile(fileName);
    curFileIsLink = isLink;
    fileLoaded(fileName, decoded.encoding, decoded.clean);
}

// The title shows the name and the first slice is shown at once; the rest comes while the
// window answers. A first read that fails leaves everything as it was.
void MainWindow::loadInSlices(std::unique_ptr<QFile> file, bool isLink)
{
    const QString fileName = file->fileName();
    auto next = std::make_unique<DocumentLoader>(std::move(file), textEdit);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = next->readFirstSlice();
    QApplication::restoreOverrideCursor();
    if (!read) {
        showWarning(tr("Cannot read file %1:\n%2.").arg(fileName, next->errorString()));
        return;
    }

    stopLoading();
    curEncoding = PlainText::Encoding(); // known once the whole file is in
    setCurrentFile(fileName);
    curFileIsLink = isLink;
    loader = next.release();
    loader->setParent(this);
    connect(loader, &DocumentLoader::progressed, this, &MainWindow::showLoadProgress);
    connect(loader, &DocumentLoader::ended, this, &MainWindow::loadEnded);
    updateEditActions();
    loader->begin();
}

void MainWindow::showLoadProgress()
{
    const qint64 read = loader->bytesRead();
    const qint64 size = loader->fileSize();
    if (size > 0) {
        const int percent = int(qBound(qint64(0), read * 100 / size, qint64(99)));
        statusBar()->showMessage(tr("Loading %1%; editable once loaded").arg(percent));
    } else {
        statusBar()->showMessage(tr("Loading, %1 so far; editable once loaded").arg(locale().formattedDataSize(read)));
    }
}

void MainWindow::loadEnded()
{
    DocumentLoader *ended = loader;
    loader = nullptr;
    ended->deleteLater();
    updateEditActions();
    if (ended->failed()) {
        // No part of the file stays to be saved over it: the window is as after New.
        const QString message = tr("Cannot read file %1:\n%2.").arg(ended->fileName(), ended->errorString());
        textEdit->clear();
        curEncoding = PlainText::Encoding();
        setCurrentFile(QString());
        statusBar()->clearMessage();
        showWarning(message);
        return;
    }
    curEncoding = ended->encoding();
    setWindowModified(false);
    fileLoaded(ended->fileName(), ended->encoding(), ended->clean());
}

void MainWindow::fileLoaded(const QString &fileName, const PlainText::Encoding &encoding, bool clean)
{
    if (!clean) {
        showWarning(tr("Some bytes in file %1 cannot be read as %2 text.\n"
                       "They are shown as replacement characters (\xef\xbf\xbd), and saving the file "
                       "writes those characters in place of the original bytes.")
                        .arg(fileName, encoding.name()));
    }
    statusBar()->showMessage(tr("File loaded"), 2000);
}

// Save and Save As write the whole file: the rest of it is read first.
bool MainWindow::finishLoading()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    loader->finish();
    QApplication::restoreOverrideCursor();
    const bool whole = !loader->failed();
    loadEnded();
    return whole;
}

// New, Open and closing the window end a load: the reading thread stops, and nothing more of
// the file comes.
void MainWindow::stopLoading()
{
    delete loader;
    loader = nullptr;
    updateEditActions();
}

// Nothing can be cut or pasted while a file loads: the text is not editable yet.
void MainWindow::updateEditActions()
{
    pasteAct->setEnabled(!loader);
    cutAct->setEnabled(!loader && textEdit->textCursor().hasSelection());
}

bool MainWindow::saveFile(const QString &fileName)
{
    if (loader && !finishLoading()) {
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The new contents replace the file as a whole, so a failed write leaves it untouched.
    const QByteArray contents = PlainText::encode(PlainText::documentText(*textEdit->document()), curEncoding);
    const bool refuseLink = fileName == curFile && !curFileIsLink;
    const SafeWriteResult result
        = safeWriteFile(fileName, contents, refuseLink ? SafeWriteLinks::Refuse : SafeWriteLinks::Follow);
    QApplication::restoreOverrideCursor();

    if (!result.ok()) {
        QString reason = result.errorString;
        if (!result.keptCopy.isEmpty()) {
            reason += tr("; its whole new text is kept in %1").arg(QFile::decodeName(result.keptCopy));
        }
        showWarning(tr("Cannot write file %1:\n%2.").arg(fileName, reason));
        return false;
    }

    setCurrentFile(fileName);
    curFileIsLink = !refuseLink && QFileInfo(fileName).isSymLink();
    statusBar()->showMessage(tr("File saved"), 2000);
    return true;
}

// The warning that QMessageBox::warning would show, with Ok and the default button left to
// the toolkit, but with the text taken literally: a file name may look like markup.
void MainWindow::showWarning(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, tr("Application"), text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void MainWindow::setCurrentFile(const QString &fileName)
{
    curFile = fileName;
    textEdit->document()->setModified(false);
    setWindowModified(false);

    const QString shownName = curFile.isEmpty() ? QStringLiteral("untitled.txt") : strippedName(curFile);
    setWindowTitle(tr("%1[*] - %2").arg(shownName, tr("Application")));
}

QString MainWindow::strippedName(const QString &fullFileName)
{
    return QFileInfo(fullFileName).fileName();
}
