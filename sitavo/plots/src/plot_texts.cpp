#include "sitavo/plots/plot_texts.h"

#include "sitavo/geodesy.h"
#include "sitavo/station_geometry.h"

#include "kernova/degree.h"
#include "kernova/locale_time.h"
#include "kernova/mtime.h"
#include "kernova/time_text.h"
#include "platform/c_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sitavo::plots {

namespace {

constexpr double kTimeResolutionS = 0.001;

std::string format(const char* picture, double value)
{
    char text[32];
    platform::snprintfC(text, sizeof text, picture, value);
    return text;
}

std::string fileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Calendar fields of a clock time, no offset applied.
struct ClockFields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

ClockFields fieldsOf(double clock)
{
    const mTime t(clock);
    ClockFields f;
    double second = 0;
    t.get_caldat(f.year, f.month, f.day, f.hour, f.minute, second, kTimeResolutionS);
    f.second = static_cast<int>(std::trunc(second));
    return f;
}

} // namespace

int ColourCycle::colourFor(SatSystem system)
{
    if (system != lastSystem_) {
        index_ = kFirst;
        lastSystem_ = system;
    }
    return index_;
}

void ColourCycle::advance()
{
    ++index_;
    if (index_ == kSkipped) ++index_;
    if (index_ > kLast) index_ = kFirst;
}

std::string satelliteLabel(int index, bool allSystems)
{
    if (allSystems) return format("S%02.0f", double(index));
    switch (systemOf(index)) {
    case SatSystem::Gps: return format("G%02.0f", double(shownNumber(index)));
    case SatSystem::Glonass: return format("R%02.0f", double(shownNumber(index)));
    case SatSystem::Galileo: return format("E%02.0f", double(shownNumber(index)));
    case SatSystem::Compass: return format("C%02.0f", double(shownNumber(index)));
    case SatSystem::Qzss: return format("J%02.0f", double(shownNumber(index)));
    case SatSystem::Navic: return format("I%02.0f", double(shownNumber(index)));
    case SatSystem::Sbas: return format("X%02.0f", double(shownNumber(index)));
    case SatSystem::None: break;
    }
    return format("S%02.0f", double(index));
}

const char* systemName(SatSystem system)
{
    switch (system) {
    case SatSystem::Gps: return text::kGps;
    case SatSystem::Glonass: return text::kGlonass;
    case SatSystem::Galileo: return text::kGalileo;
    case SatSystem::Compass: return text::kCompass;
    case SatSystem::Sbas: return text::kSbas;
    case SatSystem::Qzss: return text::kQzss;
    case SatSystem::Navic: return text::kNavic;
    case SatSystem::None: break;
    }
    return "";
}

PlotInfo describe(const CMultiCalc& calc, const AlmanacStore& store, const SystemSettings& settings,
                  const std::vector<std::string>& almanacFiles)
{
    PlotInfo info;
    const int n = calc.stationCount();
    info.stationCount = std::max(n, 1);
    if (calc.mode() == kWorkModeMultistation)
        info.name = calc.timeHeader().name();
    else if (n > 0)
        info.name = calc.station(1).name();

    Ecef centre;
    for (int k = 1; k <= n; ++k) {
        const StationRecord& r = calc.station(k);
        centre.x += r.x() / n;
        centre.y += r.y() / n;
        centre.z += r.z() / n;
        info.cutoffMinDeg = k == 1 ? r.cutoff() : std::min(info.cutoffMinDeg, int(r.cutoff()));
        info.cutoffMaxDeg = k == 1 ? r.cutoff() : std::max(info.cutoffMaxDeg, int(r.cutoff()));
        const std::array<double, StationRecord::kMaskSize> values = r.maskValues();
        ObstructionMask mask{};
        std::copy(values.begin(), values.end(), mask.begin());
        info.obstaclePercents.push_back(maskCoverPercent(&mask));
    }
    const Geodetic g = ecefToGeodeticForDisplay(centre);
    info.latitudeDeg = g.latitudeDeg;
    info.longitudeDeg = g.longitudeDeg;
    info.heightM = g.heightM;

    const EpochSpan span = calc.span();
    info.startClock = span.startClock;
    const std::int32_t duration = calc.timeHeader().duration();
    info.endClock = span.startClock + (duration > 0 ? duration : span.count * span.step);
    info.offsetS = calc.timeHeader().offset();

    for (int index = 1; index <= kLastSatIndex; ++index)
        if (isSelected(store, settings, index, true)) info.satellites.count(index);
    info.channels = settings.channelFilter != 0 ? settings.channelCount : 0;
    info.almanacFiles = almanacFiles;
    if (info.almanacFiles.empty() && !store.currentFile.empty()) info.almanacFiles.push_back(store.currentFile);
    info.almanac = almanacAge(store, settings, double(info.startClock - info.offsetS));
    return info;
}

std::string latitudeLongitudeText(double latitudeDeg, double longitudeDeg)
{
    const int angleFlags = DOF_DEGREE_SIGN | DOF_HEMISPHERE;
    return std::string(tDegree(latitudeDeg, tDegree::DEGREE).OutDM(tDegree::DEGREE, 2, angleFlags)) + "  " +
           tDegree(longitudeDeg, tDegree::DEGREE).OutDM(tDegree::DEGREE, 2, angleFlags | DOF_LONGITUDE);
}

std::vector<std::string> informationLines(const PlotInfo& info)
{
    const std::string sep = text::kItemSeparator;
    const std::string gap = "  ";
    std::vector<std::string> lines;
    char buffer[128];

    // The station (or multistation) and where it is.
    std::string line = info.name;
    if (info.stationCount > 1) {
        platform::snprintfC(buffer, sizeof buffer, " (%d Stations)", info.stationCount);
        line += buffer;
    }
    line += gap + latitudeLongitudeText(info.latitudeDeg, info.longitudeDeg);
    // A height that rounds to 0 m (a station at the ellipsoid, a hair below it
    // after the way back from Earth-fixed coordinates) is 0 m, not -0 m.
    platform::snprintfC(buffer, sizeof buffer, "%.0f m", std::fabs(info.heightM) < 0.5 ? 0.0 : info.heightM);
    line += gap + text::kAltitude + sep + buffer;
    if (info.cutoffMinDeg == info.cutoffMaxDeg)
        platform::snprintfC(buffer, sizeof buffer, "%d%s", info.cutoffMinDeg, tDegree::DEG());
    else
        platform::snprintfC(buffer, sizeof buffer, "%d%s - %d%s", info.cutoffMinDeg, tDegree::DEG(), info.cutoffMaxDeg,
                      tDegree::DEG());
    line += gap + text::kCutoff + sep + buffer;
    lines.push_back(line);

    // The obstructed share of the sky at each station.
    line = std::string(text::kObstacles) + sep;
    for (size_t k = 0; k < info.obstaclePercents.size(); ++k) {
        platform::snprintfC(buffer, sizeof buffer, "%s%d %%", k > 0 ? " / " : "", info.obstaclePercents[k]);
        line += buffer;
    }
    if (info.obstaclePercents.empty()) line += "0 %";
    lines.push_back(line);

    // The span in the station's clock time and its time zone.
    platform::snprintfC(buffer, sizeof buffer, " (UTC%+.1fh)", info.offsetS / 3600.0);
    lines.push_back(std::string(text::kTime) + sep + clockDateTimeText(info.startClock) + " - " +
                    clockDateTimeText(info.endClock) + buffer);

    // The satellites taking part, the channel filter and the almanac.
    platform::snprintfC(buffer, sizeof buffer, "%d", info.satellites.total());
    line = std::string(text::kSatellites) + sep + buffer;
    for (SatSystem system : kAllSystems) {
        const int count = info.satellites.of(system);
        if (count <= 0) continue;
        platform::snprintfC(buffer, sizeof buffer, "%d", count);
        line += gap + systemName(system) + sep + buffer;
    }
    if (info.channels > 0) {
        platform::snprintfC(buffer, sizeof buffer, text::kFilter, info.channels);
        line += gap + buffer;
    }
    // The almanac: its files and its reference date (a file's date says when it
    // was copied, not which sky it holds).
    std::string almanac;
    for (size_t k = 0; k < info.almanacFiles.size(); ++k)
        almanac += (k > 0 ? ", " : "") + fileNameOf(info.almanacFiles[k]);
    const std::string note = agetext::note(
        info.almanac, info.almanac.referenceEpoch ? referenceDateText(*info.almanac.referenceEpoch) : std::string());
    if (!note.empty()) almanac += almanac.empty() ? note : " (" + note + ")";
    if (!almanac.empty()) line += "  [" + almanac + "]";
    lines.push_back(line);
    return lines;
}

std::string clockDateTimeText(std::int64_t clock)
{
    // The clock time is shown as it is: the station's clock needs no offset.
    const ClockFields f = fieldsOf(double(clock));
    std::string date, time;
    kernova::shortDateText(f.year, f.month, f.day, date);
    kernova::formatTimePicture("HH:mm", f.hour, f.minute, f.second, time);
    return date + " " + time;
}

std::string hourText(std::int64_t clock)
{
    // The first two characters of the 24-hour clock text (a 12-hour text of
    // the locale would give "2:" for 14:00).
    const ClockFields f = fieldsOf(double(clock));
    std::string time;
    if (!kernova::formatTimePicture("HH:mm", f.hour, f.minute, f.second, time)) return std::string();
    return time.substr(0, 2);
}

} // namespace sitavo::plots
