#ifndef PLAINTEXT_H
#define PLAINTEXT_H

#include <QByteArray>
#include <QString>

#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QStringConverter>
#else
class QTextCodec;
#endif

class QTextDocument;

/*
 * How a document's text becomes bytes and back. A file is decoded in the encoding that a text
 * stream with default settings detects for it (a byte-order mark, else the stream's default)
 * and written back in that encoding, with a byte-order mark when it had one. A document that
 * came from no file is written with the stream's defaults.
 */
namespace PlainText
{

struct Encoding
{
    bool fromFile = false;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
#else
    QTextCodec *codec = nullptr;
#endif
    bool byteOrderMark = false;

    QString name() const;
};

struct Decoded
{
    QString text;
    Encoding encoding;
    // False when some bytes were not valid in the encoding: each such place holds U+FFFD.
    bool clean = true;
};

// Every CR LF and every lone CR becomes a single LF.
Decoded decode(const QByteArray &bytes);

/*
 * Decodes a file's bytes as they come, slice by slice, to exactly the text, encoding and
 * cleanliness that decode() gives for all of them at once, wherever the slices are cut: a
 * character, a byte-order mark or a CR LF split between two slices comes out whole. Bytes
 * after the last place where decoding can stop wait for the next slice.
 */
class Decoder
{
public:
    // The text of the bytes given so far, up to that place.
    QString decode(const QByteArray &bytes);
    // The text of the bytes still waiting, once the file has ended.
    QString finish();

    // The encoding is known once decode() has returned text, or after finish(); both are
    // final after finish().
    const Encoding &encoding() const { return detected; }
    bool clean() const { return isClean; }

private:
    QString decodePiece(qsizetype size, bool last);

    QByteArray pending;
    Encoding detected;
    bool known = false;
    bool started = false; // a piece has been decoded, and any byte-order mark with it
    bool isClean = true;
    bool crBefore = false; // the text so far ends in CR, whose LF may open the next piece
};

QByteArray encode(const QString &text, const Encoding &encoding);

// The document's text with its paragraph separators as LF, and nothing else changed (unlike
// QTextDocument::toPlainText, which also turns NBSP into a space and U+2028 into LF).
QString documentText(const QTextDocument &document);

} // namespace PlainText

#endif
