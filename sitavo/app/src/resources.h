#pragma once
// Command identifiers, control identifiers and the French texts of the main
// program. The numbers are those of the program's menus, toolbar and
// dialogs; tests and the posted start-up commands reach a command by its
// number, which every menu action carries as its data.

namespace sitavo::app {

/// Menu and toolbar commands.
namespace cmd {
// Fichier
inline constexpr int kStation = 16998;
inline constexpr int kMultistation = 17142;
inline constexpr int kObservationLoad = 17410;
inline constexpr int kObservationClose = 17411;
inline constexpr int kObstacleEditor = 17412;
inline constexpr int kPrintSetup = 57606;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintAll = 17137;
inline constexpr int kQuit = 57665;
// Almanach
inline constexpr int kAlmanacClear = 16985;
inline constexpr int kAlmanacLoad = 16986;
inline constexpr int kImportNative = 17190;
inline constexpr int kImportMorvel = 17002;
inline constexpr int kImportQuintrel = 17003;
inline constexpr int kImportNovatel = 17004;
inline constexpr int kImportKorvex = 17005;
inline constexpr int kImportYuma = 17006;
inline constexpr int kImportSsf = 17189;
inline constexpr int kImportSem = 17400;
inline constexpr int kImportRinex = 17420;
inline constexpr int kAlmanacSave = 16988;
inline constexpr int kAlmanacInfo = 17174;
// Satellites
inline constexpr int kSatSelection = 16987;
inline constexpr int kSatInformation = 17012;
// Graphiques
inline constexpr int kViewElevation = 16999;
inline constexpr int kViewCount = 17011;
inline constexpr int kViewSky = 17000;
inline constexpr int kViewVisGps = 17015;
inline constexpr int kViewVisGlonass = 17014;
inline constexpr int kViewVisGalileo = 17294;
inline constexpr int kViewVisCompass = 17295;
inline constexpr int kViewVisQzss = 17296;
inline constexpr int kViewVisNavic = 17297;
inline constexpr int kViewVisSbas = 17013;
inline constexpr int kViewVisAll = 16920;
inline constexpr int kViewDopGeometric = 16993;
inline constexpr int kViewDopPosition = 16995;
inline constexpr int kViewDopVertical = 16997;
inline constexpr int kViewDopHorizontal = 16994;
inline constexpr int kViewDopTime = 16996;
inline constexpr int kViewDopAll = 16991;
inline constexpr int kViewDopAllLines = 16992;
inline constexpr int kViewFiveDops = 16990;
inline constexpr int kObservationWindows = 17402;
inline constexpr int kViewWorld = 17017;
// Listes
inline constexpr int kReportIntervals = 17009;
inline constexpr int kReportElevationAzimuth = 17008;
inline constexpr int kReportDops = 17007;
// Options
inline constexpr int kShowPlotInfo = 16984;
inline constexpr int kShowLegend = 17134;
inline constexpr int kShowPassLabels = 17401;
inline constexpr int kToolBar = 59392;
inline constexpr int kSystemBar = 16989;
// Fenêtres
inline constexpr int kCascade = 57650;
inline constexpr int kTileHorizontal = 57651;
inline constexpr int kTileVertical = 57652;
inline constexpr int kCloseAll = 16923;
// Aide
inline constexpr int kHelpTopics = 17001;
inline constexpr int kAbout = 57664;
} // namespace cmd

/// Controls of the system bar (object names of its check boxes) and of the about box.
namespace ctl {
inline constexpr int kGps = 16803;
inline constexpr int kGlonass = 16804;
inline constexpr int kSbas = 16805;
inline constexpr int kGalileo = 17242;
inline constexpr int kCompass = 17243;
inline constexpr int kQzss = 17244;
inline constexpr int kNavic = 17245;
inline constexpr int kAboutVersion = 17233;
inline constexpr int kAboutLegalNotice = 17200;
} // namespace ctl

/// Texts shown by the main program.
namespace txt {
inline constexpr const char* kAppName = "Sitavo";                 // 16800
inline constexpr const char* kTitle = "Sitavo";                   // 17034
inline constexpr const char* kTitleSeparator = " - ";             // 17093
inline constexpr const char* kMultistationAnalysis = "Analyse des multistations"; // 17157
inline constexpr const char* kItemSeparator = ": ";               // 17158
inline constexpr const char* kUnknownParameter = "%s\n\nParamètre inconnu !";     // 17227
inline constexpr const char* kFileNotFound = "%s\n\nFichier non trouvé.";         // 17228
inline constexpr const char* kConfirmClear = "Souhaitez-vous vraiment effacer l'almanach ?"; // 17023
inline constexpr const char* kNoAlmanac = "Aucun almanach.";      // 17173
inline constexpr const char* kAlmanacInfoCaption = "À propos de l'almanach"; // 17170
inline constexpr const char* kAlmanacInfo =                       // 17172
    " \nFichier :\t\t%s\n\nSatellites :\t%d GPS,  %d Glonass,  %d Galileo,  %d Compass,  %d WAAS";
inline constexpr const char* kViewerFailed = "Erreur - Impossible d'exécuter Folium.\n\n%s"; // 17226
inline constexpr const char* kAskSave =                           // 17175
    "L'almanach courant n'a pas été enregistré. Voulez-vous l'enregistrer maintenant ?";
inline constexpr const char* kAboutCaption = "À propos de Sitavo";
inline constexpr const char* kVersion = "Sitavo Version 2.90";
inline constexpr const char* kSaveCaption = "Enregistrer l'almanach";
inline constexpr const char* kAllFiles = "Tous les fichiers";
inline constexpr const char* kSystemBarLabel = "Système satellite:";
inline constexpr const char* kNominalAlmanac = "almanach nominal";
inline constexpr const char* kPrintAllCaption = "Imprimer tout : aucune imprimante, les graphiques dans un fichier PDF";
inline constexpr const char* kPrintAllFile = "Graphiques Sitavo.pdf";
inline constexpr const char* kPrintAllFailed = "Les graphiques n'ont pas pu être imprimés :\n%s";
} // namespace txt

} // namespace sitavo::app
