// Paints the editor's toolbar icons and its application icon.
//
// Every picture is drawn on a grid of 32 x 32 units that is scaled to the output size, so the
// 32 pixel toolbar icons, their 64 pixel forms for screens scaled by two (NAME@2x.png, which
// QIcon picks up beside NAME.png) and the application icon at every size of the hicolor theme
// come from the same shapes. At 32 pixels one unit is one pixel: straight outlines sit on half
// units so that they stay sharp there, and on whole pixels at 64.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QStringList>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace
{

constexpr qreal gridSize = 32.0;

struct Canvas
{
    QPainter &painter;
    qreal outline; // width of the dark outlines, in grid units
    qreal pixel; // one output pixel, in grid units
};

QColor colour(QRgb value, int alpha = 255)
{
    QColor result(value);
    result.setAlpha(alpha);
    return result;
}

QPen outlinePen(const Canvas &canvas, const QColor &edge)
{
    return QPen(edge, canvas.outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The faint outer fringe of an outline, laid under the shape before it is filled: the outline
// fades out over a partly transparent edge instead of stopping hard at a pixel boundary.
void addOutlineFringe(Canvas &canvas, const QPainterPath &shape, const QColor &edge)
{
    QColor faint = edge;
    faint.setAlpha(edge.alpha() * 2 / 5);
    canvas.painter.strokePath(
        shape, QPen(faint, canvas.outline + 1.2 * canvas.pixel, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void fillAndOutline(Canvas &canvas, const QPainterPath &shape, const QBrush &fill, const QColor &edge)
{
    addOutlineFringe(canvas, shape, edge);
    canvas.painter.fillPath(shape, fill);
    canvas.painter.strokePath(shape, outlinePen(canvas, edge));
}

// The glassy sheen of the style: a white wash that fades out towards the middle of the shape.
void addSheen(Canvas &canvas, const QPainterPath &shape, qreal strength)
{
    const QRectF bounds = shape.boundingRect();
    QLinearGradient sheen(
        bounds.topLeft(), QPointF(bounds.left() + bounds.width() * 0.25, bounds.top() + bounds.height() * 0.6));
    sheen.setColorAt(0.0, QColor(255, 255, 255, qRound(200 * strength)));
    sheen.setColorAt(0.55, QColor(255, 255, 255, qRound(60 * strength)));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
    canvas.painter.fillPath(shape, sheen);
}

// A thin light line just inside an outline, which makes flat shapes read as slightly raised.
void addInnerLight(Canvas &canvas, const QPainterPath &path, int alpha)
{
    QPen light(QColor(255, 255, 255, alpha), canvas.outline * 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    canvas.painter.strokePath(path, light);
}

QPainterPath polylinePath(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    return path;
}

QPainterPath polygonPath(std::initializer_list<QPointF> points)
{
    QPainterPath path = polylinePath(points);
    path.closeSubpath();
    return path;
}

// A sheet of paper whose top-right corner is turned down towards the viewer.
struct SheetColours
{
    QColor top;
    QColor bottom;
    QColor edge;
};

void drawSheet(Canvas &canvas, const QRectF &rect, qreal fold, const SheetColours &colours)
{
    QPainter &painter = canvas.painter;
    const QPointF foldTop(rect.right() - fold, rect.top());
    const QPointF foldCorner(rect.right() - fold, rect.top() + fold);
    const QPointF foldSide(rect.right(), rect.top() + fold);

    const QPainterPath body = polygonPath({ rect.topLeft(), foldTop, foldSide, rect.bottomRight(), rect.bottomLeft() });
    QLinearGradient paper(rect.topLeft(), QPointF(rect.left() + rect.width() * 0.35, rect.bottom()));
    paper.setColorAt(0.0, colours.top);
    paper.setColorAt(0.4, colours.top);
    paper.setColorAt(1.0, colours.bottom);
    addOutlineFringe(canvas, body, colours.edge);
    painter.fillPath(body, paper);

    const qreal inset = canvas.outline;
    addInnerLight(canvas,
        polygonPath({ rect.topLeft() + QPointF(inset, inset), foldTop + QPointF(inset * 0.4, inset),
            foldSide + QPointF(-inset, inset * 0.4), rect.bottomRight() + QPointF(-inset, -inset),
            rect.bottomLeft() + QPointF(inset, -inset) }),
        150);

    // The turned-down flap casts a soft shadow on the sheet below and to the left of it.
    const QPainterPath flap = polygonPath({ foldTop, foldCorner, foldSide });
    painter.fillPath(flap.translated(-0.8, 1.0).intersected(body), colour(0x1a3050, 55));
    painter.fillPath(flap.translated(-0.4, 0.5).intersected(body), colour(0x1a3050, 35));
    painter.strokePath(body, outlinePen(canvas, colours.edge));

    QLinearGradient back(foldCorner, QPointF(rect.right() - fold * 0.5, rect.top() + fold * 0.5));
    back.setColorAt(0.0, QColor(255, 255, 255));
    back.setColorAt(1.0, colours.bottom.darker(112));
    fillAndOutline(canvas, flap, back, colours.edge);
}

const SheetColours whitePaper { colour(0xffffff), colour(0xc9dcf2), colour(0x35465e) };

void paintNew(Canvas &canvas)
{
    drawSheet(canvas, QRectF(QPointF(6.5, 2.5), QPointF(25.5, 29.5)), 7, whitePaper);
}

void paintOpen(Canvas &canvas)
{
    QPainter &painter = canvas.painter;
    const QColor edge = colour(0x263a5a);

    // Back panel with its tab, standing up from the spine on the left.
    const QPainterPath back = polygonPath({ { 2.5, 27.5 }, { 2.5, 5.5 }, { 3.5, 4.5 }, { 10.5, 4.5 }, { 12.5, 7.5 },
        { 24.5, 7.5 }, { 25.5, 8.5 }, { 25.5, 27.5 } });
    QLinearGradient backFill(QPointF(0, 4), QPointF(0, 27));
    backFill.setColorAt(0.0, colour(0x9fb8da));
    backFill.setColorAt(1.0, colour(0x5f7fae));
    fillAndOutline(canvas, back, backFill, edge);
    addInnerLight(canvas, polylinePath({ { 3.5, 14 }, { 3.5, 6 }, { 10, 5.5 } }), 90);

    // The sheet inside; only its top shows above the front flap.
    const QPainterPath paper = polygonPath({ { 5.5, 8.5 }, { 21.5, 8.5 }, { 21.5, 26 }, { 5.5, 26 } });
    QLinearGradient paperFill(QPointF(0, 8.5), QPointF(0, 15));
    paperFill.setColorAt(0.0, colour(0xffffff));
    paperFill.setColorAt(1.0, colour(0xe3ebf5));
    fillAndOutline(canvas, paper, paperFill, colour(0x4a5a70));
    painter.setPen(QPen(colour(0xa8bbd4), canvas.outline, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(8, 11.5), QPointF(19, 11.5));

    // The front flap, swung open so that its upper edge has moved up and to the right.
    const QPainterPath front = polygonPath({ { 2.5, 27.5 }, { 25.5, 27.5 }, { 29.5, 14.5 }, { 8.5, 14.5 } });
    QLinearGradient frontFill(QPointF(0, 14.5), QPointF(0, 27.5));
    frontFill.setColorAt(0.0, colour(0xd7e3f2));
    frontFill.setColorAt(0.5, colour(0xb0c4de));
    frontFill.setColorAt(1.0, colour(0x8aa4c8));
    fillAndOutline(canvas, front, frontFill, edge);
    addInnerLight(canvas, polylinePath({ { 4.1, 26.5 }, { 9.2, 15.5 }, { 28.0, 15.5 } }), 150);
    addSheen(canvas, front, 0.5);
}

void paintSave(Canvas &canvas)
{
    QPainter &painter = canvas.painter;
    const QColor edge = colour(0x0e2650);

    QPainterPath body;
    body.moveTo(4, 2.5);
    body.lineTo(28, 2.5);
    body.quadTo(29.5, 2.5, 29.5, 4);
    body.lineTo(29.5, 26);
    body.lineTo(26, 29.5);
    body.lineTo(4, 29.5);
    body.quadTo(2.5, 29.5, 2.5, 28);
    body.lineTo(2.5, 4);
    body.quadTo(2.5, 2.5, 4, 2.5);
    body.closeSubpath();
    QLinearGradient bodyFill(QPointF(2, 2), QPointF(12, 30));
    bodyFill.setColorAt(0.0, colour(0x6a9de8));
    bodyFill.setColorAt(0.5, colour(0x3a70c8));
    bodyFill.setColorAt(1.0, colour(0x1f4c9c));
    addOutlineFringe(canvas, body, edge);
    painter.fillPath(body, bodyFill);
    addInnerLight(canvas,
        polygonPath({ { 3.5, 28 }, { 3.5, 3.5 }, { 28.5, 3.5 }, { 28.5, 25.6 }, { 25.6, 28.5 }, { 3.5, 28.5 } }), 70);
    painter.strokePath(body, outlinePen(canvas, edge));

    // Write-protect notch.
    painter.fillPath(polygonPath({ { 25.5, 4.5 }, { 27.5, 4.5 }, { 27.5, 7.5 }, { 25.5, 7.5 } }), colour(0x0a1730));

    // Label with its ruled lines.
    QPainterPath label;
    label.addRoundedRect(QRectF(QPointF(6.5, 3.5), QPointF(23.5, 16.5)), 1, 1);
    QLinearGradient labelFill(QPointF(0, 3.5), QPointF(0, 16.5));
    labelFill.setColorAt(0.0, colour(0xffffff));
    labelFill.setColorAt(1.0, colour(0xdde6f2));
    fillAndOutline(canvas, label, labelFill, colour(0x1b3566));
    painter.setPen(QPen(colour(0x9db3d3), canvas.outline, Qt::SolidLine, Qt::FlatCap));
    for (qreal y : { 7.5, 10.5, 13.5 })
        painter.drawLine(QPointF(8.5, y), QPointF(21.5, y));

    // Metal shutter with the slot that bares the disk.
    const QPainterPath shutter = polygonPath({ { 8.5, 29.5 }, { 8.5, 19.5 }, { 23.5, 19.5 }, { 23.5, 29.5 } });
    QLinearGradient metal(QPointF(8.5, 0), QPointF(23.5, 0));
    metal.setColorAt(0.0, colour(0xc4cbd3));
    metal.setColorAt(0.3, colour(0xf4f6f8));
    metal.setColorAt(0.65, colour(0xd2d8de));
    metal.setColorAt(1.0, colour(0x98a2ad));
    fillAndOutline(canvas, shutter, metal, colour(0x2c3644));
    QPainterPath slot;
    slot.addRoundedRect(QRectF(QPointF(17.5, 21.5), QPointF(20.5, 27.5)), 0.6, 0.6);
    painter.fillPath(slot, colour(0x1a222d));

    addSheen(canvas, body, 0.35);
}

// One half of the scissors: a ring handle, a shank to the pivot and a blade beyond it. The
// cutting edge lies on the side that faces the other blade.
void drawScissorHalf(
    Canvas &canvas, const QPointF &ringCentre, const QPointF &pivot, const QPointF &tip, qreal inwards, bool behind)
{
    QPainter &painter = canvas.painter;
    const QPointF along = tip - pivot;
    const qreal length = std::hypot(along.x(), along.y());
    const QPointF unit = along / length;
    const QPointF normal = QPointF(-unit.y(), unit.x()) * inwards;

    QPainterPath blade;
    const QPointF heel = pivot - unit * 2.2;
    blade.moveTo(heel + normal * 2.0);
    blade.lineTo(tip);
    blade.cubicTo(pivot + unit * (length * 0.75) - normal * 3.4, pivot + unit * (length * 0.3) - normal * 4.4,
        heel - normal * 2.8);
    blade.closeSubpath();

    QPainterPathStroker shankShape;
    shankShape.setWidth(3.2);
    shankShape.setCapStyle(Qt::RoundCap);
    QPainterPath shankLine;
    shankLine.moveTo(ringCentre);
    shankLine.lineTo(pivot);
    const QPainterPath shank = shankShape.createStroke(shankLine);

    const qreal outer = 4.8;
    const qreal inner = 2.2;
    QPainterPath hole;
    hole.addEllipse(ringCentre, inner, inner);
    const QPainterPath steel = blade.united(shank).subtracted(hole).simplified();
    QLinearGradient metal(pivot - normal * 2, pivot + normal * 1.5);
    // The blade underneath is a shade darker, which keeps the crossing readable at small sizes.
    metal.setColorAt(0.0, colour(behind ? 0x7f8893 : 0x9aa3ad));
    metal.setColorAt(0.5, colour(behind ? 0xd5dae0 : 0xf4f6f8));
    metal.setColorAt(1.0, colour(behind ? 0xa3abb4 : 0xc6ccd3));
    fillAndOutline(canvas, steel, metal, colour(0x434b55));
    // Polished bevel along the cutting edge.
    painter.setPen(QPen(QColor(255, 255, 255, 150), canvas.outline * 0.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(heel + normal * 0.5 + unit * 4, tip - unit * 4 - normal * 0.1);

    QPainterPath ring;
    ring.addEllipse(ringCentre, outer, outer);
    ring.addEllipse(ringCentre, inner, inner);
    QRadialGradient plastic(ringCentre + QPointF(-1.8, -2), outer * 1.6);
    plastic.setColorAt(0.0, colour(0x9af0e6));
    plastic.setColorAt(0.4, colour(0x33bfb1));
    plastic.setColorAt(1.0, colour(0x14786d));
    fillAndOutline(canvas, ring, plastic, colour(0x0a3833));

    QPainterPath shine;
    shine.arcMoveTo(QRectF(ringCentre - QPointF(3.4, 3.4), QSizeF(6.8, 6.8)), 100);
    shine.arcTo(QRectF(ringCentre - QPointF(3.4, 3.4), QSizeF(6.8, 6.8)), 100, 70);
    painter.strokePath(shine, QPen(QColor(255, 255, 255, 190), canvas.outline * 0.9, Qt::SolidLine, Qt::RoundCap));
}

void paintCut(Canvas &canvas)
{
    const QPointF pivot(15.5, 16);
    // The lower handle's blade runs underneath to the upper tip; the upper handle's on top.
    drawScissorHalf(canvas, QPointF(6.8, 23.8), pivot, QPointF(29.5, 5), 1, true);
    drawScissorHalf(canvas, QPointF(6.8, 8.2), pivot, QPointF(29.5, 27), -1, false);

    QRadialGradient screw(pivot - QPointF(0.6, 0.6), 2.4);
    screw.setColorAt(0.0, colour(0xffffff));
    screw.setColorAt(0.6, colour(0xb9c1c9));
    screw.setColorAt(1.0, colour(0x6d7782));
    QPainterPath head;
    head.addEllipse(pivot, 1.8, 1.8);
    canvas.painter.fillPath(head, screw);
    canvas.painter.strokePath(head, QPen(colour(0x2c333b), canvas.outline * 0.7));
}

void paintCopy(Canvas &canvas)
{
    const SheetColours paleBlue { colour(0xe4eefb), colour(0x9dbde6), colour(0x2e4566) };
    drawSheet(canvas, QRectF(QPointF(11.5, 2.5), QPointF(27.5, 22.5)), 5, paleBlue);
    drawSheet(canvas, QRectF(QPointF(4.5, 9.5), QPointF(20.5, 29.5)), 5, whitePaper);
}

// A thick curved arrow, filled and outlined as one shape.
QPainterPath curvedArrow(const QPainterPath &spine, qreal thickness, qreal headWidth, qreal headLength)
{
    QPainterPathStroker stroker;
    stroker.setWidth(thickness);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath arrow = stroker.createStroke(spine);

    const QPointF end = spine.pointAtPercent(1.0);
    const qreal angle = qDegreesToRadians(spine.angleAtPercent(1.0));
    // angleAtPercent() counts counter-clockwise with y pointing up.
    const QPointF direction(std::cos(angle), -std::sin(angle));
    const QPointF normal(-direction.y(), direction.x());
    const QPointF base = end - direction * (headLength * 0.35);
    arrow = arrow.united(polygonPath(
        { base + normal * (headWidth / 2), base + direction * headLength, base - normal * (headWidth / 2) }));
    return arrow.simplified();
}

void paintPaste(Canvas &canvas)
{
    QPainter &painter = canvas.painter;

    QPainterPath board;
    board.addRoundedRect(QRectF(QPointF(3.5, 4.5), QPointF(22.5, 29.5)), 2, 2);
    QLinearGradient wood(QPointF(3, 4), QPointF(14, 30));
    wood.setColorAt(0.0, colour(0xc99561));
    wood.setColorAt(0.5, colour(0xa06a38));
    wood.setColorAt(1.0, colour(0x7a4c22));
    const QColor boardEdge = colour(0x3d2410);
    addOutlineFringe(canvas, board, boardEdge);
    painter.fillPath(board, wood);
    QPainterPath rim;
    rim.addRoundedRect(QRectF(QPointF(4.5, 5.5), QPointF(21.5, 28.5)), 1.2, 1.2);
    addInnerLight(canvas, rim, 80);
    painter.strokePath(board, outlinePen(canvas, boardEdge));
    addSheen(canvas, board, 0.3);

    // The clip: a tab with a hole above a wider jaw that grips the board's top edge.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(7.5, 4.5), QPointF(18.5, 8.5)), 1, 1);
    QPainterPath tab;
    tab.addRoundedRect(QRectF(QPointF(10, 1.5), QPointF(16, 6)), 2, 2);
    QPainterPath hole;
    hole.addEllipse(QPointF(13, 3.4), 1.1, 0.8);
    clip = clip.united(tab).subtracted(hole).simplified();
    QLinearGradient metal(QPointF(0, 1.5), QPointF(0, 8.5));
    metal.setColorAt(0.0, colour(0xf1f3f5));
    metal.setColorAt(0.55, colour(0xb5bdc6));
    metal.setColorAt(1.0, colour(0x7c8692));
    fillAndOutline(canvas, clip, metal, colour(0x2a313a));

    drawSheet(canvas, QRectF(QPointF(13.5, 11.5), QPointF(28.5, 29.5)), 5, whitePaper);

    QPainterPath spine;
    spine.moveTo(7.5, 25);
    spine.cubicTo(6, 11.5, 17.5, 7.5, 19, 17);
    const QPainterPath arrow = curvedArrow(spine, 2.8, 8, 6);
    QLinearGradient blue(QPointF(0, 9), QPointF(0, 27));
    blue.setColorAt(0.0, colour(0x8cc0ff));
    blue.setColorAt(0.45, colour(0x3b7fe0));
    blue.setColorAt(1.0, colour(0x1c4fa6));
    fillAndOutline(canvas, arrow, blue, colour(0x0c2a5e));
}

// The application icon: a page of text with a pencil lying across it.
void paintApplication(Canvas &canvas)
{
    QPainter &painter = canvas.painter;
    const QRectF page(QPointF(4.5, 2.5), QPointF(23.5, 29.5));
    drawSheet(canvas, page, 6.5, whitePaper);

    painter.setPen(QPen(colour(0x7d93b3), 0.9, Qt::SolidLine, Qt::RoundCap));
    const qreal lineEnds[] = { 14.5, 20, 19, 20, 16.5, 20, 12 };
    qreal y = 8.5;
    for (qreal end : lineEnds) {
        painter.drawLine(QPointF(7.5, y), QPointF(end, y));
        y += 2.8;
    }

    // The pencil is modelled lying along the x axis, point at the origin, then turned into place.
    painter.save();
    painter.translate(13.5, 27.0);
    painter.rotate(-52);
    const qreal half = 2.3;
    const QPainterPath whole = polygonPath({ { 0, 0 }, { 6, -half }, { 24, -half }, { 24, half }, { 6, half } });

    // Shadow on the page.
    painter.fillPath(whole.translated(0.9, 1.4), colour(0x1a3050, 50));

    const QPainterPath wood = polygonPath({ { 0, 0 }, { 6, -half }, { 6, half } });
    QLinearGradient woodFill(QPointF(0, -half), QPointF(0, half));
    woodFill.setColorAt(0.0, colour(0xf7dcb4));
    woodFill.setColorAt(1.0, colour(0xc99a68));
    fillAndOutline(canvas, wood, woodFill, colour(0x4a3018));
    const QPainterPath lead = polygonPath({ { 0, 0 }, { 2.2, -0.85 }, { 2.2, 0.85 } });
    painter.fillPath(lead, colour(0x2b2b30));

    const QPainterPath shaft = polygonPath({ { 6, -half }, { 19.5, -half }, { 19.5, half }, { 6, half } });
    QLinearGradient paint(QPointF(0, -half), QPointF(0, half));
    paint.setColorAt(0.0, colour(0xffe27a));
    paint.setColorAt(0.33, colour(0xffc21a));
    paint.setColorAt(0.34, colour(0xf0a800));
    paint.setColorAt(0.66, colour(0xe09400));
    paint.setColorAt(0.67, colour(0xc27400));
    paint.setColorAt(1.0, colour(0xa35c00));
    fillAndOutline(canvas, shaft, paint, colour(0x5a3300));

    const QPainterPath ferrule = polygonPath({ { 19.5, -half }, { 22, -half }, { 22, half }, { 19.5, half } });
    QLinearGradient metal(QPointF(0, -half), QPointF(0, half));
    metal.setColorAt(0.0, colour(0xf4f6f8));
    metal.setColorAt(0.5, colour(0xb3bcc6));
    metal.setColorAt(1.0, colour(0x7b8591));
    fillAndOutline(canvas, ferrule, metal, colour(0x2e3640));

    QPainterPath eraser;
    eraser.moveTo(22, -half);
    eraser.lineTo(24, -half);
    eraser.quadTo(25.3, -half, 25.3, 0);
    eraser.quadTo(25.3, half, 24, half);
    eraser.lineTo(22, half);
    eraser.closeSubpath();
    QLinearGradient rubber(QPointF(0, -half), QPointF(0, half));
    rubber.setColorAt(0.0, colour(0xffb3c0));
    rubber.setColorAt(1.0, colour(0xd65f78));
    fillAndOutline(canvas, eraser, rubber, colour(0x5e2230));
    painter.restore();
}

using PaintFunction = void (*)(Canvas &);

// The background stays fully transparent: only the pictures' own edges are partly covered.
QImage render(PaintFunction paint, int size, qreal outlinePixels)
{
    const qreal scale = size / gridSize;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        Canvas canvas { painter, outlinePixels / scale, 1 / scale };
        paint(canvas);
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool write(const QImage &image, const QString &path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "iconpainter: cannot write %s\n", qPrintable(QDir::toNativeSeparators(path)));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Painting into images needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: iconpainter <output-dir>\n");
        return 2;
    }
    const QDir output(arguments.at(1));

    struct Icon
    {
        const char *name;
        PaintFunction paint;
    };
    const Icon icons[] = { { "new", paintNew }, { "open", paintOpen }, { "save", paintSave }, { "cut", paintCut },
        { "copy", paintCopy }, { "paste", paintPaste } };

    if (!output.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "iconpainter: cannot create %s\n", qPrintable(output.path()));
        return 1;
    }
    bool ok = true;
    for (const Icon &icon : icons) {
        const QString name = QLatin1String(icon.name);
        ok = write(render(icon.paint, 32, 1.0), output.filePath(name + QLatin1String(".png"))) && ok;
        // The same picture at twice the size, outlines included.
        ok = write(render(icon.paint, 64, 2.0), output.filePath(name + QLatin1String("@2x.png"))) && ok;
    }

    // Every size that the hicolor theme lists, up to 512.
    for (int size : { 16, 22, 24, 32, 36, 48, 64, 72, 96, 128, 192, 256, 512 }) {
        const QString folder = QStringLiteral("appicon/%1x%1").arg(size);
        if (!output.mkpath(folder)) {
            std::fprintf(stderr, "iconpainter: cannot create %s\n", qPrintable(output.filePath(folder)));
            return 1;
        }
        // Outlines grow more slowly than the picture so that the large sizes do not look heavy.
        const qreal outline = std::max(1.0, size / gridSize * 0.6);
        ok = write(render(paintApplication, size, outline),
                 output.filePath(folder + QStringLiteral("/org.kestrane.Application.png")))
            && ok;
    }
    return ok ? 0 : 1;
}
