// The observation file of the desktop (Fichier menu): a receiver's file is
// scanned, its place and time offered as the station of the views, and what
// the receiver tracked is drawn beside the forecast in the sky plot and the
// visibility views until the file is closed.
#include "frm_main.h"

#include "frm_plot.h"
#include "quenda_app.h"
#include "resources.h"
#include "ui_services.h"

#include "platform/message_box.h"

#if SITAVO_APP_OBSERVATIONS
#include "interfaces/pontiq.h"
#include "kernova/path_manager.h"
#include "sitavo/system_settings.h"
#include "sitavo/geodesy.h"
#include "sitavo/observed/observation_station.h"
#include "sitavo/plots/plot_texts.h"
#include "sitavo/plots/scan_tracking.h"

#include <QStatusBar>

#include <cmath>
#include <memory>
#endif

namespace sitavo::app {

#if SITAVO_APP_OBSERVATIONS
namespace {

/// How long status bar notes stay [ms].
constexpr int kNoteMs = 10000;

QString qs(const std::string& s) { return QString::fromStdString(s); }

/// A station this close to the receiver stands at the receiver [m].
constexpr double kSamePlaceM = 1000.0;
/// Remarks of the scanner shown at most; the others are counted.
constexpr std::size_t kRemarksShown = 10;
/// Cut-off of a file's station when there is no current station [deg].
constexpr std::int32_t kDefaultCutoffDeg = 10;

std::string baseName(const std::string& path) { return PathManager::GetName(path); }

/// Whether the station stands at the receiver and its span overlaps the file.
bool stationCoversFile(const StationRecord& station, const sondrel::ObservationScan& scan, const Ecef& receiver)
{
    const double distance =
        std::hypot(station.x() - receiver.x, station.y() - receiver.y, station.z() - receiver.z);
    const double from = station.start() - station.offset(); // engine time
    const double to = from + station.duration();
    return distance <= kSamePlaceM && from <= scan.lastEpoch && to >= scan.firstEpoch;
}

/// The scanner's remarks as one text, the first few of them.
std::string remarksText(const std::vector<std::string>& remarks)
{
    std::string text = "Remarques sur le fichier d'observation :\n";
    for (std::size_t k = 0; k < remarks.size() && k < kRemarksShown; ++k) text += "\n" + remarks[k];
    if (remarks.size() > kRemarksShown)
        text += "\n... et " + std::to_string(remarks.size() - kRemarksShown) + " autres remarques.";
    return text;
}

} // namespace

bool CFrmMain::LoadObservationFile()
{
    FileRequest request;
    request.mode = FileRequest::Mode::OpenMany;
    request.caption = "Ouvrir un fichier d'observation";
    request.filters = {{"Fichiers d'observation (RINEX, natifs)", "*.??o; *.rnx; *.obs; *.kst"}, {txt::kAllFiles, "*"}};
    static std::string lastFolder;
    request.initialPath = lastFolder;
    const std::vector<std::string> files = askFiles(this, request);
    if (files.empty()) return false;
    const std::string path = files.front();
    lastFolder = PathManager::GetPath(path, 1);

    // The scan, with its progress; the file's remarks are kept for the user.
    auto scan = std::make_shared<sondrel::ObservationScan>();
    std::vector<std::string> remarks;
    std::string error;
    bool scanned = false;
    {
        BusyFrame busy(*this);
        BusyWork work(this, QStringLiteral("Lecture du fichier d'observation « %1 »...").arg(qs(baseName(path))), 1);
        sondrel::ScanOptions options;
        options.messages = [&remarks](const std::string& text) { remarks.push_back(text); };
        options.progress = [&work](std::uint64_t done, std::uint64_t total) {
            work.progress(static_cast<std::int64_t>(done), static_cast<std::int64_t>(total));
        };
        scanned = sondrel::scanObservationFile(path, *scan, options, nullptr, &error);
    }
    if (!scanned) {
        // The remarks say what was wrong with the header.
        std::string text = "Le fichier d'observation n'a pas pu être lu.\n\n" + error;
        if (!remarks.empty()) text += "\n\n" + remarksText(remarks);
        platform::messageBox(text, txt::kAppName, platform::Buttons::Ok, platform::Icon::Error);
        return false;
    }
    if (scan->epochs.empty()) {
        platform::messageBox("Le fichier d'observation « " + baseName(path) + " » ne contient aucune époque.",
                             txt::kAppName, platform::Buttons::Ok, platform::Icon::Warning);
        return false;
    }
    if (!remarks.empty())
        platform::messageBox(remarksText(remarks), txt::kAppName, platform::Buttons::Ok, platform::Icon::Warning);

    app_.setObservations(std::make_unique<plots::ScanTracking>(scan));
    if (QAction* a = action(cmd::kObservationClose)) a->setEnabled(true);
    offerObservationStation(*scan);

    // What the receiver tracked shows in the sky plot and the visibility views.
    bool shown = false;
    for (CFrmPlot* v : views_)
        if (v != nullptr && (v->kind().spec.kind == plots::ViewKind::Sky || v->kind().spec.kind == plots::ViewKind::Visibility))
            shown = true;
    SatDataChanged();
    if (!shown) {
        OpenView(*viewKindOfCommand(cmd::kViewSky));
        OpenView(*viewKindOfCommand(cmd::kViewVisAll));
        TileWindows(true);
    }
    std::size_t satellites = 0;
    for (const sondrel::SatelliteTrack& t : scan->satellites) satellites += t.trackedEpochs > 0 ? 1 : 0;
    QString note = QStringLiteral("Fichier d'observation chargé : %1 (%2 époques, %3 satellites suivis)")
                       .arg(qs(baseName(path)))
                       .arg(scan->epochs.size())
                       .arg(satellites);
    if (app_.workMode() == kWorkModeMultistation)
        note += QStringLiteral(" ; une multistation ne montre pas les satellites suivis.");
    statusBar()->showMessage(note, kNoteMs);
    return true;
}

void CFrmMain::offerObservationStation(const sondrel::ObservationScan& scan)
{
    Pontiq* service = app_.stationService();
    const std::optional<Ecef> receiver = observed::approximatePosition(scan);
    if (!receiver) {
        platform::messageBox("Le fichier d'observation n'indique pas la position du récepteur : les graphiques restent "
                             "calculés pour la station courante.",
                             txt::kAppName, platform::Buttons::Ok, platform::Icon::Information);
        return;
    }
    const StationRecord* current = service != nullptr ? service->CurrentStation() : nullptr;
    if (app_.workMode() == kWorkModeStation && current != nullptr && stationCoversFile(*current, scan, *receiver))
        return; // the views already compute for the receiver's place and time
    if (service == nullptr) return;

    const std::int32_t cutoff = current != nullptr ? current->cutoff() : kDefaultCutoffDeg;
    std::optional<StationRecord> station = observed::stationOfObservations(scan, cutoff);
    if (!station) return;
    const Geodetic place = ecefToGeodeticForDisplay(*receiver);
    std::string question = "Le fichier « " + baseName(scan.fileName) + " » a été enregistré à " +
                           plots::latitudeLongitudeText(place.latitudeDeg, place.longitudeDeg) + " du " +
                           plots::clockDateTimeText(static_cast<std::int64_t>(std::floor(scan.firstEpoch))) + " au " +
                           plots::clockDateTimeText(static_cast<std::int64_t>(std::floor(scan.lastEpoch))) +
                           " (heure GPS).\n\n";
    if (app_.workMode() == kWorkModeMultistation)
        question += "Les graphiques montrent une multistation.";
    else if (current != nullptr)
        question += "La station courante « " + current->name() + " » n'est pas à cet endroit ou pas à cette période.";
    question += "\n\nCalculer les graphiques pour la station « " + station->name() +
                " » du fichier (enregistrée dans la liste des stations) ?";
    if (platform::messageBox(question, txt::kAppName, platform::Buttons::YesNo, platform::Icon::Question) !=
        platform::Answer::Yes)
        return;

    // The file's station replaces an earlier one of the same name.
    bool stored = false;
    if (StationRecord* existing = service->SelectStation(station->name(), 1)) {
        *existing = *station;
        stored = service->SaveCurrent() != 0;
    } else {
        stored = service->AddStation(&*station) != 0;
    }
    if (!stored) {
        platform::messageBox("La station « " + station->name() + " » n'a pas pu être enregistrée.\n\n" +
                                 std::string(service->LastError()),
                             txt::kAppName, platform::Buttons::Ok, platform::Icon::Error);
        return;
    }
    app_.setWorkMode(kWorkModeStation);
    writeWorkMode(kWorkModeStation);
    writeCurrentName(kWorkModeStation, station->name());
    UpdateTitle();
}

void CFrmMain::CloseObservationFile()
{
    if (app_.observations() == nullptr) return;
    app_.setObservations(nullptr);
    if (QAction* a = action(cmd::kObservationClose)) a->setEnabled(false);
    RecalcAllViews();
    statusBar()->showMessage(QStringLiteral("Le fichier d'observation n'est plus affiché."), kNoteMs);
}

#else

bool CFrmMain::LoadObservationFile()
{
    platform::messageBox("Cette version de Sitavo ne lit pas les fichiers d'observation.", txt::kAppName,
                         platform::Buttons::Ok, platform::Icon::Information);
    return false;
}

void CFrmMain::offerObservationStation(const sondrel::ObservationScan&) {}

void CFrmMain::CloseObservationFile()
{
    app_.setObservations(nullptr);
}

#endif

} // namespace sitavo::app
