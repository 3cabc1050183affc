#pragma once
// The parts every plot view shares: the colour cycle of the satellite
// curves, the satellite labels, the view texts and the information block
// (ShowPlotInfo) under the plot.
#include "sitavo/almanac_age.h"
#include "sitavo/almanac_store.h"
#include "sitavo/multi_calc.h"
#include "sitavo/sat_index.h"
#include "sitavo/system_settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sitavo::plots {

/// Colour values 1..14 of the plot's palette handed to the satellite curves.
/// The cycle starts again at 1 with every new satellite system; after each
/// curve that stays in the plot it moves on by one, from 14 back to 1, and
/// value 11 is never used (its grey is the one of the plot's own texts).
class ColourCycle {
public:
    static constexpr int kFirst = 1;
    static constexpr int kLast = 14;
    static constexpr int kSkipped = 11;

    /// @brief The colour of the next curve, of a satellite of `system`.
    int colourFor(SatSystem system);
    /// @brief Moves on after a curve that stays.
    void advance();

private:
    int index_ = kFirst;
    SatSystem lastSystem_ = SatSystem::None;
};

/// @brief Name of a satellite's curve or row: "G%02.0f", "R%02.0f", "E%02.0f",
/// "C%02.0f", "J%02.0f", "I%02.0f", "X%02.0f" of its number within its system. In the view of all
/// systems every satellite is "S%02.0f" of its SatIndex, so that satellites of
/// different systems with the same number keep apart rows ("S05" is G05,
/// "S38" R01, "S201" E01).
std::string satelliteLabel(int index, bool allSystems);

/// Fixed texts of the views.
namespace text {
inline constexpr const char* kElevationTitle = "Élévation";
inline constexpr const char* kElevationAxis = "Élévation atteinte";
inline constexpr const char* kCountTitle = "Visibilité";
inline constexpr const char* kCountAxis = "Nombre de satellites";
inline constexpr const char* kVisibilityTitle = "Visibilité";
inline constexpr const char* kVisibilityAxis = "satellites";
inline constexpr const char* kDopTitle = "DOP";
inline constexpr const char* kWindowsCurve = "Fenêtres d'observation";
inline constexpr const char* kDopAxis = "DOP";
inline constexpr const char* kSkyTitle = "Carte du ciel";
inline constexpr const char* kWorldTitle = "Projection mondiale";
inline constexpr const char* kLongitude = "Longitude";
inline constexpr const char* kLatitude = "Latitude";
/// Curve names of the five DOPs, in selector order GDOP, PDOP, VDOP, HDOP, TDOP.
inline constexpr const char* kDopNames[5] = {"Géométrique", "Position", "Vertical", "Horizontal", "Heure"};
/// System names of the information block (and of the visibility titles).
inline constexpr const char* kGps = "GPS";
inline constexpr const char* kGlonass = "Glonass";
inline constexpr const char* kGalileo = "Galileo";
inline constexpr const char* kCompass = "Compass";
inline constexpr const char* kSbas = "WAAS";
inline constexpr const char* kQzss = "QZSS";
inline constexpr const char* kNavic = "NavIC";
/// The systems of the view of all systems, in its title.
inline constexpr const char* kAllSystems = "tous systèmes";
/// Separator of a caption and its value in the information block.
inline constexpr const char* kItemSeparator = ": ";
inline constexpr const char* kAltitude = "Altitude";
inline constexpr const char* kCutoff = "Angle de coupure";
inline constexpr const char* kObstacles = "Obstacles";
inline constexpr const char* kTime = "Heure";
inline constexpr const char* kSatellites = "satellites";
inline constexpr const char* kFilter = "Filtre: %d canaux";
} // namespace text

/// @brief The system name of the information block ("GPS", "Glonass", ...).
const char* systemName(SatSystem system);

/// What the information block says about a computation.
struct PlotInfo {
    std::string name;              ///< station, or multistation, name
    int stationCount = 1;          ///< stations (more than 1 for a multistation)
    double latitudeDeg = 0;        ///< of the station, or of the multistation's centre
    double longitudeDeg = 0;
    double heightM = 0;            ///< ellipsoidal height [m]
    int cutoffMinDeg = 10;         ///< cut-off [whole deg] (lowest and highest of the stations)
    int cutoffMaxDeg = 10;
    std::vector<int> obstaclePercents; ///< obstructed share of each station's mask [%]
    std::int64_t startClock = 0;   ///< span start [clock s]
    std::int64_t endClock = 0;     ///< span end [clock s]
    std::int32_t offsetS = 0;      ///< clock time minus UTC [s]
    SystemCounts satellites;       ///< satellites taking part, per system
    int channels = 0;              ///< receiver channels of the filter; 0 when the filter is off
    std::vector<std::string> almanacFiles; ///< the almanac's files (paths)
    AlmanacAge almanac;            ///< the almanac against the span's start (nominal, reference time, age)
};

/// @brief The information of a prepared calculation: its station(s), span and
/// satellites; `almanacFiles` empty takes the store's own file name.
PlotInfo describe(const CMultiCalc& calc, const AlmanacStore& store, const SystemSettings& settings,
                  const std::vector<std::string>& almanacFiles = {});

/// @brief Latitude and longitude in degrees and minutes with their hemisphere
/// letters, as the information block shows them ("N 48° 51.40'  E 2° 21.13'").
std::string latitudeLongitudeText(double latitudeDeg, double longitudeDeg);

/// @brief The four lines of the information block: the station with its
/// position, height and cut-off; the obstacles; the span and the time zone;
/// the satellites per system, the channel filter and the almanac's files with
/// its reference date ("almanach nominal" for the shipped one, the distance in
/// days when it is more than 30 days from the span).
std::vector<std::string> informationLines(const PlotInfo& info);

/// @brief Short date and clock time "HH:mm" of a clock time, as the user's locale writes them.
std::string clockDateTimeText(std::int64_t clock);
/// @brief The two-digit hour (00..23) of a clock time: the marker text of hour markers.
std::string hourText(std::int64_t clock);

} // namespace sitavo::plots
