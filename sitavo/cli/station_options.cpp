#include "station_options.h"

#include "almanac_options.h"

#include "sitavo/obstacle_file.h"
#include "sitavo/sat_label.h"

#include "interfaces/horaza.h"
#include "interfaces/interface_ids.h"
#include "interfaces/pontiq.h"
#include "kernova/main_components.h"
#include "kernova/mtime.h"
#include "platform/c_numbers.h"
#include "platform/folders.h"
#include "platform/ini_document.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace sitavo::cli {

const char* const kComputationUsage =
    "Station (one of):\n"
    "  --station NAME       a station of the station database (its position, cut-off,\n"
    "                       mask, time offset and, unless SPAN says otherwise, its span)\n"
    "  --lat DEG --lon DEG  a position: latitude -90..90, longitude -180..180 [deg, WGS 84]\n"
    "    [--height M]       ellipsoidal height (default 0)\n"
    "    [--cutoff DEG]     elevation cut-off, whole degrees 0..85 (default 10)\n"
    "    [--mask FILE]      an obstacle file (default: no obstruction)\n"
    "    [--utc-offset H]   local clock time minus UTC in hours (default 0; Paris in winter: 1)\n"
    "  --multistation NAME  a multistation of Multist.dat: satellites visible at all of\n"
    "                       its stations, averaged directions and DOPs\n"
    "  (none of them: the current station of the station database)\n"
    "Span (clock time of the station):\n"
    "  --start YYYY-MM-DDTHH:MM[:SS]  first epoch (default: the station's own start;\n"
    "                       for --lat/--lon today 00:00)\n"
    "  --hours H            length in hours (default: the station's, else 24)\n"
    "  --step SECONDS       whole seconds between epochs (default: the station's, else 600);\n"
    "                       H x 3600 / SECONDS epochs\n"
    "Satellites:\n"
    "  --systems LIST       systems taking part, of GPS,GLO,GAL,COM,SBAS,QZS,IRN (default: Sitavo.ini)\n"
    "  --channels N         receiver channels: the N highest satellites, GPS first, then\n"
    "                       GLONASS, Galileo, Compass; 0 switches the filter off\n"
    "                       (default: Sitavo.ini; the file is never written)\n"
    "  --exclude LABELS     satellites switched off for the run, for example G05,R12,E24\n"
    "                       (G GPS, R GLONASS, E Galileo, C Compass, J QZSS, I NavIC,\n"
    "                       S and the PRN or the SBAS name for SBAS)\n";

std::vector<std::string> computationOptions()
{
    return {"station", "lat", "lon", "height", "cutoff", "mask", "utc-offset", "start", "hours",
            "step", "multistation", "systems", "channels", "almanac", "exclude"};
}

namespace {

// Limits of what the options accept.
constexpr double kMaxUtcOffsetH = 14.0;
constexpr int kMaxCutoffDeg = 85;
constexpr double kMaxSpanHours = 24.0 * 366; // a year of epochs at most
constexpr int kMaxChannels = 120;            // four lists of 30 places
constexpr std::int64_t kSecondsPerDay = 86400;
// Clock times are counted from 1980-01-06; C time from 1970-01-01.
constexpr std::int64_t kGpsEpochUnix = 315964800;
// Cells of the progress bar.
constexpr int kBarCells = 20;
// The time left is shown once this much of the work and of the clock has passed.
constexpr double kEstimateAfterShare = 0.01;
constexpr double kEstimateAfterS = 2.0;

bool fileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string trimmed(const std::string& s)
{
    return std::string(platform::trimBlanks(s));
}

} // namespace

std::int64_t parseClockTime(const std::string& text, const std::string& option)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char t = 0;
    int used = 0;
    const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n", &year, &month, &day, &t, &hour, &minute,
                              &used);
    bool ok = n >= 6 && (t == 'T' || t == 't' || t == ' ');
    if (ok && text[static_cast<size_t>(used)] == ':') {
        int more = 0;
        ok = std::sscanf(text.c_str() + used, ":%2d%n", &second, &more) == 1 && more == 3;
        used += more;
    }
    ok = ok && static_cast<size_t>(used) == text.size() && year >= 1980 && month >= 1 && month <= 12 &&
         day >= 1 && day <= mTime::MonthLen(month, year) && hour >= 0 && hour <= 23 && minute >= 0 &&
         minute <= 59 && second >= 0 && second <= 59;
    if (!ok) throw UsageError("--" + option + ": '" + text + "' is not a date and time YYYY-MM-DDTHH:MM[:SS]");
    return static_cast<std::int64_t>(mTime(year, month, day, hour, minute, double(second)).get_roguetime());
}

std::string isoClockTime(std::int64_t clockTime)
{
    const mTime t{double(clockTime)};
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0;
    t.get_caldat(year, month, day, hour, minute, second, 1e-3);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute,
                  static_cast<int>(second));
    return text;
}

std::int64_t todayMidnight(std::int32_t offsetS)
{
    const std::int64_t clock = static_cast<std::int64_t>(std::time(nullptr)) - kGpsEpochUnix + offsetS;
    std::int64_t days = clock / kSecondsPerDay;
    if (clock % kSecondsPerDay < 0) --days;
    return days * kSecondsPerDay;
}

Horaza& timeZoneService()
{
    kernova::mainInterMan().SetModuleName(ixid::kTimeZoneService, "horaza.dll");
    auto* service = static_cast<Horaza*>(kernova::mainRoot().GetInterface(ixid::kTimeZoneService));
    if (service == nullptr) throw Failure("the time-zone service (horaza.dll) is not available");
    return *service;
}

Pontiq& stationService()
{
    kernova::mainInterMan().SetModuleName(ixid::kPontiq, "pontiq.dll");
    auto* service = static_cast<Pontiq*>(kernova::mainRoot().GetInterface(ixid::kPontiq));
    if (service == nullptr) throw Failure("the station database service (pontiq.dll) is not available");
    if (service->IsReady() == 0 && service->Initialise() == 0)
        throw Failure(std::string("the station database cannot be used: ") + service->LastError());
    return *service;
}

SystemSettings runSettings(const Arguments& args)
{
    SystemSettings settings;
    // The user's settings file as the program reads it at start-up; never written here.
    for (const std::string& folder : {platform::userDataFolder(), platform::programFolder()}) {
        if (folder.empty() || !fileExists(folder + "Sitavo.ini")) continue;
        loadSettings(folder + "Sitavo.ini", settings);
        break;
    }
    if (std::optional<std::string> list = args.value("systems")) {
        settings.gps = settings.glonass = settings.galileo = settings.compass = settings.sbas = 0;
        settings.qzss = settings.navic = 0;
        size_t pos = 0;
        bool any = false;
        while (pos <= list->size()) {
            size_t comma = list->find(',', pos);
            if (comma == std::string::npos) comma = list->size();
            const std::string item = trimmed(list->substr(pos, comma - pos));
            pos = comma + 1;
            if (item.empty()) continue;
            using platform::equalsIgnoringCase;
            if (equalsIgnoringCase(item, "GPS"))
                settings.gps = 1;
            else if (equalsIgnoringCase(item, "GLO") || equalsIgnoringCase(item, "GLONASS"))
                settings.glonass = 1;
            else if (equalsIgnoringCase(item, "GAL") || equalsIgnoringCase(item, "Galileo"))
                settings.galileo = 1;
            else if (equalsIgnoringCase(item, "COM") || equalsIgnoringCase(item, "Compass"))
                settings.compass = 1;
            else if (equalsIgnoringCase(item, "SBAS") || equalsIgnoringCase(item, "WAAS"))
                settings.sbas = 1;
            else if (equalsIgnoringCase(item, "QZS") || equalsIgnoringCase(item, "QZSS"))
                settings.qzss = 1;
            else if (equalsIgnoringCase(item, "IRN") || equalsIgnoringCase(item, "NavIC") ||
                     equalsIgnoringCase(item, "IRNSS"))
                settings.navic = 1;
            else
                throw UsageError("--systems: unknown system '" + item + "' (GPS, GLO, GAL, COM, SBAS, QZS, IRN)");
            any = true;
        }
        if (!any) throw UsageError("--systems: no system given");
    }
    if (std::optional<long> channels = args.integer("channels")) {
        if (*channels < 0 || *channels > kMaxChannels)
            throw UsageError("--channels: " + std::to_string(*channels) + " is outside 0.." +
                             std::to_string(kMaxChannels));
        settings.channelFilter = *channels > 0 ? 1 : 0;
        if (*channels > 0) settings.channelCount = int(*channels);
    }
    return settings;
}

StationRecord stationFromCoordinates(const Arguments& args)
{
    if (!args.has("lat") || !args.has("lon")) throw UsageError("--lat and --lon go together");
    return stationAtPosition(*args.number("lat"), *args.number("lon"), args);
}

StationRecord stationAtPosition(double lat, double lon, const Arguments& args)
{
    if (lat < -90 || lat > 90) throw UsageError("--lat: a latitude lies within -90..90 degrees");
    if (lon < -180 || lon > 180) throw UsageError("--lon: a longitude lies within -180..180 degrees");
    const double height = args.number("height").value_or(0.0);
    if (std::fabs(height) > 1.0e7) throw UsageError("--height: not a height near the Earth's surface");
    const long cutoff = args.integer("cutoff").value_or(10);
    if (cutoff < 0 || cutoff > kMaxCutoffDeg) throw UsageError("--cutoff: whole degrees within 0..85");
    const double offsetH = args.number("utc-offset").value_or(0.0);
    if (std::fabs(offsetH) > kMaxUtcOffsetH) throw UsageError("--utc-offset: hours within -14..14");

    StationRecord r;
    char name[64];
    platform::snprintfC(name, sizeof name, "%.5f %.5f", lat, lon);
    r.setName(name);
    const Ecef p = geodeticToEcef(lat, lon, height);
    r.setPosition(p.x, p.y, p.z);
    r.setCutoff(std::int32_t(cutoff));
    r.setOffset(std::int32_t(std::trunc(offsetH * 3600.0)));
    r.setStart(double(todayMidnight(r.offset())));
    r.setDuration(std::int32_t(kDefaultSpanHours * 3600));
    r.setStep(std::int32_t(kDefaultStepS));
    if (std::optional<std::string> file = args.value("mask")) {
        ObstructionMask mask{};
        std::string error;
        if (!readObstacleFile(*file, mask, &error)) throw Failure("--mask: " + error);
        r.setMaskValues(mask);
    }
    return r;
}

EpochSpan applySpan(const Arguments& args, StationRecord& header)
{
    std::int64_t start = 0;
    if (std::optional<std::string> text = args.value("start"))
        start = parseClockTime(*text, "start");
    else if (std::isfinite(header.start()) && std::fabs(header.start()) < 9e15)
        start = static_cast<std::int64_t>(std::trunc(header.start()));
    double hours = header.duration() > 0 ? header.duration() / 3600.0 : kDefaultSpanHours;
    if (std::optional<double> h = args.number("hours")) {
        if (!(*h > 0) || *h > kMaxSpanHours) throw UsageError("--hours: a length within 0..8784 hours");
        hours = *h;
    }
    std::int64_t step = header.step() > 0 ? header.step() : kDefaultStepS;
    if (std::optional<long> s = args.integer("step")) {
        if (*s < 1 || *s > 30 * kSecondsPerDay) throw UsageError("--step: whole seconds from 1 to 2592000");
        step = *s;
    }
    const std::int64_t duration = std::llround(hours * 3600.0);
    EpochSpan span;
    span.startClock = start;
    span.step = step;
    span.count = duration / step;
    if (span.count < 1) throw UsageError("the span holds no epoch: --hours is shorter than --step");
    header.setStart(double(start));
    header.setDuration(std::int32_t(std::min<std::int64_t>(duration, INT32_MAX)));
    header.setStep(std::int32_t(step));
    return span;
}

void excludeSatellites(AlmanacStore& store, const std::string& list)
{
    const LabelList labels = satellitesOfLabels(store, list);
    if (!labels.unknown.empty())
        throw UsageError("--exclude: '" + labels.unknown.front() +
                         "' names no satellite (labels such as G05, R12, E24, C03, J02, I05, S123)");
    if (labels.satellites.empty()) throw UsageError("--exclude: no satellite given");
    for (int n : labels.satellites) {
        if (store.isPresent(n))
            store[n].used = 0;
        else
            std::fprintf(stderr, "sitavo-cli: warning: --exclude: %s is not in the almanac\n",
                         store.label(n, true).c_str());
    }
}

Computation::Computation(const Arguments& args, const StationRecord* fallback)
{
    settings_ = runSettings(args);
    const bool byName = args.has("station");
    const bool byPosition = args.has("lat") || args.has("lon");
    const bool byGroup = args.has("multistation");
    if (int(byName) + int(byPosition) + int(byGroup) > 1)
        throw UsageError("give one of --station, --lat/--lon and --multistation");
    // The fallback station (of an observation file) takes a cut-off of the user's.
    const bool byFallback = !byName && !byPosition && !byGroup && fallback != nullptr;
    if (!byPosition)
        for (const char* option : {"height", "cutoff", "mask", "utc-offset"})
            if (args.has(option) && !(byFallback && std::string(option) == "cutoff"))
                throw UsageError(std::string("--") + option + " goes with --lat/--lon (a stored station has its own)");

    int mode = kWorkModeStation;
    StationSource* source = &memory_;
    if (byGroup) {
        name_ = *args.value("multistation");
        std::string error;
        if (!multistations_.load(&error)) throw Failure("cannot read " + error);
        CMultiStation* ms = multistations_.find(name_, true);
        if (ms == nullptr)
            throw Failure("no multistation named '" + name_ + "' in " + multistationFileToRead());
        service_ = std::make_unique<PontiqStationSource>(&stationService());
        std::string unknown;
        for (const std::string& member : ms->members)
            if (!service_->findStation(member)) unknown += (unknown.empty() ? "" : ", ") + member;
        if (!unknown.empty())
            throw Failure("multistation '" + name_ + "': not in the station database: " + unknown);
        span_ = applySpan(args, ms->header);
        source = service_.get();
        mode = kWorkModeMultistation;
    } else {
        StationRecord station;
        if (byPosition) {
            station = stationFromCoordinates(args);
        } else if (byFallback) {
            station = *fallback;
            const long cutoff = args.integer("cutoff").value_or(station.cutoff());
            if (cutoff < 0 || cutoff > kMaxCutoffDeg) throw UsageError("--cutoff: whole degrees within 0..85");
            station.setCutoff(std::int32_t(cutoff));
        } else {
            Pontiq& service = stationService();
            const StationRecord* found = nullptr;
            if (byName) {
                found = service.SelectStation(*args.value("station"), 0);
                if (found == nullptr)
                    throw Failure("no station named '" + *args.value("station") + "' in the station database");
            } else {
                const std::string current = readCurrentName(kWorkModeStation);
                if (!current.empty()) found = service.SelectStation(current, 0);
                if (found == nullptr) found = service.CurrentStation();
                if (found == nullptr) throw Failure("the station database has no station: give --station or --lat/--lon");
            }
            station = *found;
        }
        span_ = applySpan(args, station);
        name_ = station.name();
        cutoffDeg_ = station.cutoff();
        memory_.add(station);
    }

    // The merge reference: the span's first epoch in engine time.
    const std::int64_t offset = byGroup ? multistations_.current()->header.offset() : memory_.currentStation()->offset();
    const double spanStart = double(span_.startClock - offset);
    store_ = loadAlmanacOption(args, spanStart);
    if (std::optional<std::string> list = args.value("exclude")) excludeSatellites(*store_, *list);
    warnAboutAlmanacAge(*store_, settings_, spanStart,
                        spanStart + double(span_.step) * double(std::max<std::int64_t>(span_.count - 1, 0)));
    engine_ = std::make_unique<Engine>(*store_, settings_);
    calc_ = std::make_unique<CMultiCalc>(*engine_, *source, multistations_);
    const CMultiCalc::Preparation prep = calc_->prepare(mode);
    if (!prep.ready || prep.mode != mode) throw Failure("the station could not be set up for the computation");
}

Computation::EpochFigures Computation::at(std::int64_t clockTime)
{
    EpochFigures f;
    if (multistation()) {
        f.counts = calc_->countCommon(clockTime);
        f.dops = calc_->commonDilution(clockTime, false);
    } else {
        const EngineTime t = calc_->engineTime(clockTime);
        f.counts = engine_->countVisibleBySystem(0, t, cutoffDeg_);
        f.dops = engine_->dilution(0, t, cutoffDeg_);
    }
    return f;
}

std::vector<int> Computation::usableSatellites() const
{
    std::vector<int> list;
    for (int n = 1; n <= kLastSatIndex; ++n)
        if (engine_->isUsable(n)) list.push_back(n);
    return list;
}

void Computation::reportOrbitFailures()
{
    sitavo::cli::reportOrbitFailures(*engine_, *store_);
}

void reportOrbitFailures(const Engine& engine, const AlmanacStore& store)
{
    for (int n = 1; n <= kLastSatIndex; ++n) {
        const OrbitStatus status = engine.orbitFailure(n);
        if (status == OrbitStatus::Ok) continue;
        std::fprintf(stderr, "sitavo-cli: warning: no position for %s: %s\n", store.label(n, true).c_str(),
                     orbitStatusText(status));
    }
}

Progress::Progress(std::int64_t total, std::int64_t showFrom)
    : total_(total), shown_(total >= showFrom && total > 0 && ::isatty(2) == 1),
      start_(std::chrono::steady_clock::now())
{
}

Progress::~Progress()
{
    if (shown_ && width_ > 0) std::fprintf(stderr, "\r%*s\r", int(width_), "");
}

std::string Progress::line(std::int64_t done, std::int64_t total, double elapsedS)
{
    const double share = total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 1.0;
    const int cells = int(share * kBarCells);
    std::string text = "[" + std::string(size_t(cells), '#') + std::string(size_t(kBarCells - cells), '.') + "] " +
                       std::to_string(int(share * 100.0)) + " %";
    if (share >= kEstimateAfterShare && share < 1.0 && elapsedS >= kEstimateAfterS) {
        const long left = std::lround(elapsedS * (1.0 - share) / share);
        if (left >= 3600)
            text += " about " + std::to_string(left / 3600) + " h " + std::to_string(left % 3600 / 60) + " min left";
        else if (left >= 60)
            text += " about " + std::to_string(left / 60) + " min " + std::to_string(left % 60) + " s left";
        else
            text += " about " + std::to_string(left) + " s left";
    }
    return text;
}

void Progress::step(std::int64_t done)
{
    if (!shown_) return;
    const int percent = static_cast<int>(done * 100 / total_);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const auto second = static_cast<std::int64_t>(elapsed);
    // Redrawn when the percentage or the second changes, not on every unit.
    if (percent == lastPercent_ && second == lastSecond_) return;
    lastPercent_ = percent;
    lastSecond_ = second;
    const std::string text = line(done, total_, elapsed);
    // Spaces wipe what a longer line before left behind.
    const int pad = width_ > text.size() ? int(width_ - text.size()) : 0;
    std::fprintf(stderr, "\r%s%*s", text.c_str(), pad, "");
    std::fflush(stderr);
    width_ = std::max(width_, text.size());
}

} // namespace sitavo::cli
