#include "almanac_options.h"

#include "station_options.h"

#include "sitavo/almanac_age.h"
#include "sitavo/almanac_file.h"
#include "sitavo/almanac_import.h"

#include "platform/c_numbers.h"
#include "platform/input_file.h"

#include <cstdio>
#include <cstdlib>

namespace sitavo::cli {

int importRecognised(AlmanacStore& store, const std::string& file, std::optional<double> referenceTime,
                     ImportOutcome* outcome)
{
    std::string bytes;
    std::string reason;
    if (!platform::readFile(file, bytes, platform::InputKind::Almanac, &reason)) {
        if (outcome != nullptr) outcome->reason = reason;
        return readcode::kCannotOpen;
    }
    const std::optional<AlmanacFormat> format = recogniseFormatBytes(bytes);
    if (!format) return readcode::kBadFormat;
    const ImportOutcome result = importAlmanac(store, file, *format, referenceTime);
    if (outcome != nullptr) *outcome = result;
    return result.code;
}

std::unique_ptr<AlmanacStore> loadAlmanac(const std::vector<std::string>& files,
                                          std::optional<double> referenceTime)
{
    auto store = std::make_unique<AlmanacStore>();
    std::vector<std::string> list = files;
    if (list.empty()) {
        const ResolvedFile startup = resolveStartupAlmanac();
        if (!startup.exists)
            throw Failure("no almanac: give one with --almanac FILE (" + startup.path + " does not exist)");
        list.push_back(startup.path);
    }
    for (const std::string& file : list) {
        ImportOutcome outcome;
        const int code = importRecognised(*store, file, referenceTime, &outcome);
        if (code == readcode::kOk) continue;
        // The reason of a file that cannot be read names the file already.
        if (!outcome.reason.empty()) throw Failure(importFailureText(file, code, outcome.reason));
        throw Failure(importFailureText(file, code) + "\n(" + file + ")");
    }
    // The SBAS list as at start-up: a broken list is reported and the work goes on.
    const ResolvedFile sbas = userDataFile("WAAS.sat");
    if (sbas.exists) importFile(*store, sbas.path, AlmanacFormat::SbasList, false, referenceTime);
    return store;
}

void warnAboutAlmanacAge(const AlmanacStore& store, const SystemSettings& settings, double spanStart,
                         std::optional<double> spanEnd)
{
    if (spanEnd) {
        if (const std::optional<EphemerisReach> reach = ephemerisReach(store, spanStart, *spanEnd); reach && reach->outside()) {
            // Hours past the coverage, on whichever side the span leaves it (both named when both).
            auto hours = [](double s) { return platform::formatC("%.1f h", s / 3600.0); };
            const std::string files = "the navigation files' ephemerides";
            std::string where;
            if (reach->beforeS > 0)
                where = hours(reach->beforeS) + " before the start of " + files + " (" +
                        isoClockTime(std::int64_t(reach->coverageStart)) + " GPS)";
            if (reach->afterS > 0)
                where += where.empty() ? hours(reach->afterS) + " past the end of " + files + " (" +
                                             isoClockTime(std::int64_t(reach->coverageEnd)) + " GPS)"
                                       : " and " + hours(reach->afterS) + " past their end (" +
                                             isoClockTime(std::int64_t(reach->coverageEnd)) + " GPS)";
            std::fprintf(stderr,
                         "sitavo-cli: warning: the span reaches %s: positions there are forecast from the "
                         "nearest record\n",
                         where.c_str());
        }
    }
    const AlmanacAge age = almanacAge(store, settings, spanStart);
    if (age.nominal) {
        std::fprintf(stderr, "sitavo-cli: warning: the almanac is the shipped nominal constellation, not the sky "
                             "of a real day; give a current almanac with --almanac FILE\n");
    } else if (age.old()) {
        const std::string date = isoClockTime(static_cast<std::int64_t>(*age.referenceEpoch)).substr(0, 10);
        std::fprintf(stderr,
                     "sitavo-cli: warning: the almanac's reference date is %s (GPS week %d), %d days %s the "
                     "start of the span: the satellites may be far from the places computed\n",
                     date.c_str(), gpsWeekOf(*age.referenceEpoch), std::abs(age.days()),
                     age.ageS > 0 ? "before" : "after");
    }
}

std::unique_ptr<AlmanacStore> loadAlmanacOption(const Arguments& args, std::optional<double> referenceTime)
{
    return loadAlmanac(args.values("almanac"), referenceTime);
}

} // namespace sitavo::cli
