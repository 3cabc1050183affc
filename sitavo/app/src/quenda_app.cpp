#include "quenda_app.h"

#include "frm_main.h"
#include "program_texts.h"
#include "resources.h"
#include "toolbar_icons.h"

#include "sitavo/almanac_file.h"
#include "sitavo/almanac_import.h"
#include "sitavo/branding.h"

#include "interfaces/interface_ids.h"
#include "interfaces/pontiq.h"
#include "kernova/main_components.h"
#include "kernova/path_manager.h"
#include "platform/folders.h"
#include "platform/message_box.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>
#include <strings.h>

namespace sitavo::app {
namespace {

CQuendaApp* g_app = nullptr;

/// Library names of the outside services, recorded before anything is loaded.
struct ServiceModule {
    int id;
    const char* library;
};
constexpr ServiceModule kServiceModules[] = {
    {ixid::kPontiq, "pontiq.dll"},
    {ixid::kWindowMessage, "wimsa.dll"},
    {ixid::kTimeZoneService, "horaza.dll"},
    {ixid::kCompression, "compello.dll"},
    {ixid::kCharvane, "charvane.dll"},
};

/// Commands posted to the frame when "Station=" named a known station: the
/// number-of-satellites view, the geometric DOP view, then the windows tiled.
constexpr int kStationCommands[] = {cmd::kViewCount, cmd::kViewDopGeometric, cmd::kTileVertical};

constexpr const char* kStationFlag = "Station=";
constexpr const char* kProjectFlag = "Project=";
constexpr size_t kFlagPrefixLength = 8;

std::string fillText(const char* format, const std::string& value)
{
    std::string out = format;
    const size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, value);
    return out;
}

bool startsWithIgnoringCase(const std::string& text, const char* prefix, size_t length)
{
    return text.size() >= length && ::strncasecmp(text.c_str(), prefix, length) == 0;
}

bool equalsIgnoringCase(const std::string& text, const char* word)
{
    return ::strcasecmp(text.c_str(), word) == 0;
}

} // namespace

CQuendaApp* theApp() { return g_app; }

bool isHelpRequest(const std::vector<std::string>& parameters)
{
    for (const std::string& p : parameters)
        if (p == "--help" || p == "-h") return true;
    return false;
}

const char* usageText()
{
    return "Utilisation : sitavo [-Station=NOM] [-Project=NOM] [-GPS] [-GLO] [-WAAS] [ALMANACH...]\n"
           "\n"
           "Sitavo prévoit la visibilité des satellites GNSS pour une station et une période.\n"
           "\n"
           "  ALMANACH...        fichiers d'almanach chargés dans l'ordre donné, à la place de\n"
           "                     l'almanach de la dernière session ; le format de chaque fichier\n"
           "                     est reconnu à son contenu : almanach natif, YUMA, SEM, Novatel\n"
           "                     $ALMA, SSF, Morvel, Quintrel, Korvex, navigation RINEX ou\n"
           "                     liste SBAS\n"
           "  -Station=NOM       rend courante la station NOM de la base des stations et ouvre\n"
           "                     les graphiques du nombre de satellites et du DOP géométrique\n"
           "  -Project=NOM       nom de fichier donné à l'almanach chargé\n"
           "  -GPS, -GLO, -WAAS  les seuls systèmes pris en compte pendant la session\n"
           "  -h, --help         affiche cette aide\n"
           "\n"
           "Les noms des indicateurs s'écrivent en majuscules ou en minuscules.\n";
}

AlmanacFormat commandLineFormat(const std::string& path)
{
    return recogniseFormat(path).value_or(AlmanacFormat::Native);
}

// ---------------------------------------------------------------------------
// Command line

void CQuendaCommandLineInfo::ParseParam(const std::string& param, bool flag, bool last)
{
    CQuendaApp& app = *theApp();
    if (flag) {
        if (startsWithIgnoringCase(param, kStationFlag, kFlagPrefixLength)) {
            const std::string name = param.substr(kFlagPrefixLength);
            Pontiq* service = app.stationService();
            if (service != nullptr && service->SelectStation(name, 1) != nullptr) {
                app.setWorkMode(kWorkModeStation);
                writeWorkMode(kWorkModeStation);
                writeCurrentName(kWorkModeStation, name);
                if (frame != nullptr)
                    for (int id : kStationCommands) frame->PostCommand(id);
            }
        } else if (startsWithIgnoringCase(param, kProjectFlag, kFlagPrefixLength)) {
            project = param.substr(kFlagPrefixLength);
        } else if (equalsIgnoringCase(param, "GPS")) {
            gps = 1;
        } else if (equalsIgnoringCase(param, "GLO")) {
            glo = 1;
        } else if (equalsIgnoringCase(param, "WAAS")) {
            waas = 1;
        } else {
            platform::messageBox(fillText(txt::kUnknownParameter, param), txt::kAppName, platform::Buttons::Ok,
                                 platform::Icon::Warning);
        }
    } else if (PathManager::FExist(param)) {
        files.push_back(param);
        ++count;
    } else {
        platform::messageBox(fillText(txt::kFileNotFound, param), txt::kAppName, platform::Buttons::Ok,
                             platform::Icon::Warning);
    }
    if (last) finish();
}

void CQuendaCommandLineInfo::finish()
{
    CQuendaApp& app = *theApp();
    AlmanacStore& store = app.store();
    if (count > 0) {
        store.clear();
        store.currentFile.clear();
        store.saved = true;
        const std::optional<double> reference = app.importReferenceTime();
        for (const std::string& file : files) importFile(store, file, commandLineFormat(file), false, reference);
        if (!project.empty())
            store.currentFile = project;
        else if (!store.saved)
            store.currentFile.clear();
    }
    if (anySystemFlag()) {
        SystemSettings& s = app.settings();
        s.gps = s.glonass = s.sbas = s.galileo = s.compass = s.qzss = s.navic = 0;
        s.gps = gps;
        s.glonass = glo;
        s.sbas = waas;
    }
}

// ---------------------------------------------------------------------------
// Application

CQuendaApp::CQuendaApp(std::vector<std::string> parameters)
    : parameters_(std::move(parameters)),
      engine_(std::make_unique<Engine>(store_, settings_)),
      stations_(std::make_unique<PontiqStationSource>(nullptr))
{
    g_app = this;
}

CQuendaApp::~CQuendaApp()
{
    frame_.reset();
    if (g_app == this) g_app = nullptr;
}

void CQuendaApp::setStationService(Pontiq* service)
{
    station_ = service;
    stations_ = std::make_unique<PontiqStationSource>(service);
}

std::optional<double> CQuendaApp::importReferenceTime()
{
    std::optional<StationRecord> station = stations_->currentStation();
    if (!station) return std::nullopt;
    return station->start() - station->offset();
}

std::optional<double> CQuendaApp::forecastStart()
{
    if (workMode_ == kWorkModeMultistation) {
        if (const CMultiStation* current = multistations_.current())
            return current->header.start() - current->header.offset();
        return std::nullopt;
    }
    return importReferenceTime();
}

bool CQuendaApp::InitInstance()
{
    // 1. The user's data folder "Korvex/Sitavo", made when missing.
    platform::userDataFolder();

    // 2. An empty almanac.
    store_.clear();
    store_.currentFile.clear();
    store_.saved = true;

    // 3. The application's name, and the foundation library's texts in French.
    installProgramTexts();
    if (QCoreApplication::instance() != nullptr) QCoreApplication::setApplicationName(txt::kAppName);

    // 4. The outside services, loaded on first use.
    CLocalInterMan& manager = kernova::mainInterMan();
    for (const ServiceModule& m : kServiceModules) manager.SetModuleName(m.id, m.library);

    // 5. The system switches at their start values: GPS and GLONASS.
    settings_.gps = 1;
    settings_.glonass = 1;
    settings_.sbas = 0;
    settings_.galileo = 0;
    settings_.compass = 0;
    settings_.qzss = 0;
    settings_.navic = 0;

    // 6. The multistations and the work mode.
    std::string error;
    if (!multistations_.load(&error))
        platform::messageBox(error, txt::kAppName, platform::Buttons::Ok, platform::Icon::Warning);
    const std::string multistation = readCurrentName(kWorkModeMultistation);
    if (!multistation.empty()) multistations_.find(multistation, true);
    workMode_ = readWorkMode();

    // 8. The branding row chosen by the program folder's "oem.ini".
    branding();

    // 9. The main window.
    frame_ = std::make_unique<CFrmMain>(*this);
    if (!frame_->Create()) {
        frame_.reset();
        return false;
    }

    // 10. The command line.
    parseCommandLine();

    // 11. The almanac of the last run, unless the command line brought almanacs.
    const bool fromCommandLine = cmdInfo_->count > 0 && store_.presentCounts().total() > 0;
    if (store_.currentFile.empty() && !fromCommandLine) {
        const ResolvedFile almanac = resolveStartupAlmanac();
        if (almanac.exists) {
            store_.currentFile = almanac.path;
            if (!importFile(store_, almanac.path, AlmanacFormat::Native, false, importReferenceTime()))
                store_.currentFile.clear();
        }
    }

    // 12. The SBAS list; it never changes whether the almanac counts as saved.
    const ResolvedFile sbas = userDataFile("WAAS.sat");
    if (sbas.exists) {
        const bool saved = store_.saved;
        if (importFile(store_, sbas.path, AlmanacFormat::SbasList, false, importReferenceTime())) store_.saved = saved;
    }

    // 13. The satellite-system settings of the last run. System flags given on
    // the command line are the user's choice for this run and stay in force.
    loadSettings(userDataFile("Sitavo.ini").path, settings_);
    if (cmdInfo_->anySystemFlag()) {
        settings_.gps = cmdInfo_->gps;
        settings_.glonass = cmdInfo_->glo;
        settings_.sbas = cmdInfo_->waas;
        settings_.galileo = 0;
        settings_.compass = 0;
        settings_.qzss = 0;
        settings_.navic = 0;
    }

    // 14. The check boxes of the system bar.
    frame_->SetSystemCheckBoxes();

    // 15. Title, then the window shown and painted.
    frame_->UpdateTitle();
    frame_->show();
    frame_->repaint();
    frame_->CheckAlmanacAge(); // an old almanac is said over the shown window
    return true;
}

void CQuendaApp::parseCommandLine()
{
    cmdInfo_ = std::make_unique<CQuendaCommandLineInfo>(frame_.get());
    const size_t n = parameters_.size();
    for (size_t i = 0; i < n; ++i) {
        const std::string& p = parameters_[i];
        // Only "-" makes a flag: an absolute path begins with "/" and is a file.
        const bool flag = p.size() > 1 && p[0] == '-';
        cmdInfo_->ParseParam(flag ? p.substr(1) : p, flag, i + 1 == n);
    }
}

int CQuendaApp::ExitInstance()
{
    const ResolvedFile ini = userDataFile("Sitavo.ini");
    std::string error;
    if (!saveSettings(ini.path, settings_, &error))
        platform::messageBox("Les réglages des systèmes satellites n'ont pas pu être enregistrés.\n\n" + ini.path +
                                 "\n" + error,
                             txt::kAppName, platform::Buttons::Ok, platform::Icon::Error);
    return 0;
}

// ---------------------------------------------------------------------------
// About box

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("16974"));
    setWindowTitle(QString::fromUtf8(txt::kAboutCaption));
    auto* layout = new QVBoxLayout(this);

    auto* icon = new QLabel(this);
    icon->setPixmap(applicationIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignHCenter);
    layout->addWidget(icon);

    auto* version = new QLabel(QString::fromUtf8(txt::kVersion), this);
    version->setObjectName(QString::number(ctl::kAboutVersion));
    version->setAlignment(Qt::AlignHCenter);
    QFont bold = version->font();
    bold.setBold(true);
    version->setFont(bold);
    layout->addWidget(version);

    auto* notice = new QLabel(QString::fromStdString(brandingLegalNotice()), this);
    notice->setObjectName(QString::number(ctl::kAboutLegalNotice));
    notice->setAlignment(Qt::AlignHCenter);
    notice->setWordWrap(true);
    layout->addWidget(notice);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

} // namespace sitavo::app
