#include "toolbar_icons.h"

#include "resources.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>

namespace sitavo::app {
namespace {

// Every picture is drawn on a 32 x 32 canvas and scaled to the sizes asked.
constexpr double kCanvas = 32.0;
constexpr int kSizes[] = {16, 20, 22, 24, 32, 48, 64};

const QColor kInk(0x37, 0x47, 0x4f);      // outlines and axes
const QColor kBlue(0x1e, 0x6f, 0xd9);
const QColor kLightBlue(0xbb, 0xde, 0xfb);
const QColor kGreen(0x2e, 0x9d, 0x44);
const QColor kRed(0xd8, 0x32, 0x2f);
const QColor kOrange(0xf0, 0x8c, 0x00);
const QColor kYellow(0xf6, 0xc3, 0x44);
const QColor kPaper(0xfa, 0xfa, 0xfa);
const QColor kGrey(0x90, 0xa4, 0xae);

QPen pen(const QColor& c, double w = 2.0)
{
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

/// A satellite: body and two solar panels, centred at (x, y), scaled by s.
void satellite(QPainter& p, double x, double y, double s = 1.0)
{
    p.save();
    p.translate(x, y);
    p.rotate(-35);
    p.scale(s, s);
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kLightBlue);
    p.drawRect(QRectF(-11, -3, 7, 6));
    p.drawRect(QRectF(4, -3, 7, 6));
    p.drawLine(QPointF(-4, 0), QPointF(4, 0));
    p.setBrush(kYellow);
    p.drawRoundedRect(QRectF(-3, -4, 6, 8), 1.2, 1.2);
    p.restore();
}

/// A chart frame: the two axes.
void axes(QPainter& p)
{
    p.setPen(pen(kInk, 2.0));
    p.drawLine(QPointF(5, 4), QPointF(5, 27));
    p.drawLine(QPointF(5, 27), QPointF(29, 27));
}

/// A page with a folded corner.
void page(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 6, r.top());
    path.lineTo(r.right(), r.top() + 6);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - 6, r.top()), QPointF(r.right() - 6, r.top() + 6));
    p.drawLine(QPointF(r.right() - 6, r.top() + 6), QPointF(r.right(), r.top() + 6));
    p.setPen(pen(kGrey, 1.5));
    for (double y = r.top() + 10; y < r.bottom() - 3; y += 4) p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 4, y));
}

/// A map pin with its point at (x, y).
void pin(QPainter& p, double x, double y, const QColor& c, double s = 1.0)
{
    QPainterPath path;
    path.moveTo(x, y);
    path.cubicTo(x - 6 * s, y - 7 * s, x - 6 * s, y - 14 * s, x, y - 14 * s);
    path.cubicTo(x + 6 * s, y - 14 * s, x + 6 * s, y - 7 * s, x, y);
    p.setPen(pen(kInk, 1.2));
    p.setBrush(c);
    p.drawPath(path);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(x, y - 9.5 * s), 2.0 * s, 2.0 * s);
}

void drawStation(QPainter& p)
{
    // A receiver on its tripod, with the signal coming in.
    p.setPen(pen(kInk, 2.0));
    p.drawLine(QPointF(16, 15), QPointF(9, 29));
    p.drawLine(QPointF(16, 15), QPointF(23, 29));
    p.drawLine(QPointF(16, 15), QPointF(16, 29));
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(9, 10, 14, 5));
    p.drawLine(QPointF(16, 10), QPointF(16, 7));
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(kGreen, 1.8));
    p.drawArc(QRectF(10, 1, 12, 10), 30 * 16, 120 * 16);
    p.drawArc(QRectF(6, -3, 20, 16), 40 * 16, 100 * 16);
}

void drawMultistation(QPainter& p)
{
    QPen dashed = pen(kGrey, 1.6);
    dashed.setStyle(Qt::DashLine);
    p.setPen(dashed);
    p.drawLine(QPointF(8, 27), QPointF(24, 29));
    p.drawLine(QPointF(8, 27), QPointF(17, 14));
    p.drawLine(QPointF(24, 29), QPointF(17, 14));
    pin(p, 8, 27, kBlue, 0.8);
    pin(p, 24, 29, kGreen, 0.8);
    pin(p, 17, 14, kRed, 0.8);
}

void drawClear(QPainter& p)
{
    page(p, QRectF(5, 3, 18, 24));
    p.setPen(pen(kRed, 3.2));
    p.drawLine(QPointF(18, 18), QPointF(28, 28));
    p.drawLine(QPointF(28, 18), QPointF(18, 28));
}

void drawLoad(QPainter& p)
{
    // An open folder.
    p.setPen(pen(kInk, 1.5));
    p.setBrush(QColor(0xe0, 0xa8, 0x30));
    QPainterPath back;
    back.moveTo(3, 26);
    back.lineTo(3, 7);
    back.lineTo(11, 7);
    back.lineTo(13, 10);
    back.lineTo(25, 10);
    back.lineTo(25, 14);
    p.drawPath(back);
    p.setBrush(kYellow);
    QPainterPath front;
    front.moveTo(3, 26);
    front.lineTo(8, 14);
    front.lineTo(30, 14);
    front.lineTo(25, 26);
    front.closeSubpath();
    p.drawPath(front);
}

void drawSave(QPainter& p)
{
    // A diskette.
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kBlue);
    QPainterPath body;
    body.moveTo(4, 4);
    body.lineTo(24, 4);
    body.lineTo(28, 8);
    body.lineTo(28, 28);
    body.lineTo(4, 28);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 4, 14, 9));
    p.setBrush(kInk);
    p.drawRect(QRectF(17, 6, 3, 5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 17, 16, 11));
    p.setPen(pen(kGrey, 1.2));
    p.drawLine(QPointF(11, 21), QPointF(21, 21));
    p.drawLine(QPointF(11, 24), QPointF(21, 24));
}

void drawSelection(QPainter& p)
{
    satellite(p, 13, 12, 1.0);
    p.setPen(pen(kGreen, 3.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath check;
    check.moveTo(17, 23);
    check.lineTo(21, 28);
    check.lineTo(30, 17);
    p.drawPath(check);
}

void drawSatInformation(QPainter& p)
{
    satellite(p, 12, 12, 1.0);
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(23, 23), 7.5, 7.5);
    p.setPen(pen(Qt::white, 2.4));
    p.drawLine(QPointF(23, 22), QPointF(23, 27));
    p.drawPoint(QPointF(23, 18.5));
}

void drawElevation(QPainter& p)
{
    axes(p);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(kBlue, 2.0));
    QPainterPath a;
    a.moveTo(6, 26);
    a.cubicTo(10, 4, 16, 4, 20, 26);
    p.drawPath(a);
    p.setPen(pen(kRed, 2.0));
    QPainterPath b;
    b.moveTo(14, 26);
    b.cubicTo(18, 12, 24, 12, 29, 24);
    p.drawPath(b);
}

void drawCount(QPainter& p)
{
    axes(p);
    QPainterPath steps;
    steps.moveTo(6, 27);
    const double xs[] = {6, 10, 14, 18, 22, 26, 29};
    const double ys[] = {16, 12, 14, 9, 13, 17};
    steps.lineTo(6, ys[0]);
    for (int i = 0; i < 6; ++i) {
        steps.lineTo(xs[i + 1], ys[i]);
        if (i + 1 < 6) steps.lineTo(xs[i + 1], ys[i + 1]);
    }
    steps.lineTo(29, 27);
    steps.closeSubpath();
    p.setPen(pen(kBlue, 1.8));
    p.setBrush(kLightBlue);
    p.drawPath(steps);
}

void drawSky(QPainter& p)
{
    p.setPen(pen(kInk, 1.8));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(16, 16), 13.5, 13.5);
    p.setPen(pen(kGrey, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 9, 9);
    p.drawEllipse(QPointF(16, 16), 4.5, 4.5);
    p.drawLine(QPointF(16, 2.5), QPointF(16, 29.5));
    p.drawLine(QPointF(2.5, 16), QPointF(29.5, 16));
    p.setPen(pen(kBlue, 2.0));
    QPainterPath track;
    track.moveTo(6, 23);
    track.cubicTo(10, 8, 20, 6, 27, 12);
    p.drawPath(track);
    p.setPen(pen(kRed, 2.0));
    QPainterPath track2;
    track2.moveTo(9, 6);
    track2.cubicTo(16, 14, 20, 20, 22, 28);
    p.drawPath(track2);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(27, 12), 2.2, 2.2);
}

void drawVisibility(QPainter& p)
{
    p.setPen(pen(kInk, 2.0));
    p.drawLine(QPointF(4, 4), QPointF(4, 28));
    const struct {
        double y, x0, x1;
        QColor c;
    } bars[] = {{7, 6, 18, kBlue}, {13, 12, 29, kGreen}, {19, 6, 12, kRed}, {19, 20, 28, kRed}, {25, 9, 24, kOrange}};
    for (const auto& b : bars) {
        p.setPen(pen(b.c, 3.6));
        p.drawLine(QPointF(b.x0 + 1, b.y), QPointF(b.x1 - 1, b.y));
    }
}

void drawDops(QPainter& p)
{
    axes(p);
    p.setBrush(Qt::NoBrush);
    const struct {
        QColor c;
        double ys[6];
    } lines[] = {{kRed, {10, 12, 7, 11, 9, 12}}, {kBlue, {16, 17, 13, 16, 15, 17}}, {kGreen, {22, 22, 20, 22, 21, 22}}};
    for (const auto& l : lines) {
        QPainterPath path;
        path.moveTo(6, l.ys[0]);
        for (int i = 1; i < 6; ++i) path.lineTo(6 + i * 4.6, l.ys[i]);
        p.setPen(pen(l.c, 1.8));
        p.drawPath(path);
    }
}

void drawWorld(QPainter& p)
{
    p.setPen(pen(kInk, 1.6));
    p.setBrush(kLightBlue);
    p.drawEllipse(QPointF(16, 16), 13.5, 13.5);
    // Land, roughly: two blobs.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8b, 0xc3, 0x4a));
    QPainterPath land;
    land.moveTo(8, 8);
    land.cubicTo(12, 5, 17, 7, 15, 12);
    land.cubicTo(13, 16, 16, 19, 13, 25);
    land.cubicTo(9, 22, 7, 16, 8, 8);
    p.drawPath(land);
    QPainterPath land2;
    land2.moveTo(19, 9);
    land2.cubicTo(24, 7, 28, 12, 27, 16);
    land2.cubicTo(24, 18, 21, 16, 19, 9);
    p.drawPath(land2);
    p.setPen(pen(kBlue, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 6.5, 13.5);
    p.drawLine(QPointF(16, 2.5), QPointF(16, 29.5));
    p.drawLine(QPointF(2.5, 16), QPointF(29.5, 16));
    p.drawLine(QPointF(5, 9.5), QPointF(27, 9.5));
    p.drawLine(QPointF(5, 22.5), QPointF(27, 22.5));
    p.setPen(pen(kInk, 1.6));
    p.drawEllipse(QPointF(16, 16), 13.5, 13.5);
}

void drawPlotInfo(QPainter& p)
{
    // A plot with its information lines underneath.
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 3, 26, 26));
    p.setPen(pen(kBlue, 1.8));
    QPainterPath c;
    c.moveTo(6, 15);
    c.cubicTo(11, 4, 16, 4, 20, 12);
    c.lineTo(26, 8);
    p.drawPath(c);
    p.setPen(pen(kInk, 1.0));
    p.drawLine(QPointF(3, 18), QPointF(29, 18));
    p.setPen(pen(kGrey, 1.8));
    p.drawLine(QPointF(6, 22), QPointF(24, 22));
    p.drawLine(QPointF(6, 26), QPointF(19, 26));
}

void drawLegend(QPainter& p)
{
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 3, 26, 26));
    const QColor colours[] = {kBlue, kRed, kGreen, kOrange};
    for (int i = 0; i < 4; ++i) {
        const double y = 8 + i * 5.5;
        p.setPen(pen(colours[i], 3.0));
        p.drawLine(QPointF(7, y), QPointF(12, y));
        p.setPen(pen(kGrey, 1.6));
        p.drawLine(QPointF(15, y), QPointF(25, y));
    }
}

void drawPrint(QPainter& p)
{
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(kGrey);
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 19, 14, 10));
    p.setPen(pen(kGrey, 1.2));
    p.drawLine(QPointF(12, 23), QPointF(20, 23));
    p.drawLine(QPointF(12, 26), QPointF(20, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(25, 15.5), 1.3, 1.3);
}

void drawHelp(QPainter& p)
{
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(16, 16), 13.5, 13.5);
    p.setPen(pen(Qt::white, 3.0));
    p.setBrush(Qt::NoBrush);
    QPainterPath q;
    q.moveTo(11.5, 12);
    q.cubicTo(11.5, 6, 20.5, 6, 20.5, 12);
    q.cubicTo(20.5, 15.5, 16, 15.5, 16, 19.5);
    p.drawPath(q);
    p.drawPoint(QPointF(16, 24.5));
}

void drawApplication(QPainter& p)
{
    // The sky seen from the station: a dark blue disc with the horizon rings,
    // two tracks and satellites on them.
    p.setPen(Qt::NoPen);
    QRadialGradient sky(QPointF(16, 16), 15);
    sky.setColorAt(0.0, QColor(0x2a, 0x6f, 0xc9));
    sky.setColorAt(1.0, QColor(0x0d, 0x2c, 0x5e));
    p.setBrush(sky);
    p.drawEllipse(QPointF(16, 16), 15, 15);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(QColor(255, 255, 255, 110), 0.8));
    p.drawEllipse(QPointF(16, 16), 10, 10);
    p.drawEllipse(QPointF(16, 16), 5, 5);
    p.drawLine(QPointF(16, 1.5), QPointF(16, 30.5));
    p.drawLine(QPointF(1.5, 16), QPointF(30.5, 16));
    p.setPen(pen(QColor(0xff, 0xd5, 0x4f), 1.8));
    QPainterPath t1;
    t1.moveTo(4, 22);
    t1.cubicTo(9, 7, 20, 5, 28, 11);
    p.drawPath(t1);
    p.setPen(pen(QColor(0x80, 0xe2, 0x7e), 1.8));
    QPainterPath t2;
    t2.moveTo(10, 4);
    t2.cubicTo(15, 14, 19, 20, 21, 29);
    p.drawPath(t2);
    p.setPen(pen(Qt::white, 1.0));
    p.setBrush(QColor(0xff, 0xd5, 0x4f));
    p.drawEllipse(QPointF(21, 7.3), 2.4, 2.4);
    p.setBrush(QColor(0x80, 0xe2, 0x7e));
    p.drawEllipse(QPointF(17.6, 20), 2.4, 2.4);
}

using Painter = std::function<void(QPainter&)>;

QIcon paintedIcon(const Painter& draw)
{
    QIcon icon;
    for (int size : kSizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / kCanvas, size / kCanvas);
        draw(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

Painter painterOf(int command)
{
    switch (command) {
    case cmd::kStation: return drawStation;
    case cmd::kMultistation: return drawMultistation;
    case cmd::kAlmanacClear: return drawClear;
    case cmd::kAlmanacLoad: return drawLoad;
    case cmd::kAlmanacSave: return drawSave;
    case cmd::kSatSelection: return drawSelection;
    case cmd::kSatInformation: return drawSatInformation;
    case cmd::kViewElevation: return drawElevation;
    case cmd::kViewCount: return drawCount;
    case cmd::kViewSky: return drawSky;
    case cmd::kViewVisAll: return drawVisibility;
    case cmd::kViewDopAll: return drawDops;
    case cmd::kViewWorld: return drawWorld;
    case cmd::kShowPlotInfo: return drawPlotInfo;
    case cmd::kShowLegend: return drawLegend;
    case cmd::kPrint: return drawPrint;
    case cmd::kHelpTopics: return drawHelp;
    default: return {};
    }
}

} // namespace

QIcon commandIcon(int command)
{
    const Painter draw = painterOf(command);
    if (!draw) return {};
    return paintedIcon(draw);
}

QIcon applicationIcon()
{
    return paintedIcon(drawApplication);
}

} // namespace sitavo::app
