#ifndef DOCUMENTLOADER_H
#define DOCUMENTLOADER_H

#include "plaintext.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QFile;
class QPlainTextEdit;

/*
 * Reads a large file into a text area while the window goes on answering: a thread reads and
 * decodes the file in slices, and the text area takes as many whole lines as it can in a few
 * milliseconds per turn of the event loop. Meanwhile the text can be read, scrolled, selected
 * and copied but not edited, the vertical scroll bar stays shown (its coming would narrow the
 * view and lay out every paragraph again), and undo is off: nothing loaded can be undone, and
 * the load never marks the document modified. A cursor put at the end goes on with the end,
 * and the view with it, which keeps the cursor in its middle until the whole file is in.
 */
class DocumentLoader : public QObject
{
    Q_OBJECT

public:
    // Whether an open file is read in slices: a large one, or one whose size is not known
    // before it ends (a pipe, a device).
    static bool readsInSlices(const QFile &file);

    // Takes over the open file; does nothing yet.
    DocumentLoader(std::unique_ptr<QFile> file, QPlainTextEdit *into);
    // Stops the reading thread and waits for it; the text area keeps what it took and can be
    // edited again.
    ~DocumentLoader() override;

    // Reads the first slice. False when the read fails, and then the loader is done with.
    bool readFirstSlice();
    // Replaces the text area's text by the start of the first slice and goes on in the
    // background; the text area then takes some more lines whenever the event loop comes round
    // (progressed), until the whole file is in or a read fails (ended). A small file read whole
    // in its first slice may end here.
    void begin();
    // Takes all the rest now, waiting for the reading thread; ended is not signalled.
    void finish();

    QString fileName() const;
    qint64 bytesRead() const { return done; }
    // The size the file had when it was opened; -1 when not known.
    qint64 fileSize() const { return size; }

    bool hasEnded() const { return isOver; }
    bool failed() const { return !error.isEmpty(); }
    QString errorString() const { return error; }
    // What the whole file decoded as, once it has ended without a failure.
    const PlainText::Encoding &encoding() const { return decodedAs; }
    bool clean() const { return decodedCleanly; }

signals:
    void progressed();
    void ended();

private:
    struct Slice;
    struct Shared;

    void readRest();
    void takeSlice();
    bool nextSlice(bool wait);
    void appendSome();
    void sliceTaken(bool announce);
    void append(const QString &text);
    void stop();
    void releaseTextArea();

    std::unique_ptr<Shared> shared;
    // The slice that the text area takes, and how much of its text it has taken.
    std::unique_ptr<Slice> current;
    qsizetype taken = 0;
    // How many lines the text area takes in a turn, to take about the time a turn may have.
    int linesPerTurn = 500;
    QPointer<QPlainTextEdit> textArea;
    Qt::ScrollBarPolicy scrollBarPolicy = Qt::ScrollBarAsNeeded;
    bool centeredOnScroll = false;
    bool holdsTextArea = false;
    bool isOver = false;
    qint64 size = -1;
    qint64 done = 0;
    QString error;
    PlainText::Encoding decodedAs;
    bool decodedCleanly = true;
};

#endif
