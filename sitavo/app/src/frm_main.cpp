#include "frm_main.h"

#include "frm_plot.h"
#include "quenda_app.h"
#include "resources.h"
#include "toolbar_icons.h"
#include "ui_services.h"
#include "unit_service.h"

#include "dialogs/dialog_texts.h"
#include "dialogs/dlg_net_stations.h"
#include "dialogs/dlg_obst.h"
#include "dialogs/dlg_sat_info.h"
#include "dialogs/dlg_station.h"
#include "dialogs/dlg_windows.h"
#include "dialogs/sh_sats.h"

#include "sitavo/almanac_age.h"
#include "sitavo/almanac_file.h"
#include "sitavo/branding.h"
#include "sitavo/plots/plot_texts.h"

#include "interfaces/interface_ids.h"
#include "interfaces/pontiq.h"
#include "kernova/main_components.h"
#include "kernova/time_text.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/input_file.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/qt_dialog.h"
#include "platform/qt_message_box.h"
#include "platform/registry.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QGuiApplication>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace sitavo::app {
namespace {

/// The toolbar from left to right; 0 is a separator.
constexpr int kToolbarLayout[] = {
    cmd::kStation,       cmd::kMultistation, 0, cmd::kAlmanacClear, cmd::kAlmanacLoad, cmd::kAlmanacSave, 0,
    cmd::kSatSelection,  cmd::kSatInformation, 0, cmd::kViewElevation, cmd::kViewCount, cmd::kViewSky,
    cmd::kViewVisAll,    cmd::kViewDopAll, cmd::kViewWorld, 0, cmd::kShowPlotInfo, cmd::kShowLegend, 0,
    cmd::kPrint,         cmd::kHelpTopics};

/// The system bar's check boxes from left to right.
struct SystemBox {
    int control;
    const char* label;
};
constexpr SystemBox kSystemBoxes[] = {
    {ctl::kGps, "GPS"}, {ctl::kGlonass, "Glonass"}, {ctl::kGalileo, "Galileo"}, {ctl::kCompass, "Compass"},
    {ctl::kSbas, "WAAS"}, {ctl::kQzss, "QZSS"}, {ctl::kNavic, "NavIC"}};

/// Import commands and their formats.
struct ImportCommand {
    int command;
    AlmanacFormat format;
};
constexpr ImportCommand kImportCommands[] = {
    {cmd::kImportNative, AlmanacFormat::Native},   {cmd::kImportMorvel, AlmanacFormat::Morvel},
    {cmd::kImportQuintrel, AlmanacFormat::Quintrel}, {cmd::kImportNovatel, AlmanacFormat::Novatel},
    {cmd::kImportKorvex, AlmanacFormat::Korvex},   {cmd::kImportYuma, AlmanacFormat::Yuma},
    {cmd::kImportSsf, AlmanacFormat::Ssf},         {cmd::kImportSem, AlmanacFormat::Sem},
    {cmd::kImportRinex, AlmanacFormat::RinexNav}};

/// Report commands and their kinds.
struct ReportCommand {
    int command;
    ReportKind kind;
};
constexpr ReportCommand kReportCommands[] = {{cmd::kReportIntervals, ReportKind::IntervalList},
                                             {cmd::kReportElevationAzimuth, ReportKind::ElevationAzimuth},
                                             {cmd::kReportDops, ReportKind::DopList}};

/// "Ouvrir 5 DOPs" opens the DOP views in this order.
constexpr int kFiveDops[] = {cmd::kViewDopTime, cmd::kViewDopHorizontal, cmd::kViewDopVertical,
                             cmd::kViewDopPosition, cmd::kViewDopGeometric};

/// Viewer program beside the main program, and where the shared-files
/// location of branding row 4 keeps it.
constexpr const char* kViewerProgram = "folium";
constexpr const char* kSharedViewerFolder = "Folium/";
constexpr const char* kShareKey = "Software\\Korvex\\Share";
constexpr const char* kShareValue = "SharedFilesLocation";
constexpr size_t kMaxSharedLocation = 260;
constexpr int kBrandingWithSharedFiles = 4;

/// Size of the main window at start [px], at most 90 % of the screen.
constexpr int kDefaultWidth = 1200;
constexpr int kDefaultHeight = 800;

/// How long status bar notes stay [ms].
constexpr int kStatusNoteMs = 10000;

QString qs(const std::string& s) { return QString::fromStdString(s); }
QString qs(const char* s) { return QString::fromUtf8(s); }

std::string fillText(const char* format, const std::string& value)
{
    std::string out = format;
    const size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, value);
    return out;
}

std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool isFile(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

bool canShowDialogs() { return platform::qtHasScreen(); }

const char* const kHelpText =
    "<h2>Sitavo</h2>"
    "<p>Sitavo prévoit la visibilité des satellites GPS, Glonass, Galileo, Compass, QZSS, NavIC et WAAS pour une "
    "station (ou une multistation) et une période, et en montre les graphiques et les listes.</p>"
    "<h3>Démarrer</h3>"
    "<ol><li><b>Almanach</b> : <i>Almanach &gt; Importer</i> lit un almanach (YUMA, Novatel, SSF, "
    "Morvel, Quintrel, Korvex ou almanach natif). <i>Enregistrer...</i> le garde pour la prochaine "
    "session.</li>"
    "<li><b>Systèmes</b> : la barre <i>Système satellite</i> choisit les systèmes pris en compte ; "
    "chaque clic recalcule les graphiques ouverts.</li>"
    "<li><b>Graphiques</b> : élévation, nombre de satellites, carte du ciel, visibilité par système, "
    "DOP et projection mondiale. Un graphique déjà ouvert est recalculé et mis au premier plan.</li>"
    "<li><b>Listes</b> : intervalles, élévation/azimut et valeurs de DOP sont écrits comme scripts de "
    "rapport et ouverts dans le visualiseur Folium.</li></ol>"
    "<h3>Satellites et obstacles</h3>"
    "<p><i>Satellites &gt; Sélection...</i> choisit les satellites utilisés (une page par système) et le "
    "filtre des canaux du récepteur ; <i>Satellites &gt; Information</i> montre les éléments d'orbite de "
    "chaque satellite et active ou désactive des groupes (clic droit). Un satellite désactivé le reste "
    "quand l'almanach est enregistré. <i>Fichier &gt; Obstacles de la station...</i> dessine l'horizon "
    "masqué de la station : tirez avec le bouton gauche pour l'élever, avec le bouton droit pour "
    "l'abaisser.</p>"
    "<h3>Fichier d'observation</h3>"
    "<p><i>Fichier &gt; Charger un fichier d'observation</i> lit un fichier RINEX (2, 3 ou 4) ou natif d'un "
    "récepteur et propose sa position et sa période comme station. La carte du ciel marque d'une croix "
    "chaque époque où le récepteur a suivi un satellite ; les graphiques de visibilité montrent sous "
    "chaque satellite une barre foncée « suivi ». <i>Fermer le fichier d'observation</i> revient à la "
    "prévision seule.</p>"
    "<h3>Dans un graphique</h3>"
    "<p>Tirez un rectangle avec le bouton gauche pour agrandir, le bouton droit revient en arrière. "
    "<i>Options &gt; Infos graphiques</i> affiche la station, la période et l'almanach sous le "
    "graphique ; <i>Options &gt; Légende</i> nomme les courbes.</p>"
    "<h3>Ligne de commande</h3>"
    "<p><code>sitavo [-Station=NOM] [-Project=NOM] [-GPS] [-GLO] [-WAAS] [ALMANACH...]</code><br>"
    "Les almanachs nommés, de tout format d'importation, sont fusionnés ; -GPS, -GLO et -WAAS "
    "choisissent les systèmes de la session ; <code>sitavo --help</code> les décrit.</p>"
    "<h3>L'almanach</h3>"
    "<p>L'almanach livré avec Sitavo est un almanach <i>nominal</i> (une constellation type, pas le ciel "
    "d'un jour réel) : le titre et la barre d'état le disent. Le premier almanach réel importé le remplace. "
    "Un almanach à plus de 30 jours du début de la période est signalé : ses satellites peuvent être loin "
    "de leur position réelle.</p>";

} // namespace

// ---------------------------------------------------------------------------
// Busy state

BusyFrame::BusyFrame(CFrmMain& frame) : frame_(frame)
{
    ++frame_.busy_;
}

BusyFrame::~BusyFrame()
{
    if (--frame_.busy_ == 0 && !frame_.deferred_.empty())
        QTimer::singleShot(0, &frame_, [f = &frame_] { f->runDeferred(); });
}

void CFrmMain::runDeferred()
{
    while (!deferred_.empty() && !busy()) {
        const int id = deferred_.front();
        deferred_.pop_front();
        OnCommand(id);
    }
}

// ---------------------------------------------------------------------------
// Creation

CFrmMain::CFrmMain(CQuendaApp& app) : QMainWindow(nullptr), app_(app)
{
    setObjectName(QStringLiteral("CFrmMain"));
}

CFrmMain::~CFrmMain()
{
    for (CFrmPlot*& v : views_) {
        delete v;
        v = nullptr;
    }
    delete printer_;
}

bool CFrmMain::Create()
{
    setWindowIcon(applicationIcon());
    setWindowTitle(qs(txt::kTitle));

    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setBackground(QColor(0x8a, 0x95, 0xa0));
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { updateCommandStates(); });

    createMenus();
    createToolBars();
    createStatusBar();
    updateCommandStates();
    QSize size(kDefaultWidth, kDefaultHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);

    // The station service: opened (with its default station) when it is not
    // ready yet, its list walked once, then the station of the last run made
    // current again.
    kernova::mainInterMan().SetModuleName(ixid::kPontiq, "pontiq.dll");
    auto* station = static_cast<Pontiq*>(kernova::mainRoot().GetInterface(ixid::kPontiq));
    app_.setStationService(station);
    if (station != nullptr) {
        if (station->IsReady() == 0) station->Initialise();
        station->FirstStationName();
        station->NextStationName();
        const std::string last = readCurrentName(kWorkModeStation);
        if (!last.empty()) station->SelectStation(last, 1);
    }
    return true;
}

QAction* CFrmMain::addCommand(QMenu* menu, int id, const QString& label, const QString& tip)
{
    auto* a = new QAction(label, this);
    a->setData(id);
    a->setObjectName(QString::number(id));
    if (!tip.isEmpty()) a->setStatusTip(tip);
    const QIcon icon = commandIcon(id);
    if (!icon.isNull()) a->setIcon(icon);
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    actions_[id] = a;
    if (menu != nullptr) menu->addAction(a);
    return a;
}

QAction* CFrmMain::action(int id) const
{
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void CFrmMain::createMenus()
{
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(qs("&Fichier"));
    addCommand(file, cmd::kStation, qs("Station..."), qs("Choisir ou modifier la station"));
    addCommand(file, cmd::kMultistation, qs("&Multistation..."), qs("Choisir ou modifier une multistation"));
    addCommand(file, cmd::kObstacleEditor, qs("Obstacl&es de la station..."),
               qs("Dessiner le masque d'obstacles de la station courante"));
    file->addSeparator();
    addCommand(file, cmd::kObservationLoad, qs("Charger un fichier d'&observation..."),
               qs("Montrer les satellites suivis par un récepteur à côté de la prévision"));
    addCommand(file, cmd::kObservationClose, qs("Fermer le fichier d'o&bservation"),
               qs("Ne plus montrer les satellites suivis"))
        ->setEnabled(false);
    file->addSeparator();
    addCommand(file, cmd::kPrintSetup, qs("P&aramètres d'impression..."),
               qs("Choisir l'imprimante et imprimer le graphique actif"));
    addCommand(file, cmd::kPrint, qs("&Imprimer"), qs("Imprimer le graphique actif"))->setShortcut(QKeySequence::Print);
    addCommand(file, cmd::kPrintAll, qs("Imprimer &tout"), qs("Imprimer tous les graphiques ouverts"));
    file->addSeparator();
    addCommand(file, cmd::kQuit, qs("&Quitter"), qs("Quitter Sitavo"));

    QMenu* almanac = bar->addMenu(qs("&Almanach"));
    addCommand(almanac, cmd::kAlmanacClear, qs("&Effacer..."), qs("Effacer l'almanach (les satellites WAAS restent)"));
    addCommand(almanac, cmd::kAlmanacLoad, qs("&Charger..."), qs("Effacer l'almanach puis charger un almanach"));
    QMenu* import = almanac->addMenu(qs("&Importer"));
    import->setObjectName(QStringLiteral("Importer"));
    addCommand(import, cmd::kImportNative, qs("A&lmanac..."), qs("Importer un almanach natif"));
    addCommand(import, cmd::kImportMorvel, qs("&Morvel..."), qs("Importer un almanach Morvel"));
    addCommand(import, cmd::kImportQuintrel, qs("&Quintrel..."), qs("Importer un almanach Quintrel"));
    addCommand(import, cmd::kImportNovatel, qs("&Novatel..."), qs("Importer des enregistrements Novatel $ALMA"));
    addCommand(import, cmd::kImportKorvex, qs("&Korvex..."), qs("Importer un fichier d'éphémérides Korvex"));
    addCommand(import, cmd::kImportYuma, qs("&YUMA..."), qs("Importer un almanach YUMA"));
    addCommand(import, cmd::kImportSsf, qs("&SSF..."), qs("Importer des enregistrements SSF"));
    addCommand(import, cmd::kImportSem, qs("S&EM..."), qs("Importer un almanach SEM"));
    addCommand(import, cmd::kImportRinex, qs("&RINEX navigation..."),
               qs("Importer les éphémérides d'un fichier de navigation RINEX (versions 2 à 4)"));
    addCommand(almanac, cmd::kAlmanacSave, qs("Enregi&strer..."), qs("Enregistrer l'almanach"));
    addCommand(almanac, cmd::kAlmanacInfo, qs("Inf&ormation"), qs("Fichier et satellites de l'almanach"));

    QMenu* sats = bar->addMenu(qs("&Satellites"));
    addCommand(sats, cmd::kSatSelection, qs("&Sélection..."), qs("Choisir les satellites utilisés"));
    addCommand(sats, cmd::kSatInformation, qs("&Information"), qs("Éléments d'orbite des satellites"));

    QMenu* plots = bar->addMenu(qs("&Graphiques"));
    addCommand(plots, cmd::kViewElevation, qs("&Elévation"), qs("Élévation des satellites"));
    addCommand(plots, cmd::kViewCount, qs("&Nombre de satellites"), qs("Nombre de satellites visibles"));
    addCommand(plots, cmd::kViewSky, qs("&Carte du ciel"), qs("Traces des satellites dans le ciel de la station"));
    QMenu* vis = plots->addMenu(qs("Satellites visibles"));
    vis->setObjectName(QStringLiteral("Satellites visibles"));
    addCommand(vis, cmd::kViewVisGps, qs("&GPS"), qs("Visibilité des satellites GPS"));
    addCommand(vis, cmd::kViewVisGlonass, qs("G&lonass"), qs("Visibilité des satellites Glonass"));
    addCommand(vis, cmd::kViewVisGalileo, qs("G&alileo"), qs("Visibilité des satellites Galileo"));
    addCommand(vis, cmd::kViewVisCompass, qs("&Compass"), qs("Visibilité des satellites Compass"));
    addCommand(vis, cmd::kViewVisSbas, qs("&WAAS"), qs("Visibilité des satellites WAAS"));
    addCommand(vis, cmd::kViewVisQzss, qs("&QZSS"), qs("Visibilité des satellites QZSS"));
    addCommand(vis, cmd::kViewVisNavic, qs("&NavIC"), qs("Visibilité des satellites NavIC"));
    addCommand(vis, cmd::kViewVisAll, qs("Visibilité globale"), qs("Visibilité de tous les satellites"));
    QMenu* dop = plots->addMenu(qs("DOP"));
    dop->setObjectName(QStringLiteral("DOP"));
    addCommand(dop, cmd::kViewDopGeometric, qs("DOP - &Géométrique"), qs("GDOP"));
    addCommand(dop, cmd::kViewDopPosition, qs("DOP - &Position"), qs("PDOP"));
    addCommand(dop, cmd::kViewDopVertical, qs("DOP - &Vertical"), qs("VDOP"));
    addCommand(dop, cmd::kViewDopHorizontal, qs("DOP - &Horizontal"), qs("HDOP"));
    addCommand(dop, cmd::kViewDopTime, qs("DOP - &Temps"), qs("TDOP"));
    dop->addSeparator();
    addCommand(dop, cmd::kViewDopAll, qs("Tout &Ensemble"), qs("Les cinq DOP dans un graphique"));
    addCommand(dop, cmd::kViewDopAllLines, qs("Tout Ensemble (&Lignes)"),
               qs("Les cinq DOP dans un graphique, en lignes seules"));
    addCommand(dop, cmd::kViewFiveDops, qs("Ouvrir &5 DOPs"), qs("Un graphique pour chacun des cinq DOP"));
    dop->addSeparator();
    addCommand(dop, cmd::kObservationWindows, qs("&Fenêtres d'observation..."),
               qs("Les périodes où la séance a assez de satellites et un PDOP bas, marquées sur le graphique DOP"));
    addCommand(plots, cmd::kViewWorld, qs("&Projection mondiale"), qs("Traces au sol des satellites"));

    QMenu* lists = bar->addMenu(qs("&Listes"));
    addCommand(lists, cmd::kReportIntervals, qs("&Intervalles"), qs("Liste des intervalles"));
    addCommand(lists, cmd::kReportElevationAzimuth, qs("&Elévation/Azimut"), qs("Liste des élévations et azimuts"));
    addCommand(lists, cmd::kReportDops, qs("Valeurs de &DOP"), qs("Liste des valeurs de DOP"));

    QMenu* options = bar->addMenu(qs("&Options"));
    QAction* info = addCommand(options, cmd::kShowPlotInfo, qs("Infos &graphiques"),
                               qs("Station, période et almanach sous chaque graphique"));
    info->setCheckable(true);
    QAction* legend = addCommand(options, cmd::kShowLegend, qs("&Légende"), qs("Noms des courbes dans les graphiques"));
    legend->setCheckable(true);
    QAction* passes = addCommand(options, cmd::kShowPassLabels, qs("&Noms des passages"),
                                 qs("Carte du ciel et projection mondiale : le nom du satellite au début de chaque passage"));
    passes->setCheckable(true);
    options->addSeparator();
    addCommand(options, cmd::kToolBar, qs("Barre d'&outils"), qs("Afficher ou masquer la barre d'outils"))
        ->setCheckable(true);
    addCommand(options, cmd::kSystemBar, qs("&Type de satellites"), qs("Afficher ou masquer la barre des systèmes"))
        ->setCheckable(true);

    QMenu* windows = bar->addMenu(qs("Fe&nêtres"));
    windows->setObjectName(QStringLiteral("Fenêtres"));
    addCommand(windows, cmd::kCascade, qs("&Cascade"), qs("Disposer les fenêtres en cascade"));
    addCommand(windows, cmd::kTileHorizontal, qs("Mosaïque &horizontale"), qs("Disposer les fenêtres l'une sous l'autre"));
    addCommand(windows, cmd::kTileVertical, qs("Mosaïque &verticale"), qs("Disposer les fenêtres côte à côte"));
    addCommand(windows, cmd::kCloseAll, qs("Fermer to&ut"), qs("Fermer tous les graphiques"));
    // The open windows, listed when the menu opens.
    connect(windows, &QMenu::aboutToShow, this, [this, windows] {
        for (QAction* a : windows->actions())
            if (a->property("windowEntry").toBool()) {
                windows->removeAction(a);
                a->deleteLater();
            }
        bool first = true;
        int n = 0;
        for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder)) {
            if (first) {
                QAction* sep = windows->addSeparator();
                sep->setProperty("windowEntry", true);
                first = false;
            }
            QAction* a = windows->addAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()));
            a->setProperty("windowEntry", true);
            a->setCheckable(true);
            a->setChecked(w == mdi_->activeSubWindow());
            connect(a, &QAction::triggered, this, [this, w] {
                if (w->isMinimized()) w->showNormal();
                mdi_->setActiveSubWindow(w);
            });
        }
    });

    QMenu* help = bar->addMenu(qs("A&ide"));
    addCommand(help, cmd::kHelpTopics, qs("&Rubriques d'Aide"), qs("Aide de Sitavo"))->setShortcut(Qt::Key_F1);
    addCommand(help, cmd::kAbout, qs("&À propos..."), qs("Version et mentions de Sitavo"));

    action(cmd::kShowPlotInfo)->setChecked(app_.showPlotInfo);
    action(cmd::kShowLegend)->setChecked(app_.showLegend);
    action(cmd::kShowPassLabels)->setChecked(app_.showPassLabels);
}

void CFrmMain::createToolBars()
{
    toolBar_ = new QToolBar(qs("Barre d'outils"), this);
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setIconSize(QSize(22, 22));
    for (int id : kToolbarLayout) {
        if (id == 0)
            toolBar_->addSeparator();
        else
            toolBar_->addAction(action(id));
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);
    action(cmd::kToolBar)->setChecked(true);
    connect(toolBar_, &QToolBar::visibilityChanged, this,
            [this] { action(cmd::kToolBar)->setChecked(!toolBar_->isHidden()); });

    systemBar_ = new QToolBar(qs("Système satellite"), this);
    systemBar_->setObjectName(QStringLiteral("16975"));
    auto* box = new QWidget(systemBar_);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(12);
    row->addWidget(new QLabel(qs(txt::kSystemBarLabel), box));
    for (const SystemBox& s : kSystemBoxes) {
        auto* check = new QCheckBox(qs(s.label), box);
        check->setObjectName(QString::number(s.control));
        connect(check, &QCheckBox::clicked, this, [this] { onSystemBoxClicked(); });
        row->addWidget(check);
        systemBoxes_[s.control] = check;
    }
    systemBar_->addWidget(box);
    addToolBar(Qt::TopToolBarArea, systemBar_);
    action(cmd::kSystemBar)->setChecked(true);
    connect(systemBar_, &QToolBar::visibilityChanged, this,
            [this] { action(cmd::kSystemBar)->setChecked(!systemBar_->isHidden()); });
}

void CFrmMain::createStatusBar()
{
    statusBar()->showMessage(qs("Prêt"));
}

// ---------------------------------------------------------------------------
// Commands

void CFrmMain::PostCommand(int id)
{
    QMetaObject::invokeMethod(this, [this, id] { OnCommand(id); }, Qt::QueuedConnection);
}

void CFrmMain::OnCommand(int id)
{
    if (busy()) {
        // A long computation is running on the shared engine: afterwards.
        deferred_.push_back(id);
        return;
    }
    for (const ImportCommand& c : kImportCommands)
        if (c.command == id) {
            ImportAlmanac(c.format);
            return;
        }
    for (const ReportCommand& c : kReportCommands)
        if (c.command == id) {
            Report(c.kind);
            return;
        }
    if (const ViewKindInfo* kind = viewKindOfCommand(id)) {
        OpenView(*kind);
        return;
    }
    switch (id) {
    case cmd::kStation: StationDialog(); break;
    case cmd::kMultistation: MultistationDialog(); break;
    case cmd::kObstacleEditor: ObstacleEditor(); break;
    case cmd::kObservationWindows: ObservationWindows(); break;
    case cmd::kSatSelection: SatelliteSelection(); break;
    case cmd::kSatInformation: SatelliteInformation(); break;
    case cmd::kPrintSetup: printSetup(); break;
    case cmd::kPrint: printActive(); break;
    case cmd::kPrintAll: printAll(); break;
    case cmd::kQuit: close(); break;
    case cmd::kAlmanacClear: ClearAlmanac(); break;
    case cmd::kAlmanacLoad:
        if (ClearAlmanac()) ImportAlmanac(AlmanacFormat::Native);
        break;
    case cmd::kAlmanacSave: SaveAlmanac(); break;
    case cmd::kAlmanacInfo: AlmanacInformation(); break;
    case cmd::kObservationLoad: LoadObservationFile(); break;
    case cmd::kObservationClose: CloseObservationFile(); break;
    case cmd::kViewFiveDops:
        for (int dopCommand : kFiveDops) OpenView(*viewKindOfCommand(dopCommand));
        break;
    case cmd::kShowPlotInfo:
        app_.showPlotInfo = !app_.showPlotInfo;
        action(id)->setChecked(app_.showPlotInfo);
        RecalcAllViews();
        break;
    case cmd::kShowLegend:
        app_.showLegend = !app_.showLegend;
        action(id)->setChecked(app_.showLegend);
        RecalcAllViews();
        break;
    case cmd::kShowPassLabels:
        app_.showPassLabels = !app_.showPassLabels;
        action(id)->setChecked(app_.showPassLabels);
        RecalcAllViews();
        break;
    case cmd::kToolBar:
        toolBar_->setVisible(toolBar_->isHidden());
        action(id)->setChecked(!toolBar_->isHidden());
        break;
    case cmd::kSystemBar:
        systemBar_->setVisible(systemBar_->isHidden());
        action(id)->setChecked(!systemBar_->isHidden());
        break;
    case cmd::kCascade: mdi_->cascadeSubWindows(); break;
    case cmd::kTileHorizontal: TileWindows(false); break;
    case cmd::kTileVertical: TileWindows(true); break;
    case cmd::kCloseAll: CloseAllViews(); break;
    case cmd::kHelpTopics: showHelp(); break;
    case cmd::kAbout:
        if (canShowDialogs()) {
            CAboutDlg about(this);
            about.exec();
        }
        break;
    default: break;
    }
}

StationDialogContext CFrmMain::stationDialogContext()
{
    StationDialogContext context;
    context.stations = app_.stationService();
    context.multistations = &app_.multistations();
    context.unit = &unitService();
    context.applied = [this](int workMode) {
        app_.setWorkMode(workMode);
        UpdateTitle();
        SatDataChanged();
    };
    return context;
}

bool CFrmMain::StationDialog()
{
    if (app_.stationService() == nullptr) {
        platform::messageBox(dlgtxt::kNoStationService, txt::kAppName, platform::Buttons::Ok, platform::Icon::Warning);
        return false;
    }
    CDlgStation dialog(this, stationDialogContext());
    return platform::execDialog(dialog) == QDialog::Accepted;
}

bool CFrmMain::MultistationDialog()
{
    if (app_.stationService() == nullptr) {
        platform::messageBox(dlgtxt::kNoStationService, txt::kAppName, platform::Buttons::Ok, platform::Icon::Warning);
        return false;
    }
    CDlgNetStations dialog(this, stationDialogContext(), app_.workMode());
    return platform::execDialog(dialog) == QDialog::Accepted;
}

bool CFrmMain::ObservationWindows()
{
    auto* view = qobject_cast<CFrmDilution*>(mdi_->activeSubWindow());
    for (CFrmPlot* v : views_)
        if (view == nullptr && v != nullptr && !v->closing()) view = qobject_cast<CFrmDilution*>(v);
    if (view == nullptr) {
        platform::messageBox(dlgtxt::kWindowsNeedDopView, txt::kAppName, platform::Buttons::Ok, platform::Icon::Information);
        return false;
    }
    mdi_->setActiveSubWindow(view);
    const EpochSpan span = view->windowSpan();
    if (span.count <= 0 || span.step <= 0) {
        platform::messageBox(dlgtxt::kNoCurrentStation, txt::kAppName, platform::Buttons::Ok, platform::Icon::Warning);
        return false;
    }
    CDlgWindows dialog(this, QString::fromStdString(view->timeHeader().name()), span, [view](const WindowRequest& r) {
        return view->markObservationWindows(std::llround(r.needHours * 3600.0), r.condition);
    });
    platform::execDialog(dialog);
    return true;
}

bool CFrmMain::ObstacleEditor()
{
    Pontiq* service = app_.stationService();
    if (service == nullptr) {
        platform::messageBox(dlgtxt::kNoStationService, txt::kAppName, platform::Buttons::Ok, platform::Icon::Warning);
        return false;
    }
    const StationRecord* current = service->CurrentStation();
    if (current == nullptr) {
        platform::messageBox(dlgtxt::kNoCurrentStation, txt::kAppName, platform::Buttons::Ok, platform::Icon::Warning);
        return false;
    }
    const std::string name = current->name();
    ObstructionMask mask = current->maskValues();
    CDlgObst editor(this, name, &mask);
    if (platform::execDialog(editor) != QDialog::Accepted) return false;
    // The dialog may have let other code run: the record is looked up again.
    bool stored = false;
    if (StationRecord* record = service->SelectStation(name, 1)) {
        record->setMaskValues(mask);
        stored = service->SaveCurrent() != 0;
    }
    if (!stored) {
        platform::messageBox(QString::fromUtf8(dlgtxt::kMaskNotStored)
                                 .arg(qs(name), qs(service->LastError()))
                                 .toStdString(),
                             txt::kAppName, platform::Buttons::Ok, platform::Icon::Error);
        return false;
    }
    SatDataChanged();
    return true;
}

CShSats* CFrmMain::SatelliteSelection()
{
    if (satelliteSheet_ == nullptr) {
        SatelliteSheetContext context;
        context.store = &app_.store();
        context.settings = &app_.settings();
        context.applied = [this](bool usedChanged) {
            if (usedChanged) UpdateTitle();
            SatDataChanged();
        };
        satelliteSheet_ = new CShSats(this, std::move(context));
    }
    satelliteSheet_->show();
    satelliteSheet_->raise();
    satelliteSheet_->activateWindow();
    return satelliteSheet_;
}

CShSats* CFrmMain::satelliteSheet() const { return satelliteSheet_; }

bool CFrmMain::SatelliteInformation()
{
    CDlgSatInfo dialog(this, app_.store(), missionWeek());
    if (platform::execDialog(dialog) != QDialog::Accepted) return false;
    if (dialog.storeChanges()) {
        app_.store().saved = false; // the selection is saved with the almanac
        UpdateTitle();
    }
    SatDataChanged();
    return true;
}

int CFrmMain::missionWeek()
{
    return gpsWeekOf(app_.forecastStart().value_or(GetUTCTime()));
}

void CFrmMain::updateCommandStates()
{
    const bool childActive = mdi_ != nullptr && mdi_->activeSubWindow() != nullptr;
    if (QAction* a = action(cmd::kPrint)) a->setEnabled(childActive);
    if (QAction* a = action(cmd::kPrintAll)) a->setEnabled(childActive);
}

// ---------------------------------------------------------------------------
// Title

void CFrmMain::UpdateTitle()
{
    std::string title = txt::kTitle;
    CLstMultiStation& multistations = app_.multistations();
    if (multistations.size() == 0) app_.setWorkMode(kWorkModeStation);
    if (app_.workMode() == kWorkModeMultistation) {
        title += txt::kTitleSeparator;
        title += txt::kMultistationAnalysis;
        title += txt::kItemSeparator;
        if (const CMultiStation* current = multistations.current()) title += current->name();
    } else if (Pontiq* station = app_.stationService()) {
        const StationRecord* current = station->CurrentStation();
        if (current != nullptr && !current->name().empty()) {
            title += txt::kTitleSeparator + current->name();
            title += ", " + FormatDate(current->start(), TOT_UTC, 1);
        }
    }
    const AlmanacStore& store = app_.store();
    if (!store.currentFile.empty()) {
        title += " - [" + baseName(store.currentFile);
        if (!store.saved) title += "*";
        if (store.nominal) title += std::string(" (") + txt::kNominalAlmanac + ")";
        title += "]";
    } else if (store.nominal) {
        title += std::string(" - [") + txt::kNominalAlmanac + "]";
    }
    setWindowTitle(qs(title));

    // The almanac at a glance, at the right of the status bar.
    const SystemCounts n = store.presentCounts();
    QLabel* summary = statusBar()->findChild<QLabel*>(QStringLiteral("almanacSummary"));
    if (summary == nullptr) {
        summary = new QLabel(statusBar());
        summary->setObjectName(QStringLiteral("almanacSummary"));
        statusBar()->addPermanentWidget(summary);
    }
    QString counts = QStringLiteral("Almanach : %1 GPS, %2 Glonass, %3 Galileo, %4 Compass, %5 WAAS")
                         .arg(n.gps)
                         .arg(n.glonass)
                         .arg(n.galileo)
                         .arg(n.compass)
                         .arg(n.sbas);
    if (n.qzss + n.navic > 0) counts += QStringLiteral(", %1 QZSS, %2 NavIC").arg(n.qzss).arg(n.navic);
    summary->setText(n.total() == 0 ? qs(txt::kNoAlmanac) : counts);
    CheckAlmanacAge();
}

void CFrmMain::CheckAlmanacAge()
{
    const AlmanacStore& store = app_.store();
    const std::optional<double> start = app_.forecastStart();
    const AlmanacAge age = almanacAge(store, app_.settings(), start.value_or(GetUTCTime()));

    // The note stays at the right of the status bar while it holds.
    QLabel* note = statusBar()->findChild<QLabel*>(QStringLiteral("almanacAge"));
    if (note == nullptr) {
        note = new QLabel(statusBar());
        note->setObjectName(QStringLiteral("almanacAge"));
        note->setStyleSheet(QStringLiteral("QLabel { color: #a01010; font-weight: bold; }"));
        statusBar()->addPermanentWidget(note);
    }
    const std::string text = agetext::statusNote(age);
    note->setText(qs(text));
    note->setVisible(!text.empty());

    // The message once for each almanac and span it concerns, over the window
    // (at start-up once the window is shown).
    if (!age.old() || !isVisible()) return;
    const std::string date = referenceDateText(*age.referenceEpoch);
    char key[96];
    std::snprintf(key, sizeof key, "%.0f/%.0f", *age.referenceEpoch, start.value_or(0.0));
    if (key == ageWarned_) return;
    ageWarned_ = key;
    platform::messageBox(agetext::oldMessage(age, date), txt::kAppName, platform::Buttons::Ok, platform::Icon::Warning);
}

// ---------------------------------------------------------------------------
// System bar

void CFrmMain::SetSystemCheckBoxes()
{
    const SystemSettings& s = app_.settings();
    systemBoxes_[ctl::kGps]->setChecked(s.gps != 0);
    systemBoxes_[ctl::kGlonass]->setChecked(s.glonass != 0);
    systemBoxes_[ctl::kSbas]->setChecked(s.sbas != 0);
    systemBoxes_[ctl::kGalileo]->setChecked(s.galileo != 0);
    systemBoxes_[ctl::kCompass]->setChecked(s.compass != 0);
    systemBoxes_[ctl::kQzss]->setChecked(s.qzss != 0);
    systemBoxes_[ctl::kNavic]->setChecked(s.navic != 0);
}

QCheckBox* CFrmMain::systemCheckBox(int control) const
{
    auto it = systemBoxes_.find(control);
    return it == systemBoxes_.end() ? nullptr : it->second;
}

void CFrmMain::onSystemBoxClicked()
{
    SystemSettings& s = app_.settings();
    if (busy()) {
        // The engine is computing with the switches: the boxes show them unchanged.
        SetSystemCheckBoxes();
        return;
    }
    s.gps = systemBoxes_[ctl::kGps]->isChecked() ? 1 : 0;
    s.glonass = systemBoxes_[ctl::kGlonass]->isChecked() ? 1 : 0;
    s.sbas = systemBoxes_[ctl::kSbas]->isChecked() ? 1 : 0;
    s.galileo = systemBoxes_[ctl::kGalileo]->isChecked() ? 1 : 0;
    s.compass = systemBoxes_[ctl::kCompass]->isChecked() ? 1 : 0;
    s.qzss = systemBoxes_[ctl::kQzss]->isChecked() ? 1 : 0;
    s.navic = systemBoxes_[ctl::kNavic]->isChecked() ? 1 : 0;
    RecalcAllViews();
}

// ---------------------------------------------------------------------------
// Views

int CFrmMain::FindFreeSlot() const
{
    for (int i = 0; i < kViewSlots; ++i)
        if (views_[static_cast<size_t>(i)] == nullptr) return i;
    return -1;
}

void CFrmMain::ClearSlot(CFrmPlot* view)
{
    for (CFrmPlot*& v : views_)
        if (v == view) v = nullptr;
}

int CFrmMain::viewCount() const
{
    return static_cast<int>(std::count_if(views_.begin(), views_.end(), [](CFrmPlot* v) { return v != nullptr; }));
}

CFrmPlot* CFrmMain::OpenView(const ViewKindInfo& kind)
{
    for (CFrmPlot* v : views_) {
        if (v == nullptr || std::strcmp(v->ClassName(), kind.className) != 0) continue;
        {
            BusyFrame busy(*this);
            BusyWork work(this, QStringLiteral("Calcul du graphique « %1 »...").arg(qs(kind.title)), 1);
            v->Recalc(&work);
        }
        if (v->isMinimized()) v->showNormal();
        v->show();
        mdi_->setActiveSubWindow(v);
        v->raise();
        return v;
    }

    const int slot = FindFreeSlot();
    if (slot < 0) {
        platform::messageBox("Les " + std::to_string(kViewSlots) +
                                 " fenêtres de graphiques sont ouvertes.\nFermez-en une pour en ouvrir une autre.",
                             txt::kAppName, platform::Buttons::Ok, platform::Icon::Warning);
        return nullptr;
    }
    CFrmPlot* v = makeView(*this, kind);
    views_[static_cast<size_t>(slot)] = v;
    mdi_->addSubWindow(v);
    const QSize area = mdi_->viewport()->size();
    v->resize(std::max(CFrmPlot::kMinWidth, area.width() * 3 / 5), std::max(CFrmPlot::kMinHeight, area.height() * 3 / 5));
    bool created = false;
    {
        BusyFrame busy(*this);
        BusyWork work(this, QStringLiteral("Calcul du graphique « %1 »...").arg(qs(kind.title)), 1);
        created = v->Create(qs(kind.title), &work);
    }
    if (!created) {
        views_[static_cast<size_t>(slot)] = nullptr;
        mdi_->removeSubWindow(v);
        delete v;
        return nullptr;
    }
    v->show();
    mdi_->setActiveSubWindow(v);
    return v;
}

void CFrmMain::RecalcAllViews()
{
    forEachViewBusy([](CFrmPlot& v, BusyWork& work) { v.Recalc(&work); });
}

void CFrmMain::SatDataChanged()
{
    if (satelliteSheet_ != nullptr) satelliteSheet_->reload();
    forEachViewBusy([](CFrmPlot& v, BusyWork& work) { v.SatDataChanged(&work); });
}

void CFrmMain::forEachViewBusy(const std::function<void(CFrmPlot&, BusyWork&)>& recompute)
{
    const int n = viewCount();
    if (n == 0) return;
    BusyFrame busy(*this);
    BusyWork work(this, QStringLiteral("Calcul des graphiques..."), n);
    int part = 0;
    for (CFrmPlot* v : views_) {
        if (v == nullptr) continue;
        work.beginPart(part++, QStringLiteral("Calcul du graphique « %1 »...").arg(v->windowTitle()));
        recompute(*v, work);
    }
}

void CFrmMain::CloseAllViews()
{
    for (CFrmPlot*& v : views_) {
        if (v == nullptr) continue;
        CFrmPlot* view = v;
        v = nullptr;
        mdi_->removeSubWindow(view);
        delete view;
    }
    updateCommandStates();
}

void CFrmMain::TileWindows(bool vertical)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (w->isVisible() && !w->isMinimized()) windows << w;
    const int n = static_cast<int>(windows.size());
    if (n == 0) return;
    // Up to three windows share one row (or column); more make a grid.
    const int groups = n <= 3 ? n : static_cast<int>(std::ceil(std::sqrt(double(n))));
    const QRect area = mdi_->viewport()->rect();
    int index = 0;
    for (int g = 0; g < groups; ++g) {
        const int inGroup = n / groups + (g >= groups - n % groups ? 1 : 0);
        for (int k = 0; k < inGroup; ++k, ++index) {
            QMdiSubWindow* w = windows[index];
            if (w->isMaximized()) w->showNormal();
            QRect r;
            if (vertical) {
                const int x0 = area.width() * g / groups, x1 = area.width() * (g + 1) / groups;
                const int y0 = area.height() * k / inGroup, y1 = area.height() * (k + 1) / inGroup;
                r = QRect(x0, y0, x1 - x0, y1 - y0);
            } else {
                const int y0 = area.height() * g / groups, y1 = area.height() * (g + 1) / groups;
                const int x0 = area.width() * k / inGroup, x1 = area.width() * (k + 1) / inGroup;
                r = QRect(x0, y0, x1 - x0, y1 - y0);
            }
            w->setGeometry(r);
        }
    }
}

plots::ViewOptions CFrmMain::viewOptions(CFrmPlot& view)
{
    plots::ViewOptions o;
    o.showInfo = app_.showPlotInfo;
    o.showLegend = app_.showLegend;
    o.passLabels = app_.showPassLabels;
    if (o.showInfo) o.info = plots::informationLines(plots::describe(view, app_.store(), app_.settings()));
    o.secondText = brandingLegalNotice();
    o.programFolder = platform::programFolder();
    o.tracking = app_.observations();
    return o;
}

// ---------------------------------------------------------------------------
// Almanac

bool CFrmMain::ClearAlmanac()
{
    if (platform::messageBox(txt::kConfirmClear, txt::kAppName, platform::Buttons::YesNo, platform::Icon::Question) !=
        platform::Answer::Yes)
        return false;
    CloseAllViews();
    AlmanacStore& store = app_.store();
    store.clearKeepingSbas();
    store.saved = true;
    store.currentFile.clear();
    UpdateTitle();
    if (satelliteSheet_ != nullptr) satelliteSheet_->reload();
    statusBar()->showMessage(qs("L'almanach a été effacé."), kStatusNoteMs);
    return true;
}

bool CFrmMain::ImportAlmanac(AlmanacFormat format)
{
    const FormatFilter filter = formatFilter(format);
    if (filter.label == nullptr || filter.pattern == nullptr || *filter.pattern == '\0') return false;
    FileRequest request;
    request.mode = FileRequest::Mode::OpenMany;
    request.caption = "Ouvrir";
    request.filters = {{filter.label, filter.pattern}, {txt::kAllFiles, "*"}};
    static std::string lastFolder;
    request.initialPath = !lastFolder.empty() ? lastFolder : folderOf(app_.store().currentFile);
    const std::vector<std::string> files = askFiles(this, request);
    if (files.empty()) return false;
    lastFolder = folderOf(files.front());

    bool imported = false;
    {
        WaitCursor wait;
        imported = importSelectedFiles(app_.store(), files, format, app_.importReferenceTime());
    }
    if (!imported) return false;
    UpdateTitle();
    SatDataChanged();
    return true;
}

bool CFrmMain::SaveAlmanac()
{
    AlmanacStore& store = app_.store();
    FileRequest request;
    request.mode = FileRequest::Mode::Save;
    request.caption = txt::kSaveCaption;
    const FormatFilter native = formatFilter(AlmanacFormat::Native);
    request.filters = {{native.label, native.pattern}};
    request.defaultSuffix = "alm";
    request.initialPath = store.currentFile.empty() ? platform::userDataFolder() : store.currentFile;
    const std::vector<std::string> files = askFiles(this, request);
    if (files.empty()) return false;
    if (!saveAlmanac(store, files.front())) return false;
    UpdateTitle();
    statusBar()->showMessage(qs("Almanach enregistré : " + files.front()), kStatusNoteMs);
    return true;
}

void CFrmMain::AlmanacInformation()
{
    const AlmanacStore& store = app_.store();
    const SystemCounts n = store.presentCounts();
    if (n.total() == 0) {
        platform::messageBox(txt::kNoAlmanac, txt::kAlmanacInfoCaption, platform::Buttons::Ok, platform::Icon::Warning);
        return;
    }
    std::string file = store.currentFile;
    if (!store.saved) file += "*";
    char text[2048];
    int length = std::snprintf(text, sizeof text, txt::kAlmanacInfo, file.c_str(), n.gps, n.glonass, n.galileo,
                               n.compass, n.sbas);
    if (n.qzss + n.navic > 0 && length > 0 && size_t(length) < sizeof text)
        std::snprintf(text + length, sizeof text - size_t(length), ",  %d QZSS,  %d NavIC", n.qzss, n.navic);
    platform::messageBox(text, txt::kAlmanacInfoCaption, platform::Buttons::Ok, platform::Icon::Information);
}

// ---------------------------------------------------------------------------
// Reports

std::string CFrmMain::reportFolder() const
{
    // The user's own working folder, never the program folder, which several
    // users may share (one user's report would be another's) or not be writable.
    const std::string work = platform::userWorkFolder();
    return work.empty() ? platform::tempFolder() : work;
}

std::string CFrmMain::viewerPath() const
{
    std::string viewer = platform::programFolder() + kViewerProgram;
    if (!isFile(viewer) && brandingIndex() == kBrandingWithSharedFiles) {
        std::string shared = platform::registryRead(platform::Hive::LocalMachine, kShareKey, kShareValue).value_or("");
        if (shared.size() > kMaxSharedLocation) shared.resize(kMaxSharedLocation);
        viewer = platform::withSlash(shared) + kSharedViewerFolder + kViewerProgram;
    }
    return viewer;
}

bool CFrmMain::Report(ReportKind kind)
{
    const std::string script = reportFolder() + reportFileName(kind);
    {
        BusyFrame busy(*this);
        BusyWork work(this, QStringLiteral("Écriture du rapport « %1 »...").arg(qs(reportTitle(kind))), 1);
        CMultiCalc calc(app_.engine(), app_.stations(), app_.multistations());
        const CMultiCalc::Preparation prep = calc.prepare(app_.workMode());
        if (!prep.ready) {
            statusBar()->showMessage(qs("Aucune station : le rapport n'a pas été écrit."), kStatusNoteMs);
            return false;
        }
        ReportInputs inputs;
        inputs.calc = &calc;
        if (calc.mode() == kWorkModeMultistation) inputs.multistation = app_.multistations().current();
        inputs.productName = brandingProductName();
        inputs.legalNotice = brandingLegalNotice();
        inputs.progress = work.reportProgress();
        if (writeReportScript(inputs, script.c_str(), kind) == 0) return false;
    }

    WaitCursor wait;
    const std::string viewer = viewerPath();
    std::string error;
    if (platform::startProcess(viewer, {script}, &error)) {
        statusBar()->showMessage(qs("Rapport ouvert dans Folium : " + script), kStatusNoteMs);
        return true;
    }
    std::string text = fillText(txt::kViewerFailed, viewer);
    text += isFile(viewer) ? "\n\n" + error : "\n\nLe visualiseur de rapports n'est pas installé à cet emplacement.";
    text += "\n\nLe script du rapport a été écrit :\n" + script;
    platform::messageBox(text, txt::kAppName, platform::Buttons::Ok, platform::Icon::Error);
    return false;
}

// ---------------------------------------------------------------------------
// Printing and help

namespace {

/// A new empty file beside `path` (".NAME.XXXXXX" in its folder) for a
/// document that replaces `path` once it is complete; empty with errno set
/// when none can be made.
std::string partialFileBeside(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string pattern = folder + "." + name + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return std::string();
    ::close(fd);
    return pattern;
}

} // namespace

void CFrmMain::printActive()
{
    if (auto* v = qobject_cast<CFrmPlot*>(mdi_->activeSubWindow())) v->PrintView();
}

void CFrmMain::printAll()
{
    std::vector<CFrmPlot*> list;
    for (CFrmPlot* v : views_)
        if (v != nullptr && v->plot() != nullptr) list.push_back(v);
    if (list.empty()) return;

    // One job of one page per view, in slot order: on the default printer, or
    // without one in a single PDF file asked for once.
    QPrinter printer(QPrinter::HighResolution);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    std::string pdf;
    std::string partial;
    if (info.isNull()) {
        FileRequest request;
        request.mode = FileRequest::Mode::Save;
        request.caption = txt::kPrintAllCaption;
        request.filters = {{"PDF", "*.pdf"}};
        request.defaultSuffix = "pdf";
        request.initialPath = platform::userDataFolder() + txt::kPrintAllFile;
        const std::vector<std::string> files = askFiles(this, request);
        if (files.empty()) return;
        pdf = files.front();
        std::string why;
        if (!platform::replaceableFile(pdf, &why)) {
            platform::messageBox(fillText(txt::kPrintAllFailed, why), txt::kAppName, platform::Buttons::Ok,
                                 platform::Icon::Error);
            return;
        }
        // The pages go to a file of their own beside the target, which then
        // replaces it whole: a failure or a kill leaves the earlier PDF as it was.
        partial = partialFileBeside(pdf);
        if (partial.empty()) {
            platform::messageBox(fillText(txt::kPrintAllFailed, pdf + ": " + std::strerror(errno)), txt::kAppName,
                                 platform::Buttons::Ok, platform::Icon::Error);
            return;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(qs(partial));
        printer.setPageSize(QPageSize(QPageSize::A4));
    } else {
        printer.setPrinterName(info.printerName());
    }
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(qs(txt::kAppName));

    bool ok = false;
    {
        WaitCursor wait;
        QPainter painter;
        if (painter.begin(&printer)) {
            const QSizeF page = printer.pageRect(QPrinter::DevicePixel).size();
            ok = true;
            for (size_t i = 0; i < list.size() && ok; ++i) {
                if (i > 0) ok = printer.newPage();
                if (ok) ok = list[i]->plot()->PaintPage(&painter, page.width(), page.height()) == 1;
            }
            ok = painter.end() && ok;
        }
    }
    std::string where = pdf.empty() ? info.printerName().toStdString() : pdf;
    if (!partial.empty()) {
        std::string content;
        std::string why;
        if (ok) ok = platform::readFile(partial, content, platform::InputKind::Other, &why) &&
                     platform::writeFileAtomically(pdf, content, &why);
        ::unlink(partial.c_str());
        if (!ok && !why.empty()) where = why;
    }
    if (!ok) {
        platform::messageBox(fillText(txt::kPrintAllFailed, where), txt::kAppName, platform::Buttons::Ok,
                             platform::Icon::Error);
        return;
    }
    statusBar()->showMessage(qs(std::to_string(list.size()) + " graphiques imprimés : " + where), kStatusNoteMs);
}

void CFrmMain::printSetup()
{
    if (auto* v = qobject_cast<CFrmPlot*>(mdi_->activeSubWindow())) {
        v->PrintSetup();
        return;
    }
    if (!canShowDialogs()) return;
    if (printer_ == nullptr) printer_ = new QPrinter(QPrinter::HighResolution);
    QPrintDialog dialog(printer_, this);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.exec();
}

void CFrmMain::showHelp()
{
    if (!canShowDialogs()) return;
    QDialog dialog(this);
    dialog.setWindowTitle(qs("Aide de Sitavo"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QTextBrowser(&dialog);
    text->setHtml(qs(kHelpText));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(560, 520);
    dialog.exec();
}

// ---------------------------------------------------------------------------
// Closing

void CFrmMain::closeEvent(QCloseEvent* event)
{
    if (busy()) {
        // Closing waits until the computation has finished.
        event->ignore();
        deferred_.push_back(cmd::kQuit);
        return;
    }
    if (!app_.store().saved) {
        const platform::Answer answer =
            platform::messageBox(txt::kAskSave, txt::kAppName, platform::Buttons::YesNoCancel, platform::Icon::Question);
        if (answer == platform::Answer::Cancel) {
            event->ignore();
            return;
        }
        // When the almanac was not saved after all (dialog cancelled, write
        // failed), the window stays open: nothing is lost without a word.
        if (answer == platform::Answer::Yes && !SaveAlmanac()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

} // namespace sitavo::app
