#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "plaintext.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class DocumentLoader;
class QAction;
class QCloseEvent;
class QFile;
class QMenu;
class QPlainTextEdit;
class QToolBar;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void newFile();
    void open();
    bool save();
    bool saveAs();
    void about();
    void documentWasModified();

private:
    void createActions();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void readSettings();
    void writeSettings();
    bool maybeSave();
    void loadFile(const QString &fileName);
    void loadInSlices(std::unique_ptr<QFile> file, bool isLink);
    void showLoadProgress();
    void loadEnded();
    void fileLoaded(const QString &fileName, const PlainText::Encoding &encoding, bool clean);
    bool finishLoading();
    void stopLoading();
    void updateEditActions();
    bool saveFile(const QString &fileName);
    void setCurrentFile(const QString &fileName);
    QString strippedName(const QString &fullFileName);
    void showWarning(const QString &text);

    QPlainTextEdit *textEdit;
    QString curFile;
    // Whether curFile was a symbolic link when it was read or written: one that was not is never
    // followed when the file is saved under that name again.
    bool curFileIsLink = false;
    // The encoding that the current file was read in, for writing it back.
    PlainText::Encoding curEncoding;
    // Reads a large file into the text area while the window answers; set only meanwhile.
    DocumentLoader *loader = nullptr;

    QMenu *fileMenu;
    QMenu *editMenu;
    QMenu *helpMenu;
    QToolBar *fileToolBar;
    QToolBar *editToolBar;
    QAction *newAct;
    QAction *openAct;
    QAction *saveAct;
    QAction *saveAsAct;
    QAction *exitAct;
    QAction *cutAct;
    QAction *copyAct;
    QAction *pasteAct;
    QAction *aboutAct;
    QAction *aboutQtAct;
};

#endif
