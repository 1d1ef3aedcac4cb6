#ifndef TEXTAREA_H
#define TEXTAREA_H

#include <QPlainTextEdit>

class QMimeData;

// The editor's text area: the toolkit's widget, but a paste of nothing (an empty clipboard or
// primary selection, which some platforms hand over as no data at all) is no paste.
class TextArea : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};

#endif
