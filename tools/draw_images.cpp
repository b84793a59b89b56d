// Drawn in code so the pictures can be adjusted and redrawn rather than kept as opaque binaries.

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>
#include <QtGui/QFont>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRadialGradient>
#include <QtGui/QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// Shared helpers

QFont dejaVu(qreal pixelSize, bool bold, bool condensed = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // The pixel size is rounded to a whole number, so 8.5 gives 9 and 9.5 gives 10.
    font.setPixelSize(qRound(pixelSize));
    font.setBold(bold);
    if (condensed)
        font.setStretch(QFont::Condensed);
    // Full hinting would snap the small engraved texts to uneven stems.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QPainterPath textPath(const QFont &font, const QString &text, QPointF centre, qreal baselineY)
{
    QPainterPath path;
    const QFontMetricsF metrics(font);
    // Subtracting half the advance width centres the text on centre.x; baselineY sets the
    // baseline.
    path.addText(centre.x() - metrics.horizontalAdvance(text) / 2.0, baselineY, font, text);
    return path;
}

// Three box passes approximate a Gaussian closely enough for soft shadows.
void blur(QImage &image, int radius)
{
    // A radius below 1 leaves the image unchanged.
    if (radius < 1)
        return;
    const int w = image.width();
    const int h = image.height();
    // One buffer, as long as the longer side, holds a row's or column's channels before they are
    // overwritten in place.
    std::vector<std::array<int, 4>> line(static_cast<size_t>(std::max(w, h)));
    auto pass = [&](bool horizontal) {
        // A horizontal pass walks the rows, and a vertical pass walks the columns.
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            // Treats each scan line as 32-bit pixels, which holds for the ARGB32 layers this is
            // called on.
            auto at = [&](int i) -> QRgb * {
                const int x = horizontal ? i : o;
                const int y = horizontal ? o : i;
                return reinterpret_cast<QRgb *>(image.scanLine(y)) + x;
            };
            for (int i = 0; i < inner; ++i) {
                // The line is copied first, because the sums must read the original values and not
                // the results already written back.
                const QRgb c = *at(i);
                line[static_cast<size_t>(i)] = {qAlpha(c), qRed(c), qGreen(c), qBlue(c)};
            }
            // A running sum over span pixels centred on i: each step adds the pixel entering at i
            // + radius and drops the one leaving at i − radius − 1, so a pass costs the same for
            // any radius.
            std::array<int, 4> sum{};
            const int span = 2 * radius + 1;
            // Starting at −radius − 1 lets the window fill before output begins. With radius 2,
            // the steps i = −2, −1 and 0 add pixels 0, 1 and 2, and pixel 0 gets their sum divided
            // by 5.
            for (int i = -radius - 1; i < inner; ++i) {
                const int in = std::min(i + radius, inner - 1);
                const int out = i - radius - 1;
                for (size_t k = 0; k < 4; ++k) {
                    if (in >= 0 && i + radius < inner)
                        sum[k] += line[static_cast<size_t>(in)][k];
                    if (out >= 0)
                        sum[k] -= line[static_cast<size_t>(out)][k];
                }
                // The divisor is always span, so positions past the ends count as transparent and
                // the edges fade.
                if (i >= 0)
                    *at(i) = qRgba(sum[1] / span, sum[2] / span, sum[3] / span, sum[0] / span);
            }
        }
    };
    // Alternating rows and columns three times approximates a two-dimensional Gaussian.
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
}

// QPainter has no blur of its own, so the shadow is rendered apart, blurred and laid under.
void softShadow(QPainter &painter, const QPainterPath &shape, QPointF offset, int radius,
                const QColor &colour)
{
    // Three passes spread the shape by up to 3 × radius pixels on each side; a margin of 4 ×
    // radius + 4, for example 24 at radius 5, leaves room for that and for the small offsets
    // passed here.
    const int margin = radius * 4 + 4;
    const QRect bounds = shape.boundingRect().toAlignedRect().adjusted(-margin, -margin, margin,
                                                                       margin);
    QImage layer(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        // Moves the bounds' top-left corner to the layer's origin, and applies the offset so the
        // shadow lands shifted from the shape.
        lp.translate(-bounds.topLeft() + offset);
        lp.fillPath(shape, colour);
    }
    blur(layer, radius);
    // Callers paint the shape after this call, so the blurred layer lies beneath it.
    painter.drawImage(bounds.topLeft(), layer);
}

// The lightning bolt, in a 32 × 32 design grid shared by the icon, its SVG and the splash title

QPainterPath boltOutline()
{
    // Corners of the bolt in the 32-unit grid, traced round its outline.
    const std::array<QPointF, 7> points{{{19.0, 1.5},
                                         {29.0, 1.5},
                                         {20.5, 12.0},
                                         {27.0, 12.0},
                                         {5.0, 30.5},
                                         {11.5, 17.5},
                                         {5.0, 17.5}}};
    QPainterPath path;
    path.moveTo(points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    path.closeSubpath();
    return path;
}

struct BoltLayers
{
    QPainterPath outline; // whole bolt, filled with the highlight and stroked with the edge
    QPainterPath shade;   // all but the upper-left rim, filled with the deep red
    QPainterPath body;    // all but both rims, filled with the bright red
};

BoltLayers boltLayers()
{
    BoltLayers layers;
    // The three layers nest. shade is the outline intersected with itself shifted 1.1 down and
    // right, which removes a strip along the upper-left edges, where the highlight therefore
    // shows.
    layers.outline = boltOutline();
    // Light falls from the upper left, so those edges keep a warm rim and the others a dark one.
    layers.shade = layers.outline.intersected(layers.outline.translated(1.1, 1.1)).simplified();
    // body further intersects with the outline shifted 0.8 up and left, which removes a strip
    // along the lower-right edges, where the shade shows.
    layers.body = layers.shade.intersected(layers.outline.translated(-0.8, -0.8)).simplified();
    return layers;
}

constexpr QRgb boltEdge = 0xff5a0606;

struct GradientStop
{
    qreal at;
    QRgb colour;
};

// The bitmap painter and the SVG writer read the same stops, so the two agree.
constexpr std::array<GradientStop, 2> highlightStops{{{0.0, 0xffffe680}, {1.0, 0xffffa030}}};
constexpr std::array<GradientStop, 3> bodyStops{
    {{0.0, 0xffff5a30}, {0.5, 0xffe3261a}, {1.0, 0xffb3120c}}};
constexpr std::array<GradientStop, 2> shadeStops{{{0.0, 0xffa6140c}, {1.0, 0xff780a06}}};

// Both gradients run along the bolt from its top right to its tip.
constexpr QPointF gradientStart(24.0, 2.0);
// In grid units, because both the painter and the SVG map the 32-unit grid onto their output.
constexpr QPointF gradientEnd(6.0, 30.0);

template <size_t N>
QLinearGradient boltGradient(const std::array<GradientStop, N> &stops)
{
    QLinearGradient gradient(gradientStart, gradientEnd);
    for (const GradientStop &stop : stops)
        gradient.setColorAt(stop.at, QColor::fromRgba(stop.colour));
    return gradient;
}

// Paints the bolt with its design grid mapped onto the target square.
void paintBolt(QPainter &painter, const QRectF &target)
{
    // The layers are rebuilt on each call.
    const BoltLayers layers = boltLayers();
    painter.save();
    painter.translate(target.topLeft());
    // A 26-pixel target gives a scale of 26 / 32 = 0.8125, which also scales the 1-unit edge pen.
    painter.scale(target.width() / 32.0, target.height() / 32.0);
    painter.setPen(Qt::NoPen);
    // Painted widest first, so each earlier layer stays visible only as a rim around the next one.
    painter.fillPath(layers.outline, boltGradient(highlightStops));
    painter.fillPath(layers.shade, boltGradient(shadeStops));
    painter.fillPath(layers.body, boltGradient(bodyStops));
    painter.setBrush(Qt::NoBrush);
    // The edge is stroked last, over all the fills, so it straddles the outline.
    painter.setPen(QPen(QColor::fromRgba(boltEdge), 1.0, Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    painter.drawPath(layers.outline);
    painter.restore();
}

// Icon: drawn eight times larger, scaled down, then reduced to a 16-entry palette

QList<QRgb> iconPalette()
{
    // Entry 0 is fully transparent and is chosen only by the alpha cut-off in nearestEntry.
    return {
        0x00000000,  // ground
        0x505a0606,  // anti-aliased edge, faint
        0xa05a0606,  // anti-aliased edge, strong
        0xff5a0606,  // edge
        0xff780a06,
        0xff9c1209,
        0xffbd170e,
        0xffd81f15,
        0xffeb321c,
        0xfff84a28,
        0xffff6a34,
        0xffff8a34,
        0xffffaa3c,
        0xffffc850,
        0xffffe680,
        0xfffff4c0,
    };
}

int nearestEntry(QRgb pixel, const QList<QRgb> &palette)
{
    const int alpha = qAlpha(pixel);
    // Pixels with alpha below 40 become the transparent entry.
    if (alpha < 40)
        return 0;
    int best = 0;
    long bestDistance = -1;
    // The search starts at entry 1, so the transparent entry is never picked by distance.
    for (int i = 1; i < palette.size(); ++i) {
        const QRgb entry = palette[i];
        const long dr = qRed(pixel) - qRed(entry);
        const long dg = qGreen(pixel) - qGreen(entry);
        const long db = qBlue(pixel) - qBlue(entry);
        const long da = alpha - qAlpha(entry);
        // Weights follow the eye's sensitivity; alpha counts most, to keep edges crisp.
        const long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db + 8 * da * da;
        // On equal distance the earlier entry wins.
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Drawing larger and scaling down gives smoother edges than the painter's own anti-aliasing.
QImage drawSmoothIcon(int size)
{
    // A 32-pixel icon is drawn at 256 pixels and then scaled down.
    constexpr int factor = 8;
    QImage large(size * factor, size * factor, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::transparent);
    {
        QPainter painter(&large);
        painter.setRenderHint(QPainter::Antialiasing);
        paintBolt(painter, QRectF(0, 0, size * factor, size * factor));
    }
    // Converting to ARGB32 makes pixel() return straight rather than premultiplied colours, the
    // form the palette entries are in.
    return large.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

QImage drawIcon()
{
    const QImage small = drawSmoothIcon(32);

    const QList<QRgb> palette = iconPalette();
    QImage indexed(32, 32, QImage::Format_Indexed8);
    indexed.setColorTable(palette);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            indexed.setPixel(x, y, static_cast<uint>(nearestEntry(small.pixel(x, y), palette)));
    return indexed;
}

// SVG: the same layers as path data, so the scalable icon matches the bitmap

QString svgNumber(qreal value)
{
    // Three decimals with trailing zeros and a bare point removed: 19.000 gives "19", 1.100 gives
    // "1.1".
    QString text = QString::number(value, 'f', 3);
    while (text.contains(QLatin1Char('.')) && text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString svgPathData(const QPainterPath &path)
{
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QString point = svgNumber(e.x) + QLatin1Char(',') + svgNumber(e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // Every subpath but the first is closed before its move; the last is closed after the
            // loop, so each subpath in the output ends with Z.
            if (!parts.isEmpty())
                parts << QStringLiteral("Z");
            parts << QStringLiteral("M") + point;
            break;
        case QPainterPath::LineToElement:
            parts << QStringLiteral("L") + point;
            break;
        case QPainterPath::CurveToElement:
            parts << QStringLiteral("C") + point;
            break;
        // The two data elements after a CurveToElement carry the rest of the cubic's points, so
        // they need no command letter.
        case QPainterPath::CurveToDataElement:
            parts << point;
            break;
        }
    }
    parts << QStringLiteral("Z");
    return parts.join(QLatin1Char(' '));
}

template <size_t N>
QString svgGradient(const QString &id, const std::array<GradientStop, N> &stops)
{
    // userSpaceOnUse places the gradient in the 32-unit grid, matching boltGradient.
    QString text = QStringLiteral(
                       "    <linearGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" "
                       "x1=\"%2\" y1=\"%3\" x2=\"%4\" y2=\"%5\">\n")
                       .arg(id, svgNumber(gradientStart.x()), svgNumber(gradientStart.y()),
                            svgNumber(gradientEnd.x()), svgNumber(gradientEnd.y()));
    for (const GradientStop &stop : stops)
        text += QStringLiteral("      <stop offset=\"%1\" stop-color=\"%2\"/>\n")
                    .arg(svgNumber(stop.at), QColor::fromRgba(stop.colour).name());
    text += QStringLiteral("    </linearGradient>\n");
    return text;
}

QString boltSvg()
{
    const BoltLayers layers = boltLayers();
    QString svg;
    svg += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    svg += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" "
                          "baseProfile=\"tiny\" width=\"32\" height=\"32\" "
                          "viewBox=\"0 0 32 32\">\n");
    svg += QStringLiteral("  <title>Сметката за тока</title>\n");
    svg += QStringLiteral("  <defs>\n");
    svg += svgGradient(QStringLiteral("highlight"), highlightStops);
    svg += svgGradient(QStringLiteral("shade"), shadeStops);
    svg += svgGradient(QStringLiteral("body"), bodyStops);
    svg += QStringLiteral("  </defs>\n");
    // The layers are filled in the same order as in paintBolt, with the stroke last.
    svg += QStringLiteral("  <path fill=\"url(#highlight)\" d=\"%1\"/>\n")
               .arg(svgPathData(layers.outline));
    svg += QStringLiteral("  <path fill=\"url(#shade)\" d=\"%1\"/>\n")
               .arg(svgPathData(layers.shade));
    svg += QStringLiteral("  <path fill=\"url(#body)\" d=\"%1\"/>\n").arg(svgPathData(layers.body));
    svg += QStringLiteral("  <path fill=\"none\" stroke=\"%1\" stroke-width=\"1\" "
                          "stroke-linejoin=\"round\" stroke-linecap=\"round\" d=\"%2\"/>\n")
               .arg(QColor::fromRgba(boltEdge).name(), svgPathData(layers.outline));
    svg += QStringLiteral("</svg>\n");
    return svg;
}

// Splash picture of the meter

constexpr int meterWidth = 352;
// Layout is in pixels of the 352 × 288 picture: the face sits inside the housing, and the counter
// mask inside the face.
constexpr int meterHeight = 288;

const QRectF housingRect(22, 46, 308, 208);
const QRectF faceRect(34, 56, 284, 160);
const QRectF counterRect(46, 74, 260, 90);
constexpr qreal drumWidth = 23;
constexpr qreal drumHeight = 32;
constexpr qreal drumGap = 3;
constexpr qreal drumsLeft = 100;
// The drums are 32 high, so the rows at 82 and 122 leave 8 pixels between them.
constexpr std::array<qreal, 2> rowTops{82, 122};

void drawBackground(QPainter &p)
{
    QLinearGradient sky(0, 0, 0, meterHeight);
    sky.setColorAt(0.0, QColor(0x2a, 0x3d, 0x55));
    sky.setColorAt(1.0, QColor(0x0e, 0x16, 0x21));
    p.fillRect(QRectF(0, 0, meterWidth, meterHeight), sky);

    // A soft glow behind the meter lifts it off the dark ground.
    QRadialGradient glow(QPointF(meterWidth / 2.0, 150), 200);
    glow.setColorAt(0.0, QColor(255, 236, 190, 60));
    glow.setColorAt(1.0, QColor(255, 236, 190, 0));
    // The glow is centred at x 176, y 150, and fades to transparent at radius 200.
    p.fillRect(QRectF(0, 0, meterWidth, meterHeight), glow);
}

void drawTitle(QPainter &p)
{
    const QFont font = dejaVu(23, true);
    const QString title = QStringLiteral("Сметката за тока");
    // Baseline 33, centred across the picture's width.
    const QPainterPath text = textPath(font, title, QPointF(meterWidth / 2.0, 0), 33);

    // The shadow is laid first, 2 pixels down, and the gold text is filled over it.
    softShadow(p, text, QPointF(0, 2), 2, QColor(0, 0, 0, 200));
    QLinearGradient gold(0, 12, 0, 34);
    gold.setColorAt(0.0, QColor(0xff, 0xf8, 0xe0));
    gold.setColorAt(0.55, QColor(0xff, 0xe0, 0x8a));
    gold.setColorAt(1.0, QColor(0xf0, 0xb0, 0x40));
    p.fillPath(text, gold);

    const QRectF bounds = text.boundingRect();
    const qreal size = 26;
    // Bolts 26 pixels square sit 6 pixels outside each end of the title.
    const QRectF left(bounds.left() - size - 6, 9, size, size);
    const QRectF right(bounds.right() + 6, 9, size, size);
    for (const QRectF &r : {left, right})
        paintBolt(p, r);
}

void drawHint(QPainter &p)
{
    const QFont font = dejaVu(12, false);
    const QPainterPath text = textPath(font, QStringLiteral("Щракнете, за да продължите"),
                                       QPointF(meterWidth / 2.0, 0), 277);
    // A dark copy 1 pixel lower acts as a drop shadow.
    p.fillPath(text.translated(0, 1), QColor(0, 0, 0, 150));
    p.fillPath(text, QColor(0xc4, 0xcd, 0xd8));
}

void drawScrew(QPainter &p, QPointF centre, qreal radius, qreal slotAngle)
{
    QPainterPath head;
    head.addEllipse(centre, radius, radius);
    softShadow(p, head, QPointF(0.6, 1.2), 1, QColor(0, 0, 0, 140));

    // The gradient's centre sits up and to the left of the head's centre, so the head looks lit
    // from the upper left.
    QRadialGradient metal(centre - QPointF(radius * 0.35, radius * 0.45), radius * 1.5);
    metal.setColorAt(0.0, QColor(0xfa, 0xfa, 0xf6));
    metal.setColorAt(0.5, QColor(0xb8, 0xb6, 0xb0));
    metal.setColorAt(1.0, QColor(0x6e, 0x6c, 0x66));
    p.setPen(QPen(QColor(0x55, 0x53, 0x4e), 0.8));
    p.setBrush(metal);
    p.drawPath(head);

    // The slot: a dark groove with its lower lip catching the light.
    p.save();
    // Moving the origin to the screw's centre lets the slot be drawn about the origin and turned
    // by slotAngle.
    p.translate(centre);
    p.rotate(slotAngle);
    const qreal half = radius * 0.78;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a, 0x38, 0x34));
    // The groove runs 0.78 × radius to each side of the centre and is 2.2 units high.
    p.drawRoundedRect(QRectF(-half, -1.1, 2 * half, 2.2), 0.8, 0.8);
    p.setBrush(QColor(255, 255, 255, 110));
    // A light strip along the groove's lower edge.
    p.drawRect(QRectF(-half + 0.6, 1.0, 2 * half - 1.2, 0.6));
    p.restore();
}

void drawHousing(QPainter &p)
{
    QPainterPath body;
    body.addRoundedRect(housingRect, 16, 16);
    softShadow(p, body, QPointF(0, 5), 5, QColor(0, 0, 0, 170));

    QLinearGradient plastic(0, housingRect.top(), 0, housingRect.bottom());
    plastic.setColorAt(0.0, QColor(0xe4, 0xe0, 0xd4));
    plastic.setColorAt(0.6, QColor(0xcf, 0xc9, 0xba));
    plastic.setColorAt(1.0, QColor(0xb3, 0xac, 0x9b));
    p.setPen(QPen(QColor(0x7c, 0x76, 0x68), 1.0));
    p.setBrush(plastic);
    p.drawPath(body);

    // A bright inner rim gives the moulded edge some thickness.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 130), 1.2));
    // Inset 1.6 from the housing, with a correspondingly smaller corner radius.
    p.drawRoundedRect(housingRect.adjusted(1.6, 1.6, -1.6, -1.6), 14.5, 14.5);

    // The groove above the terminal cover.
    const qreal grooveY = faceRect.bottom() + 7;
    // The groove is at the face's bottom (216) plus 7, so y 223.
    p.setPen(QPen(QColor(0x86, 0x80, 0x72), 1.0));
    p.drawLine(QPointF(housingRect.left() + 1.5, grooveY),
               QPointF(housingRect.right() - 1.5, grooveY));
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.0));
    p.drawLine(QPointF(housingRect.left() + 1.5, grooveY + 1),
               QPointF(housingRect.right() - 1.5, grooveY + 1));

    // Rating engraved on the terminal cover, dark text over a light offset.
    const QFont font = dejaVu(11, true);
    // Baseline 19 below the groove; a light copy 1 pixel lower is painted first.
    const QPainterPath rating = textPath(font, QStringLiteral("~ 230 V   50 Hz   10(40) A"),
                                         QPointF(meterWidth / 2.0, 0), grooveY + 19);
    p.fillPath(rating.translated(0, 1), QColor(255, 255, 255, 150));
    p.fillPath(rating, QColor(0x5e, 0x58, 0x4c));

    // Screws 16 pixels in from each side of the housing and 15 below the groove, slots turned
    // differently.
    drawScrew(p, QPointF(housingRect.left() + 16, grooveY + 15), 6, 35);
    drawScrew(p, QPointF(housingRect.right() - 16, grooveY + 15), 6, -20);
}

void drawFacePlate(QPainter &p)
{
    // The recess in the housing that carries the glass.
    QPainterPath recess;
    // The recess is 3 pixels larger on every side than the plate; its gradient runs dark at the
    // top to light at the bottom.
    recess.addRoundedRect(faceRect.adjusted(-3, -3, 3, 3), 9, 9);
    QLinearGradient recessShade(0, faceRect.top() - 3, 0, faceRect.bottom() + 3);
    recessShade.setColorAt(0.0, QColor(0x8e, 0x88, 0x7a));
    recessShade.setColorAt(1.0, QColor(0xf2, 0xee, 0xe4));
    p.setPen(Qt::NoPen);
    p.setBrush(recessShade);
    p.drawPath(recess);

    QPainterPath plate;
    plate.addRoundedRect(faceRect, 7, 7);
    QLinearGradient cream(0, faceRect.top(), 0, faceRect.bottom());
    cream.setColorAt(0.0, QColor(0xf6, 0xf3, 0xea));
    cream.setColorAt(1.0, QColor(0xe4, 0xdf, 0xd0));
    p.setBrush(cream);
    p.drawPath(plate);

    // The glass sits above the plate, so the plate is shaded along its top edge.
    p.save();
    // Clipping to the rounded plate keeps the shading inside its corners.
    p.setClipPath(plate);
    QLinearGradient topShade(0, faceRect.top(), 0, faceRect.top() + 8);
    topShade.setColorAt(0.0, QColor(0, 0, 0, 70));
    topShade.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(faceRect, topShade);
    p.restore();

    const QFont heading = dejaVu(8.5, true);
    QFont spaced = heading;
    // Letter spacing is added to a copy, so the heading font itself stays unchanged.
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    const QPainterPath label = textPath(spaced, QStringLiteral("ДВУТАРИФЕН ЕЛЕКТРОМЕР"),
                                        QPointF(meterWidth / 2.0, 0), faceRect.top() + 13);
    p.fillPath(label, QColor(0x4a, 0x46, 0x3e));
}

void drawSun(QPainter &p, QPointF centre)
{
    p.save();
    p.setPen(QPen(QColor(0xff, 0xc8, 0x3a), 1.4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        // Eight rays at 45° steps, from 6 to 8.6 pixels out from the centre.
        const qreal angle = i * std::numbers::pi / 4.0;
        const QPointF dir(std::cos(angle), std::sin(angle));
        p.drawLine(centre + dir * 6.0, centre + dir * 8.6);
    }
    QRadialGradient disc(centre - QPointF(1.2, 1.2), 5.5);
    disc.setColorAt(0.0, QColor(0xff, 0xf6, 0xb0));
    disc.setColorAt(1.0, QColor(0xff, 0xb0, 0x20));
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(centre, 4.4, 4.4);
    p.restore();
}

void drawMoon(QPainter &p, QPointF centre)
{
    QPainterPath full;
    full.addEllipse(centre, 7.0, 7.0);
    QPainterPath bite;
    // The bite is shifted right and up, leaving a crescent open to the upper right.
    bite.addEllipse(centre + QPointF(3.6, -2.4), 6.2, 6.2);
    const QPainterPath crescent = full.subtracted(bite);
    QLinearGradient pale(centre - QPointF(7, 7), centre + QPointF(7, 7));
    pale.setColorAt(0.0, QColor(0xf2, 0xf6, 0xff));
    pale.setColorAt(1.0, QColor(0x9c, 0xb4, 0xe0));
    p.fillPath(crescent, pale);
}

void drawDigit(QPainter &p, const QRectF &drum, int digit, qreal offset, const QColor &colour)
{
    const QFont font = dejaVu(25, true, true);
    // drawDrum passes digit + 10 + step, so the value stays non-negative and wraps: 0 with step −1
    // shows 9.
    const QString text = QString::number(digit % 10);
    const QFontMetricsF metrics(font);
    // Adding half the cap height centres the digit on the drum; the offset then rolls it up or
    // down.
    const qreal baseline = drum.center().y() + metrics.capHeight() / 2.0 + offset;
    QPainterPath glyph;
    glyph.addText(drum.center().x() - metrics.horizontalAdvance(text) / 2.0, baseline, font, text);
    p.fillPath(glyph, colour);
}

// One drum seen through its opening; fraction rolls the next digit in from below.
void drawDrum(QPainter &p, const QRectF &drum, int digit, qreal fraction, bool red)
{
    p.save();
    QPainterPath opening;
    opening.addRoundedRect(drum, 2, 2);
    p.setClipPath(opening);

    QLinearGradient cylinder(0, drum.top(), 0, drum.bottom());
    if (red) {
        cylinder.setColorAt(0.0, QColor(0x5a, 0x04, 0x04));
        cylinder.setColorAt(0.45, QColor(0xd4, 0x1c, 0x16));
        cylinder.setColorAt(1.0, QColor(0x50, 0x04, 0x04));
    } else {
        cylinder.setColorAt(0.0, QColor(0x08, 0x08, 0x08));
        cylinder.setColorAt(0.45, QColor(0x3c, 0x3c, 0x3e));
        cylinder.setColorAt(1.0, QColor(0x06, 0x06, 0x06));
    }
    p.fillRect(drum, cylinder);

    const QColor ink(0xf6, 0xf4, 0xee);
    // Neighbouring digits peek in at the edges, as they do on a real drum.
    const qreal pitch = drum.height() * 0.84;
    for (int step = -1; step <= 1; ++step)
        drawDigit(p, drum, digit + 10 + step, (step - fraction) * pitch, ink);

    // The curve of the drum darkens the digit towards top and bottom.
    QLinearGradient curve(0, drum.top(), 0, drum.bottom());
    // Dark at both ends and clear through the middle, so the digits fade towards the drum's top
    // and bottom.
    curve.setColorAt(0.0, QColor(0, 0, 0, 210));
    curve.setColorAt(0.2, QColor(0, 0, 0, 70));
    curve.setColorAt(0.42, QColor(0, 0, 0, 0));
    curve.setColorAt(0.6, QColor(0, 0, 0, 0));
    curve.setColorAt(0.8, QColor(0, 0, 0, 80));
    curve.setColorAt(1.0, QColor(0, 0, 0, 220));
    p.fillRect(drum, curve);

    // A faint gloss line where the cylinder faces the light.
    QLinearGradient gloss(0, drum.top(), 0, drum.bottom());
    gloss.setColorAt(0.28, QColor(255, 255, 255, 0));
    gloss.setColorAt(0.36, QColor(255, 255, 255, 38));
    gloss.setColorAt(0.44, QColor(255, 255, 255, 0));
    p.fillRect(drum, gloss);

    // The drum rims darken the sides.
    QLinearGradient rims(drum.left(), 0, drum.right(), 0);
    rims.setColorAt(0.0, QColor(0, 0, 0, 120));
    rims.setColorAt(0.14, QColor(0, 0, 0, 0));
    rims.setColorAt(0.86, QColor(0, 0, 0, 0));
    rims.setColorAt(1.0, QColor(0, 0, 0, 120));
    p.fillRect(drum, rims);

    // The mask in front casts a shadow onto the upper part of the drum.
    QLinearGradient cast(0, drum.top(), 0, drum.top() + 6);
    cast.setColorAt(0.0, QColor(0, 0, 0, 200));
    cast.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(drum, cast);
    QLinearGradient castSide(drum.left(), 0, drum.left() + 4, 0);
    castSide.setColorAt(0.0, QColor(0, 0, 0, 150));
    castSide.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(drum, castSide);
    // The clip is dropped here, so the lip line below the opening is not cut off.
    p.restore();

    // The lower lip of the opening catches the light.
    p.setPen(QPen(QColor(255, 255, 255, 70), 1.0));
    p.drawLine(QPointF(drum.left() + 1.5, drum.bottom() + 0.5),
               QPointF(drum.right() - 1.5, drum.bottom() + 0.5));
}

void drawCounters(QPainter &p)
{
    QPainterPath mask;
    mask.addRoundedRect(counterRect, 6, 6);
    softShadow(p, mask, QPointF(0, 1.5), 2, QColor(0, 0, 0, 120));
    QLinearGradient black(0, counterRect.top(), 0, counterRect.bottom());
    black.setColorAt(0.0, QColor(0x2a, 0x2a, 0x2c));
    black.setColorAt(1.0, QColor(0x12, 0x12, 0x13));
    p.setPen(QPen(QColor(0x0a, 0x0a, 0x0a), 1.0));
    p.setBrush(black);
    p.drawPath(mask);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1.0));
    p.drawRoundedRect(counterRect.adjusted(1, 1, -1, -1), 5, 5);

    // Each register: five black drums, the red tenths drum, and its tariff mark.
    const std::array<std::array<int, 6>, 2> readings{{{0, 4, 5, 8, 2, 7}, {0, 1, 9, 3, 6, 4}}};
    // Only the first row's tenths drum is caught part way between digits.
    const std::array<qreal, 2> rolling{0.16, 0.0};
    const QFont tariffFont = dejaVu(13, true);
    const QFont unitFont = dejaVu(11, true);
    for (size_t row = 0; row < 2; ++row) {
        const qreal top = rowTops[row];
        const qreal middle = top + drumHeight / 2.0;
        if (row == 0)
            drawSun(p, QPointF(counterRect.left() + 15, middle));
        else
            drawMoon(p, QPointF(counterRect.left() + 15, middle));
        const QPainterPath tariff = textPath(tariffFont, row == 0 ? QStringLiteral("T1")
                                                                  : QStringLiteral("T2"),
                                             QPointF(counterRect.left() + 39, 0), middle + 5);
        p.fillPath(tariff, QColor(0xec, 0xea, 0xe2));

        for (size_t i = 0; i < 6; ++i) {
            // The drums step 26 pixels apart from x 100, so the sixth starts at 230.
            const QRectF drum(drumsLeft + static_cast<qreal>(i) * (drumWidth + drumGap), top,
                              drumWidth, drumHeight);
            // The sixth drum is the tenths: drawn red and the only one that rolls.
            const bool last = i == 5;
            drawDrum(p, drum, readings[row][i], last ? rolling[row] : 0.0, last);
        }

        // The decimal point sits on the mask between the whole units and the tenths.
        const qreal pointX = drumsLeft + 5 * (drumWidth + drumGap) - drumGap / 2.0;
        // The decimal point sits at x 228.5, midway between the fifth drum's right edge at 227 and
        // the sixth drum's left edge at 230.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xec, 0xea, 0xe2));
        p.drawEllipse(QPointF(pointX, top + drumHeight - 3), 1.2, 1.2);

        // The drums end at 253, so the kWh label is centred at (253 + 306) / 2 = 279.5.
        const qreal drumsRight = drumsLeft + 6 * drumWidth + 5 * drumGap;
        const QPainterPath unit = textPath(unitFont, QStringLiteral("kWh"),
                                           QPointF((drumsRight + counterRect.right()) / 2.0, 0),
                                           middle + 4);
        p.fillPath(unit, QColor(0xd8, 0xd6, 0xce));
    }
}

void drawDiscAndLed(QPainter &p)
{
    // The disc is seen edge-on through a slot, its red mark part way across.
    const QRectF slot(counterRect.left() + 4, counterRect.bottom() + 9, 100, 13);
    // The slot starts 9 pixels below the counter mask and runs 100 pixels wide, 13 high.
    QPainterPath slotPath;
    slotPath.addRoundedRect(slot, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1a, 0x1a, 0x1a));
    p.drawPath(slotPath);

    const QRectF disc = slot.adjusted(3, 4, -3, -4);
    p.save();
    // Clipped to the rounded slot, so the disc and its marks stay inside it.
    p.setClipPath(slotPath);
    QLinearGradient metal(0, disc.top(), 0, disc.bottom());
    metal.setColorAt(0.0, QColor(0x9a, 0x9a, 0x98));
    metal.setColorAt(0.45, QColor(0xf4, 0xf4, 0xf0));
    metal.setColorAt(1.0, QColor(0x80, 0x80, 0x7c));
    p.fillRect(disc, metal);
    // Toothed rim marks, closer together towards the ends as the disc turns away.
    p.setPen(QPen(QColor(0x40, 0x40, 0x40, 170), 0.8));
    // Angles run from −12π/26 to 12π/26; placing the marks by sine bunches them towards both ends.
    for (int i = -12; i <= 12; ++i) {
        const qreal angle = i * std::numbers::pi / 26.0;
        const qreal x = disc.center().x() + std::sin(angle) * disc.width() / 2.0;
        p.drawLine(QPointF(x, disc.bottom() - 1.6), QPointF(x, disc.bottom()));
    }
    const qreal markX = disc.center().x() + std::sin(0.42) * disc.width() / 2.0;
    // The red mark sits sin(0.42) of half the disc's width right of its centre.
    p.fillRect(QRectF(markX - 3, disc.top(), 6, disc.height()), QColor(0xd0, 0x14, 0x10));
    // The slot's upper lip shades the disc.
    QLinearGradient lip(0, slot.top(), 0, slot.top() + 6);
    lip.setColorAt(0.0, QColor(0, 0, 0, 190));
    lip.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(slot, lip);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 170), 1.0));
    p.drawLine(QPointF(slot.left() + 3, slot.bottom() + 0.5),
               QPointF(slot.right() - 3, slot.bottom() + 0.5));

    const QFont small = dejaVu(9.5, false);
    const QPainterPath discLabel = textPath(small, QStringLiteral("600 об/kWh"),
                                            QPointF(slot.center().x(), 0), slot.bottom() + 14);
    p.fillPath(discLabel, QColor(0x4e, 0x4a, 0x42));

    // The pulse LED sits above its label, which keeps to the right edge of the counters.
    const QString ledText = QStringLiteral("1000 imp/kWh");
    const qreal ledTextWidth = QFontMetricsF(small).horizontalAdvance(ledText);
    // The LED is centred over its label, whose right end falls 2 pixels inside the counter mask's
    // right edge.
    const QPointF led(counterRect.right() - 2 - ledTextWidth / 2.0, slot.center().y());
    QRadialGradient halo(led, 13);
    halo.setColorAt(0.0, QColor(255, 60, 40, 150));
    halo.setColorAt(1.0, QColor(255, 60, 40, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(led, 13, 13);
    p.setBrush(QColor(0x50, 0x48, 0x40));
    p.drawEllipse(led, 5.2, 5.2);
    QRadialGradient lens(led - QPointF(1.2, 1.4), 4.6);
    lens.setColorAt(0.0, QColor(0xff, 0xe0, 0xd0));
    lens.setColorAt(0.35, QColor(0xff, 0x4a, 0x30));
    lens.setColorAt(1.0, QColor(0xa0, 0x08, 0x04));
    p.setBrush(lens);
    p.drawEllipse(led, 4.2, 4.2);
    const QPainterPath ledLabel = textPath(small, ledText, QPointF(led.x(), 0),
                                           slot.bottom() + 14);
    p.fillPath(ledLabel, QColor(0x4e, 0x4a, 0x42));

    // Halfway between the slot's right end and the LED label's left end, where the class and the
    // serial number are centred.
    const qreal between = (slot.right() + led.x() - ledTextWidth / 2.0) / 2.0;
    const QPainterPath klass = textPath(dejaVu(10, true), QStringLiteral("кл. 2"),
                                        QPointF(between, 0), slot.center().y() + 4);
    p.fillPath(klass, QColor(0x4e, 0x4a, 0x42));
    const QPainterPath serial = textPath(small, QStringLiteral("№ 0458127"), QPointF(between, 0),
                                         slot.bottom() + 14);
    p.fillPath(serial, QColor(0x4e, 0x4a, 0x42));
}

void drawGlass(QPainter &p)
{
    QPainterPath plate;
    plate.addRoundedRect(faceRect, 7, 7);
    p.save();
    p.setClipPath(plate);
    // A broad diagonal reflection marks the cover as glass.
    QPainterPath band;
    band.moveTo(faceRect.left() + 40, faceRect.top());
    band.lineTo(faceRect.left() + 120, faceRect.top());
    band.lineTo(faceRect.left() + 40, faceRect.bottom());
    band.lineTo(faceRect.left() - 40, faceRect.bottom());
    band.closeSubpath();
    QLinearGradient sheen(faceRect.left(), faceRect.top(), faceRect.left() + 80,
                          faceRect.bottom());
    sheen.setColorAt(0.0, QColor(255, 255, 255, 56));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillPath(band, sheen);
    QPainterPath thin;
    thin.moveTo(faceRect.left() + 132, faceRect.top());
    thin.lineTo(faceRect.left() + 146, faceRect.top());
    thin.lineTo(faceRect.left() + 66, faceRect.bottom());
    thin.lineTo(faceRect.left() + 52, faceRect.bottom());
    thin.closeSubpath();
    p.fillPath(thin, QColor(255, 255, 255, 22));
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 120), 1.0));
    // Inset half a pixel, so the 1-pixel rim lands on whole pixels inside the plate.
    p.drawRoundedRect(faceRect.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
}

QImage drawMeter()
{
    QImage image(meterWidth, meterHeight, QImage::Format_ARGB32_Premultiplied);
    // Black is painted over everywhere by the background, so no transparency survives.
    image.fill(Qt::black);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Each part is painted over the earlier ones: the glass goes over the counters, and the
        // face screws go over the glass.
        drawBackground(p);
        drawTitle(p);
        drawHousing(p);
        drawFacePlate(p);
        drawCounters(p);
        drawDiscAndLed(p);
        drawGlass(p);
        drawScrew(p, QPointF(faceRect.left() + 8, faceRect.top() + 8), 4.2, 60);
        drawScrew(p, QPointF(faceRect.right() - 8, faceRect.top() + 8), 4.2, 15);
        drawHint(p);
    }
    // The picture is returned without alpha, ready to be saved as PPM.
    return image.convertToFormat(QImage::Format_RGB888);
}

bool writeText(const QString &fileName, const QString &text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    // The text is written as UTF-8, which the XML declaration in the SVG states.
    out.setEncoding(QStringConverter::Utf8);
    out << text;
    return out.status() == QTextStream::Ok;
}

// Desktop icons in the hicolor theme, named by the desktop entry's id; full colour, since
// desktops show them far larger than the window icon.
const QString appId = QStringLiteral("bg.smetka.Smetka");
// Each size goes into its own NxN/apps folder under icons/hicolor.
constexpr std::array<int, 5> themeIconSizes{16, 32, 48, 64, 128};

bool writeThemeIcons(const QDir &folder)
{
    bool ok = true;
    const QString theme = folder.filePath(QStringLiteral("icons/hicolor"));
    for (const int size : themeIconSizes) {
        const QString apps = QStringLiteral("%1/%2x%2/apps").arg(theme).arg(size);
        // The step's call comes before && ok, so each later step still runs after an earlier
        // failure.
        ok = QDir().mkpath(apps) && ok;
        // The full-colour smooth icon is used, not the 16-entry palette version.
        ok = drawSmoothIcon(size).save(QDir(apps).filePath(appId + QStringLiteral(".png")), "PNG")
             && ok;
    }
    const QString scalable = theme + QStringLiteral("/scalable/apps");
    ok = QDir().mkpath(scalable) && ok;
    ok = writeText(QDir(scalable).filePath(appId + QStringLiteral(".svg")), boltSvg()) && ok;
    return ok;
}

// The Windows program icon: one .ico with PNG-compressed images of the sizes Explorer and the
// taskbar use, 256 px included (which the format marks as 0).
constexpr std::array<int, 4> windowsIconSizes{16, 32, 48, 256};

// Writes the lowest `width` bytes of the value, least significant byte first.
void appendLittleEndian(QByteArray &bytes, quint32 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

bool writeWindowsIcon(const QString &fileName)
{
    QList<QByteArray> images;
    for (const int size : windowsIconSizes) {
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !drawSmoothIcon(size).save(&buffer, "PNG"))
            return false;
        images.append(png);
    }
    QByteArray ico;
    appendLittleEndian(ico, 0, 2); // reserved
    appendLittleEndian(ico, 1, 2); // an icon, not a cursor
    appendLittleEndian(ico, quint32(images.size()), 2);
    // A 6-byte header and a 16-byte entry per image come before the first image, so with four
    // images it starts at byte 70.
    quint32 offset = quint32(6 + 16 * images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int size = windowsIconSizes[size_t(i)];
        // Width and height take one byte each, so a 256-pixel image is written as 0.
        appendLittleEndian(ico, size >= 256 ? 0 : quint32(size), 1); // width
        appendLittleEndian(ico, size >= 256 ? 0 : quint32(size), 1); // height
        appendLittleEndian(ico, 0, 1);                                // no palette
        appendLittleEndian(ico, 0, 1);                                // reserved
        appendLittleEndian(ico, 1, 2);                                // colour planes
        appendLittleEndian(ico, 32, 2);                               // bits per pixel
        appendLittleEndian(ico, quint32(images[i].size()), 4);
        appendLittleEndian(ico, offset, 4);
        // Each image follows the previous one, in the order of the entries.
        offset += quint32(images[i].size());
    }
    for (const QByteArray &png : images)
        ico += png;
    QFile file(fileName);
    // Succeeds only if the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(ico) == ico.size();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // Exactly one argument, the output folder, is accepted; anything else returns 2.
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: QT_QPA_PLATFORM=offscreen smetka_draw_images <output folder>\n");
        return 2;
    }
    // The path is decoded with the local 8-bit encoding used for command-line arguments.
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // A missing folder is created, including its parents; failing that, 1 is returned before
    // anything is drawn.
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    // Another font would change the picture's proportions unnoticed, so say so.
    const QFontInfo used(dejaVu(12, true));
    // A missing font only produces a warning; drawing goes on with whatever family Qt substitutes.
    if (!used.family().startsWith(QLatin1String("DejaVu Sans")))
        std::fprintf(stderr, "warning: DejaVu Sans not found, drawing with %s\n",
                     qPrintable(used.family()));

    // Every file is attempted, even after one fails, and any failure makes the program return 1.
    bool ok = true;
    // The splash picture is kept uncompressed (binary PPM): it is read on every start, and
    // decoding a PNG of it would cost more than the rest of the splash window.
    ok = drawMeter().convertToFormat(QImage::Format_RGB888)
             .save(folder.filePath(QStringLiteral("meter.ppm")), "PPM")
         && ok;
    // The window icon is the 32-pixel bitmap reduced to the 16-entry palette.
    ok = drawIcon().save(folder.filePath(QStringLiteral("lightning.png")), "PNG") && ok;
    ok = writeText(folder.filePath(QStringLiteral("lightning.svg")), boltSvg()) && ok;
    ok = writeThemeIcons(folder) && ok;
    ok = QDir().mkpath(folder.filePath(QStringLiteral("windows"))) && ok;
    // The windows folder is created just before the icon file is written into it.
    ok = writeWindowsIcon(folder.filePath(QStringLiteral("windows/smetka.ico"))) && ok;
    if (!ok) {
        std::fprintf(stderr, "could not write every picture into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
