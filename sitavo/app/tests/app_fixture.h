#pragma once
// The fixture of the GUI tests: a Qt application on the offscreen platform,
// and for every test a program folder of its own (the plug-ins and shipped
// files of build/bin linked into it, no report viewer) and fresh user data
// and configuration folders, so that nothing is written into build/bin or
// shared between tests. Message boxes are recorded, file dialogs answered
// from a script.
#include "frm_main.h"
#include "frm_plot.h"
#include "quenda_app.h"
#include "ui_services.h"

#include "sitavo/almanac_store.h"
#include "platform/message_box.h"
#include "platform/qt_dialog.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

class Pontiq;
class QDialog;

namespace sitavo::app::test {

class AppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    /// @brief Links the files of build/bin into the program folder, except the
    /// programs and the names in `skip`. Called by start() when not done before.
    void makeProgramFolder(const std::set<std::string>& skip = {});
    /// @brief Starts the program with these parameters (InitInstance); the frame.
    CFrmMain& start(const std::vector<std::string>& parameters = {});
    CQuendaApp& app() { return *app_; }
    CFrmMain& frame() { return *app_->mainFrame(); }

    /// @brief Runs a command through its menu action, as a click does.
    void trigger(int command);
    /// @brief Lets posted commands, repaints and pending deletions run.
    static void processEvents();

    /// @brief The answer of the next file dialog (an empty list cancels it).
    void answerFiles(std::vector<std::string> paths) { fileAnswers_.push_back(std::move(paths)); }
    const std::vector<FileRequest>& fileRequests() const { return fileRequests_; }

    /// @brief What the next modal dialog does (fill it, click its buttons) and its
    /// result. Dialogs with no step queued are cancelled; nested dialogs take
    /// the next step when they open.
    void answerDialog(platform::DialogDriver step) { dialogSteps_.push_back(std::move(step)); }
    /// @brief The captions of the modal dialogs run so far, in order.
    const std::vector<std::string>& dialogsRun() const { return dialogsRun_; }

    /// @brief Writes a real (not nominal) native almanac of the current GPS week with
    /// the satellites of the shipped almanac that `keep` accepts; the number written.
    int writeAlmanac(const std::string& path, bool (*keep)(int index));
    /// @brief The open views' class names in slot order.
    std::vector<std::string> viewClassNames();
    /// @brief The y values of a view's first curve.
    static std::vector<double> firstCurveValues(CFrmPlot& view);

    std::string caseFolder_;
    std::string programFolder_;
    std::string dataFolder_;   ///< XDG_DATA_HOME
    std::string userFolder_;   ///< the user data folder "Korvex/Sitavo/"
    platform::MessageRecorder messages_;
    std::unique_ptr<CQuendaApp> app_;

private:
    bool programFolderMade_ = false;
    std::deque<std::vector<std::string>> fileAnswers_;
    std::deque<platform::DialogDriver> dialogSteps_;
    std::vector<std::string> dialogsRun_;
    std::vector<FileRequest> fileRequests_;
};

/// @brief Stores a copy of the service's current station under `name` (added,
/// or written over a station of that name: the station service is loaded once
/// per test program, so its stations outlive a test); the position [deg] when
/// given. The station added becomes current.
void putStation(Pontiq& service, const std::string& name, std::optional<std::pair<double, double>> position = {});

/// @brief Clicks the button of a dialog called `button` (its object name).
void clickButton(QDialog& dialog, const char* button);

/// @brief The shared data folder's file, or empty when the folder is absent.
std::string sharedData(const std::string& relative);

/// @brief The sitavo-cli options that compute what the program computes for
/// its current station (position, cut-off, span, systems, channels) on `almanac`.
QStringList cliStationArguments(CQuendaApp& app, const std::string& almanac);
/// @brief Runs sitavo-cli with the arguments; its standard output (a failed
/// run fails the test).
std::string runCli(const QStringList& arguments);

/// @brief Whether a text ends with another.
bool endsWith(const std::string& text, const std::string& tail);

} // namespace sitavo::app::test
