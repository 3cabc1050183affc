#pragma once
// Captions, control numbers and French texts of the station dialogs. A
// control's number is its object name, through which tests reach it.
namespace sitavo::app {

namespace dlg {
inline constexpr int kStation = 16983;        ///< "Édition de station"
inline constexpr int kCity = 17176;           ///< "Sélection de ville"
inline constexpr int kMultistation = 17135;   ///< "Analyse des multistations"
inline constexpr int kStationSelection = 17139; ///< "Sélection de stations"
} // namespace dlg

namespace dlgtxt {
inline constexpr const char* kStationCaption = "Édition de station";
inline constexpr const char* kCityCaption = "Sélection de ville";
inline constexpr const char* kMultistationCaption = "Analyse des multistations";
inline constexpr const char* kSelectionCaption = "Sélection de stations";
inline constexpr const char* kCalendarCaption = "Date de début";

inline constexpr const char* kSummerTime = "Heure d'été";        // 17045
inline constexpr const char* kDefaultZone = "Défaut";            // 17148
inline constexpr const char* kNorth = "N";                       // 17094
inline constexpr const char* kSouth = "S";                       // 17106
inline constexpr const char* kEast = "E";                        // 17046
inline constexpr const char* kWest = "O";                        // 17127

inline constexpr const char* kDefaultStation = "Ceci est une station par défaut qui ne peut être effacée.";
inline constexpr const char* kConfirmDeleteStation = "Voulez-vous vraiment effacer la station?";
inline constexpr const char* kNameMissing = "Entrez le nom de la station.";
inline constexpr const char* kNotStored = "La station « %1 » n'a pas pu être enregistrée.\n\n%2";
inline constexpr const char* kNotDeleted = "La station « %1 » n'a pas pu être effacée.\n\n%2";
inline constexpr const char* kNoStationService = "Le service des stations n'est pas disponible.";

/// The messages of a value out of range or not a number, as the dialog framework words them.
inline constexpr const char* kIntegerRange = "Entrez un entier compris entre %1 et %2.";
inline constexpr const char* kNumberRange = "Entrez un nombre compris entre %1 et %2.";

inline constexpr const char* kCityStation = "Station courante : %1";
inline constexpr const char* kSelect = "Sélectionner";
inline constexpr const char* kAll = "&Tout";                     // 16801
inline constexpr const char* kMaskCover = "Masque d'obstacles : %1 % de l'horizon couvert";
inline constexpr const char* kObstacleFiles = "Fichiers d'obstacles";
inline constexpr const char* kObstacleCaption = "Lire un fichier d'obstacles";
inline constexpr const char* kObstacleWriteCaption = "Écrire un fichier d'obstacles";
inline constexpr const char* kObstacleNotWritten = "Le fichier d'obstacles « %1 » n'a pas pu être écrit.\n\n%2";
inline constexpr const char* kObstacleEditorCaption = "Éditeur d'obstructions";
inline constexpr const char* kMaskNotStored = "Le masque de la station « %1 » n'a pas pu être enregistré.\n\n%2";
inline constexpr const char* kWindowsNeedDopView =
    "Ouvrez d'abord un graphique DOP (Graphiques > DOP) : les fenêtres d'observation y sont marquées.";
inline constexpr const char* kNoCurrentStation = "Aucune station courante : choisissez une station (Fichier > Station...).";
} // namespace dlgtxt

} // namespace sitavo::app
