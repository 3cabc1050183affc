// The drawing routine on pages of different resolutions: a printed page is
// the window's drawing scaled by the page's resolution, so texts, lines and
// markers keep their size on paper. A 300 dpi A4 page is written under the
// build folder for a person to look at.
#include "plot_render.h"
#include "plot_state.h"

#include "kernova/ttime.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace graphon;

namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "graphon_page_tests";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's own objects (input devices, fonts) outlive the
    // tests until the process ends, and must not find their application gone.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void fill(PlotState& st)
{
    const double start = tTime(2024, 3, 15, 6, 0, 0.0, tTime::NONE).get_roguetime();
    st.settings.xAxis.autoMin = st.settings.xAxis.autoMax = 0;
    st.settings.xAxis.minimum = start;
    st.settings.xAxis.maximum = start + 6 * 3600;
    std::strcpy(st.settings.title, "Élévation");
    std::strcpy(st.settings.yAxis.label, "Élévation atteinte");
    std::strcpy(st.settings.secondText, "© Korvex");
    featureFlag(st.settings, kFeatureLegend) = 1;
    st.legend = {"Station: Paris  Angle de coupure: 10°", "Heure: 15/03/2024 06:00 - 12:00 (UTC+1.0h)"};
    for (int k = 0; k < 4; ++k) {
        int c = st.curves.create(100);
        Curve* curve = st.curves.get(c);
        curve->setName(("G0" + std::to_string(k + 1)).c_str());
        curve->setStyle(k + 1);
        for (int i = 0; i <= 72; ++i) {
            double t = start + i * 300.0;
            bool hour = i % 12 == 0;
            curve->addPoint(t, 10 + 60 * std::sin(M_PI * (i + 10 * k) / 110.0), true, 0.0, hour);
            if (hour) curve->addMarker(kMarkerTriangleUp, "06", 0, t, 10 + 60 * std::sin(M_PI * (i + 10 * k) / 110.0));
        }
    }
}

TEST(PrintedPage, KeepsTheProportionsOfTheScreenAtThePageResolution)
{
    application();
    PlotState st;
    fill(st);
    // A4 landscape at 96 dpi (the screen) and at 300 dpi (a printer).
    QImage screen(1123, 794, QImage::Format_ARGB32_Premultiplied);
    QImage paper(3508, 2480, QImage::Format_ARGB32_Premultiplied);
    const double unit = 300.0 / 96.0;
    Frame a = computeFrame(st, QRectF(0, 0, 1123, 794), 1.0, &screen);
    Frame b = computeFrame(st, QRectF(0, 0, 3508, 2480), unit, &paper);
    EXPECT_NEAR(b.fonts[kFontTick].pixelSize(), a.fonts[kFontTick].pixelSize() * unit, 1.0);
    EXPECT_NEAR(b.fonts[kFontTitle].pixelSize(), a.fonts[kFontTitle].pixelSize() * unit, 1.0);
    EXPECT_NEAR(b.area.left() / 3508, a.area.left() / 1123, 0.01);
    EXPECT_NEAR(b.area.right() / 3508, a.area.right() / 1123, 0.01);
    EXPECT_NEAR(b.area.top() / 2480, a.area.top() / 794, 0.01);
    EXPECT_NEAR(b.area.bottom() / 2480, a.area.bottom() / 794, 0.01);
    EXPECT_NEAR(b.lineWidth, a.lineWidth * unit, 0.5);
    EXPECT_EQ(b.x.ticks.size(), a.x.ticks.size());
    EXPECT_EQ(b.y.ticks.size(), a.y.ticks.size());

    paper.fill(Qt::white);
    {
        QPainter p(&paper);
        paintPlot(p, st, b, nullptr);
    }
    QString folder = QStringLiteral(SITAVO_BUILD_DIR) + QStringLiteral("/graphon-renders");
    QDir().mkpath(folder);
    ASSERT_TRUE(paper.save(folder + QStringLiteral("/page-a4-300dpi.png")));
}

TEST(PrintedPage, SkyDiscStaysRoundOnAnyPage)
{
    application();
    PlotState st;
    st.settings.plotKind = kPlotKindSky;
    for (PlotAxis* a : {&st.settings.xAxis, &st.settings.yAxis}) {
        a->timeAxis = 0;
        a->autoMin = a->autoMax = 0;
        a->minimum = -90;
        a->maximum = 90;
    }
    for (QSize size : {QSize(1200, 500), QSize(500, 1200), QSize(3508, 2480)}) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        Frame f = computeFrame(st, QRectF(QPointF(0, 0), QSizeF(size)), size.width() > 3000 ? 3.125 : 1.0, &image);
        EXPECT_DOUBLE_EQ(f.xScale, f.yScale) << size.width();
        EXPECT_NEAR(f.area.width(), f.area.height(), 1e-9);
        EXPECT_NEAR(f.radius, f.area.width() / 2, 1e-9);
        EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(size)).contains(f.area)) << size.width();
    }
}

} // namespace
