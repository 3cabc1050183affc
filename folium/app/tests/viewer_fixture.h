#pragma once
// The fixture of the viewer's GUI tests: a Qt application with the embedded
// browser on the offscreen platform, a program folder of the process's own
// (the report libraries and the m/ and html/ files of build/bin linked in),
// fresh configuration and data folders per test, recorded message boxes, and
// file dialogs and modal dialogs answered from the test.
#include "child_frame.h"
#include "main_frame.h"
#include "multi_page_app.h"

#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace folium::test {

class ViewerTest : public ::testing::Test {
public:
    /// @brief Runs the event loop until `done` holds or `ms` have passed; whether it holds.
    static bool waitUntil(const std::function<bool()>& done, int ms = 20000);

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    /// @brief Starts the viewer with these arguments (without the program name).
    CMainFrame& start(const std::vector<std::string>& arguments = {});
    CMainFrame& frame() { return *app_->mainFrame(); }

    /// @brief Waits until the active window's browser has loaded what it shows.
    bool waitForView(CChildFrame& child);
    /// @brief The file shown in the main frame of a window's browser (empty for none).
    static QString shownFile(CChildFrame& child);

    /// @brief Writes a file into the test's folder; its path.
    std::string writeFile(const std::string& name, const std::string& text);
    /// @brief The report script of a kind (interval, eleazi, dops, visibility,
    /// best) written by sitavo-cli report for a real almanac (the shipped one
    /// when the shared data is absent), made once per process.
    static std::string reportScript(const std::string& kind);

    /// @brief The answer of the next file dialog (empty cancels).
    void answerFile(const std::string& path) { fileAnswers_.push_back(QString::fromStdString(path)); }

    std::string caseFolder_;
    platform::MessageRecorder messages_;
    std::unique_ptr<CMultiPage> app_;
    std::deque<QString> fileAnswers_;
    std::vector<std::string> fileRequests_;
};

/// @brief Whether a text holds another.
inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace folium::test
