#pragma once
// The application object of the main program: its start-up sequence, the
// program-wide state every window shares (almanac store, satellite-system
// switches, engine, multistations, work mode, display options) and the
// command line.
//
// One CQuendaApp exists at a time (the program's, or a test's); windows reach
// it through theApp().
#include "sitavo/almanac_import.h"
#include "sitavo/almanac_store.h"
#include "sitavo/engine.h"
#include "sitavo/multistation.h"
#include "sitavo/plots/tracking.h"
#include "sitavo/station_source.h"
#include "sitavo/system_settings.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Pontiq;

namespace sitavo::app {

class CFrmMain;

/// The command line of the main program. Each parameter is handed to
/// ParseParam with its text (without the "-" that makes it a flag).
class CQuendaCommandLineInfo {
public:
    explicit CQuendaCommandLineInfo(CFrmMain* frame) : frame(frame) {}

    /// @brief Handles one parameter: a flag ("Station=", "Project=", "GPS",
    /// "GLO", "WAAS") or the name of an almanac file (of any import format).
    void ParseParam(const std::string& param, bool flag, bool last);

    CFrmMain* frame;                 ///< target of the posted commands
    std::string project;             ///< set by "Project="
    std::vector<std::string> files;  ///< almanac files named, in order
    int count = 0;                   ///< number of files
    int gps = 0, glo = 0, waas = 0;  ///< set by the flags of the same names

    /// @brief Whether any of the three system flags was given.
    bool anySystemFlag() const { return gps != 0 || glo != 0 || waas != 0; }

private:
    void finish();
};

class CQuendaApp {
public:
    /// @brief The application with the program's parameters (argv without the
    /// program name; a parameter beginning with "-" is a flag).
    explicit CQuendaApp(std::vector<std::string> parameters = {});
    ~CQuendaApp();
    CQuendaApp(const CQuendaApp&) = delete;
    CQuendaApp& operator=(const CQuendaApp&) = delete;

    /// @brief The start-up sequence; false when the main frame cannot be made.
    bool InitInstance();
    /// @brief Writes the satellite-system settings; the exit code (0).
    int ExitInstance();

    CFrmMain* mainFrame() const { return frame_.get(); }

    // Program-wide state.
    AlmanacStore& store() { return store_; }
    SystemSettings& settings() { return settings_; }
    Engine& engine() { return *engine_; }
    CLstMultiStation& multistations() { return multistations_; }
    int workMode() const { return workMode_; }
    void setWorkMode(int mode) { workMode_ = mode; }
    /// The station source of every computation (the station service).
    StationSource& stations() { return *stations_; }
    /// @brief The station service, or null when it is not available.
    Pontiq* stationService() const { return station_; }
    void setStationService(Pontiq* service);

    /// @brief What the receiver of the loaded observation file tracked (null:
    /// none), drawn by the sky plot and the visibility views.
    const plots::TrackingSource* observations() const { return observations_.get(); }
    void setObservations(std::unique_ptr<plots::TrackingSource> observations) { observations_ = std::move(observations); }

    /// Display options read by every plot view.
    bool showPlotInfo = true;
    bool showLegend = true;
    bool showPassLabels = true; ///< sky plot and world view: tracks named where a visible pass begins

    /// @brief The merge reference of imports: the current station's start in
    /// engine time [s], nothing without a current station.
    std::optional<double> importReferenceTime();
    /// @brief The start of the span the views compute, in engine time [s]: the
    /// current multistation's in work mode 2, else the current station's; nothing
    /// without one.
    std::optional<double> forecastStart();

    /// @brief The command line as parsed by InitInstance (null before).
    const CQuendaCommandLineInfo* commandLine() const { return cmdInfo_.get(); }

private:
    void parseCommandLine();

    std::vector<std::string> parameters_;
    AlmanacStore store_;
    SystemSettings settings_;
    std::unique_ptr<Engine> engine_;
    CLstMultiStation multistations_;
    int workMode_ = kWorkModeStation;
    Pontiq* station_ = nullptr;
    std::unique_ptr<StationSource> stations_;
    std::unique_ptr<plots::TrackingSource> observations_;
    std::unique_ptr<CQuendaCommandLineInfo> cmdInfo_;
    std::unique_ptr<CFrmMain> frame_;
};

/// @brief The running application object (null when none exists).
CQuendaApp* theApp();

/// @brief Whether the program's parameters ask for the usage ("--help" or "-h").
bool isHelpRequest(const std::vector<std::string>& parameters);
/// @brief The usage of the command line: its flags and almanac files.
const char* usageText();

/// @brief The format an almanac file named on the command line is read in: the
/// format recognised from its content, the native format when none is.
AlmanacFormat commandLineFormat(const std::string& path);

/// The about box: the version and the branding's legal notice line.
class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace sitavo::app
