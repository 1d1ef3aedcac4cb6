#ifndef PARAGRAPHLAYOUT_P_H
#define PARAGRAPHLAYOUT_P_H

#include <QStringView>

namespace ParagraphDirection
{

enum class Strong { None, LeftToRight, RightToLeft };

/*
 * The first strong character of a paragraph, outside isolates (a character between an isolate
 * initiator and its matching PDI, or the paragraph's end, does not count), as the bidirectional
 * algorithm finds a paragraph's direction; embeddings and overrides are no strong characters.
 * Fed a piece at a time, so that a paragraph's text need not be copied whole.
 */
class FirstStrong
{
public:
    // Returns true once a strong character has been found; the rest need not be fed.
    bool scan(QStringView text);
    Strong result() const { return found; }

private:
    bool take(char32_t character);

    int isolates = 0;
    char16_t highSurrogate = 0; // the first half of a pair that a piece ended with
    Strong found = Strong::None;
};

} // namespace ParagraphDirection

#endif
