#include "textarea.h"

#include "paragraphlayout.h"

#include <QMimeData>
#include <QResizeEvent>
#include <QTextDocument>

namespace
{

// Only plain text is ever taken from a paste or a drop.
bool holdsText(const QMimeData *source)
{
    return source && source->hasText() && !source->text().isEmpty();
}

} // namespace

// The widget takes a layout only with a document: a document of its own, made here, carries
// it (the one the widget starts with is dropped). As the widget does with its own, the layout
// measures fonts for the viewport (a screen's resolution may differ from the default one).
TextArea::TextArea(QWidget *parent) : QPlainTextEdit(parent)
{
    auto *document = new QTextDocument(this);
    auto *layout = new ParagraphLayout(document);
    layout->setPaintDevice(viewport());
    document->setDocumentLayout(layout);
    setDocument(document);
    paragraphLayout()->setWrapWidth(viewport()->width());
}

ParagraphLayout *TextArea::paragraphLayout() const
{
    return qobject_cast<ParagraphLayout *>(document()->documentLayout());
}

bool TextArea::canInsertFromMimeData(const QMimeData *source) const
{
    return holdsText(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

// Qt 6.4 ends the program when the widget is handed no data: it is not passed on.
void TextArea::insertFromMimeData(const QMimeData *source)
{
    if (holdsText(source)) {
        QPlainTextEdit::insertFromMimeData(source);
    }
}

// The viewport's new width goes to the layout, which lays paragraphs out again as they are
// asked for; the widget is shown the width as unchanged, as it would otherwise give every
// paragraph of the document a layout object of its own (half the memory of a large file), and
// adjusts only its scroll bars.
void TextArea::resizeEvent(QResizeEvent *event)
{
    ParagraphLayout *layout = paragraphLayout();
    if (!layout || event->size().width() == event->oldSize().width()) {
        QPlainTextEdit::resizeEvent(event);
        return;
    }
    layout->setWrapWidth(event->size().width());
    QResizeEvent sameWidth(event->size(), QSize(event->size().width(), event->oldSize().height()));
    QPlainTextEdit::resizeEvent(&sameWidth);
}
