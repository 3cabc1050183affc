// sitavo-cli multistation: adds, lists and removes the multistations of
// "Multist.dat", with the rules of the multistation dialog.
#include "arguments.h"
#include "cli_command.h"
#include "csv_text.h"
#include "station_options.h"

#include "sitavo/multistation.h"

#include "interfaces/pontiq.h"
#include "platform/c_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace sitavo::cli {
namespace {

const char* const kUsage =
    "usage: sitavo-cli multistation add NAME STATION STATION... [--start YYYY-MM-DDTHH:MM[:SS]]\n"
    "                                    [--hours H] [--step SECONDS]\n"
    "       sitavo-cli multistation list\n"
    "       sitavo-cli multistation remove NAME\n"
    "\n"
    "Manages the multistations (groups of stations of the station database that observe\n"
    "together) of the file Multist.dat.\n"
    "  add      stores a multistation of at least two stations; one of the same name is\n"
    "           overwritten. Its span and clock are those of its first station unless\n"
    "           --start (in that clock), --hours or --step say otherwise\n"
    "  list     prints the multistations as CSV: name,stations,start,hours,step,members\n"
    "  remove   deletes a multistation\n";

void loadList(CLstMultiStation& list)
{
    std::string error;
    if (!list.load(&error)) throw Failure("cannot read " + multistationFileToRead() + ": " + error);
}

void saveList(const CLstMultiStation& list)
{
    std::string error;
    if (!list.save(&error)) throw Failure(error);
}

int add(const Arguments& args)
{
    const std::vector<std::string>& p = args.positional();
    if (p.size() < 2) throw UsageError("give the multistation's name and its stations");
    const std::string name = p[1];
    const std::vector<std::string> members(p.begin() + 2, p.end());
    // The dialog's rules: at least two stations, a name of its own.
    if (const std::string problem = checkMultistation(name, members.size()); !problem.empty()) throw Failure(problem);
    if (name.size() >= StationRecord::kNameSize)
        throw UsageError("the multistation name is longer than " + std::to_string(StationRecord::kNameSize - 1) +
                         " bytes");
    for (size_t i = 0; i < members.size(); ++i)
        if (std::find(members.begin(), members.begin() + long(i), members[i]) != members.begin() + long(i))
            throw UsageError("station '" + members[i] + "' is given twice");

    Pontiq& service = stationService();
    std::string unknown;
    for (const std::string& m : members)
        if (service.SelectStation(m, 0) == nullptr) unknown += (unknown.empty() ? "" : ", ") + m;
    if (!unknown.empty()) throw Failure("not in the station database: " + unknown);

    CMultiStation ms;
    const StationRecord* first = service.SelectStation(members[0], 0);
    std::memcpy(ms.header.data(), first->data(), StationRecord::kTimeHeaderSize);
    ms.setName(name);
    for (int k = 0; k < StationRecord::kMaskSize; ++k) ms.header.setMask(k, 0.0); // each station keeps its own
    ms.members = members;
    if (args.has("start")) ms.header.setStart(double(parseClockTime(*args.value("start"), "start")));
    if (std::optional<double> hours = args.number("hours")) {
        if (*hours < 1 || *hours > 96 || *hours != std::trunc(*hours))
            throw UsageError("--hours: whole hours within 1..96");
        ms.header.setDuration(std::int32_t(*hours * 3600));
    }
    if (std::optional<long> step = args.integer("step")) {
        if (*step < 60 || *step > 86400 || *step % 60 != 0)
            throw UsageError("--step: whole minutes from 1 to 1440, given in seconds (60..86400)");
        ms.header.setStep(std::int32_t(*step));
    }

    CLstMultiStation list;
    loadList(list);
    const bool existed = list.find(name, false) != nullptr;
    list.store(ms);
    saveList(list);
    platform::printfC("multistation '%s' %s: %s\n", name.c_str(), existed ? "updated" : "added", ms.memberListText().c_str());
    return kExitOk;
}

int list(const Arguments& args)
{
    if (args.positional().size() != 1) throw UsageError("multistation list takes no argument");
    CLstMultiStation list;
    loadList(list);
    platform::printfC("name,stations,start,hours,step,members\n");
    for (size_t i = 0; i < list.size(); ++i) {
        const CMultiStation& ms = list.at(i);
        std::string members;
        for (size_t k = 0; k < ms.members.size(); ++k) members += (k ? ";" : "") + ms.members[k];
        const double start = ms.header.start();
        platform::printfC("%s,%zu,%s,%g,%d,%s\n", csvField(ms.name()).c_str(), ms.members.size(),
                    std::isfinite(start) && std::fabs(start) < 9e15 ? isoClockTime(std::int64_t(start)).c_str() : "",
                    ms.header.duration() / 3600.0, ms.header.step(), csvField(members).c_str());
    }
    return kExitOk;
}

int remove(const Arguments& args)
{
    if (args.positional().size() != 2) throw UsageError("multistation remove takes one NAME");
    const std::string& name = args.positional()[1];
    CLstMultiStation list;
    loadList(list);
    if (list.find(name, false) == nullptr)
        throw Failure("no multistation named '" + name + "' in " + multistationFileToRead());
    list.remove(name);
    saveList(list);
    platform::printfC("multistation '%s' deleted\n", name.c_str());
    return kExitOk;
}

int runMultistation(const std::vector<std::string>& argv)
{
    const Arguments args(argv, {"start", "hours", "step"});
    if (args.positional().empty()) throw UsageError("give add, list or remove");
    const std::string& action = args.positional()[0];
    if (action != "add")
        for (const char* option : {"start", "hours", "step"})
            if (args.has(option)) throw UsageError(std::string("--") + option + " goes with multistation add");
    if (action == "add") return add(args);
    if (action == "list") return list(args);
    if (action == "remove") return remove(args);
    throw UsageError("unknown action '" + action + "' (add, list or remove)");
}

} // namespace

SITAVO_CLI_COMMAND(multistation, "multistation", "add, list and remove the multistations of Multist.dat", kUsage,
                   runMultistation);

} // namespace sitavo::cli
