#pragma once
// The main window: menus, toolbar, the bar of the five satellite-system check
// boxes, the status bar and the MDI area with up to 50 plot windows. It
// routes every command, keeps the title current, starts the report viewer on
// the report scripts and asks about an unsaved almanac when it closes.
#include "sitavo/almanac_import.h"
#include "sitavo/plots/plot_view.h"
#include "sitavo/report/report_writer.h"

#include "dialogs/station_dialog_context.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <string>

class QAction;
class QCheckBox;
class QMdiArea;
class QMenu;
class QPrinter;
class QToolBar;
class Pontiq;
namespace sondrel {
struct ObservationScan;
}

namespace sitavo::app {

class BusyWork;
class CFrmPlot;
class CShSats;
class CQuendaApp;
struct ViewKindInfo;

class CFrmMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kViewSlots = 50;

    explicit CFrmMain(CQuendaApp& app);
    ~CFrmMain() override;

    /// @brief Icon, title, toolbar, system bar and status bar; then the station
    /// service is fetched and opened. False when the window cannot be made.
    bool Create();

    /// @brief Runs a command by its number. While a long computation runs the
    /// command waits and runs right after it.
    void OnCommand(int id);
    /// @brief Posts a command: it runs from the event loop, after what runs now.
    void PostCommand(int id);
    /// @brief The action of a command (menu entry, toolbar button), or null.
    QAction* action(int id) const;

    /// @brief Rebuilds the window title from the station, the multistation and the almanac,
    /// and the almanac's notes of the status bar.
    void UpdateTitle();
    /// @brief The almanac against the span of the views: "Almanach nominal" or the age
    /// of an almanac more than 30 days from the span in the status bar, and the
    /// message of an old almanac once for each almanac and span.
    void CheckAlmanacAge();
    /// @brief Recomputes and redraws every open view, in slot order.
    void RecalcAllViews();
    /// @brief Tells every open view that the satellite data changed.
    void SatDataChanged();

    /// @brief The view of a slot (0..49), or null.
    CFrmPlot* view(int slot) const { return views_[static_cast<size_t>(slot)]; }
    /// @brief The first empty slot, -1 when all are in use.
    int FindFreeSlot() const;
    /// @brief Empties the slot of a view that closes.
    void ClearSlot(CFrmPlot* view);
    /// @brief Number of open views.
    int viewCount() const;
    /// @brief Opens the view of a kind, or recomputes and raises it when it is open;
    /// the view, or null when it could not be opened.
    CFrmPlot* OpenView(const ViewKindInfo& kind);
    /// @brief Closes every view and empties its slot.
    void CloseAllViews();

    /// @brief Shows the five switches on the system bar's check boxes.
    void SetSystemCheckBoxes();
    /// @brief The check box of a control id of the system bar (16803 ...).
    QCheckBox* systemCheckBox(int control) const;

    /// @brief The clearing command: asks, closes the views, clears the store.
    /// True when the almanac was cleared.
    bool ClearAlmanac();
    /// @brief The import command of a format (file dialog, merge, summary).
    bool ImportAlmanac(AlmanacFormat format);
    /// @brief The save command (file dialog, write). True when the almanac was saved.
    bool SaveAlmanac();
    /// @brief The almanac information box.
    void AlmanacInformation();
    /// @brief "Charger un fichier d'observation...": the file dialog, the scan
    /// with its progress and remarks, the file's place and time offered as the
    /// station, then the sky plot and visibility views show what the receiver
    /// tracked. True when a file was loaded.
    bool LoadObservationFile();
    /// @brief "Fermer le fichier d'observation": the views without the receiver.
    void CloseObservationFile();
    /// @brief The station dialog ("Fichier > Station..."): true when it ended with OK.
    bool StationDialog();
    /// @brief The multistation dialog ("Fichier > Multistation..."): true when it ended with OK.
    bool MultistationDialog();
    /// @brief "Fichier > Obstacles de la station...": the obstacle editor on the
    /// current station's mask; on OK the station is stored with it and every
    /// view recomputes. True when the mask was stored.
    bool ObstacleEditor();
    /// @brief "Graphiques > DOP > Fenêtres d'observation...": asks for the
    /// session on the active DOP view (else the first one open), lists the
    /// windows found and marks them on its plot. False without a DOP view.
    bool ObservationWindows();
    /// @brief "Satellites > Sélection...": shows the selection sheet (made on the
    /// first call, raised on later ones); the sheet.
    CShSats* SatelliteSelection();
    /// @brief The selection sheet while it is open, else null.
    CShSats* satelliteSheet() const;
    /// @brief "Satellites > Information": the modal information dialog; on OK
    /// the selection made there is kept and every view recomputes. True on OK.
    bool SatelliteInformation();
    /// @brief The GPS week of the span's start (of today without a station):
    /// satellites more than 5 weeks from it count as old.
    int missionWeek();

    /// @brief Writes the report script of a kind and starts the viewer on it.
    /// True when the viewer was started.
    bool Report(ReportKind kind);
    /// @brief Where report scripts go: the user's working folder (in the user's
    /// cache folder), else the temporary folder.
    std::string reportFolder() const;
    /// @brief The report viewer program for the branding in use.
    std::string viewerPath() const;

    /// @brief The display options and texts of a view's next computation.
    plots::ViewOptions viewOptions(CFrmPlot& view);

    QMdiArea* mdiArea() const { return mdi_; }
    CQuendaApp& app() const { return app_; }
    /// @brief Whether a long computation is running.
    bool busy() const { return busy_ > 0; }

    /// Arranges the windows side by side (columns) or one above another (rows).
    void TileWindows(bool vertical);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class BusyFrame;
    void createMenus();
    void createToolBars();
    void createStatusBar();
    QAction* addCommand(QMenu* menu, int id, const QString& label, const QString& tip = QString());
    void onSystemBoxClicked();
    void updateCommandStates();
    /// @brief What the station dialogs work on; Apply makes the program follow.
    StationDialogContext stationDialogContext();
    void printActive();
    void printAll();
    void printSetup();
    void showHelp();
    void runDeferred();
    /// @brief Asks whether the views should compute for the station of an
    /// observation file when the current station is elsewhere or at another
    /// time, and makes it current (stored in the station list) on yes.
    void offerObservationStation(const sondrel::ObservationScan& scan);
    /// @brief Runs a recomputation on every open view in slot order, the
    /// frame busy and the progress shown per view.
    void forEachViewBusy(const std::function<void(CFrmPlot&, BusyWork&)>& recompute);

    CQuendaApp& app_;
    QMdiArea* mdi_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QToolBar* systemBar_ = nullptr;
    std::map<int, QCheckBox*> systemBoxes_;
    std::map<int, QAction*> actions_;
    std::array<CFrmPlot*, kViewSlots> views_{};
    QPrinter* printer_ = nullptr;
    int busy_ = 0;
    std::deque<int> deferred_;
    std::string ageWarned_; ///< the almanac and span the last age message was about
    QPointer<CShSats> satelliteSheet_;
};

/// Marks the frame busy while a long computation runs (commands wait) and
/// runs the commands that came in meanwhile once it ends.
class BusyFrame {
public:
    explicit BusyFrame(CFrmMain& frame);
    ~BusyFrame();
    BusyFrame(const BusyFrame&) = delete;
    BusyFrame& operator=(const BusyFrame&) = delete;

private:
    CFrmMain& frame_;
};

} // namespace sitavo::app
