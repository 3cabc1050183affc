// The Qt message-box handler on a platform without a screen: nobody could
// answer a modal box, so the message goes to standard error with the safe
// default answer instead of blocking the program.
#include "platform/message_box.h"
#include "platform/qt_message_box.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

TEST(QtMessageBox, AnswersTheSafeDefaultWithoutAScreen)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "platform_qt_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    EXPECT_FALSE(platform::qtHasScreen());
    platform::installQtMessageBoxHandler();
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::messageBox("Disque plein", "Sitavo", platform::Buttons::YesNo), platform::Answer::No);
    EXPECT_EQ(platform::messageBox("Fin", "", platform::Buttons::Ok), platform::Answer::Ok);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Sitavo: Disque plein\nFin\n");
    platform::setMessageBoxHandler({});
}

} // namespace
