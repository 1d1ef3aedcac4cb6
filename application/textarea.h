#ifndef TEXTAREA_H
#define TEXTAREA_H

#include <QPlainTextEdit>

class QMimeData;
class QResizeEvent;
class ParagraphLayout;

// The editor's text area: the toolkit's widget with a layout of its own (ParagraphLayout: each
// paragraph at its leading edge), and a paste of nothing (an empty clipboard or primary
// selection, which some platforms hand over as no data at all) is no paste.
class TextArea : public QPlainTextEdit
{
public:
    explicit TextArea(QWidget *parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ParagraphLayout *paragraphLayout() const;
};

#endif
