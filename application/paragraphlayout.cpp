#include "paragraphlayout.h"

#include "paragraphlayout_p.h"

#include <QFontMetrics>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>

#include <climits>

namespace ParagraphDirection
{

bool FirstStrong::scan(QStringView text)
{
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        char32_t character = unit;
        if (highSurrogate != 0) {
            const char16_t high = highSurrogate;
            highSurrogate = 0;
            if (QChar::isLowSurrogate(unit)) {
                character = QChar::surrogateToUcs4(high, unit);
            } else if (take(high)) {
                return true;
            }
        }
        if (QChar::isHighSurrogate(character)) {
            highSurrogate = unit;
            continue;
        }
        if (take(character)) {
            return true;
        }
    }
    return false;
}

bool FirstStrong::take(char32_t character)
{
    switch (QChar::direction(character)) {
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
        ++isolates;
        return false;
    case QChar::DirPDI:
        if (isolates > 0) {
            --isolates;
        }
        return false;
    case QChar::DirL:
        found = isolates > 0 ? Strong::None : Strong::LeftToRight;
        return found != Strong::None;
    case QChar::DirR:
    case QChar::DirAL:
        found = isolates > 0 ? Strong::None : Strong::RightToLeft;
        return found != Strong::None;
    default:
        return false;
    }
}

} // namespace ParagraphDirection

namespace
{

using ParagraphDirection::Strong;

// How many paragraphs back one without a strong character looks for one that has: a longer
// run of them (a table of numbers, say) is left to right from there on. It also bounds the
// paragraphs that an edit can turn, and the walk that the first layout of one may take.
constexpr int followLimit = 100;

// A paragraph's direction as decided, kept in its block's user state (negative while not known).
struct Decided
{
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool own = false; // from a strong character of its own
    int reach = followLimit + 1; // else: how many paragraphs back the deciding one is; more than followLimit for none

    static Decided from(int state)
    {
        return { (state & 1) != 0 ? Qt::RightToLeft : Qt::LeftToRight, (state & 2) != 0, state >> 2 };
    }
    int state() const { return (reach << 2) | (own ? 2 : 0) | (direction == Qt::RightToLeft ? 1 : 0); }

    // The paragraph after this one, when it has no strong character.
    Decided followed() const
    {
        if (own) {
            return { direction, false, 1 };
        }
        if (reach >= followLimit) {
            return {};
        }
        return { direction, false, reach + 1 };
    }
};

Decided ownDecision(Strong strong)
{
    return { strong == Strong::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight, true, 0 };
}

// The document's text is read a fragment at a time, up to the first strong character.
Strong firstStrongOf(const QTextBlock &block)
{
    ParagraphDirection::FirstStrong scanner;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        if (scanner.scan(it.fragment().text())) {
            break;
        }
    }
    return scanner.result();
}

// Back to the nearest paragraph whose direction is known or has a strong character, at most
// followLimit paragraphs; each one on the way learns its direction, so that no run of them is
// walked twice. The first paragraph follows none.
Decided decide(const QTextBlock &block)
{
    int visited = 0;
    Decided before;
    QTextBlock deciding = block;
    for (; deciding.isValid(); deciding = deciding.previous()) {
        const int state = deciding.userState();
        if (state >= 0) {
            before = Decided::from(state);
            break;
        }
        const Strong own = firstStrongOf(deciding);
        if (own != Strong::None) {
            before = ownDecision(own);
            deciding.setUserState(before.state());
            break;
        }
        if (++visited > followLimit) {
            // Too far from any paragraph with a strong character, whatever lies before: the
            // paragraphs between cannot tell how far they are, and learn it when asked.
            QTextBlock(block).setUserState(Decided().state());
            return {};
        }
    }
    QTextBlock taking = deciding.isValid() ? deciding.next() : block.document()->firstBlock();
    for (; visited > 0; --visited, taking = taking.next()) {
        before = before.followed();
        taking.setUserState(before.state());
    }
    return before;
}

} // namespace

ParagraphLayout::ParagraphLayout(QTextDocument *document)
    : QPlainTextDocumentLayout(document), blocks(document->blockCount())
{ }

Qt::LayoutDirection ParagraphLayout::paragraphDirection(const QTextBlock &block) const
{
    const Qt::LayoutDirection fixed = document()->defaultTextOption().textDirection();
    return fixed != Qt::LayoutDirectionAuto ? fixed : decide(block).direction;
}

// After a paragraph changed, the paragraphs after it without a strong character of their own
// learn their direction again, up to the first one that keeps it (at the latest followLimit
// paragraphs on). Those that turn are laid out again when asked for; returns whether any did.
bool ParagraphLayout::carryDirectionOn(const QTextBlock &changed)
{
    QTextBlock next = changed.next();
    if (!next.isValid() || (next.userState() >= 0 && Decided::from(next.userState()).own)) {
        return false;
    }
    Decided before = decide(changed);
    bool turned = false;
    for (int step = 0; next.isValid() && step <= followLimit; ++step, next = next.next()) {
        const int state = next.userState();
        if (state >= 0 && Decided::from(state).own) {
            break;
        }
        if (state < 0) {
            const Strong own = firstStrongOf(next);
            if (own != Strong::None) {
                next.setUserState(ownDecision(own).state());
                break;
            }
        }
        const Decided now = before.followed();
        if (now.state() == state) {
            break;
        }
        next.setUserState(now.state());
        if (state < 0 || Decided::from(state).direction != now.direction) {
            next.clearLayout();
            turned = true;
        }
        before = now;
    }
    return turned;
}

// As the toolkit's layout: one line after another at the wrapping width, within the document's
// margin, the leading included, and the block's line count kept for the scroll bar.
void ParagraphLayout::layOut(const QTextBlock &block)
{
    QTextDocument *doc = document();
    const qreal margin = doc->documentMargin();
    QTextLayout *layout = block.layout();
    QTextOption option = doc->defaultTextOption();
    const Qt::LayoutDirection direction = paragraphDirection(block);
    option.setTextDirection(direction);
    option.setAlignment((option.alignment() & ~Qt::AlignHorizontal_Mask)
        | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    layout->setTextOption(option);

    int separatorRoom = 0;
    if (option.flags().testFlag(QTextOption::AddSpaceForLineAndParagraphSeparators)) {
        separatorRoom = QFontMetrics(block.charFormat().font()).horizontalAdvance(QChar(0x21B5));
    }
    qreal available = width > 0 ? width : qreal(INT_MAX);
    available -= 2 * margin + separatorRoom;

    qreal height = 0;
    qreal blockWidest = 0;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLeadingIncluded(true);
        line.setLineWidth(available);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        if (line.leading() < 0) {
            height += qCeil(line.leading());
        }
        blockWidest = qMax(blockWidest, line.naturalTextWidth() + 2 * margin);
    }
    layout->endLayout();

    const int linesBefore = doc->lineCount();
    QTextBlock(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
    bool changed = doc->lineCount() != linesBefore;
    if (blockWidest > widest) {
        widest = blockWidest;
        changed = true;
    }
    if (changed) {
        sizeChanged();
    }
}

// A view that adjusts its scroll bars to the new size lays paragraphs out while it does: what
// changes then is in the figures it reads afterwards.
void ParagraphLayout::sizeChanged()
{
    if (inSizeChanged) {
        return;
    }
    const QScopedValueRollback<bool> guard(inSizeChanged, true);
    emit documentSizeChanged(documentSize());
}

QRectF ParagraphLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid()) {
        return QRectF();
    }
    QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0) {
        const_cast<ParagraphLayout *>(this)->layOut(block);
    }
    QRectF rect;
    if (block.isVisible()) {
        rect = QRectF(QPointF(0, 0), layout->boundingRect().bottomRight());
        if (layout->lineCount() == 1) {
            rect.setWidth(qMax(rect.width(), layout->lineAt(0).naturalTextWidth()));
        }
        const qreal margin = document()->documentMargin();
        rect.adjust(0, 0, margin, 0);
        if (!block.next().isValid()) {
            rect.adjust(0, 0, 0, margin);
        }
    }
    return rect;
}

QSizeF ParagraphLayout::documentSize() const
{
    return QSizeF(widest, document()->lineCount());
}

// Every paragraph's lines are dropped and counted as one, as the toolkit's layout does; but
// no paragraph is given a layout object that it did not have.
void ParagraphLayout::setWrapWidth(qreal newWidth)
{
    width = newWidth;
    widest = newWidth;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        block.clearLayout();
        const int lines = block.isVisible() ? 1 : 0;
        if (block.lineCount() != lines) {
            block.setLineCount(lines);
        }
    }
    emit update();
}

// As the toolkit's layout: an edit within one paragraph lays it out again at once (the cursor
// and the scroll bar need it); any other change drops the changed paragraphs' lines, to be laid
// out when asked for.
void ParagraphLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    const int newBlocks = doc->blockCount();
    const QTextBlock first = doc->findBlock(from);
    const QTextBlock last = doc->findBlock(qMax(0, from + charsRemoved + charsAdded - 1));
    bool visibilityChanged = false;
    bool carried = false;

    if (first == last && newBlocks == blocks) {
        QTextBlock block = first;
        if (block.isValid() && block.length() > 0) {
            // The lines from before the edit are still there, unless it was never laid out.
            const qreal heightBefore = block.layout()->lineCount() > 0 ? blockBoundingRect(block).height() : -1;
            block.setUserState(-1);
            layOut(block);
            carried = carryDirectionOn(block);
            if (!carried && (heightBefore < 0 || blockBoundingRect(block).height() == heightBefore)) {
                emit updateBlock(block);
                return;
            }
        }
    } else {
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            block.clearLayout();
            block.setUserState(-1);
            if (block.isVisible() ? block.lineCount() == 0 : block.lineCount() > 0) {
                visibilityChanged = true;
                block.setLineCount(block.isVisible() ? 1 : 0);
            }
            if (block == last) {
                break;
            }
        }
        carried = carryDirectionOn(last);
    }

    if (newBlocks != blocks || visibilityChanged) {
        const int blockDifference = newBlocks - blocks;
        const int changeEnd = last.blockNumber();
        blocks = newBlocks;
        if (blocks == 1) {
            // As the toolkit's layout: a document of one paragraph is as wide as its lines.
            const QTextLayout *layout = doc->firstBlock().layout();
            widest = 0;
            for (int i = 0; i < layout->lineCount(); ++i) {
                widest = qMax(widest, layout->lineAt(i).naturalTextWidth() + 2 * doc->documentMargin());
            }
        }
        sizeChanged();
        if (blockDifference == 1 && changeEnd == newBlocks - 1 && !carried) {
            // Appended at the end: only the paragraphs that changed are drawn again.
            for (QTextBlock block = first; block.isValid(); block = block.next()) {
                emit updateBlock(block);
                if (block == last) {
                    break;
                }
            }
            return;
        }
    }
    emit update(QRectF(0., -doc->documentMargin(), 1000000000., 1000000000.));
}
