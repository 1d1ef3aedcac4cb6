#include "textarea.h"

#include <QMimeData>

namespace
{

// Only plain text is ever taken from a paste or a drop.
bool holdsText(const QMimeData *source)
{
    return source && source->hasText() && !source->text().isEmpty();
}

} // namespace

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
