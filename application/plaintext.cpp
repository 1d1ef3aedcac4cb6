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

// How the bytes of an encoding fall into pieces that decode alone as they do within the whole.
enum class Units {
    Utf8,
    Utf16,
    Utf32,
    Lines, // any other: only a line feed is sure to stand for itself
};

// Where the bytes may be cut so that the decoding of the whole starts afresh after the cut,
// at the end of data or before it; 0 when nowhere yet.
qsizetype safeCut(const char *data, qsizetype size, Units units)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data);
    switch (units) {
    case Units::Utf8: {
        // Before any byte that continues no sequence: decoding never takes one into the
        // sequence before it. After an ASCII byte, which is one, and after four continuation
        // bytes: no sequence is that long.
        const auto continues = [bytes](qsizetype i) { return (bytes[i] & 0xc0) == 0x80; };
        for (qsizetype i = size - 1; i >= 0 && i >= size - 4; --i) {
            if (!continues(i)) {
                return bytes[i] < 0x80 ? i + 1 : i;
            }
        }
        return size >= 4 ? size : 0;
    }
    // Between whole units: the decoder passes surrogates on as they come, halves of a pair
    // in two pieces too.
    case Units::Utf16:
        return size & ~qsizetype(1);
    case Units::Utf32:
        return size & ~qsizetype(3);
    case Units::Lines:
        break;
    }
    for (qsizetype i = size - 1; i >= 0; --i) {
        if (bytes[i] == '\n') {
            return i + 1;
        }
    }
    return 0;
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)

Units unitsOf(const Encoding &encoding)
{
    switch (encoding.encoding) {
    case QStringConverter::Utf8:
        return Units::Utf8;
    case QStringConverter::Utf16:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
        return Units::Utf16;
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        return Units::Utf32;
    default:
        return Units::Lines;
    }
}

Encoding detect(const QByteArray &head)
{
    Encoding encoding;
    {
        QTextStream probe(head);
        (void)probe.readAll();
        encoding.encoding = probe.encoding();
    }
    encoding.fromFile = true;
    QStringDecoder keepMark(
        encoding.encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    encoding.byteOrderMark = QString(keepMark.decode(head)).startsWith(QChar(0xfeff));
    return encoding;
}

// One piece, which starts where the decoding of the whole would start afresh. Only the first
// piece of a file loses a byte-order mark; only the last may end in an incomplete unit or
// sequence, whose bytes are unreadable.
QString decodeRange(const Encoding &encoding, const char *data, qsizetype size, bool first, bool last, bool &clean)
{
    // The wide encodings take a last unit cut short for no error, and replace it or not
    // depending on the version; it is replaced here, and warned about.
    qsizetype unit = 1;
    switch (unitsOf(encoding)) {
    case Units::Utf16:
        unit = 2;
        break;
    case Units::Utf32:
        unit = 4;
        break;
    default:
        break;
    }
    const qsizetype cutShort = last ? size % unit : 0;

    // Stateless: an incomplete sequence at the very end is an error too, not left pending.
    QStringConverter::Flags flags = QStringConverter::Flag::Stateless;
    if (!first) {
        flags |= QStringConverter::Flag::ConvertInitialBom;
    }
    QStringDecoder decoder(encoding.encoding, flags);
    QString text = decoder.decode(QByteArrayView(data, size - cutShort));
    if (decoder.hasError() || cutShort != 0) {
        clean = false;
    }
    if (cutShort != 0) {
        text += QChar(QChar::ReplacementCharacter);
    }
    return text;
}

} // namespace

QString Encoding::name() const
{
    return QString::fromLatin1(QStringConverter::nameForEncoding(encoding));
}

#else

Units unitsOf(const Encoding &encoding)
{
    switch (encoding.codec->mibEnum()) {
    case 106:
        return Units::Utf8;
    case 1013: // UTF-16BE
    case 1014: // UTF-16LE
    case 1015: // UTF-16
        return Units::Utf16;
    case 1017: // UTF-32
    case 1018: // UTF-32BE
    case 1019: // UTF-32LE
        return Units::Utf32;
    default:
        return Units::Lines;
    }
}

Encoding detect(const QByteArray &head)
{
    Encoding encoding;
    {
        QTextStream probe(head);
        (void)probe.readAll();
        encoding.codec = probe.codec();
    }
    encoding.fromFile = true;
    QTextCodec::ConverterState keepMark(QTextCodec::IgnoreHeader);
    encoding.byteOrderMark
        = encoding.codec->toUnicode(head.constData(), head.size(), &keepMark).startsWith(QChar(0xfeff));
    return encoding;
}

QString decodeRange(const Encoding &encoding, const char *data, qsizetype size, bool first, bool last, bool &clean)
{
    Q_UNUSED(last)
    QTextCodec::ConverterState state(first ? QTextCodec::DefaultConversion : QTextCodec::IgnoreHeader);
    QString text = encoding.codec->toUnicode(data, int(size), &state);
    // An incomplete sequence at the very end stays pending in the state; it stands for one
    // unreadable place per byte, as a decoding without a state shows it.
    for (int i = 0; i < state.remainingChars; ++i) {
        text += QChar(QChar::ReplacementCharacter);
    }
    if (state.invalidChars != 0 || state.remainingChars != 0) {
        clean = false;
    }
    return text;
}

} // namespace

QString Encoding::name() const
{
    const QTextCodec *used = codec ? codec : QTextCodec::codecForLocale();
    return QString::fromLatin1(used->name());
}

#endif

Decoded decode(const QByteArray &bytes)
{
    Decoded result;
    result.encoding = detect(bytes.left(probeSize));
    result.text = decodeRange(result.encoding, bytes.constData(), bytes.size(), true, true, result.clean);
    unifyLineEnds(result.text);
    return result;
}

QString Decoder::decode(const QByteArray &bytes)
{
    pending += bytes;
    if (!known) {
        if (pending.size() < probeSize) {
            return QString();
        }
        detected = detect(pending.left(probeSize));
        known = true;
    }
    const qsizetype cut = safeCut(pending.constData(), pending.size(), unitsOf(detected));
    if (cut == 0) {
        return QString();
    }
    QString text = decodePiece(cut, false);
    pending.remove(0, cut);
    return text;
}

QString Decoder::finish()
{
    if (!known) {
        detected = detect(pending.left(probeSize));
        known = true;
    }
    QString text = decodePiece(pending.size(), true);
    pending.clear();
    return text;
}

// The first size bytes waiting, with their line ends unified across the pieces.
QString Decoder::decodePiece(qsizetype size, bool last)
{
    if (size == 0) {
        return QString();
    }
    QString text = decodeRange(detected, pending.constData(), size, !started, last, isClean);
    started = true;
    if (text.isEmpty()) {
        return text;
    }
    const bool endsInCr = text.endsWith(QLatin1Char('\r'));
    if (crBefore && text.startsWith(QLatin1Char('\n'))) {
        text.remove(0, 1);
    }
    crBefore = endsInCr;
    unifyLineEnds(text);
    return text;
}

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
