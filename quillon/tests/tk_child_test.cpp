// Tk windows made by scripts inside a Qt widget, on an X11 display (the test
// runs under Xvfb): the child appears in the widget, moves with it and is
// sized by moveResizeTkWindow; Tk's own main window stays hidden; pending Tcl
// events are handled by the one-second timer.
#include "tim.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <string>

namespace quillon {
namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "tk_child_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class TkChildTest : public testing::Test {
protected:
    void SetUp() override
    {
        application();
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X11 display";
        tim_ = TIM::create(0, nullptr, [](const char*) {}, [](int, const char*) {});
        ASSERT_NE(tim_, nullptr);
        host_ = new QWidget;
        host_->setGeometry(60, 80, 320, 200);
        host_->show();
        wait(200);
    }
    void TearDown() override
    {
        delete host_;
        if (tim_ != nullptr) tim_->release();
    }
    std::string eval(const std::string& script)
    {
        EXPECT_EQ(tim_->eval(script.c_str()), 0) << script << ": " << tim_->getResultText();
        return tim_->getResult();
    }
    /// Lets both toolkits handle what is pending.
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            eval("update");
            wait(50);
        }
    }

    TIM* tim_ = nullptr;
    QWidget* host_ = nullptr;
};

TEST_F(TkChildTest, AScriptsButtonAppearsInsideTheWidgetAndMovesWithIt)
{
    EXPECT_EQ(tim_->createTkChild(nullptr, nullptr, nullptr, nullptr, 1), 0); // initialise only
    EXPECT_EQ(eval("wm state ."), "withdrawn");

    unsigned long id = 0;
    void* window = nullptr;
    ASSERT_EQ(tim_->createTkChild(".panel", host_, &id, &window, 0), 0) << tim_->getResultText();
    EXPECT_NE(id, 0u);
    ASSERT_NE(window, nullptr);
    eval("button .panel.ok -text Hola; pack .panel.ok -fill both -expand 1");
    EXPECT_EQ(tim_->moveResizeTkWindow(window, 0, 0, 320, 200), 1);
    settle();
    EXPECT_EQ(eval("winfo ismapped .panel.ok"), "1");
    EXPECT_EQ(eval("winfo width .panel"), "320");

    const QPoint at = host_->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(eval("winfo rootx .panel"), std::to_string(at.x()));
    EXPECT_EQ(eval("winfo rooty .panel"), std::to_string(at.y()));

    host_->move(host_->x() + 90, host_->y() + 40);
    settle();
    const QPoint moved = host_->mapToGlobal(QPoint(0, 0));
    ASSERT_NE(moved, at);
    EXPECT_EQ(eval("winfo rootx .panel.ok"), eval("winfo rootx .panel"));
    EXPECT_EQ(eval("winfo rootx .panel"), std::to_string(moved.x()));
    EXPECT_EQ(eval("winfo rooty .panel"), std::to_string(moved.y()));

    // Resized through the interface.
    EXPECT_EQ(tim_->moveResizeTkWindow(window, 0, 0, 200, 120), 1);
    settle();
    EXPECT_EQ(eval("winfo width .panel"), "200");
    EXPECT_EQ(eval("winfo height .panel"), "120");
}

TEST_F(TkChildTest, BadRequestsFailWithTheMessage)
{
    unsigned long id = 7;
    void* window = &id;
    for (const char* name : {"panel", ".p; exit", ".p -use 1", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(tim_->createTkChild(name, host_, &id, &window, 0), 1);
        EXPECT_EQ(id, 0u);
        EXPECT_EQ(window, nullptr);
        EXPECT_STREQ(tim_->getResultText(), "Cannot create TK child window");
    }
    EXPECT_EQ(tim_->createTkChild(".nohost", nullptr, &id, &window, 0), 1);
    EXPECT_EQ(tim_->moveResizeTkWindow(nullptr, 0, 0, 10, 10), 0);
}

TEST_F(TkChildTest, TheEventTimerRunsPendingScriptsWithoutAnUpdate)
{
    ASSERT_EQ(tim_->createTkChild(nullptr, nullptr, nullptr, nullptr, 1), 0);
    eval("set ::fired 0; after 10 {set ::fired 1}");
    wait(1500); // the Qt loop only: the one-second timer lets Tcl run the "after"
    EXPECT_EQ(eval("set ::fired"), "1");
}

} // namespace
} // namespace quillon
