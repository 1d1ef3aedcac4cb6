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

QByteArray encode(const QString &text, const Encoding &encoding);

// The document's text with its paragraph separators as LF, and nothing else changed (unlike
// QTextDocument::toPlainText, which also turns NBSP into a space and U+2028 into LF).
QString documentText(const QTextDocument &document);

} // namespace PlainText

#endif
