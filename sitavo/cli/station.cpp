// sitavo-cli station: adds, lists and removes the stations of the station
// database, with the rules of the station dialog.
#include "arguments.h"
#include "cli_command.h"
#include "csv_text.h"
#include "station_options.h"

#include "sitavo/almanac_file.h"
#include "sitavo/geodesy.h"
#include "sitavo/multistation.h"
#include "sitavo/obstacle_file.h"
#include "sitavo/station_geometry.h"
#include "sitavo/station_zone.h"

#include "interfaces/horaza.h"
#include "interfaces/pontiq.h"
#include "kernova/city_list.h"
#include "platform/c_numbers.h"
#include "platform/ini_document.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace sitavo::cli {
namespace {

const char* const kUsage =
    "usage: sitavo-cli station add NAME (--lat DEG --lon DEG | --city CITY[,CC]) [--height M]\n"
    "                               [--cutoff DEG] [--mask FILE] [--zone IANA_NAME] [--utc-offset HOURS]\n"
    "                               [--start YYYY-MM-DDTHH:MM[:SS]] [--hours H] [--step SECONDS]\n"
    "       sitavo-cli station list\n"
    "       sitavo-cli station remove NAME\n"
    "\n"
    "Manages the stations of the station database.\n"
    "  add      stores a station; a station of the same name is overwritten. The position is\n"
    "           given in degrees or taken from the city list cities.dat (a city of another\n"
    "           country of the same name: --city Valencia,ES). Height in metres (default 0),\n"
    "           cut-off whole degrees 0..85 (default 10), an obstacle file for the mask, the\n"
    "           IANA time zone (default: the city's zone, if any), the clock's difference to\n"
    "           UTC in hours (default: the zone's rules at the start, else 0; it wins over\n"
    "           the zone's rules when both are given), the span start in that clock (default\n"
    "           today 00:00), 1..96 whole hours (default 24) and a step of whole minutes\n"
    "           given in seconds, 60..86400 (default 600). A span that crosses a clock change\n"
    "           of the zone is stored with the offset of its start, with a warning\n"
    "  list     prints the stations as CSV: name,latitude,longitude,height,cutoff,\n"
    "           utc_offset,start,hours,step,mask_percent,default,summer,zone\n"
    "  remove   deletes a station; not the built-in default station, and not a station\n"
    "           that belongs to a multistation\n";

constexpr size_t kMaxNameBytes = StationRecord::kNameSize - 1;

std::string requireName(const Arguments& args, size_t index, const char* what)
{
    if (args.positional().size() <= index) throw UsageError(std::string("give the ") + what + " name");
    const std::string name = args.positional()[index];
    if (name.empty()) throw UsageError(std::string("the ") + what + " name is empty");
    if (name.size() > kMaxNameBytes)
        throw UsageError(std::string("the ") + what + " name is longer than " + std::to_string(kMaxNameBytes) +
                         " bytes");
    return name;
}

/// A city of the city list named by --city: "Name" or "Name,CC" (CC the country code).
kernova::CityRecord findCity(const std::string& wanted)
{
    std::string name = wanted;
    std::string country;
    const size_t comma = wanted.rfind(',');
    if (comma != std::string::npos) {
        name = wanted.substr(0, comma);
        country = wanted.substr(comma + 1);
    }
    if (name.empty()) throw UsageError("--city: give a city's name");
    const ResolvedFile file = userDataFile("cities.dat");
    if (!file.exists) throw Failure("--city: the city list cities.dat cannot be found (" + file.path + ")");
    kernova::CCityList list;
    std::string error;
    if (!list.load(file.path, &error)) throw Failure("--city: " + error);
    std::vector<int> found = list.findAll(name);
    if (!country.empty())
        std::erase_if(found, [&](int i) { return !platform::equalsIgnoringCase(list.at(size_t(i)).country, country); });
    if (found.empty())
        throw Failure("--city: no city named '" + wanted + "' in the city list " + file.path);
    const kernova::CityRecord& city = list.at(size_t(found.front()));
    if (found.size() > 1) {
        // several places of that name: the largest is taken, and the others named
        std::string countries;
        for (size_t k = 0; k < found.size(); ++k) countries += (k > 0 ? ", " : "") + list.at(size_t(found[k])).country;
        std::fprintf(stderr,
                     "sitavo-cli: note: %zu cities are named '%s' (%s); taking the one in %s, the largest; "
                     "--city '%s,%s' chooses another\n",
                     found.size(), city.displayName().c_str(), countries.c_str(), city.country.c_str(), name.c_str(),
                     list.at(size_t(found[1])).country.c_str());
    }
    return city;
}

std::string clockText(double clockTime)
{
    return std::isfinite(clockTime) ? isoClockTime(std::int64_t(std::floor(clockTime))) : std::string("?");
}

/// Warnings about a zone's rules that the stored fixed offset departs from.
void warnAboutZone(const SpanZoneCheck& check, const std::string& zone, std::int32_t offsetS)
{
    if (!check.offsetMatches)
        std::fprintf(stderr, "sitavo-cli: warning: by the rules of %s the span starts at %s; the station keeps %s\n",
                     zone.c_str(), utcOffsetText(check.atStart.utcOffsetS).c_str(), utcOffsetText(offsetS).c_str());
    for (const ZoneChange& c : check.changes)
        std::fprintf(stderr,
                     "sitavo-cli: warning: the span crosses a clock change of %s: at %s (%s) the clocks go to %s "
                     "(%s); the station's times stay at %s throughout its span\n",
                     zone.c_str(), clockText(clockBefore(c)).c_str(), utcOffsetText(c.offsetBeforeS).c_str(),
                     clockText(clockAfter(c)).substr(11, 5).c_str(), utcOffsetText(c.offsetAfterS).c_str(),
                     utcOffsetText(offsetS).c_str());
}

int add(const Arguments& args)
{
    if (args.positional().size() != 2) throw UsageError("station add takes one NAME");
    const std::string name = requireName(args, 1, "station");
    const bool byCity = args.has("city");
    if (byCity && (args.has("lat") || args.has("lon"))) throw UsageError("give --city or --lat/--lon, not both");
    if (!byCity && (!args.has("lat") || !args.has("lon"))) throw UsageError("station add needs --lat and --lon, or --city");
    std::optional<kernova::CityRecord> city;
    if (byCity) city = findCity(*args.value("city"));
    const StationRecord given = city ? stationAtPosition(city->latitudeDeg, city->longitudeDeg, args)
                                     : stationFromCoordinates(args);
    const double hours = args.number("hours").value_or(24.0);
    if (hours < 1 || hours > 96 || hours != std::trunc(hours))
        throw UsageError("--hours: whole hours within 1..96");
    const long step = args.integer("step").value_or(600);
    if (step < 60 || step > 86400 || step % 60 != 0)
        throw UsageError("--step: whole minutes from 1 to 1440, given in seconds (60..86400)");

    // The zone: given, else the city's. Its rules give the offset of the
    // span's start unless --utc-offset says otherwise.
    std::string zone = args.value("zone").value_or(city ? city->timeZone : std::string());
    if (zone.size() >= StationRecord::kTimeZoneSize) throw UsageError("--zone: the name is too long");
    Horaza* tz = nullptr;
    ZoneState nowState;
    if (!zone.empty()) {
        tz = &timeZoneService();
        const double nowClock = double(std::time(nullptr) - 315964800);
        if (tz->ZoneStateAtClock(zone, nowClock, nowState) == 0) {
            if (args.has("zone")) throw UsageError("--zone: '" + zone + "' is not a time zone of the IANA database");
            zone.clear(); // a city's zone the system does not know: none
            tz = nullptr;
        }
    }
    const bool offsetGiven = args.has("utc-offset");
    std::int32_t offset = given.offset();
    const std::int64_t start = args.has("start") ? parseClockTime(*args.value("start"), "start")
                               : todayMidnight(tz != nullptr && !offsetGiven ? nowState.utcOffsetS : offset);
    int summer = 0;
    if (tz != nullptr) {
        ZoneState atStart;
        tz->ZoneStateAtClock(zone, double(start), atStart);
        if (offsetGiven)
            summer = offset - atStart.standardOffsetS == 3600 ? 1 : 0;
        else {
            offset = atStart.utcOffsetS;
            summer = atStart.summer;
        }
    }

    Pontiq& service = stationService();
    StationRecord* existing = service.SelectStation(name, 1);
    StationRecord record = existing != nullptr ? *existing : StationRecord();
    record.setName(name);
    record.setPosition(given.x(), given.y(), given.z());
    record.setCutoff(given.cutoff());
    record.setOffset(offset);
    record.setSummerTime(summer);
    record.setTimeZone(zone); // empty: no zone chosen, the offset alone
    record.setStart(double(start));
    record.setDuration(std::int32_t(hours * 3600));
    record.setStep(std::int32_t(step));
    record.setMaskValues(given.maskValues());
    if (tz != nullptr) warnAboutZone(checkSpanZone(*tz, record), zone, offset);
    if (existing != nullptr) {
        *existing = record;
        if (service.SaveCurrent() == 0) throw Failure("station '" + name + "' not stored: " + service.LastError());
        platform::printfC("station '%s' updated", name.c_str());
    } else {
        if (service.AddStation(&record) == 0) throw Failure("station '" + name + "' not added: " + service.LastError());
        platform::printfC("station '%s' added", name.c_str());
    }
    if (city)
        platform::printfC(" at %s, %s (%.5f, %.5f)", city->displayName().c_str(), city->country.c_str(), city->latitudeDeg,
                    city->longitudeDeg);
    platform::printfC(": %s%s%s%s\n", utcOffsetText(offset).c_str(), summer != 0 ? " summer time" : "",
                zone.empty() ? "" : ", zone ", zone.c_str());
    return kExitOk;
}

int list(const Arguments& args)
{
    if (args.positional().size() != 1) throw UsageError("station list takes no argument");
    Pontiq& service = stationService();
    std::vector<std::string> names;
    for (const char* n = service.FirstStationName(); n != nullptr; n = service.NextStationName()) names.push_back(n);
    platform::printfC("name,latitude,longitude,height,cutoff,utc_offset,start,hours,step,mask_percent,default,summer,zone\n");
    for (const std::string& name : names) {
        const StationRecord* r = service.SelectStation(name, 0);
        if (r == nullptr) continue;
        const Geodetic g = ecefToGeodeticForDisplay(Ecef{r->x(), r->y(), r->z()});
        const double height = std::round(g.heightM * 100.0) / 100.0 + 0.0; // never "-0.00"
        const ObstructionMask mask = r->maskValues();
        const std::string shown = csvField(name);
        platform::printfC("%s,%.6f,%.6f,%.2f,%d,%.1f,%s,%g,%d,%d,%d,%d,%s\n", shown.c_str(), g.latitudeDeg, g.longitudeDeg,
                    height, r->cutoff(), r->offset() / 3600.0,
                    std::isfinite(r->start()) ? isoClockTime(std::int64_t(r->start())).c_str() : "",
                    r->duration() / 3600.0, r->step(), maskCoverPercent(&mask),
                    service.IsDefaultStation(name.c_str()) != 0 ? 1 : 0, r->summerTime() != 0 ? 1 : 0,
                    csvField(isUnsetZone(r->timeZone()) ? std::string() : r->timeZone()).c_str());
    }
    return kExitOk;
}

int remove(const Arguments& args)
{
    if (args.positional().size() != 2) throw UsageError("station remove takes one NAME");
    const std::string name = args.positional()[1];
    Pontiq& service = stationService();
    StationRecord* record = service.SelectStation(name, 0);
    if (record == nullptr) throw Failure("no station named '" + name + "' in the station database");
    if (service.IsDefaultStation(name.c_str()) != 0)
        throw Failure("Ceci est une station par défaut qui ne peut être effacée.");
    CLstMultiStation multistations;
    std::string error;
    if (!multistations.load(&error)) throw Failure("cannot read " + error);
    const std::vector<std::string> usedBy = multistations.containing(name);
    if (!usedBy.empty()) throw Failure(stationInUseMessage(usedBy));
    if (service.DeleteStation(record) == 0) throw Failure("station '" + name + "' not deleted: " + service.LastError());
    platform::printfC("station '%s' deleted\n", name.c_str());
    return kExitOk;
}

int runStation(const std::vector<std::string>& argv)
{
    const Arguments args(argv, {"lat", "lon", "city", "height", "cutoff", "mask", "zone", "utc-offset", "start", "hours",
                                "step"});
    if (args.positional().empty()) throw UsageError("give add, list or remove");
    const std::string& action = args.positional()[0];
    if (action != "add")
        for (const char* option :
             {"lat", "lon", "city", "height", "cutoff", "mask", "zone", "utc-offset", "start", "hours", "step"})
            if (args.has(option)) throw UsageError(std::string("--") + option + " goes with station add");
    if (action == "add") return add(args);
    if (action == "list") return list(args);
    if (action == "remove") return remove(args);
    throw UsageError("unknown action '" + action + "' (add, list or remove)");
}

} // namespace

SITAVO_CLI_COMMAND(station, "station", "add, list and remove the stations of the station database", kUsage,
                   runStation);

} // namespace sitavo::cli
