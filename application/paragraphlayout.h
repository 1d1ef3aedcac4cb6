#ifndef PARAGRAPHLAYOUT_H
#define PARAGRAPHLAYOUT_H

#include <QPlainTextDocumentLayout>

class QTextBlock;

/*
 * The plain-text widget's layout with each paragraph at its own leading edge: a right-to-left
 * paragraph stands at the right, a left-to-right one at the left. A paragraph's direction is that
 * of its first strong character; one without any (an empty line, a line of digits) takes the
 * direction of the nearest paragraph before it that has one, so that Enter at the end of a
 * right-to-left paragraph leaves the cursor on its side and numbered lines in Hebrew text stand
 * with it. A paragraph more than 100 paragraphs from any such one (in a table of numbers), or
 * before the first, is left to right: no edit turns more paragraphs than that, and no layout
 * looks further back.
 *
 * Everything else is as the toolkit's layout draws it: the same lines, heights, scroll range and
 * line counts, paragraphs laid out only when asked for. Two things differ, both for speed:
 * the widest line is only ever taken as wider (the toolkit's layout walks every paragraph for
 * the new widest line each time the widest one narrows), and a new wrapping width, given with
 * setWrapWidth(), lays out no paragraph again until it is asked for (the toolkit's layout gives
 * every paragraph a layout object of its own there). The direction is kept in each block's user
 * state, which nothing else in the editor uses (a syntax highlighter would); block formats are
 * left alone, as they would mark the document modified and add undo steps.
 *
 * The base class's ensureBlockLayout() is not virtual and lays a block out the toolkit's way:
 * ask blockBoundingRect() instead (the toolkit's widget does).
 */
class ParagraphLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    explicit ParagraphLayout(QTextDocument *document);

    QRectF blockBoundingRect(const QTextBlock &block) const override;
    QSizeF documentSize() const override;

    // The width that paragraphs wrap at (the viewport's width); zero or less for none.
    void setWrapWidth(qreal width);
    qreal wrapWidth() const { return width; }

    // The direction that the paragraph is laid out in.
    Qt::LayoutDirection paragraphDirection(const QTextBlock &block) const;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    void layOut(const QTextBlock &block);
    bool carryDirectionOn(const QTextBlock &changed);
    void sizeChanged();

    qreal width = 0;
    qreal widest = 0;
    int blocks = 1;
    bool inSizeChanged = false;
};

#endif
