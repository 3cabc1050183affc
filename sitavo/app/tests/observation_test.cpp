// The observation file of the Fichier menu: the file's station offered and
// made current, the sky plot and the visibility views with what the receiver
// tracked, closing the file, and a file that cannot be read.
#include "app_fixture.h"

#include "resources.h"

#include "interfaces/graphon.h"
#include "interfaces/pontiq.h"

#include <QAction>

#include <string>
#include <vector>

namespace sitavo::app::test {
namespace {

using platform::Answer;

const std::string kReceiverFile = std::string(SITAVO_SOURCE_DIR) + "/sondrel/tests/data/rinex3_mixed.rnx";

/// The names of a view's curves.
std::vector<std::string> curveNames(CFrmPlot& view)
{
    std::vector<std::string> names;
    for (int c = 0; c < graphon::kMaxCurves; ++c)
        if (const char* name = view.plot()->GetCurveName(c)) names.push_back(name);
    return names;
}

int trackedRows(CFrmPlot& view)
{
    int n = 0;
    for (const std::string& name : curveNames(view)) n += endsWith(name, " suivi") ? 1 : 0;
    return n;
}

CFrmPlot* viewOf(CFrmMain& frame, const char* className)
{
    for (int slot = 0; slot < CFrmMain::kViewSlots; ++slot)
        if (CFrmPlot* v = frame.view(slot); v != nullptr && std::string(v->ClassName()) == className) return v;
    return nullptr;
}

TEST_F(AppTest, ObservationFileShownBesideTheForecastAtItsStation)
{
    CFrmMain& frame = start();
    ASSERT_NE(frame.action(cmd::kObservationClose), nullptr);
    EXPECT_FALSE(frame.action(cmd::kObservationClose)->isEnabled());

    answerFiles({kReceiverFile});
    messages_.answer(Answer::Yes);
    trigger(cmd::kObservationLoad);
    ASSERT_EQ(fileRequests().size(), 1u);
    EXPECT_EQ(fileRequests()[0].filters[0].pattern, "*.??o; *.rnx; *.obs; *.kst");

    // The default station stands elsewhere: the file's station is offered ...
    ASSERT_EQ(messages_.entries().size(), 1u) << messages_.texts().back();
    const platform::MessageRecorder::Entry& question = messages_.entries()[0];
    EXPECT_EQ(question.buttons, platform::Buttons::YesNo);
    EXPECT_NE(question.text.find("« rinex3_mixed.rnx »"), std::string::npos) << question.text;
    EXPECT_NE(question.text.find("« Obs MIX3 »"), std::string::npos) << question.text;
    // ... and, accepted, stored and made current for the views.
    const StationRecord* current = app().stationService()->CurrentStation();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->name(), "Obs MIX3");
    EXPECT_EQ(current->x(), 4027894.0);
    EXPECT_EQ(current->offset(), 0);
    EXPECT_NE(frame.windowTitle().toStdString().find("Obs MIX3"), std::string::npos);

    // The sky plot and the view of every system open with the tracked rows.
    CFrmPlot* sky = viewOf(frame, "CFrmSky0");
    CFrmPlot* all = viewOf(frame, "CFrmVisibilityALL");
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_GT(trackedRows(*all), 0);
    EXPECT_GT(all->lastFill().tracked, 0);
    EXPECT_TRUE(frame.action(cmd::kObservationClose)->isEnabled());

    // Loaded again: the station is the file's already, nothing is asked.
    messages_.clear();
    answerFiles({kReceiverFile});
    trigger(cmd::kObservationLoad);
    EXPECT_TRUE(messages_.texts().empty()) << messages_.texts().front();
    EXPECT_EQ(app().stationService()->CurrentStation()->name(), "Obs MIX3");

    // Closed: the views show the forecast alone.
    trigger(cmd::kObservationClose);
    EXPECT_EQ(app().observations(), nullptr);
    EXPECT_EQ(trackedRows(*all), 0);
    EXPECT_EQ(all->lastFill().tracked, 0);
    EXPECT_FALSE(frame.action(cmd::kObservationClose)->isEnabled());
}

TEST_F(AppTest, ObservationFileRefusedStationAndUnreadableFile)
{
    CFrmMain& frame = start();
    const std::string before = app().stationService()->CurrentStation()->name();

    // The file's station declined: the current station stays, and its span
    // (today) lies outside the file, so no tracked epoch is drawn.
    answerFiles({kReceiverFile});
    messages_.answer(Answer::No);
    trigger(cmd::kObservationLoad);
    EXPECT_EQ(app().stationService()->CurrentStation()->name(), before);
    ASSERT_NE(app().observations(), nullptr);
    CFrmPlot* all = viewOf(frame, "CFrmVisibilityALL");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(trackedRows(*all), 0);

    // A file that is no observation file: said so, the loaded one stays.
    messages_.clear();
    answerFiles({std::string(SITAVO_SOURCE_DIR) + "/sondrel/tests/data/make_fixtures.py"});
    trigger(cmd::kObservationLoad);
    ASSERT_EQ(messages_.entries().size(), 1u);
    EXPECT_EQ(messages_.entries()[0].icon, platform::Icon::Error);
    EXPECT_NE(messages_.entries()[0].text.find("n'a pas pu être lu"), std::string::npos) << messages_.entries()[0].text;
    EXPECT_NE(app().observations(), nullptr);

    // A cancelled dialog changes nothing.
    messages_.clear();
    answerFiles({});
    trigger(cmd::kObservationLoad);
    EXPECT_TRUE(messages_.texts().empty());
}

} // namespace
} // namespace sitavo::app::test
