/*
 * Checks that PlainText::Decoder, fed bytes in slices, ends with the same text, clean flag and
 * encoding as one call of PlainText::decode() on all of them. The _data functions supply the bytes
 * or the pieces to build them from, the tests choose where to cut, and differenceInSlices() runs
 * both decoders and describes the first mismatch. The random tests use fixed seeds, so a failing
 * round comes back on the next run. With Qt 5 a further test swaps the process-wide locale codec
 * and puts it back before it reports.
 */
#include "plaintext.h"
#include "testfiles.h"

#include <QList>
#include <QRandomGenerator>
#include <QTest>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QTextCodec>
#endif

namespace
{

using TestFiles::utf16;

// toUcs4() joins surrogate pairs, so each character gives one four-byte unit, whatever it took in
// the QString. No byte-order mark is added; callers put it in front.
QByteArray utf32LittleEndian(const QString &text)
{
    QByteArray bytes;
    for (const uint c : text.toUcs4()) {
        // Lowest byte first: U+1F600 becomes 00 f6 01 00.
        for (int shift = 0; shift < 32; shift += 8) {
            bytes += char((c >> shift) & 0xff);
        }
    }
    return bytes;
}

// Keeps printable ASCII and writes every other UTF-16 unit as hex, so that line ends and halves of
// pairs can be told apart in a failure message: "a\r" gives "a<d>".
QString shown(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        out += c.unicode() >= 0x20 && c.unicode() < 0x7f ? QString(c) : QStringLiteral("<%1>").arg(c.unicode(), 0, 16);
    }
    return out;
}

QString shown(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// The bytes decoded in the given slices, as decode() gives them for the whole: an empty text
// when they agree, else what differs.
QString differenceInSlices(const QByteArray &bytes, const QList<int> &sizes)
{
    // The reference result; everything the sliced decoder gives is measured against it.
    const PlainText::Decoded whole = PlainText::decode(bytes);
    PlainText::Decoder decoder;
    QString text;
    int at = 0;
    for (const int size : sizes) {
        // mid() stops at the end of the bytes, so a last slice may be larger than what is left.
        text += decoder.decode(bytes.mid(at, size));
        at += size;
    }
    // Whatever the listed sizes don't cover goes in as one more slice, which is empty when they
    // cover everything.
    text += decoder.decode(bytes.mid(at));
    // finish() comes after the last slice, and its text belongs to the result; clean() and
    // encoding() are read only after it.
    text += decoder.finish();

    QStringList cuts;
    int cut = 0;
    for (const int size : sizes) {
        // Running totals turn sizes into positions: slices of 2, 3 and 4 bytes are reported as
        // cuts at 2,5,9.
        cuts << QString::number(cut += size);
    }
    const QString where = QStringLiteral(" for %1 cut at %2").arg(shown(bytes), cuts.join(QLatin1Char(',')));
    if (text != whole.text) {
        return QStringLiteral("text %1, whole %2").arg(shown(text), shown(whole.text)) + where;
    }
    if (decoder.clean() != whole.clean) {
        return QStringLiteral("clean %1, whole %2").arg(decoder.clean()).arg(whole.clean) + where;
    }
    // The sliced decoder must also report its encoding as taken from the file, a flag that isn't
    // compared with the whole's.
    if (decoder.encoding().name() != whole.encoding.name()
        || decoder.encoding().byteOrderMark != whole.encoding.byteOrderMark || !decoder.encoding().fromFile) {
        return QStringLiteral("encoding %1 (mark %2), whole %3 (mark %4)")
                   .arg(decoder.encoding().name())
                   .arg(decoder.encoding().byteOrderMark)
                   .arg(whole.encoding.name())
                   .arg(whole.encoding.byteOrderMark)
            + where;
    }
    return QString();
}

} // namespace

// A file decoded slice by slice, as it is read, gives exactly what it gives decoded at once.
class tst_PlainText : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot with the _data suffix first and then runs its partner once for each
    // row.
    void slicesDecodeAsTheWhole_data();
    void slicesDecodeAsTheWhole();
    void randomSlicesDecodeAsTheWhole_data();
    void randomSlicesDecodeAsTheWhole();
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    void localeEncodingInSlices();
#endif
};

void tst_PlainText::slicesDecodeAsTheWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Past the first 64 bytes, which decide the encoding.
    const QByteArray lead(70, 'a');
    const QByteArray le("\xff\xfe");
    const QByteArray be("\xfe\xff");
    // The emoji lies outside the 16-bit range: four bytes in UTF-8, but a surrogate pair, d83d
    // de00, in UTF-16, so a cut can fall between the halves.
    const QString astral = QStringLiteral("x\U0001F600y");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("shorter than the probe") << QByteArray("ab\r\ncd\xe2\x82\xac");
    QTest::newRow("CR LF, lone CR, CR CR LF") << lead + "a\r\nb\rc\r\r\nd\r";
    QTest::newRow("CR LF at the very end") << lead + "\r\n";
    QTest::newRow("lines ending in LF only") << lead + "\n\n\n";
    QTest::newRow("UTF-8 of two, three and four bytes") << lead + "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80.";
    QTest::newRow("no-break space and line separator") << lead + "\xc2\xa0|\xe2\x80\xa8|";
    QTest::newRow("UTF-8 byte-order mark") << "\xef\xbb\xbf" + lead;
    QTest::newRow("byte-order mark inside the text") << lead + "\xef\xbb\xbf" + lead;
    QTest::newRow("Latin-1 bytes") << lead + "caf\xe9 \xfc\xfc\n";
    QTest::newRow("sequence cut short before ASCII") << lead + "\xe2\x82" + "z\xf0\x9f\x98 ";
    QTest::newRow("sequence cut short before a lead byte") << lead + "\xe2\x82\xc3\xa9\xf0\x9f\xe2\x82\xac";
    QTest::newRow("run of continuation bytes") << lead + QByteArray(9, '\x80') + "\xc3" + QByteArray(6, '\xbf');
    QTest::newRow("overlong, surrogate and out-of-range forms")
        << lead + "\xe0\x80\x80\xed\xa0\x80\xf4\x90\x80\x80\xc0\xaf\xff\xfe";
    QTest::newRow("sequence cut short at the end") << lead + "\xf0\x9f\x98";
    // The length is given because a QByteArray built from a plain literal would end at the first
    // NUL.
    QTest::newRow("NUL bytes") << lead + QByteArray("\0\0a\0", 4);
    // The flag given to utf16() has to match the mark in front: false with FF FE, true with FE FF.
    QTest::newRow("UTF-16LE with a surrogate pair and CR LF")
        << le + utf16(QStringLiteral("ab\r\n") + astral + QStringLiteral("\r") + QString(40, QLatin1Char('z')), false);
    QTest::newRow("UTF-16BE with a surrogate pair")
        << be + utf16(QString(40, QLatin1Char('z')) + astral + QStringLiteral("\r\n"), true);
    // The eight bytes are the units d800, "_", dc00 and d800: a first half without its second, a
    // second half without its first, and a first half at the very end.
    QTest::newRow("UTF-16LE with lone surrogates")
        << le + utf16(QString(40, QLatin1Char('z')), false) + QByteArray("\x00\xd8_\x00\x00\xdc\x00\xd8", 8);
    QTest::newRow("UTF-16LE with an odd byte at the end") << le + utf16(QString(40, QLatin1Char('z')), false) + 'c';
    QTest::newRow("UTF-16BE ending in the first half of a pair")
        << be + utf16(QString(40, QLatin1Char('z')), true) + QByteArray("\xd8\x3d", 2);
    // This mark begins with FF FE, the whole UTF-16LE mark, so a cut after two bytes leaves the
    // encoding open until the next slice.
    QTest::newRow("UTF-32LE with an astral character") << QByteArray("\xff\xfe\0\0", 4)
            + utf32LittleEndian(QString(20, QLatin1Char('z')) + astral + QStringLiteral("\r\n"));
    QTest::newRow("UTF-32LE cut short") << QByteArray("\xff\xfe\0\0", 4)
            + utf32LittleEndian(QString(20, QLatin1Char('z'))) + QByteArray("\xe9\0", 2);
    QTest::newRow("UTF-32BE") << QByteArray("\0\0\xfe\xff", 4) + QByteArray("\0\0\0a\0\0\0\r\0\0\0\n", 12).repeated(8);
}

// Every cut in two, and every even slicing by a few bytes.
void tst_PlainText::slicesDecodeAsTheWhole()
{
    QFETCH(QByteArray, bytes);

    // Both ends are included: a cut at 0 makes the first slice empty, and a cut at size() the last
    // one.
    for (int cut = 0; cut <= bytes.size(); ++cut) {
        const QString difference = differenceInSlices(bytes, { cut });
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    for (int size = 1; size <= 9; ++size) {
        QList<int> sizes;
        // Only full slices are listed; differenceInSlices() adds the rest. 74 bytes in slices of 9
        // give eight slices and a remainder of 2.
        for (int i = 0; i < bytes.size() / size; ++i) {
            sizes << size;
        }
        const QString difference = differenceInSlices(bytes, sizes);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void tst_PlainText::randomSlicesDecodeAsTheWhole_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QList<QByteArray>>("pieces");

    // Pieces that the files are made of, valid and invalid, line ends among them.
    const QList<QByteArray> utf8 = { "a", " ", "\r", "\n", "\r\n", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
        "\xe2\x80\xa8", "\xef\xbb\xbf", "\x80", "\xbf", "\xc3", "\xe2\x82", "\xf0\x9f\x98", "\xff", "\xed\xa0\x80" };
    // The single byte at the end of the list shifts all that follows by one, so later pieces are
    // paired up differently than they were written.
    const QList<QByteArray> wide16 = { QByteArray("a\0", 2), QByteArray("\r\0", 2), QByteArray("\n\0", 2),
        QByteArray("\x3d\xd8\x00\xde", 4), QByteArray("\x3d\xd8", 2), QByteArray("\x00\xde", 2),
        QByteArray("\xff\xfe", 2), QByteArray("\xac\x20", 2), QByteArray("\x0d", 1) };
    QList<QByteArray> wide16BigEndian;
    for (const QByteArray &piece : wide16) {
        QByteArray swapped;
        for (int i = 0; i < piece.size(); ++i) {
            // Swaps the bytes of each pair, 3d d8 00 de becoming d8 3d de 00, and leaves an
            // unpaired last byte where it is.
            swapped += piece.at(i % 2 == 0 && i + 1 < piece.size() ? i + 1 : (i % 2 == 1 ? i - 1 : i));
        }
        wide16BigEndian << swapped;
    }
    // After the valid characters come a surrogate, U+D800, the value 0x110000, just past the last
    // code point, and a single byte that breaks the four-byte alignment.
    const QList<QByteArray> wide32 = { QByteArray("a\0\0\0", 4), QByteArray("\r\0\0\0", 4), QByteArray("\n\0\0\0", 4),
        QByteArray("\x00\xf6\x01\0", 4), QByteArray("\x00\xd8\0\0", 4), QByteArray("\0\0\x11\0", 4),
        QByteArray("\xe9", 1) };

    QTest::newRow("UTF-8") << QByteArray() << utf8;
    QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xef\xbb\xbf") << utf8;
    QTest::newRow("UTF-16LE") << QByteArray("\xff\xfe") << wide16;
    QTest::newRow("UTF-16BE") << QByteArray("\xfe\xff") << wide16BigEndian;
    QTest::newRow("UTF-32LE") << QByteArray("\xff\xfe\0\0", 4) << wide32;
}

// Files of random pieces, read in random slices.
void tst_PlainText::randomSlicesDecodeAsTheWhole()
{
    QFETCH(QByteArray, start);
    QFETCH(QList<QByteArray>, pieces);

    QRandomGenerator random(20260101);
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes = start;
        const int count = random.bounded(160);
        for (int i = 0; i < count; ++i) {
            // The cast selects the int overload of bounded(), also where size() returns a wider
            // type.
            bytes += pieces.at(random.bounded(int(pieces.size())));
        }
        QList<int> sizes;
        for (int at = 0; at < bytes.size();) {
            // Even rounds cut slices of 1 to 6 bytes, which often split a character; odd rounds go
            // up to 90, so that one slice can hold many pieces.
            const int size = 1 + random.bounded(round % 2 == 0 ? 6 : 90);
            sizes << size;
            at += size;
        }
        const QString difference = differenceInSlices(bytes, sizes);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
// With Qt 5 a file without a byte-order mark is read in the locale's encoding, which may be one
// where a byte below 0x80 continues a character.
void tst_PlainText::localeEncodingInSlices()
{
    QTextCodec *codec = QTextCodec::codecForName("Shift_JIS");
    if (!codec) {
        QSKIP("no Shift_JIS codec");
    }
    QTextCodec *previous = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(codec);
    // The second bytes 0x5c and 0x41 are a backslash and "A" when read alone, so a cut before them
    // must not turn them into ASCII. The lone 0x81 is a lead byte that meets whatever piece comes
    // next.
    const QList<QByteArray> pieces = { "a", "\n", "\r\n", "\x82\xa0", "\x95\x5c", "\x83\x41", "\x81", "\xa0" };
    QRandomGenerator random(20260102);
    QString difference;
    // A difference ends the loop instead of failing at once: QVERIFY2 returns from the function,
    // which would leave the Shift_JIS codec set for the process.
    for (int round = 0; round < 300 && difference.isEmpty(); ++round) {
        QByteArray bytes;
        const int count = random.bounded(200);
        for (int i = 0; i < count; ++i) {
            bytes += pieces.at(random.bounded(int(pieces.size())));
        }
        QList<int> sizes;
        for (int at = 0; at < bytes.size();) {
            const int size = 1 + random.bounded(40);
            sizes << size;
            at += size;
        }
        difference = differenceInSlices(bytes, sizes);
    }
    QTextCodec::setCodecForLocale(previous);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}
#endif

// The main function made here creates no application object. The moc output is included below it
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(tst_PlainText)
#include "tst_plaintext.moc"
