// sitavo-cli station: adds, lists and removes the stations of the station
// database, with the rules of the station dialog.
#include "arguments.h"
#include "cli_command.h"
#include "station_options.h"

#include "sitavo/geodesy.h"
#include "sitavo/multistation.h"
#include "sitavo/obstacle_file.h"
#include "sitavo/station_geometry.h"

#include "interfaces/pontiq.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace sitavo::cli {
namespace {

const char* const kUsage =
    "usage: sitavo-cli station add NAME --lat DEG --lon DEG [--height M] [--cutoff DEG] [--mask FILE]\n"
    "                               [--utc-offset HOURS] [--start YYYY-MM-DDTHH:MM[:SS]] [--hours H]\n"
    "                               [--step SECONDS]\n"
    "       sitavo-cli station list\n"
    "       sitavo-cli station remove NAME\n"
    "\n"
    "Manages the stations of the station database.\n"
    "  add      stores a station; a station of the same name is overwritten. Height in metres\n"
    "           (default 0), cut-off whole degrees 0..85 (default 10), an obstacle file for\n"
    "           the mask, the clock's difference to UTC in hours (default 0), the span start\n"
    "           in that clock (default today 00:00), 1..96 whole hours (default 24) and a\n"
    "           step of whole minutes given in seconds, 60..86400 (default 600)\n"
    "  list     prints the stations as CSV: name,latitude,longitude,height,cutoff,\n"
    "           utc_offset,start,hours,step,mask_percent,default\n"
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

int add(const Arguments& args)
{
    if (args.positional().size() != 2) throw UsageError("station add takes one NAME");
    const std::string name = requireName(args, 1, "station");
    if (!args.has("lat") || !args.has("lon")) throw UsageError("station add needs --lat and --lon");
    const StationRecord given = stationFromCoordinates(args);
    const double hours = args.number("hours").value_or(24.0);
    if (hours < 1 || hours > 96 || hours != std::trunc(hours))
        throw UsageError("--hours: whole hours within 1..96");
    const long step = args.integer("step").value_or(600);
    if (step < 60 || step > 86400 || step % 60 != 0)
        throw UsageError("--step: whole minutes from 1 to 1440, given in seconds (60..86400)");

    const std::int64_t start = args.has("start") ? parseClockTime(*args.value("start"), "start") : std::int64_t(given.start());

    Pontiq& service = stationService();
    StationRecord* existing = service.SelectStation(name, 1);
    StationRecord record = existing != nullptr ? *existing : StationRecord();
    record.setName(name);
    record.setPosition(given.x(), given.y(), given.z());
    record.setCutoff(given.cutoff());
    record.setOffset(given.offset());
    record.setSummerTime(0);
    record.setTimeZone(""); // no zone chosen: the offset alone
    record.setStart(double(start));
    record.setDuration(std::int32_t(hours * 3600));
    record.setStep(std::int32_t(step));
    record.setMaskValues(given.maskValues());
    if (existing != nullptr) {
        *existing = record;
        if (service.SaveCurrent() == 0) throw Failure("station '" + name + "' not stored: " + service.LastError());
        std::printf("station '%s' updated\n", name.c_str());
    } else {
        if (service.AddStation(&record) == 0) throw Failure("station '" + name + "' not added: " + service.LastError());
        std::printf("station '%s' added\n", name.c_str());
    }
    return kExitOk;
}

int list(const Arguments& args)
{
    if (args.positional().size() != 1) throw UsageError("station list takes no argument");
    Pontiq& service = stationService();
    std::vector<std::string> names;
    for (const char* n = service.FirstStationName(); n != nullptr; n = service.NextStationName()) names.push_back(n);
    std::printf("name,latitude,longitude,height,cutoff,utc_offset,start,hours,step,mask_percent,default\n");
    for (const std::string& name : names) {
        const StationRecord* r = service.SelectStation(name, 0);
        if (r == nullptr) continue;
        const Geodetic g = ecefToGeodeticForDisplay(Ecef{r->x(), r->y(), r->z()});
        const double height = std::round(g.heightM * 100.0) / 100.0 + 0.0; // never "-0.00"
        const ObstructionMask mask = r->maskValues();
        // a name holding the separator is quoted
        std::string shown = name;
        if (shown.find_first_of(",\"") != std::string::npos) {
            std::string q = "\"";
            for (char c : shown) q += c == '"' ? std::string("\"\"") : std::string(1, c);
            shown = q + "\"";
        }
        std::printf("%s,%.6f,%.6f,%.2f,%d,%.1f,%s,%g,%d,%d,%d\n", shown.c_str(), g.latitudeDeg, g.longitudeDeg,
                    height, r->cutoff(), r->offset() / 3600.0,
                    std::isfinite(r->start()) ? isoClockTime(std::int64_t(r->start())).c_str() : "",
                    r->duration() / 3600.0, r->step(), maskCoverPercent(&mask),
                    service.IsDefaultStation(name.c_str()) != 0 ? 1 : 0);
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
    if (!multistations.load(&error)) throw Failure("cannot read " + multistationFileToRead() + ": " + error);
    const std::vector<std::string> usedBy = multistations.containing(name);
    if (!usedBy.empty()) throw Failure(stationInUseMessage(usedBy));
    if (service.DeleteStation(record) == 0) throw Failure("station '" + name + "' not deleted: " + service.LastError());
    std::printf("station '%s' deleted\n", name.c_str());
    return kExitOk;
}

int runStation(const std::vector<std::string>& argv)
{
    const Arguments args(argv, {"lat", "lon", "height", "cutoff", "mask", "utc-offset", "start", "hours", "step"});
    if (args.positional().empty()) throw UsageError("give add, list or remove");
    const std::string& action = args.positional()[0];
    if (action != "add")
        for (const char* option : {"lat", "lon", "height", "cutoff", "mask", "utc-offset", "start", "hours", "step"})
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
