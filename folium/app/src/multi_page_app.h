#pragma once
// CMultiPage: the viewer's application object. It reads the command line
// (a report script to open, "-dev" for developer mode, "--print-pdf OUT FILE"
// to print a report to a PDF file without a window), the settings, makes the
// host side and the main window, and writes the settings at exit.
#include "viewer_settings.h"

#include <memory>
#include <string>
#include <vector>

namespace folium {

class CMainFrame;
class ReportHost;
class SingleInstance;

/// What the command line asks for.
struct ViewerCommandLine {
    bool developer = false;  ///< "-dev" (also "--dev")
    bool help = false;       ///< "--help" or "-h"
    std::string file;        ///< the report script to open
    std::string printPdf;    ///< "--print-pdf OUT.pdf": print `file` there and end
    std::string error;       ///< why the command line cannot be used
};

/// @brief Reads the program's arguments (without the program name).
ViewerCommandLine parseCommandLine(const std::vector<std::string>& arguments);

/// @brief The usage text of the program.
std::string usageText();

class CMultiPage {
public:
    explicit CMultiPage(ViewerCommandLine commandLine);
    ~CMultiPage();
    CMultiPage(const CMultiPage&) = delete;
    CMultiPage& operator=(const CMultiPage&) = delete;

    /// @brief Start: a viewer that runs already for the user receives the file of
    /// the command line and this start ends (false, exit status 0); else the
    /// settings, the main window, the file, and listening for later starts.
    bool InitInstance();
    /// @brief Prints the command line's file to its PDF file without a window;
    /// the exit status (0 done, 1 failed).
    int PrintToPdf();
    /// @brief Writes the settings; the exit status.
    int ExitInstance();

    CMainFrame* mainFrame() const { return frame_.get(); }
    ReportHost& host() { return *host_; }
    ViewerSettings& settings() { return settings_; }
    const ViewerCommandLine& commandLine() const { return commandLine_; }
    int exitCode() const { return exitCode_; }

private:
    ViewerCommandLine commandLine_;
    ViewerSettings settings_;
    ReportHost* host_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<SingleInstance> instance_;
    int exitCode_ = 0;
};

} // namespace folium
