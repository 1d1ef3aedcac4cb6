#include "documentloader.h"
#include "documentloader_p.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringView>
#include <QTextCursor>
#include <QTextDocument>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include <cerrno>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

DocumentLoaderTuning documentLoaderTuning = { 1 << 20, 256 << 10, ::read };

namespace
{

// Slices read ahead of the text area: enough to keep both threads busy, few enough that the
// file's text is never held twice.
constexpr size_t readAhead = 2;

// The time the text area may take for its lines in a turn of the event loop: with the key
// and the painting that the turn may also have, it answers within a frame. Each paragraph
// costs the document about the same, so the lines taken follow the time each took.
constexpr qint64 turnNanoseconds = 6'000'000;

} // namespace

QString LineSlices::take(const QByteArray &bytes)
{
    const QString text = decoding.decode(bytes);
    const qsizetype lastEnd = text.lastIndexOf(QLatin1Char('\n'));
    if (lastEnd < 0) {
        rest += text;
        return QString();
    }
    QString lines = std::move(rest);
    lines += QStringView(text).left(lastEnd + 1);
    rest = text.mid(lastEnd + 1);
    return lines;
}

QString LineSlices::finish()
{
    QString lines = std::move(rest);
    rest = QString();
    lines += decoding.finish();
    return lines;
}

struct DocumentLoader::Slice
{
    enum Kind { More, Last, Failed, Stopped };

    Kind kind = More;
    QString text;
    qint64 bytesRead = 0;
    QString error;
    PlainText::Encoding encoding; // of the last slice
    bool clean = true;
};

// The file and its decoding, which the first read and then the reading thread use, and the
// slices on their way to the text area.
struct DocumentLoader::Shared
{
    Slice read();

    std::unique_ptr<QFile> file;
    // Wakes a thread that waits for the file (a pipe with nothing in it) to stop.
    int wake = -1;
    LineSlices lines;
    qint64 bytesRead = 0;

    std::mutex mutex;
    // A slice was added or taken, or the thread is to stop.
    std::condition_variable changed;
    std::deque<Slice> queue;
    bool stopping = false;
    // A call to take a slice is on its way to the window's thread.
    bool scheduled = false;
    std::thread thread;
};

DocumentLoader::Slice DocumentLoader::Shared::read()
{
    Slice slice;
    const int fd = file->handle();
    if (wake >= 0) {
        pollfd ready[2] = { { fd, POLLIN, 0 }, { wake, POLLIN, 0 } };
        while (::poll(ready, 2, -1) < 0 && errno == EINTR) { }
        if (ready[1].revents != 0) {
            slice.kind = Slice::Stopped;
            return slice;
        }
    }
    QByteArray bytes(int(documentLoaderTuning.sliceBytes), Qt::Uninitialized);
    ssize_t count = 0;
    do {
        count = documentLoaderTuning.read(fd, bytes.data(), size_t(bytes.size()));
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
        slice.kind = Slice::Failed;
        slice.error = qt_error_string(errno);
        slice.bytesRead = bytesRead;
        return slice;
    }
    if (count == 0) {
        slice.kind = Slice::Last;
        slice.text = lines.finish();
        slice.encoding = lines.decoder().encoding();
        slice.clean = lines.decoder().clean();
    } else {
        bytes.truncate(int(count));
        bytesRead += count;
        slice.text = lines.take(bytes);
    }
    slice.bytesRead = bytesRead;
    return slice;
}

bool DocumentLoader::readsInSlices(const QFile &file)
{
    return file.isSequential() || file.size() >= documentLoaderTuning.slicedFrom;
}

DocumentLoader::DocumentLoader(std::unique_ptr<QFile> file, QPlainTextEdit *into)
    : shared(std::make_unique<Shared>()), textArea(into)
{
    size = file->isSequential() ? -1 : file->size();
    shared->file = std::move(file);
    // Without one (no descriptor left), a stop waits for the read under way.
    shared->wake = ::eventfd(0, EFD_CLOEXEC);
}

DocumentLoader::~DocumentLoader()
{
    stop();
    releaseTextArea();
    if (shared->wake >= 0) {
        ::close(shared->wake);
    }
}

QString DocumentLoader::fileName() const
{
    return shared->file->fileName();
}

bool DocumentLoader::readFirstSlice()
{
    current = std::make_unique<Slice>(shared->read());
    if (current->kind == Slice::Failed) {
        error = current->error;
        isOver = true;
        return false;
    }
    return true;
}

void DocumentLoader::begin()
{
    if (textArea) {
        textArea->setPlainText(QString());
        textArea->document()->setUndoRedoEnabled(false);
        scrollBarPolicy = textArea->verticalScrollBarPolicy();
        textArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Else the widget lays out the last screenful of paragraphs each time the document
        // grows, to know how far it may scroll: a line of megabytes each time, or a screen of
        // emoji and scripts that take long to shape.
        centeredOnScroll = textArea->centerOnScroll();
        textArea->setCenterOnScroll(true);
        textArea->setReadOnly(true);
        textArea->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        holdsTextArea = true;
    }
    // This call takes the first lines; at most one call is ever on its way or under way.
    shared->scheduled = true;
    if (current->kind == Slice::More) {
        shared->thread = std::thread(&DocumentLoader::readRest, this);
    }
    takeSlice();
}

// The reading thread.
void DocumentLoader::readRest()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(shared->mutex);
            shared->changed.wait(lock, [this] { return shared->stopping || shared->queue.size() < readAhead; });
            if (shared->stopping) {
                return;
            }
        }
        Slice slice = shared->read();
        if (slice.kind == Slice::Stopped) {
            return;
        }
        const bool more = slice.kind == Slice::More;
        bool post = false;
        {
            const std::lock_guard<std::mutex> lock(shared->mutex);
            shared->queue.push_back(std::move(slice));
            post = !shared->scheduled;
            shared->scheduled = true;
        }
        shared->changed.notify_all();
        if (post) {
            QMetaObject::invokeMethod(this, &DocumentLoader::takeSlice, Qt::QueuedConnection);
        }
        if (!more) {
            return;
        }
    }
}

// Some lines per turn of the event loop: a call posted from within a turn comes in the next,
// after the input and the painting that wait.
void DocumentLoader::takeSlice()
{
    if (isOver || (!current && !nextSlice(false))) {
        return;
    }
    appendSome();
    if (taken == current->text.size()) {
        sliceTaken(true);
        if (isOver) {
            return;
        }
    }
    emit progressed();
    bool again = false;
    {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        again = current || !shared->queue.empty();
        shared->scheduled = again;
    }
    if (again) {
        QMetaObject::invokeMethod(this, &DocumentLoader::takeSlice, Qt::QueuedConnection);
    }
}

void DocumentLoader::finish()
{
    while (!isOver) {
        if (!current) {
            nextSlice(true);
        }
        append(taken == 0 ? current->text : current->text.mid(taken));
        sliceTaken(false);
    }
}

// Takes the next slice from the reading thread, waiting for it or not.
bool DocumentLoader::nextSlice(bool wait)
{
    {
        std::unique_lock<std::mutex> lock(shared->mutex);
        if (wait) {
            shared->changed.wait(lock, [this] { return !shared->queue.empty(); });
            // Calls already posted find the end and do nothing.
            shared->scheduled = true;
        } else if (shared->queue.empty()) {
            shared->scheduled = false;
            return false;
        }
        current = std::make_unique<Slice>(std::move(shared->queue.front()));
        shared->queue.pop_front();
    }
    shared->changed.notify_all();
    taken = 0;
    return true;
}

// Whole lines of the slice under way, as many as fit in a turn.
void DocumentLoader::appendSome()
{
    const QString &text = current->text;
    if (taken == text.size()) {
        return;
    }
    qsizetype end = taken;
    int lines = 0;
    while (lines < linesPerTurn && end < text.size()) {
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), end);
        end = lineEnd < 0 ? text.size() : lineEnd + 1;
        ++lines;
    }
    QElapsedTimer clock;
    clock.start();
    append(taken == 0 && end == text.size() ? text : text.mid(taken, end - taken));
    const qint64 spent = clock.nsecsElapsed();
    taken = end;
    if (lines == linesPerTurn || spent > turnNanoseconds) {
        const double scale = qBound(0.5, double(turnNanoseconds) / double(qMax(spent, qint64(1))), 2.0);
        linesPerTurn = qBound(16, int(lines * scale), 1 << 20);
    }
    if (current->kind == Slice::More) {
        done = current->bytesRead;
    }
}

// The slice under way is all in the text area.
void DocumentLoader::sliceTaken(bool announce)
{
    const std::unique_ptr<Slice> slice = std::move(current);
    done = slice->bytesRead;
    switch (slice->kind) {
    case Slice::More:
    case Slice::Stopped:
        return;
    case Slice::Last:
        decodedAs = slice->encoding;
        decodedCleanly = slice->clean;
        break;
    case Slice::Failed:
        error = slice->error;
        break;
    }
    isOver = true;
    releaseTextArea();
    if (announce) {
        emit ended();
    }
}

void DocumentLoader::append(const QString &text)
{
    if (!textArea) {
        return;
    }
    QTextDocument *document = textArea->document();
    if (document->isEmpty()) {
        // Shown as a file read in one go is: the view and the cursor at the start.
        textArea->setPlainText(text);
    } else {
        const bool following = textArea->textCursor().atEnd();
        // The scroll bar counts lines; the last is shown when the rest fits in the view. A
        // paragraph not laid out counts one line, and those on screen are.
        const QScrollBar *bar = textArea->verticalScrollBar();
        const bool endShown = following || bar->value() + bar->pageStep() > bar->maximum();
        QTextCursor end(document);
        end.movePosition(QTextCursor::End);
        QAbstractTextDocumentLayout *layout = document->documentLayout();
        {
            // The layout would have the whole view painted again for lines that mostly come
            // below it: with emoji or several scripts on screen, tens of milliseconds a time.
            const QSignalBlocker quiet(layout);
            end.insertText(text);
        }
        emit layout->documentSizeChanged(layout->documentSize());
        if (endShown) {
            textArea->viewport()->update();
        }
        if (following) {
            textArea->ensureCursorVisible();
        }
    }
    document->setModified(false);
}

void DocumentLoader::stop()
{
    if (!shared->thread.joinable()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->stopping = true;
    }
    shared->changed.notify_all();
    if (shared->wake >= 0) {
        const std::uint64_t one = 1;
        (void)!::write(shared->wake, &one, sizeof one);
    }
    shared->thread.join();
}

void DocumentLoader::releaseTextArea()
{
    if (!holdsTextArea || !textArea) {
        return;
    }
    holdsTextArea = false;
    textArea->document()->setUndoRedoEnabled(true);
    textArea->document()->setModified(false);
    textArea->setReadOnly(false);
    textArea->setCenterOnScroll(centeredOnScroll);
    textArea->setVerticalScrollBarPolicy(scrollBarPolicy);
}
