#include "plaintext.h"

#include <QIODevice>
#include <QStringView>
#include <QTextDocument>
#include <QTextStream>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QTextCodec>
#endif

namespace PlainText
{

namespace
{

// Turns CR LF and lone CR into LF, in place.
void unifyLineEnds(QString &text)
{
    const qsizetype first = text.indexOf(QLatin1Char('\r'));
    if (first < 0) {
        return;
    }
    QChar *data = text.data();
    const qsizetype size = text.size();
    qsizetype to = first;
    for (qsizetype from = first; from < size; ++from) {
        const QChar c = data[from];
        if (c == QLatin1Char('\r')) {
            data[to++] = QLatin1Char('\n');
            if (from + 1 < size && data[from + 1] == QLatin1Char('\n')) {
                ++from;
            }
        } else {
            data[to++] = c;
        }
    }
    text.truncate(to);
}

// A byte-order mark decides only from the first few bytes; the stream sees no more of them.
constexpr int probeSize = 64;

} // namespace

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)

QString Encoding::name() const
{
    return QString::fromLatin1(QStringConverter::nameForEncoding(encoding));
}

Decoded decode(const QByteArray &bytes)
{
    Decoded result;
    const QByteArray head = bytes.left(probeSize);
    {
        QTextStream probe(head);
        (void)probe.readAll();
        result.encoding.encoding = probe.encoding();
    }
    result.encoding.fromFile = true;
    QStringDecoder keepMark(
        result.encoding.encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    result.encoding.byteOrderMark = QString(keepMark.decode(head)).startsWith(QChar(0xfeff));

    // The wide encodings take a last unit cut short for no error, and replace it or not
    // depending on the version; it is replaced here, and warned about.
    qsizetype unit = 1;
    switch (result.encoding.encoding) {
    case QStringConverter::Utf16:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
        unit = 2;
        break;
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        unit = 4;
        break;
    default:
        break;
    }
    const qsizetype cutShort = bytes.size() % unit;

    // Stateless: an incomplete sequence at the very end is an error too, not left pending.
    QStringDecoder decoder(result.encoding.encoding, QStringConverter::Flag::Stateless);
    result.text = decoder.decode(QByteArrayView(bytes).first(bytes.size() - cutShort));
    result.clean = !decoder.hasError() && cutShort == 0;
    if (cutShort != 0) {
        result.text += QChar(QChar::ReplacementCharacter);
    }
    unifyLineEnds(result.text);
    return result;
}

#else

QString Encoding::name() const
{
    const QTextCodec *used = codec ? codec : QTextCodec::codecForLocale();
    return QString::fromLatin1(used->name());
}

Decoded decode(const QByteArray &bytes)
{
    Decoded result;
    const QByteArray head = bytes.left(probeSize);
    {
        QTextStream probe(head);
        (void)probe.readAll();
        result.encoding.codec = probe.codec();
    }
    result.encoding.fromFile = true;
    QTextCodec *codec = result.encoding.codec;
    QTextCodec::ConverterState keepMark(QTextCodec::IgnoreHeader);
    result.encoding.byteOrderMark
        = codec->toUnicode(head.constData(), head.size(), &keepMark).startsWith(QChar(0xfeff));

    QTextCodec::ConverterState state;
    result.text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    // An incomplete sequence at the very end stays pending in the state; it stands for one
    // unreadable place per byte, as a decoding without a state shows it.
    for (int i = 0; i < state.remainingChars; ++i) {
        result.text += QChar(QChar::ReplacementCharacter);
    }
    result.clean = state.invalidChars == 0 && state.remainingChars == 0;
    unifyLineEnds(result.text);
    return result;
}

#endif

QByteArray encode(const QString &text, const Encoding &encoding)
{
    QByteArray contents;
    // The bytes are exactly what a text stream writes to a file; without an encoding from a
    // file, with its default settings.
    QTextStream out(&contents, QIODevice::WriteOnly);
    if (encoding.fromFile) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        out.setEncoding(encoding.encoding);
#else
        out.setCodec(encoding.codec);
#endif
        // Written as a character rather than by the stream, which writes its mark only
        // before some text, and so not for an empty one.
        if (encoding.byteOrderMark) {
            out << QChar(0xfeff);
        }
    }
    // In slices: the stream would otherwise copy the whole text into its buffer first. Its
    // encoder keeps its state between them, so a pair of surrogates may be split.
    constexpr qsizetype slice = 1 << 16;
    for (qsizetype start = 0; start < text.size(); start += slice) {
        out << QStringView(text).mid(start, slice);
    }
    out.flush();
    return contents;
}

QString documentText(const QTextDocument &document)
{
    // A plain document holds no frames, so the paragraph separator is its only mark of its own.
    return document.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

} // namespace PlainText
