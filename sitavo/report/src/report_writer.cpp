/*
 * Writes a report script of one of five kinds: a station information block and, for three kinds, a
 * body built from per-epoch results. `writeReportScript` checks that a calculation with stations
 * is ready, computes the epochs or takes them ready-made, and passes a callback to `writeScript`,
 * which supplies the `Reporter`. Inside that callback a `ScriptWriter` writes the station block, a
 * marker comment and then the interval, elevation/azimuth or DOP body. Text from names and
 * settings reaches the file through the `Reporter` calls that escape values. `rawLine` carries
 * only numbers, script code or names this file has escaped itself.
 */
#include "sitavo/report/report_writer.h"

#include "sitavo/almanac_age.h"
#include "sitavo/geodesy.h"
#include "sitavo/station_geometry.h"
#include "sitavo/report/reporter.h"
#include "script_support.h"

#include "kernova/degree.h"
#include "kernova/mbcs.h"
#include "kernova/ttime.h"
#include "platform/folders.h"
#include "platform/message_box.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>

namespace sitavo {
namespace {

// One entry per report kind: the script's file name and the title handed to `writeScript`.
struct KindInfo {
    const char* fileName;
    const char* title;
};
// Indexed by `static_cast<size_t>(kind)`, so the order must follow the `ReportKind` values 0 to
// `kReportKindCount - 1`.
constexpr std::array<KindInfo, kReportKindCount> kKinds = {{
    {"Interval.mp", "Liste des intervalles"},
    {"EleAzi.mp", "Élévation et Azimut"},
    {"Dops.mp", "Liste des DOPs"},
    {"Sichtbar.mp", "Visibilité"},
    {"BestAusw.mp", "Sélection optimale"},
}};

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kNoon = 12 * 3600;     // time of day of the "12 am" annotation [s]
constexpr int kUtf8CodePage = 65001;

/// The satellite lists of the bodies: one slot per SatIndex, -1 after the last entry.
using SatList = std::array<int, kSatTableSize>;

// Every slot starts at -1, so two lists agree past their last real entry.
SatList emptyList()
{
    SatList list;
    list.fill(-1);
    return list;
}

// Indexes are copied in the order of `epoch.visible`; entries beyond `kSatTableSize` are dropped.
SatList listOf(const ReportEpoch& epoch)
{
    SatList list = emptyList();
    for (size_t j = 0; j < epoch.visible.size() && j < list.size(); ++j) list[j] = epoch.visible[j].index;
    return list;
}

// Only the first `n` slots count: with n = 2, {3, 7, -1} and {3, 7, 12} do not differ.
bool firstEntriesDiffer(const SatList& a, const SatList& b, int n)
{
    for (int j = 0; j < n && j < kSatTableSize; ++j)
        if (a[static_cast<size_t>(j)] != b[static_cast<size_t>(j)]) return true;
    return false;
}

struct TimeOfDay {
    int hours;
    int minutes;
};

/// The clock time of day of an instant [s since 1980-01-06 00:00 of that clock].
TimeOfDay timeOfDay(std::int64_t t)
{
    // The remainder is shifted into 0..86399 for instants before the epoch origin: t = -60 gives
    // -60, then 86340, so 23:59.
    std::int64_t s = t % kSecondsPerDay;
    if (s < 0) s += kSecondsPerDay;
    return TimeOfDay{static_cast<int>(s / 3600), static_cast<int>((s % 3600) / 60)};
}

// Exact equality: only an epoch that falls on 43200 s into its day is annotated, and one at
// 12:00:30 is not.
bool isNoon(std::int64_t t)
{
    std::int64_t s = t % kSecondsPerDay;
    if (s < 0) s += kSecondsPerDay;
    return s == kNoon;
}

std::string dateTimeText(std::int64_t clockTime)
{
    return tTime(static_cast<double>(clockTime)).get_datetime(tTime::DEFAULT, 0.5);
}

// NaN and infinities both count as "no value"; the DOP columns print an empty word for them.
bool available(double v)
{
    return std::isfinite(v);
}

// Holds references only. It writes into the `Reporter` that `writeScript` passes to the callback,
// and it lives only during that call.
class ScriptWriter {
public:
    ScriptWriter(Reporter& r, ReportInputs& in, CMultiCalc& calc) : r_(r), in_(in), calc_(calc) {}

    void stationBlock();
    void bodyHead();
    void intervalList(const std::vector<ReportEpoch>& epochs);
    void elevationAzimuth(const std::vector<ReportEpoch>& epochs);
    void dopList(const std::vector<ReportEpoch>& epochs);

private:
    std::string shortName(int index) const { return calc_.engine().store().label(index, true); }
    /// Whether the almanac holds QZSS or NavIC satellites (their columns and rows are
    /// shown only then, so that the reports of other almanacs read as they always have).
    bool hasNewSystems() const
    {
        // Read again at each call; `stationBlock` and `dopList` each ask once and use the answer
        // for all their rows.
        const SystemCounts n = calc_.engine().store().presentCounts();
        return n.qzss + n.navic > 0;
    }

    Reporter& r_;
    ReportInputs& in_;
    CMultiCalc& calc_;
};

void ScriptWriter::stationBlock()
{
    // The time header gives the span's duration, zone, UTC offset, summer-time flag and
    // obstruction mask for every mode.
    const StationRecord& header = calc_.timeHeader();
    const EpochSpan span = calc_.span();
    r_.anno("Info. de station");
    r_.tabbedSet(45, 510);

    if (calc_.mode() == kWorkModeMultistation) {
        CMultiStation names;
        const CMultiStation* ms = in_.multistation;
        if (ms == nullptr) {
            // Without the multistation itself: its name and the stations set up.
            names.setName(header.name());
            // Stations are numbered from 1 to `stationCount()`.
            for (int k = 1; k <= calc_.stationCount(); ++k) names.members.push_back(calc_.station(k).name());
            ms = &names;
        }
        r_.tabbedsmall("Analyse des multistations", "%s", ms->name().c_str());
        r_.tabbedsmall(ms->stationCountText().c_str(), "%s", ms->memberListText().c_str());
    } else {
        // In single-station mode the station is number 1; a name in the inputs replaces the stored
        // one.
        const StationRecord& station = calc_.station(1);
        const std::string name = in_.stationName ? *in_.stationName : station.name();
        const Geodetic g = ecefToGeodeticForDisplay(Ecef{station.x(), station.y(), station.z()});
        // Heights within a millimetre of zero print as 0, so that a value like -0.0004 does not
        // print as "-0" under %.0f.
        const double heightM = std::fabs(g.heightM) < 0.001 ? 0.0 : g.heightM;
        r_.tabbedsmall("Nom de station", "%s", name.c_str());
        r_.tabbedsmall("Latitude", "%s", hemisphereAngle(g.latitudeDeg, "N", "S").c_str());
        r_.tabbedsmall("Longitude", "%s", hemisphereAngle(g.longitudeDeg, "E", "O").c_str());
        r_.tabbedsmall("Altitude", "%.0f [m]", heightM);
    }

    // The end is the start plus the header's duration in seconds, shown with the same clock as the
    // start.
    const std::int64_t end = span.startClock + header.duration();
    r_.tabbedsmall("Plage horaire", "%s  -  %s", dateTimeText(span.startClock).c_str(), dateTimeText(end).c_str());
    // A zone name in the inputs replaces the header's, and the summer-time note is added to
    // either.
    std::string zone = in_.timeZoneName ? *in_.timeZoneName : header.timeZone();
    if (header.summerTime() != 0) zone += std::string(" ") + "(H. été)";
    r_.tabbedsmall("Fuseau horaire", "%s", zone.c_str());
    // The offset is stored in seconds: 3600 prints "+1.0 [h]", -16200 prints "-4.5 [h]".
    r_.tabbedsmall("Décalage UTC", "%+.1f [h]", header.offset() / 3600.0);
    // A cutoff angle is shown only for a single station, where it is that station's.
    if (calc_.mode() != kWorkModeMultistation)
        r_.tabbedsmall("Angle de coupure", "%2d%s", static_cast<int>(calc_.station(1).cutoff()), scriptDegreeSign());

    const ObstructionMask mask = header.maskValues();
    const int obstructedPercent = maskCoverPercent(&mask);
    // The value passes through the value formatting once: the file holds "<n>%%".
    r_.tabbedsmall("Éditeur d'obstructions", "%d%%%%", obstructedPercent);

    struct SystemRow {
        const char* label;
        SatSystem system;
    };
    static constexpr SystemRow kRows[] = {{"GPS satellites", SatSystem::Gps},
                                          {"Glonass satellites", SatSystem::Glonass},
                                          {"Galileo satellites", SatSystem::Galileo},
                                          {"Compass satellites", SatSystem::Compass},
                                          {"QZSS satellites", SatSystem::Qzss},
                                          {"NavIC satellites", SatSystem::Navic}};
    // Asked once, so the QZSS and NavIC rows appear or are skipped together.
    const bool newSystems = hasNewSystems();
    for (const SystemRow& row : kRows) {
        // QZSS and NavIC rows appear when the almanac holds such satellites.
        if (!newSystems && (row.system == SatSystem::Qzss || row.system == SatSystem::Navic)) continue;
        std::string names;
        // The range is half-open: satellites `first` up to `end - 1` are checked.
        const SatRange range = systemRange(row.system);
        for (int n = range.first; n < range.end; ++n)
            if (calc_.engine().isUsable(n)) names += shortName(n) + " ";
        if (names.empty()) names = "- aucun -";
        r_.tabbedsmall(row.label, "%s", names.c_str());
    }
    const SystemSettings& settings = calc_.engine().settings();
    // The channel row is written only when the channel filter setting is nonzero.
    if (settings.channelFilter != 0)
        r_.tabbedsmall("Filtre du canal:", "%d canaux utiiliser", settings.channelCount);
    // Which sky the report is computed from: the almanac's reference date and
    // its distance from the span when that is large, or the nominal almanac.
    const AlmanacAge age =
        almanacAge(calc_.engine().store(), settings, double(span.startClock - header.offset()));
    const std::string almanac =
        agetext::dateAndAge(age, age.referenceEpoch ? referenceDateText(*age.referenceEpoch) : std::string());
    // No row is written when the age text comes back empty.
    if (!almanac.empty()) r_.tabbedsmall("Almanach", "%s", almanac.c_str());
    r_.tabbed();
}

void ScriptWriter::bodyHead()
{
    // The leading line feed gives a blank line before the body's marker comments.
    r_.escapedLine("\n# presentation specific code");
    r_.escapedLine("# -----------------\n");
}

void ScriptWriter::intervalList(const std::vector<ReportEpoch>& epochs)
{
    // For each visible count n, from the largest down to 1, epochs with exactly n satellites are
    // grouped into intervals. An interval closes at its last epoch, before a change of count, or
    // at the epoch whose first n satellites differ from those of its opening epoch. Each interval
    // becomes one /autoset line with n, start and end time, PDOP range and the names of its
    // opening epoch. So the list runs from most satellites to fewest, not by time.
    const int count = static_cast<int>(epochs.size());
    int most = 0;
    std::vector<SatList> lists;
    lists.reserve(epochs.size());
    for (const ReportEpoch& e : epochs) {
        lists.push_back(listOf(e));
        most = std::max(most, static_cast<int>(e.visible.size()));
    }
    auto visibleCount = [&](int i) { return static_cast<int>(epochs[static_cast<size_t>(i)].visible.size()); };

    r_.escapedLine("/taborientleft 1");
    r_.escapedLine("/taborientleft 2");
    r_.escapedLine("/taborientleft 3");
    r_.escapedLine("/taborientleft 4");
    r_.escapedLine("/autotab \"%s\" \"%s\" \"%s\" \"%s\" \"%s\"", "#Sat.", "De", "Jusqu'à", "PDOP", "satellites");

    const EpochSpan span = calc_.span();
    SatList current = emptyList();
    SatList reference = emptyList();
    for (int n = most; n >= 1; --n) {
        reference = current;
        bool open = false;
        // Sentinels: the first PDOP of an interval replaces both, and both are reset when the
        // interval is written.
        double pdopMin = 999.0, pdopMax = 0.0;
        std::string pending;
        for (int i = 0; i < count; ++i) {
            if (visibleCount(i) != n) continue;
            const double pdop = epochs[static_cast<size_t>(i)].dops.pdop;
            // Once a PDOP in the interval is missing, both bounds stay NaN, because NaN fails
            // `available`, so that interval's PDOP column is empty.
            if (!available(pdop) || !available(pdopMin) || !available(pdopMax)) {
                pdopMin = pdopMax = NAN;
            } else {
                pdopMin = std::min(pdopMin, pdop);
                pdopMax = std::max(pdopMax, pdop);
            }
            current = lists[static_cast<size_t>(i)];
            if (!open) {
                open = true;
                const TimeOfDay from = timeOfDay(span.clockTime(i));
                pending = Reporter::format("/autoset %2d   \"%02d:%02d\"", n, from.hours, from.minutes);
                // The opening epoch's list is what later epochs are compared with and whose names
                // are printed.
                reference = current;
            }
            const bool closes = i == count - 1 || visibleCount(i + 1) != n || firstEntriesDiffer(current, reference, n);
            if (!closes) continue;
            // The interval ends at the start of the next epoch: with 10-minute epochs at 00:00,
            // 00:10 and 00:20 all in one interval, the line reads "00:00" "00:30". For the last
            // epoch `clockTime(count)` is one step past the span.
            const TimeOfDay to = timeOfDay(span.clockTime(i + 1));
            pending += Reporter::format(" \"%02d:%02d\"  ", to.hours, to.minutes);
            if (available(pdopMin) && available(pdopMax))
                pending += Reporter::format("\"%6.2lf - %6.2lf\" \"", pdopMin, pdopMax);
            else
                pending += "\"\" \"";
            // The names are data: escaped inside their quoted word.
            for (int j = 0; j < n; ++j) pending += Reporter::escape(shortName(reference[static_cast<size_t>(j)])) + " ";
            // `rawLine` adds no escaping here; the names in `pending` were escaped above, and this
            // call appends the closing quote.
            r_.rawLine("%s\"", pending.c_str());
            open = false;
            pdopMin = 999.0;
            pdopMax = 0.0;
        }
    }
    r_.escapedLine("/autoend");
}

void ScriptWriter::elevationAzimuth(const std::vector<ReportEpoch>& epochs)
{
    r_.tabinit(1, 1, 0);
    r_.escapedLine("/taboffset -10 6");
    // `tl` is the script's row counter, read by `tabmark` and `tabset` and advanced by `nextRow`.
    r_.escapedLine("set tl 0");
    int most = 0;
    for (const ReportEpoch& e : epochs) most = std::max(most, static_cast<int>(e.visible.size()));
    r_.escapedLine("set tabwidth 100");
    // One tab stop per column: the time plus up to `most` satellites. With most = 8, nine stops
    // sit at 100 to 900.
    for (int k = 1; k <= most + 1; ++k) r_.rawLine("/tab [expr %d*$tabwidth]", k);

    SatList previous = emptyList();
    for (size_t i = 0; i < epochs.size(); ++i) {
        const ReportEpoch& e = epochs[i];
        if (isNoon(e.clockTime)) r_.anno("12 am");
        const SatList list = listOf(e);
        const int n = static_cast<int>(e.visible.size());
        r_.escapedLine("/tabpagebreak");
        // A heading row is written for the first epoch and whenever this epoch's satellites differ
        // from the previous epoch's within its own count. Fewer satellites with the same leading
        // order keep the old heading.
        if (i == 0 || firstEntriesDiffer(list, previous, n)) {
            r_.tabmark();
            r_.tabset(0, "Heure");
            for (int j = 0; j < n; ++j) r_.tabset(j + 1, "%s", shortName(e.visible[static_cast<size_t>(j)].index).c_str());
            r_.nextRow();
        }
        const TimeOfDay at = timeOfDay(e.clockTime);
        // Each cell holds elevation and azimuth in whole degrees, e.g. "42 137".
        r_.tabset(0, "%02d:%02d", at.hours, at.minutes);
        for (int j = 0; j < n; ++j) {
            const ReportSatellite& s = e.visible[static_cast<size_t>(j)];
            r_.tabset(j + 1, "%2.0f %3.0f", s.elevationDeg, s.azimuthDeg);
        }
        r_.nextRow();
        previous = list;
    }
}

void ScriptWriter::dopList(const std::vector<ReportEpoch>& epochs)
{
    // The limit is written with one decimal; the proc below compares each row's GDOP with it.
    r_.escapedLine("/variable DOPLIMIT \"%s\" %.1f", "Limite critique GDOP", in_.gdopLimit);
    const bool newSystems = hasNewSystems();
    const char* more = newSystems ? " qzs irn" : "";
    // The proc's parameters, its /autoset and the /autotab heading must list the same columns in
    // the same order. The QZSS and NavIC columns are added to all three together, and to each call
    // below.
    r_.escapedLine("proc /markcritics { time gdop tdop pdop hdop vdop gps glo gal com%s total } {", more);
    r_.escapedLine("global DOPLIMIT");
    // An empty GDOP word, from a missing value, never marks a row red.
    r_.rawLine("\tif { \"$gdop\" != \"\" && $gdop>$DOPLIMIT } { /tabmarknextred }");
    r_.escapedLine("\t/autoset $time $gdop $tdop $pdop $hdop $vdop $gps $glo $gal $com%s $total",
                   newSystems ? " $qzs $irn" : "");
    r_.escapedLine("}");
    r_.escapedLine("/autotab %s", newSystems ? "Temps GDOP TDOP PDOP HDOP VDOP GPS GLN GAL COM QZS IRN Total"
                                             : "Temps GDOP TDOP PDOP HDOP VDOP GPS GLN GAL COM Total");

    for (const ReportEpoch& e : epochs) {
        if (isNoon(e.clockTime)) r_.anno("12 am");
        std::string dops;
        // A missing DOP becomes an empty quoted word, so every row keeps the same number of
        // columns.
        for (double v : {e.dops.gdop, e.dops.tdop, e.dops.pdop, e.dops.hdop, e.dops.vdop})
            dops += available(v) ? Reporter::format("\"%2.2f\" ", v) : std::string("\"\" ");
        const TimeOfDay at = timeOfDay(e.clockTime);
        // Numbers and quotes only: nothing in this line comes from a name.
        const std::string extra =
            newSystems ? Reporter::format("\"%2d\" \"%2d\" ", e.counts.qzss, e.counts.navic) : std::string();
        // The time is an unquoted HH:MM word; the counts are quoted and the last one is their
        // total.
        r_.rawLine("/markcritics %02d:%02d %s \"%2d\" \"%2d\" \"%2d\" \"%2d\" %s\"%2d\" ", at.hours, at.minutes,
                   dops.c_str(), e.counts.gps, e.counts.glonass, e.counts.galileo, e.counts.compass, extra.c_str(),
                   e.counts.total());
    }
}

} // namespace

// `kind` must be one of the enum's values; `reportKindOf` is the checked way to turn an int into
// one.
const char* reportFileName(ReportKind kind)
{
    return kKinds[static_cast<size_t>(kind)].fileName;
}

const char* reportTitle(ReportKind kind)
{
    return kKinds[static_cast<size_t>(kind)].title;
}

std::optional<ReportKind> reportKindOf(int value)
{
    if (value < 0 || value >= kReportKindCount) return std::nullopt;
    return static_cast<ReportKind>(value);
}

namespace {

// The other kinds get the station block only.
bool hasBody(ReportKind kind)
{
    return kind == ReportKind::IntervalList || kind == ReportKind::ElevationAzimuth || kind == ReportKind::DopList;
}

// Without a calculation or with no station it shows an error box; both `writeReportScript`
// overloads then return 0 without writing.
bool prepared(const ReportInputs& in)
{
    if (in.calc != nullptr && in.calc->stationCount() > 0) return true;
    platform::messageBox("Aucune station n'est préparée pour le rapport.", in.productName, platform::Buttons::Ok,
                         platform::Icon::Error);
    return false;
}

} // namespace

// Epochs are computed only for kinds with a body, so the other kinds skip the per-epoch work and
// its progress calls.
int writeReportScript(ReportInputs& in, const char* path, ReportKind kind)
{
    if (path == nullptr || !prepared(in)) return 0;
    // Kinds without a body print nothing of the epochs.
    std::vector<ReportEpoch> epochs;
    if (hasBody(kind)) epochs = computeReportEpochs(*in.calc, in.progress);
    return writeReportScript(in, epochs, path, kind);
}

// Takes epochs that are already computed, so one computation can serve several kinds. Returns what
// `writeScript` returns.
int writeReportScript(ReportInputs& in, const std::vector<ReportEpoch>& epochs, const char* path, ReportKind kind)
{
    if (path == nullptr || !prepared(in)) return 0;
    CMultiCalc& calc = *in.calc;

    // The callback captures by reference; it runs inside `writeScript`, while `in`, `calc` and
    // `epochs` are still alive.
    return writeScript(path, in.productName, in.legalNotice, reportTitle(kind), [&](Reporter& reporter) {
        ScriptWriter writer(reporter, in, calc);
        writer.stationBlock();
        if (hasBody(kind)) {
            writer.bodyHead();
            if (kind == ReportKind::IntervalList) writer.intervalList(epochs);
            if (kind == ReportKind::ElevationAzimuth) writer.elevationAzimuth(epochs);
            if (kind == ReportKind::DopList) writer.dopList(epochs);
        }
    }, in.finalFolder);
}

} // namespace sitavo
