#include "sitavo/report/observation_report.h"

#include "script_support.h"
#include "sitavo/report/reporter.h"

#include "kernova/mtime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace sitavo {
namespace {

/// A number with `decimals` digits after the point, never the locale's comma.
std::string number(double value, int decimals)
{
    if (!std::isfinite(value)) return {};
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

struct Calendar {
    int year, month, day, hour, minute;
    double second;
};

Calendar calendarOf(double t)
{
    Calendar c{};
    mTime(t).get_caldat(c.year, c.month, c.day, c.hour, c.minute, c.second, 0.5);
    return c;
}

/// "2022-01-09 00:00:00 GPS"
std::string gpsDateTime(double t)
{
    const Calendar c = calendarOf(t);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d GPS", c.year, c.month, c.day, c.hour, c.minute,
                  static_cast<int>(c.second));
    return text;
}

class ObservationScript {
public:
    ObservationScript(Reporter& r, const ObservationReportInputs& in) : r_(r), in_(in), scan_(*in.scan)
    {
        const Calendar first = calendarOf(scan_.firstEpoch);
        const Calendar last = calendarOf(scan_.lastEpoch);
        oneDay_ = scan_.epochs.empty() ||
                  (first.year == last.year && first.month == last.month && first.day == last.day);
        // Epochs less than a minute apart need their seconds.
        seconds_ = !(scan_.header.interval >= 60);
    }

    void fileBlock();
    void comparisonTable();
    void satelliteTable();
    void missedPasses();

private:
    /// Time of an epoch in the tables: "HH:MM[:SS]" within one day, else "MM-DD HH:MM[:SS]".
    std::string shortTime(double t) const
    {
        const Calendar c = calendarOf(t);
        char text[32];
        int n = oneDay_ ? std::snprintf(text, sizeof text, "%02d:%02d", c.hour, c.minute)
                        : std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", c.month, c.day, c.hour, c.minute);
        if (seconds_) std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ":%02d", static_cast<int>(c.second));
        return text;
    }
    /// The intervals "from-to" (to: the last epoch that had the state), blank-separated.
    std::string intervals(const std::vector<double>& list) const;

    Reporter& r_;
    const ObservationReportInputs& in_;
    const sondrel::ObservationScan& scan_;
    bool oneDay_ = true;
    bool seconds_ = true;
};

std::string ObservationScript::intervals(const std::vector<double>& list) const
{
    const std::vector<double>& epochs = scan_.epochs;
    std::string text;
    for (std::size_t i = 0; i < list.size(); i += 2) {
        double end = scan_.lastEpoch;
        if (i + 1 < list.size()) {
            auto first = std::lower_bound(epochs.begin(), epochs.end(), list[i + 1]);
            end = first != epochs.begin() ? *(first - 1) : list[i + 1];
        }
        if (!text.empty()) text += ' ';
        text += shortTime(list[i]) + "-" + shortTime(end);
    }
    return text;
}

void ObservationScript::fileBlock()
{
    const sondrel::FileInfo& info = scan_.info;
    const sondrel::ObservationHeader& h = scan_.header;
    r_.anno("Fichier d'observation");
    r_.tabbedSet(45, 510);
    r_.tabbedsmall("Fichier", "%s", scan_.fileName.c_str());
    const std::string format =
        info.format == "RINEX" ? "RINEX " + number(info.version, 2) : std::string("natif (kestrava)");
    r_.tabbedsmall("Format", "%s", format.c_str());
    if (!info.receiver.empty()) r_.tabbedsmall("Récepteur", "%s", info.receiver.c_str());
    if (!info.antenna.empty()) r_.tabbedsmall("Antenne", "%s", info.antenna.c_str());

    const std::string name = !in_.stationName.empty() ? in_.stationName : info.markerName;
    r_.tabbedsmall("Nom de station", "%s", name.empty() ? "- aucun -" : name.c_str());
    const Geodetic g = ecefToGeodeticForDisplay(in_.station);
    r_.tabbedsmall("Latitude", "%s", hemisphereAngle(g.latitudeDeg, "N", "S").c_str());
    r_.tabbedsmall("Longitude", "%s", hemisphereAngle(g.longitudeDeg, "E", "O").c_str());
    r_.tabbedsmall("Altitude", "%s [m]", number(std::fabs(g.heightM) < 0.001 ? 0.0 : g.heightM, 0).c_str());

    if (!scan_.epochs.empty()) {
        r_.tabbedsmall("Première époque", "%s", gpsDateTime(scan_.firstEpoch).c_str());
        r_.tabbedsmall("Dernière époque", "%s", gpsDateTime(scan_.lastEpoch).c_str());
    }
    std::string epochs = std::to_string(scan_.epochs.size());
    if (h.interval > 0) epochs += " (intervalle " + number(h.interval, h.interval < 1 ? 2 : 0) + " s)";
    r_.tabbedsmall("Époques", "%s", epochs.c_str());
    const sondrel::RecordCounts& rc = scan_.records;
    r_.tabbedsmall("Enregistrements spéciaux", "%lld événements, %lld sauts de cycle, %lld en-têtes, %lld lignes ignorées",
                   static_cast<long long>(rc.events), static_cast<long long>(rc.cycleSlipRecords),
                   static_cast<long long>(rc.newHeaders), static_cast<long long>(rc.skippedLines));
    if (in_.comparison != nullptr) {
        r_.tabbedsmall("Angle de coupure", "%s%s", number(in_.cutoffDeg, in_.cutoffDeg == std::floor(in_.cutoffDeg) ? 0 : 1).c_str(),
                       scriptDegreeSign());
        // The value passes through the value formatting once: the file holds "<n>%%".
        r_.tabbedsmall("Éditeur d'obstructions", "%d%%%%", in_.obstructionPercent);
        std::string files;
        for (const std::string& f : in_.orbitFiles) files += (files.empty() ? "" : " ") + f;
        r_.tabbedsmall("Orbites", "%s", files.empty() ? "- aucun -" : files.c_str());
    }
    r_.tabbed();
}

void ObservationScript::comparisonTable()
{
    if (in_.comparison == nullptr) return;
    const observed::Comparison& c = *in_.comparison;
    r_.anno("Prévu et suivi");
    r_.escapedLine("/taborientleft 0");
    r_.escapedLine("/autotab \"%s\" \"%s\" \"%s\" \"%s\" \"%s\" \"%s\" \"%s\"", "Système", "Prévus",
                   "Suivis parmi les prévus", "Part suivie", "Suivis", "Prévus parmi les suivis", "Part prévue");
    auto row = [this](const char* name, const observed::Counts& n) {
        auto percent = [](double share) { return std::isfinite(share) ? number(100.0 * share, 2) + " %" : std::string(); };
        r_.escapedLine("/autoset \"%s\" \"%lld\" \"%lld\" \"%s\" \"%lld\" \"%lld\" \"%s\"", name,
                       static_cast<long long>(n.predicted), static_cast<long long>(n.trackedOfPredicted),
                       percent(n.shareTracked()).c_str(), static_cast<long long>(n.tracked),
                       static_cast<long long>(n.predictedOfTracked), percent(n.sharePredicted()).c_str());
    };
    static constexpr struct {
        char letter;
        const char* name;
    } kNames[] = {{'G', "GPS"}, {'R', "Glonass"}, {'E', "Galileo"}, {'C', "Compass"},
                  {'J', "QZSS"}, {'I', "NavIC"},  {'S', "SBAS"}};
    for (const observed::Counts& n : c.systems)
        for (const auto& k : kNames)
            if (k.letter == n.system) row(k.name, n);
    row("Tous", c.all);
    r_.escapedLine("/autoend");
    if (!c.unknown.empty()) {
        std::string list;
        std::int64_t epochs = 0;
        for (const observed::UnknownSatellite& u : c.unknown) {
            list += u.id.label() + " ";
            epochs += u.epochs;
        }
        r_.tabbedSet(45, 510);
        r_.tabbedsmall("Inconnus des orbites", "%s(%lld époques suivies, non comptées)", list.c_str(),
                       static_cast<long long>(epochs));
        r_.tabbed();
    }
}

void ObservationScript::satelliteTable()
{
    // L1, L2 and L5 as the share of the tracked epochs that had code and
    // carrier of the band; the tracking intervals last, where the table lets
    // a long text wrap.
    r_.anno("Satellites");
    r_.escapedLine("/taborientleft 0");
    r_.escapedLine("/taborientleft 6");
    r_.escapedLine("/autotab \"%s\" \"%s\" \"%s\" \"%s\" \"%s\" \"%s\" \"%s\"", "Sat.", "Époques", "L1", "L2", "L5",
                   "Pertes de verrouillage", "Suivi");
    for (const sondrel::SatelliteTrack& t : scan_.satellites) {
        auto share = [&t](std::int64_t epochs) {
            return epochs > 0 && t.trackedEpochs > 0 ? number(100.0 * double(epochs) / double(t.trackedEpochs), 0) + " %"
                                                      : std::string();
        };
        r_.escapedLine("/autoset \"%s\" \"%lld\" \"%s\" \"%s\" \"%s\" \"%zu\" \"%s\"", t.id.label().c_str(),
                       static_cast<long long>(t.trackedEpochs), share(t.l1Epochs).c_str(), share(t.l2Epochs).c_str(),
                       share(t.l5Epochs).c_str(), t.lossOfLock.size(), intervals(t.tracked).c_str());
    }
    r_.escapedLine("/autoend");
}

void ObservationScript::missedPasses()
{
    if (in_.comparison == nullptr) return;
    const observed::Comparison& c = *in_.comparison;
    r_.anno("Passages prévus non suivis");
    if (c.missedPasses.empty()) {
        r_.tabbedSet(45, 510);
        r_.tabbedsmall("Passages", "%s", "- aucun -");
        r_.tabbed();
        return;
    }
    r_.escapedLine("/taborientleft 0");
    r_.escapedLine("/autotab \"%s\" \"%s\" \"%s\" \"%s\" \"%s\" \"%s\"", "Sat.", "De", "Jusqu'à", "Époques",
                   "Azimut", "Élévation");
    const std::string deg = scriptDegreeSign();
    for (const observed::MissedPass& p : c.missedPasses) {
        const std::string azimuth = number(p.azimuthStart, 0) + deg + " - " + number(p.azimuthEnd, 0) + deg;
        const std::string elevation = number(p.elevationMin, 0) + deg + " - " + number(p.elevationMax, 0) + deg;
        r_.escapedLine("/autoset \"%s\" \"%s\" \"%s\" \"%zu\" \"%s\" \"%s\"", p.id.label().c_str(),
                       shortTime(scan_.epochs[p.firstEpoch]).c_str(), shortTime(scan_.epochs[p.lastEpoch]).c_str(),
                       p.lastEpoch - p.firstEpoch + 1, azimuth.c_str(), elevation.c_str());
    }
    r_.escapedLine("/autoend");
}

} // namespace

int writeObservationReport(const ObservationReportInputs& in, const char* path)
{
    if (path == nullptr || in.scan == nullptr) return 0;
    return writeScript(path, in.productName, in.legalNotice, kObservationReportTitle, [&](Reporter& reporter) {
        ObservationScript script(reporter, in);
        script.fileBlock();
        reporter.escapedLine("\n# presentation specific code");
        reporter.escapedLine("# -----------------\n");
        script.comparisonTable();
        script.satelliteTable();
        script.missedPasses();
    }, in.finalFolder);
}

} // namespace sitavo
