#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QTest>
#include <QtEndian>

#include <algorithm>

#include "applicationicon.h"

// The six pictures compiled into the editor, each at 32 pixels and at 64 for a screen scaled by
// two, and, in a collection of its own, the application icon of its windows. Nothing here calls
// Q_INIT_RESOURCE: the collections must have registered themselves during static initialization.
class tst_Icons : public QObject
{
    Q_OBJECT

private slots:
    void collectionHoldsSixPicturesAtTwoSizes();
    void iconTakesTheSharpPicture();
    void storedAsTheyAre_data();
    void storedAsTheyAre();
    void pngHeader_data();
    void pngHeader();
    void transparency_data();
    void transparency();
    void applicationIconHoldsTheThemePictures();
    void applicationIconIsSharpWhenScaled_data();
    void applicationIconIsSharpWhenScaled();

private:
    void addNames();
};

static const char *const iconNames[] = { "new", "open", "save", "cut", "copy", "paste" };

void tst_Icons::addNames()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    for (const char *name : iconNames) {
        QTest::newRow(name) << QString::fromLatin1(name) + QStringLiteral(".png") << 32;
        QTest::newRow(qPrintable(QString::fromLatin1(name) + QStringLiteral("@2x")))
            << QString::fromLatin1(name) + QStringLiteral("@2x.png") << 64;
    }
}

void tst_Icons::collectionHoldsSixPicturesAtTwoSizes()
{
    QStringList expected;
    for (const char *name : { "copy", "cut", "new", "open", "paste", "save" }) {
        expected << QString::fromLatin1(name) + QStringLiteral(".png")
                 << QString::fromLatin1(name) + QStringLiteral("@2x.png");
    }
    QCOMPARE(QDir(QStringLiteral(":/images")).entryList(QDir::AllEntries | QDir::Hidden, QDir::Name), expected);
}

// An icon made from the path alone, as the actions make theirs, draws a screen scaled by two
// from the large picture rather than from the small one blown up.
void tst_Icons::iconTakesTheSharpPicture()
{
    const QIcon icon(QStringLiteral(":/images/save.png"));
    QImage sharp = QImage(QStringLiteral(":/images/save@2x.png")).convertToFormat(QImage::Format_ARGB32);
    sharp.setDevicePixelRatio(1);
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(sizes, QList<QSize>({ QSize(32, 32), QSize(64, 64) }));
    QImage drawn = icon.pixmap(QSize(64, 64)).toImage().convertToFormat(QImage::Format_ARGB32);
    drawn.setDevicePixelRatio(1);
    QCOMPARE(drawn, sharp);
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
    QFETCH(int, size);
    QFile file(QStringLiteral(":/images/") + name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    // Signature, then the IHDR chunk: length 13, width, height, bit depth, colour type,
    // compression, filter, interlace.
    QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(bytes.mid(12, 4), QByteArray("IHDR"));
    const auto *header = reinterpret_cast<const uchar *>(bytes.constData()) + 16;
    QCOMPARE(qFromBigEndian<quint32>(header), quint32(size));
    QCOMPARE(qFromBigEndian<quint32>(header + 4), quint32(size));
    QCOMPARE(int(header[8]), 8); // bits per channel
    QCOMPARE(int(header[9]), 6); // red, green, blue and alpha
    QCOMPARE(int(header[12]), 0); // not interlaced

    const QImage image(file.fileName());
    QCOMPARE(image.size(), QSize(size, size));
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

static const int applicationIconSizes[] = { 16, 22, 24, 32, 48, 64, 128 };

static QString themePicture(int size)
{
    return QStringLiteral(IMAGES_DIR "/appicon/%1x%1/org.kestrane.Application.png").arg(size);
}

// Seven sizes, each stored byte for byte as the picture that the package installs into the
// icon theme, uncompressed, and none of them among the toolbar pictures.
void tst_Icons::applicationIconHoldsTheThemePictures()
{
    QStringList names;
    QList<QSize> sizes;
    for (const int size : applicationIconSizes) {
        names << QString::number(size) + QStringLiteral(".png");
        sizes << QSize(size, size);
    }
    names.sort();
    QCOMPARE(QDir(QStringLiteral(":/appicon")).entryList(QDir::AllEntries | QDir::Hidden, QDir::Name), names);

    QList<QSize> available = applicationIcon().availableSizes();
    std::sort(available.begin(), available.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(available, sizes);

    for (const int size : applicationIconSizes) {
        const QResource resource(QStringLiteral(":/appicon/%1.png").arg(size));
        QVERIFY(resource.isValid());
        QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
        QFile source(themePicture(size));
        QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.errorString()));
        const QByteArray stored(reinterpret_cast<const char *>(resource.data()), int(resource.size()));
        QVERIFY2(stored == source.readAll(), qPrintable(source.fileName()));
    }
}

void tst_Icons::applicationIconIsSharpWhenScaled_data()
{
    QTest::addColumn<int>("size");
    for (const int size : { 16, 24, 32, 64 }) {
        QTest::newRow(qPrintable(QString::number(size))) << size;
    }
}

// On this screen, scaled by two, a window icon asked for at a size is drawn from the picture of
// twice that size, not from the small one blown up.
void tst_Icons::applicationIconIsSharpWhenScaled()
{
    QFETCH(int, size);
    QImage drawn = applicationIcon().pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
    drawn.setDevicePixelRatio(1);
    QImage sharp = QImage(themePicture(2 * size)).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(drawn, sharp);
}

int main(int argc, char *argv[])
{
    // A screen scaled by two, on which the icons must find their large pictures.
    qputenv("QT_SCALE_FACTOR", "2");
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QGuiApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#endif
    QGuiApplication app(argc, argv);
    tst_Icons test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_icons.moc"
