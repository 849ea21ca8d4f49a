// Draws the program's pictures: toolbar, tab, panel, dialog pictures and the
// logo, in the blue (#006DB7) and green (#32B16C) themes and their grey forms.
// Every glyph is drawn in a 24 x 24 design box and scaled, at four times the
// final size, then reduced smoothly so thin strokes stay crisp.

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

// Turns small paint functions into PNG files under the folder named on the command line. A glyph
// takes a painter and one colour and paints in its design box; drawGlyph maps that box onto a
// square of the picture, and save owns the enlarged image, the reduction and the file. The
// functions called from main pair file names with glyphs and colours, or paint whole cards
// directly in pixel coordinates. Two globals, the output folder and the font family, are shared by
// everything that writes or sets text, so main fills them before it draws the first picture.
const QColor kBlue("#006DB7");
const QColor kGreen("#32B16C");
const QColor kGrey("#B4B4B4");     // disabled
const QColor kDark("#555555");     // untinted panel pictures, idle tabs
// Enlargement used by save in both directions: a 30 x 30 picture is painted on 120 x 120 pixels
// and then averaged down.
const int kSuper = 4;

// Fallback family; main replaces it once the font file has loaded, and text() reads it at each
// call.
QString gFontFamily = QStringLiteral("Sans");
// Root of all output paths, without a trailing slash, since save adds the separator. It must be
// set before the first save.
QString gOut;

using Glyph = std::function<void(QPainter&, const QColor&)>;

// The round caps add half the pen width beyond each end point, so a line drawn to y = 20 with
// width 2 reaches y = 21. Keep that in mind when placing strokes near the edge of the box.
QPen strokePen(const QColor& c, qreal width = 2.0)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Paints a filled triangle with its point at tip. The angle is in painter coordinates, where y
// grows downwards: 0 points right, 90 down, -45 up and right. The base lies size behind the tip
// and is 1.2 times size wide. With tip (12, 16.5), angle 90 and size 5 the corners are (12, 16.5),
// (9, 11.5) and (15, 11.5). It leaves the painter without a pen and with the brush filled, so a
// caller that strokes afterwards has to set both again.
void arrowHead(QPainter& p, QPointF tip, qreal angleDeg, qreal size, const QColor& c)
{
    const qreal a = qDegreesToRadians(angleDeg);
    const QPointF back(-qCos(a) * size, -qSin(a) * size);
    const QPointF side(-qSin(a) * size * 0.6, qCos(a) * size * 0.6);
    const QPolygonF head = QVector<QPointF> { tip, tip + back + side, tip + back - side };
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(head);
}

// An arc from startDeg sweeping sweepDeg (Qt angles: counter-clockwise
// positive, 0 at 3 o'clock) with an arrow head at its end.
void arcArrow(QPainter& p, QRectF box, qreal startDeg, qreal sweepDeg, const QColor& c, qreal width = 2.0)
{
    const qreal headLength = 5.0;
    // Only the width is used for the radius, so box has to be square or the head will not sit on
    // the arc.
    const qreal radius = box.width() / 2;
    // Stop the stroke short of the tip so the head covers its end.
    const qreal shortenDeg = qRadiansToDegrees(headLength * 0.7 / radius) * (sweepDeg > 0 ? 1 : -1);
    QPainterPath path;
    path.arcMoveTo(box, startDeg);
    // In a 16 unit box the radius is 8 and the shortening is 5 * 0.7 / 8 = 0.4375 radians, about
    // 25 degrees. A sweep of 290 is thus stroked for about 265. The shortening carries the sign of
    // the sweep, so clockwise arcs lose length at their end too.
    path.arcTo(box, startDeg, sweepDeg - shortenDeg);
    p.setPen(strokePen(c, width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    auto pointAt = [&](qreal deg) {
        const qreal a = qDegreesToRadians(deg);
        // The sine is negated because arc angles run counter-clockwise while y grows downwards.
        return box.center() + QPointF(qCos(a) * radius, -qSin(a) * radius);
    };
    const qreal endDeg = startDeg + sweepDeg;
    const QPointF tip = pointAt(endDeg);
    // A point one degree earlier on the circle gives the direction of travel at the tip. Since
    // both points are already in painter coordinates, qAtan2 yields the clockwise angle that
    // arrowHead expects, with no further sign change.
    const QPointF before = pointAt(endDeg - (sweepDeg > 0 ? 1 : -1));
    const QPointF dir = tip - before;
    arrowHead(p, tip, qRadiansToDegrees(qAtan2(dir.y(), dir.x())), headLength, c);
}

// Sets s in the shared family. pixelSize is in the painter's current units, so inside a glyph it
// grows with the glyph, and it is rounded to whole units: 9.5 becomes 10.
void text(QPainter& p, const QRectF& box, const QString& s, qreal pixelSize, const QColor& c,
          bool bold = true, int flags = Qt::AlignCenter)
{
    QFont font(gFontFamily);
    // QFont accepts only pixel sizes above zero, hence the lower limit of 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setBold(bold);
    p.setFont(font);
    p.setPen(c);
    p.drawText(box, flags, s);
}

// ---- toolbar glyphs ------------------------------------------------------

void gImport(QPainter& p, const QColor& c)
{
    p.setPen(strokePen(c));
    p.drawPolyline(QPolygonF(QVector<QPointF> { { 4, 14 }, { 4, 20 }, { 20, 20 }, { 20, 14 } }));
    p.drawLine(QPointF(12, 3), QPointF(12, 13));
    // The head's base is at y = 11.5, above the end of the shaft at y = 13, so the round cap
    // disappears under the triangle.
    arrowHead(p, QPointF(12, 16.5), 90, 5, c);
}

void gSave(QPainter& p, const QColor& c)
{
    p.setPen(strokePen(c));
    p.setBrush(Qt::NoBrush);
    QPainterPath disk;
    disk.moveTo(4, 4);
    disk.lineTo(17, 4);
    disk.lineTo(20, 7);
    disk.lineTo(20, 20);
    disk.lineTo(4, 20);
    disk.closeSubpath();
    p.drawPath(disk);
    p.drawRect(QRectF(8, 4, 7, 5));
    p.drawRect(QRectF(7, 13, 10, 7));
}

void gUndo(QPainter& p, const QColor& c)
{
    p.setPen(strokePen(c));
    // Qt fills an open path as if it were closed, so without this the bend would become a solid
    // shape.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(7, 9);
    path.lineTo(14, 9);
    path.cubicTo(22, 9, 22, 20, 14, 20);
    path.lineTo(9, 20);
    p.drawPath(path);
    arrowHead(p, QPointF(3.5, 9), 180, 5, c);
}

void gRedo(QPainter& p, const QColor& c)
{
    // Mirrors gUndo about the middle of the box: x becomes 24 - x, which moves the arrow tip from
    // 3.5 to 20.5. A change to gUndo therefore changes both pictures. The save and restore keep
    // the mirroring from reaching later drawing.
    p.save();
    p.translate(24, 0);
    p.scale(-1, 1);
    gUndo(p, c);
    p.restore();
}

void gReset(QPainter& p, const QColor& c)
{
    // The sweep ends at 390 degrees, the same as 30, so the tip sits at the upper right and points
    // up and to the left.
    arcArrow(p, QRectF(4, 4, 16, 16), 100, 290, c);
}

void gAdapt(QPainter& p, const QColor& c)
{
    p.setPen(strokePen(c));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(7, 7, 10, 10));
    // Each corner is stored with the outward direction in painter angles: 225 is up and left
    // because y grows downwards.
    const QList<QPair<QPointF, qreal>> corners { { { 3, 3 }, 225 }, { { 21, 3 }, 315 },
                                                { { 21, 21 }, 45 }, { { 3, 21 }, 135 } };
    for (const auto& corner : corners) {
        const qreal a = qDegreesToRadians(corner.second);
        // Set inside the loop because arrowHead removes the pen at the end of each pass.
        p.setPen(strokePen(c, 1.6));
        // The shaft runs 3.5 units inwards from the corner and the head reaches 0.5 beyond it. For
        // (3, 3) the shaft ends near (5.5, 5.5), just clear of the square that starts at 7.
        p.drawLine(corner.first, corner.first - QPointF(qCos(a), qSin(a)) * 3.5);
        arrowHead(p, corner.first + QPointF(qCos(a), qSin(a)) * 0.5, corner.second, 3.2, c);
    }
}

void gOrigin(QPainter& p, const QColor& c)
{
    p.setPen(strokePen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2.5, 4, 19, 16), 2, 2);
    text(p, QRectF(2.5, 4, 19, 16), QStringLiteral("1:1"), 9.5, c);
}

void gPeak(QPainter& p, const QColor& c)
{
    p.setPen(strokePen(c, 1.6));
    p.drawLine(QPointF(3, 21), QPointF(21, 21));
    QPainterPath path;
    path.moveTo(3, 20);
    path.cubicTo(6, 20, 6, 6, 8.5, 6);
    path.cubicTo(11, 6, 10, 18, 13, 18);
    path.cubicTo(15.5, 18, 15, 11, 17, 11);
    path.cubicTo(19, 11, 19, 20, 21, 20);
    p.setPen(strokePen(c));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void gCurve(QPainter& p, const QColor& c)
{
    p.setPen(strokePen(c, 1.6));
    p.drawPolyline(QPolygonF(QVector<QPointF> { { 3, 3 }, { 3, 21 }, { 21, 21 } }));
    QPainterPath path;
    path.moveTo(5, 6);
    path.cubicTo(10, 9, 14, 14, 20, 18);
    p.setPen(strokePen(c));
    // Painted with the brush the painter came in with, which has to be none or the open curve
    // would be filled. A fresh painter has none, and drawGlyph restores the state after each
    // glyph.
    p.drawPath(path);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    for (const QPointF& pt : { QPointF(7, 7.6), QPointF(12, 11.8), QPointF(17, 16.2) })
        p.drawEllipse(pt, 1.7, 1.7);
}

void gForm(QPainter& p, const QColor& c)
{
    p.setPen(strokePen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 4, 18, 16), 1.5, 1.5);
    p.drawLine(QPointF(3, 9), QPointF(21, 9));
    p.drawLine(QPointF(3, 14.5), QPointF(21, 14.5));
    p.drawLine(QPointF(9, 4), QPointF(9, 20));
    p.drawLine(QPointF(15, 4), QPointF(15, 20));
}

void gSetting(QPainter& p, const QColor& c)
{
    QPainterPath gear;
    const QPointF centre(12, 12);
    const int teeth = 8;
    // Walks the outline in 16 steps of 22.5 degrees, even steps at the tooth radius and odd ones
    // in the gaps. Step 0 spans -11.25 to 11.25 degrees. Each step starts at the angle where the
    // last one ended but on the other radius, so the joining line forms the side of a tooth.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a0 = (i - 0.5) * M_PI / teeth, a1 = (i + 0.5) * M_PI / teeth;
        const qreal r = (i % 2 == 0) ? 9.5 : 7.2;
        const QPointF p0 = centre + QPointF(qCos(a0), qSin(a0)) * r;
        const QPointF p1 = centre + QPointF(qCos(a1), qSin(a1)) * r;
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    gear.addEllipse(centre, 3.2, 3.2);
    // With odd-even filling the inner circle is cut out and stays transparent, whatever direction
    // the two outlines run in.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(gear);
}

void gBack(QPainter& p, const QColor& c)
{
    p.setPen(strokePen(c));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(20, 19);
    path.lineTo(20, 13);
    path.cubicTo(20, 10, 18, 9, 15, 9);
    path.lineTo(8, 9);
    p.drawPath(path);
    arrowHead(p, QPointF(3.5, 9), 180, 5, c);
}

// ---- tab glyphs ----------------------------------------------------------

void gImageProcess(QPainter& p, const QColor& c)
{
    p.setPen(strokePen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2.5, 4, 19, 16), 2, 2);
    QPainterPath hills;
    hills.moveTo(4, 18);
    hills.lineTo(9.5, 11);
    hills.lineTo(13, 15);
    hills.lineTo(15.5, 12.5);
    hills.lineTo(20, 18);
    p.drawPath(hills);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 8.5), 1.8, 1.8);
}

void gLaneAndBand(QPainter& p, const QColor& c)
{
    p.setPen(strokePen(c, 1.4));
    p.setBrush(Qt::NoBrush);
    for (int lane = 0; lane < 3; ++lane)
        p.drawRect(QRectF(3 + lane * 6.5, 3, 5, 18));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Top edges of the bands, one row per lane. Each band is 3.4 wide and starts 0.8 inside its 5
    // wide lane, leaving 0.8 on the other side as well.
    const qreal bands[3][3] = { { 6, 10, 15 }, { 8, 13, 17 }, { 6, 11, 16 } };
    for (int lane = 0; lane < 3; ++lane)
        for (qreal y : bands[lane])
            p.drawRect(QRectF(3.8 + lane * 6.5, y, 3.4, 1.6));
}

void gQuantify(QPainter& p, const QColor& c)
{
    p.setPen(strokePen(c, 1.6));
    p.drawLine(QPointF(3, 21), QPointF(21, 21));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(4.5, 13, 3.5, 7));
    p.drawRect(QRectF(10.25, 7, 3.5, 13));
    p.drawRect(QRectF(16, 10, 3.5, 10));
    p.setPen(QPen(c, 1.2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // Frames the middle bar alone: the bar spans 10.25 to 13.75, the frame 8.5 to 15.5, so 1.75 is
    // left on either side.
    p.drawRect(QRectF(8.5, 3.5, 7, 17));
}

void gAnalyze(QPainter& p, const QColor& c)
{
    // A ladder lane beside a magnifier.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (qreal y : { 4.0, 8.0, 11.0, 13.5, 15.5 })
        p.drawRect(QRectF(3, y, 5, 1.5));
    p.setPen(strokePen(c, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(14.5, 10.5), 5, 5);
    p.drawLine(QPointF(18, 14), QPointF(21.5, 17.5));
}

void gManual(QPainter& p, const QColor& c)
{
    // A pencil over a dashed rectangle.
    p.setPen(QPen(c, 1.2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 10, 12, 10));
    p.save();
    // The pencil is drawn upright around its own origin, then turned 45 degrees clockwise and
    // moved. Its point at (0, 6.5) lands near (11.4, 13.6), inside the dashed rectangle.
    p.translate(16, 9);
    p.rotate(45);
    p.setPen(strokePen(c, 1.5));
    p.drawRect(QRectF(-2, -9, 4, 12));
    p.drawLine(QPointF(-2, -6.5), QPointF(2, -6.5));
    const QPolygonF tip = QVector<QPointF> { { -2, 3 }, { 2, 3 }, { 0, 6.5 } };
    p.setBrush(c);
    p.drawPolygon(tip);
    p.restore();
}

// ---- panel glyphs (16 px) ------------------------------------------------

void gFlipH(QPainter& p, const QColor& c)
{
    p.setPen(QPen(c, 1.4, Qt::DashLine));
    p.drawLine(QPointF(12, 2), QPointF(12, 22));
    p.setPen(strokePen(c, 1.6));
    p.setBrush(c);
    // The two triangles mirror each other about x = 12, so the x values of matching corners add up
    // to 24. The left one is filled and the right one is left as an outline.
    p.drawPolygon(QPolygonF(QVector<QPointF> { { 9.5, 5 }, { 9.5, 19 }, { 2.5, 19 } }));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF(QVector<QPointF> { { 14.5, 5 }, { 14.5, 19 }, { 21.5, 19 } }));
}

void gFlipV(QPainter& p, const QColor& c)
{
    // Turns gFlipH a quarter counter-clockwise about the centre of the box. The painter applies
    // the last transform first, so the centre is moved to the origin, rotated and moved back. The
    // filled triangle ends up at the bottom.
    p.save();
    p.translate(12, 12);
    p.rotate(-90);
    p.translate(-12, -12);
    gFlipH(p, c);
    p.restore();
}

void gLeft90(QPainter& p, const QColor& c)
{
    // Runs counter-clockwise over the top from 330 to 210 degrees, ending at the lower left.
    arcArrow(p, QRectF(4, 5, 15, 15), -30, 240, c, 2.2);
}

void gRight90(QPainter& p, const QColor& c)
{
    // The mirror image of gLeft90, so the arrow runs clockwise and ends at the lower right.
    p.save();
    p.translate(24, 0);
    p.scale(-1, 1);
    gLeft90(p, c);
    p.restore();
}

void gRotate(QPainter& p, const QColor& c)
{
    arcArrow(p, QRectF(4, 4, 16, 16), 60, 300, c, 2.2);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(12, 12), 2, 2);
}

void gCrop(QPainter& p, const QColor& c)
{
    p.setPen(strokePen(c, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF(QVector<QPointF> { { 6, 2 }, { 6, 18 }, { 22, 18 } }));
    p.drawPolyline(QPolygonF(QVector<QPointF> { { 2, 6 }, { 18, 6 }, { 18, 22 } }));
}

void gArrowLine(QPainter& p, const QColor& c)
{
    p.setPen(strokePen(c, 2.2));
    p.drawLine(QPointF(4, 20), QPointF(16, 8));
    // The shaft ends about 7.1 units from the tip, under a head 8 units long, so no gap or cap
    // shows.
    arrowHead(p, QPointF(21, 3), -45, 8, c);
}

void gText(QPainter& p, const QColor& c)
{
    // The letter is built from strokes rather than set with text(), so it does not depend on the
    // loaded font.
    p.setPen(strokePen(c, 2.6));
    p.drawLine(QPointF(4, 4.5), QPointF(20, 4.5));
    p.drawLine(QPointF(12, 4.5), QPointF(12, 20.5));
    p.setPen(strokePen(c, 1.8));
    p.drawLine(QPointF(9, 20.5), QPointF(15, 20.5));
}

// Alignment: a guide line and two bars of different length laid against it.
void gAlign(QPainter& p, const QColor& c, int which)
{
    p.save();
    p.translate(12, 12);
    // Drawn for "left"; the others rotate or centre it.
    const bool centre = which >= 4;
    // Clockwise turns indexed by which, in the order up, down, left, right, horizontal centre,
    // vertical centre. A turn of 90 carries the guide from the left edge to the top, -90 to the
    // bottom. The last two start from the centred drawing. The index is not checked, so which must
    // be 0 to 5 and the order must match the aligns list in panelPictures.
    const qreal angles[] = { 90, -90, 0, 180, 0, 90 };
    p.rotate(angles[which]);
    p.translate(-12, -12);
    p.setPen(strokePen(c, 1.8));
    if (centre)
        p.drawLine(QPointF(12, 2), QPointF(12, 22));
    else
        p.drawLine(QPointF(3, 2), QPointF(3, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    if (centre) {
        p.drawRoundedRect(QRectF(4, 5, 16, 5), 1, 1);
        p.drawRoundedRect(QRectF(7, 14, 10, 5), 1, 1);
    } else {
        p.drawRoundedRect(QRectF(6, 5, 15, 5), 1, 1);
        p.drawRoundedRect(QRectF(6, 14, 9, 5), 1, 1);
    }
    p.restore();
}

void gFontIcon(QPainter& p, const QColor& c)
{
    QPainterPath a;
    a.moveTo(4, 21);
    a.lineTo(12, 3);
    a.lineTo(20, 21);
    p.setPen(strokePen(c, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(a);
    p.drawLine(QPointF(7.5, 14.5), QPointF(16.5, 14.5));
}

void gInformation(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(12, 12), 11, 11);
    // Dot and stem are white whatever colour is passed; only the disc follows c.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12, 6.8), 1.8, 1.8);
    p.drawRoundedRect(QRectF(10.4, 10, 3.2, 9), 1.2, 1.2);
}

// ---- canvases ------------------------------------------------------------

// Renders one picture of w x h; paint draws in pixel coordinates.
void save(const QString& name, int w, int h, const std::function<void(QPainter&)>& paint)
{
    // Premultiplied alpha lets the later averaging weigh each pixel by its opacity, so transparent
    // pixels do not darken the edges of the shapes.
    QImage big(w * kSuper, h * kSuper, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        // The inner scope destroys the painter before the image is read; painting has to be
        // finished by then.
        QPainter p(&big);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        // Lets paint work in final pixels: x = 10 in the callback is column 40 of the enlarged
        // image.
        p.scale(kSuper, kSuper);
        paint(p);
    }
    // Goes back to plain ARGB after the reduction, because PNG stores colours that are not
    // multiplied by their alpha.
    const QImage out = big.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32);
    const QString path = gOut + QLatin1Char('/') + name;
    // The name may contain a folder, such as blue/save_blue.png, and QImage::save does not create
    // folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A failed write is reported with its full path and the run goes on to the next picture.
    if (!out.save(path, "PNG"))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(name));
}

// A glyph of the 24-unit design box, drawn into the square (x, y, size).
void drawGlyph(QPainter& p, const Glyph& glyph, const QColor& c, qreal x, qreal y, qreal size)
{
    p.save();
    p.translate(x, y);
    // Multiplies with the scale set in save: for a 30 pixel picture 30 / 24 * 4 gives 5 image
    // pixels per design unit. After reduction a stroke 2 units wide is 2.5 pixels at size 30 but
    // only 1.3 at size 16.
    p.scale(size / 24.0, size / 24.0);
    glyph(p, c);
    p.restore();
}

void glyphPicture(const QString& name, int size, const Glyph& glyph, const QColor& c)
{
    // Capturing by reference is sound here because save calls the function before it returns.
    save(name, size, size, [&](QPainter& p) { drawGlyph(p, glyph, c, 0, 0, size); });
}

// A white glyph in a dark rim: it reads on the accent fill of an enabled
// button and on the light grey of a disabled one, in both themes.
void rimmedPicture(const QString& name, int size, const Glyph& glyph)
{
    save(name, size, size, [&](QPainter& p) {
        // Stamps the dark glyph at all nine offsets from -1 to 1, which widens it by one pixel in
        // each direction. The white copy has to come last so that only that rim remains visible.
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                p.save();
                // Applied before drawGlyph scales, so the offset is one pixel of the final
                // picture, not one design unit.
                p.translate(dx, dy);
                drawGlyph(p, glyph, kDark, 0, 0, size);
                p.restore();
            }
        }
        drawGlyph(p, glyph, Qt::white, 0, 0, size);
    });
}

// Moves each channel the given share of the way to 1: 0 keeps the colour, 1 gives white, and
// values between are expected. The red of kBlue is 0, so 0.88 raises it to 0.88, or 224 of 255.
// The result is opaque, as the alpha of c is not carried over.
QColor lighter(const QColor& c, qreal towardsWhite)
{
    return QColor::fromRgbF(c.redF() + (1 - c.redF()) * towardsWhite, c.greenF() + (1 - c.greenF()) * towardsWhite,
                            c.blueF() + (1 - c.blueF()) * towardsWhite);
}

struct Theme
{
    // Serves as both the folder and the colour part of the file name, so changing it moves and
    // renames the themed pictures.
    QString name;
    QColor colour;
};

// Copies the colours above while the program starts, so it must stay below them: globals in one
// source file are initialised in order of definition.
const QList<Theme> kThemes { { "blue", kBlue }, { "green", kGreen } };

void toolbarPictures()
{
    const QList<QPair<QString, Glyph>> stems {
        { "import", gImport }, { "save", gSave },     { "undo", gUndo },   { "redo", gRedo },
        { "reset", gReset },   { "adapt", gAdapt },   { "origin", gOrigin }, { "peak", gPeak },
        { "curve", gCurve },   { "form", gForm },     { "setting", gSetting }, { "back", gBack },
    };
    // Gives three files per stem: for import, blue/import_blue.png, green/import_green.png and
    // import_disabled.png. The grey one is the same for both themes, so it stands once in the
    // output root.
    for (const auto& stem : stems) {
        for (const Theme& theme : kThemes)
            glyphPicture(QStringLiteral("%1/%2_%1.png").arg(theme.name, stem.first), 30, stem.second, theme.colour);
        glyphPicture(QStringLiteral("%1_disabled.png").arg(stem.first), 30, stem.second, kGrey);
    }
}

void tabPictures()
{
    const QList<QPair<QString, Glyph>> stems {
        { "imageprocess", gImageProcess }, { "laneandband", gLaneAndBand }, { "quantify", gQuantify },
        { "analyze", gAnalyze },           { "manual", gManual },
    };
    // 88 x 55, the glyph centred; the tab draws its text below the picture.
    auto tab = [](const QString& name, const Glyph& glyph, const QColor& c, const QColor& backdrop) {
        save(name, 88, 55, [&](QPainter& p) {
            // An invalid colour, made by QColor(), means no backdrop; only the hover state passes
            // a real one.
            if (backdrop.isValid()) {
                p.setPen(Qt::NoPen);
                p.setBrush(backdrop);
                p.drawRoundedRect(QRectF(18, 2, 52, 51), 8, 8);
            }
            // Centres the 40 pixel glyph: (88 - 40) / 2 = 24 and (55 - 40) / 2 = 7.5.
            drawGlyph(p, glyph, c, 24, 7.5, 40);
        });
    };
    for (const auto& stem : stems) {
        tab(QStringLiteral("%1_disabled.png").arg(stem.first), stem.second, kGrey, QColor());
        for (const Theme& theme : kThemes) {
            // Leaves the state to be appended, as in blue/analyze_blue_hover.png. The normal
            // picture has the same dark glyph in both themes, yet is written to each folder so
            // that every theme has a full set.
            const QString base = QStringLiteral("%1/%2_%1_").arg(theme.name, stem.first);
            tab(base + "normal.png", stem.second, kDark, QColor());
            tab(base + "hover.png", stem.second, theme.colour, lighter(theme.colour, 0.88));
            tab(base + "pressed.png", stem.second, theme.colour, QColor());
        }
    }
}

void panelPictures()
{
    const QList<QPair<QString, Glyph>> icons {
        { "flipH", gFlipH }, { "flipV", gFlipV }, { "left90", gLeft90 }, { "right90", gRight90 },
        { "rotate", gRotate }, { "crop", gCrop }, { "arrowline", gArrowLine }, { "text", gText },
    };
    for (const auto& icon : icons)
        rimmedPicture(icon.first + ".png", 16, icon.second);
    // In the font box, on white.
    glyphPicture("fonticon.png", 16, gFontIcon, kDark);
    // The position in this list is handed to gAlign as which, so a new or moved name needs the
    // same change in its angles table.
    const QStringList aligns { "alignup", "aligndown", "alignleft", "alignright", "alignhcenter", "alignvcenter" };
    for (int i = 0; i < aligns.size(); ++i)
        rimmedPicture(aligns[i] + ".png", 16, [i](QPainter& p, const QColor& c) { gAlign(p, c, i); });
    glyphPicture("information.png", 32, gInformation, kBlue);
}

// Import dialog: a gel (light bands on dark), a Western blot (dark bands on
// light) and any picture, 113 x 113 above the button's text.
void importPictures()
{
    // The card goes down first, as its fill would cover anything painted earlier. Hovering
    // thickens the border and tints the fill, in blue, since these pictures are not made per
    // theme.
    auto card = [](QPainter& p, bool hover) {
        p.setPen(QPen(hover ? kBlue : QColor("#D5D5D5"), hover ? 2.5 : 1.5));
        p.setBrush(hover ? lighter(kBlue, 0.93) : QColor("#FAFAFA"));
        p.drawRoundedRect(QRectF(8, 8, 97, 97), 12, 12);
    };
    auto blot = [](QPainter& p, const QColor& background, const QColor& band, const QColor& frame) {
        p.setPen(QPen(frame, 1.5));
        p.setBrush(background);
        p.drawRoundedRect(QRectF(24, 22, 65, 69), 4, 4);
        p.setPen(Qt::NoPen);
        // Top edges of three bands in each of four lanes; the differing rows keep the lanes from
        // looking alike.
        const qreal bands[4][3] = { { 32, 46, 62 }, { 38, 55, 74 }, { 34, 50, 68 }, { 42, 58, 78 } };
        for (int lane = 0; lane < 4; ++lane)
            for (int b = 0; b < 3; ++b) {
                QColor shade = band;
                // Bands fade down the lane, with opacity 1.0, 0.78 and 0.56, so the background
                // shows through more in the lower ones.
                shade.setAlphaF(1.0 - b * 0.22);
                p.setBrush(shade);
                p.drawRoundedRect(QRectF(29 + lane * 14.5, bands[lane][b], 11, 4), 2, 2);
            }
    };
    for (bool hover : { false, true }) {
        const QString state = hover ? "hover" : "normal";
        save(QStringLiteral("importgel_%1.png").arg(state), 113, 113, [&](QPainter& p) {
            card(p, hover);
            // In the normal state the frame has the background's colour and so cannot be seen;
            // hovering turns it blue.
            blot(p, QColor("#1E2A36"), QColor("#E8F2FA"), hover ? kBlue : QColor("#1E2A36"));
        });
        save(QStringLiteral("importwb_%1.png").arg(state), 113, 113, [&](QPainter& p) {
            card(p, hover);
            blot(p, QColor("#FFFFFF"), QColor("#2B2B2B"), hover ? kBlue : QColor("#9A9A9A"));
        });
        save(QStringLiteral("importothers_%1.png").arg(state), 113, 113, [&](QPainter& p) {
            card(p, hover);
            // A 69 pixel square at 22 is centred in the 113 pixel card: 22 + 69 + 22.
            drawGlyph(p, gImageProcess, hover ? kBlue : QColor("#7A7A7A"), 22, 22, 69);
        });
    }
}

// Settings dialog: theme previews, language cards and the manual.
void settingPictures()
{
    for (const Theme& theme : kThemes) {
        // A miniature of the main window, built from back to front: sheet, top bar with buttons,
        // side bar with tabs, then a white panel with a picture and table rows. Later shapes lie
        // on earlier ones, so the order of the calls matters.
        save(QStringLiteral("theme_%1.png").arg(theme.name), 123, 232, [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor("#FBFBFB"));
            p.drawRoundedRect(QRectF(0, 0, 123, 232), 5, 5);
            p.setBrush(theme.colour);
            p.drawRoundedRect(QRectF(10, 12, 103, 22), 3, 3);
            p.setBrush(Qt::white);
            for (int i = 0; i < 4; ++i)
                p.drawRoundedRect(QRectF(16 + i * 23, 17, 14, 12), 2, 2);
            p.setBrush(lighter(theme.colour, 0.8));
            p.drawRoundedRect(QRectF(10, 42, 28, 178), 3, 3);
            p.setBrush(theme.colour);
            for (int i = 0; i < 5; ++i)
                p.drawRoundedRect(QRectF(15, 50 + i * 30, 18, 18), 3, 3);
            p.setBrush(Qt::white);
            p.setPen(QPen(QColor("#DDDDDD"), 1));
            p.drawRoundedRect(QRectF(44, 42, 69, 178), 3, 3);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor("#2A3440"));
            p.drawRect(QRectF(50, 50, 57, 90));
            p.setBrush(QColor("#DDE8F0"));
            for (int lane = 0; lane < 4; ++lane)
                for (int b = 0; b < 3; ++b)
                    p.drawRect(QRectF(54 + lane * 13.5, 62 + b * 20 + lane * 3, 9, 3));
            p.setBrush(lighter(theme.colour, 0.6));
            for (int row = 0; row < 5; ++row)
                p.drawRect(QRectF(50, 150 + row * 12, 57, 6));
        });
    }
    auto languageCard = [](const QString& name, const QString& big, const QString& small) {
        save(name, 141, 169, [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor("#FBFBFB"));
            p.drawRoundedRect(QRectF(0, 0, 141, 169), 5, 5);
            p.setBrush(kBlue);
            p.drawEllipse(QPointF(70.5, 70), 42, 42);
            // The box is the square around the circle, 70.5 - 42 = 28.5 and 70 - 42 = 28 with
            // sides of 84, so the text is centred in the disc. Move both together.
            text(p, QRectF(28.5, 28, 84, 84), big, 34, Qt::white);
            text(p, QRectF(0, 125, 141, 30), small, 16, QColor("#333333"), false);
        });
    };
    // These characters come from the font that main loads, so this card depends on it more than
    // the English one.
    languageCard("chinese.png", QString::fromUtf8("中"), QString::fromUtf8("简体中文"));
    languageCard("english.png", "En", "English");
    save("user_manual.png", 166, 235, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#FBFBFB"));
        p.drawRoundedRect(QRectF(0, 0, 166, 235), 5, 5);
        p.setBrush(QColor("#E1E1E1"));
        // The grey sheet lies 6 pixels right of and below the white one, and is drawn first so
        // that it shows as a shadow.
        p.drawRoundedRect(QRectF(33, 29, 106, 150), 4, 4);
        p.setBrush(Qt::white);
        p.setPen(QPen(QColor("#CFCFCF"), 1.2));
        p.drawRoundedRect(QRectF(27, 23, 106, 150), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(39, 37, 82, 16), 2, 2);
        p.setBrush(QColor("#C8C8C8"));
        // Every third line, i = 2 and i = 5, is shortened from 82 to 55 and reads as the end of a
        // paragraph.
        for (int i = 0; i < 6; ++i)
            p.drawRoundedRect(QRectF(39, 65 + i * 15, i % 3 == 2 ? 55 : 82, 5), 2, 2);
        text(p, QRectF(0, 186, 166, 34), "PDF", 20, kBlue);
    });
}

void logo()
{
    save("logo.png", 480, 120, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(10, 10, 100, 100), 18, 18);
        p.setBrush(Qt::white);
        // Top edges of the bands by lane. The lanes start at 25, 50 and 75 and are 20 wide, which
        // leaves 15 pixels to either side of the blue square.
        const qreal bands[3][3] = { { 28, 52, 80 }, { 36, 62, 88 }, { 30, 56, 76 } };
        for (int lane = 0; lane < 3; ++lane)
            for (int b = 0; b < 3; ++b)
                p.drawRoundedRect(QRectF(25 + lane * 25, bands[lane][b], 20, 7), 3, 3);
        text(p, QRectF(128, 10, 352, 100), "Lumivex", 72, QColor("#1F2A33"), true,
             Qt::AlignLeft | Qt::AlignVCenter);
    });
}

} // namespace

// Result form buttons: a sheet marked with its file kind, and a close cross.
void formPictures()
{
    auto sheet = [](const QString& label) {
        // Returns the glyph for later use, so label is captured by value; the outer call's
        // argument is gone by the time the picture is painted.
        return [label](QPainter& p, const QColor& c) {
            p.setPen(strokePen(c, 1.6));
            p.setBrush(Qt::NoBrush);
            QPainterPath page;
            page.moveTo(5, 2);
            page.lineTo(15, 2);
            page.lineTo(20, 7);
            page.lineTo(20, 22);
            page.lineTo(5, 22);
            page.closeSubpath();
            p.drawPath(page);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            // The filled strip is wider than the page, 1 to 23 against 5 to 20, and covers its
            // outline, so it has to follow the page and precede the white label.
            p.drawRect(QRectF(1, 11, 22, 8));
            QFont font;
            font.setPixelSize(7);
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRectF(1, 11, 22, 8), Qt::AlignCenter, label);
        };
    };
    // At 24 pixels one design unit equals one pixel of the finished picture.
    glyphPicture("export_csv.png", 24, sheet("CSV"), kBlue);
    glyphPicture("export_xlsx.png", 24, sheet("XLS"), kBlue);
    glyphPicture("export_pdf.png", 24, sheet("PDF"), kBlue);
    glyphPicture("form_close.png", 24, [](QPainter& p, const QColor& c) {
        p.setPen(strokePen(c, 2.4));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    }, kBlue);
}

int main(int argc, char* argv[])
{
    // Has to exist before fonts are loaded or text is painted. It also removes Qt's own options,
    // such as -platform, from argc and argv, which is why the arguments are counted after it.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: icongen <output folder>\n");
        return 2;
    }
    gOut = QString::fromLocal8Bit(argv[1]);
    // The same face the program embeds, so the pictures' texts match it.
    const int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    // If the font file cannot be loaded, id is -1 and the list is empty, so the fallback family
    // stays in use and the pictures are still drawn.
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty())
        gFontFamily = families.first();
    // The calls do not depend on each other, but each needs the folder and the font family set
    // above.
    toolbarPictures();
    tabPictures();
    panelPictures();
    formPictures();
    importPictures();
    settingPictures();
    logo();
    return 0;
}
