#include <QDir>
#include <QFile>
#include <QImage>
#include <QResource>
#include <QTest>
#include <QtEndian>

// The six pictures compiled into the editor. Nothing here calls Q_INIT_RESOURCE: the
// collection must have registered itself during static initialization.
class tst_Icons : public QObject
{
    Q_OBJECT

private slots:
    void collectionHoldsExactlySixPictures();
    void storedAsTheyAre_data();
    void storedAsTheyAre();
    void pngHeader_data();
    void pngHeader();
    void transparency_data();
    void transparency();

private:
    void addNames();
};

static const char *const iconNames[] = { "new", "open", "save", "cut", "copy", "paste" };

void tst_Icons::addNames()
{
    QTest::addColumn<QString>("name");
    for (const char *name : iconNames) {
        QTest::newRow(name) << QString::fromLatin1(name) + QStringLiteral(".png");
    }
}

void tst_Icons::collectionHoldsExactlySixPictures()
{
    QCOMPARE(QDir(QStringLiteral(":/images")).entryList(QDir::AllEntries | QDir::Hidden, QDir::Name),
        QStringList({ QStringLiteral("copy.png"), QStringLiteral("cut.png"), QStringLiteral("new.png"),
            QStringLiteral("open.png"), QStringLiteral("paste.png"), QStringLiteral("save.png") }));
}

void tst_Icons::storedAsTheyAre_data()
{
    addNames();
}

// Uncompressed, byte for byte the committed file, in resource format version 1 (which keeps
// no modification time, unlike the later versions).
void tst_Icons::storedAsTheyAre()
{
    QFETCH(QString, name);
    const QResource resource(QStringLiteral(":/images/") + name);
    QVERIFY(resource.isValid());
    QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
    QVERIFY(!resource.lastModified().isValid());

    QFile source(QStringLiteral(IMAGES_DIR "/") + name);
    QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.errorString()));
    const QByteArray stored(reinterpret_cast<const char *>(resource.data()), int(resource.size()));
    QVERIFY(stored == source.readAll());
}

void tst_Icons::pngHeader_data()
{
    addNames();
}

void tst_Icons::pngHeader()
{
    QFETCH(QString, name);
    QFile file(QStringLiteral(":/images/") + name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    // Signature, then the IHDR chunk: length 13, width, height, bit depth, colour type,
    // compression, filter, interlace.
    QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(bytes.mid(12, 4), QByteArray("IHDR"));
    const auto *header = reinterpret_cast<const uchar *>(bytes.constData()) + 16;
    QCOMPARE(qFromBigEndian<quint32>(header), 32u);
    QCOMPARE(qFromBigEndian<quint32>(header + 4), 32u);
    QCOMPARE(int(header[8]), 8); // bits per channel
    QCOMPARE(int(header[9]), 6); // red, green, blue and alpha
    QCOMPARE(int(header[12]), 0); // not interlaced

    const QImage image(file.fileName());
    QCOMPARE(image.size(), QSize(32, 32));
    QVERIFY(image.hasAlphaChannel());
}

void tst_Icons::transparency_data()
{
    addNames();
}

// A transparent background, outlines with soft edges, and a solid picture in between.
void tst_Icons::transparency()
{
    QFETCH(QString, name);
    const QImage image = QImage(QStringLiteral(":/images/") + name).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());

    int transparent = 0;
    int partial = 0;
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            if (alpha == 0) {
                ++transparent;
            } else if (alpha == 255) {
                ++opaque;
            } else {
                ++partial;
            }
        }
    }
    QVERIFY2(transparent > 0, "no transparent background");
    QVERIFY2(partial > 0, "no soft edges");
    QVERIFY2(opaque > 0, "no solid picture");
}

QTEST_GUILESS_MAIN(tst_Icons)
#include "tst_icons.moc"
