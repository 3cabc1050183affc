#include "almanac_options.h"

#include "sitavo/almanac_file.h"
#include "sitavo/almanac_import.h"

#include "platform/atomic_file.h"

namespace sitavo::cli {

int importRecognised(AlmanacStore& store, const std::string& file, std::optional<double> referenceTime,
                     ImportOutcome* outcome)
{
    std::string bytes;
    if (!platform::readFile(file, bytes)) return readcode::kCannotOpen;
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
        const int code = importRecognised(*store, file, referenceTime);
        if (code != readcode::kOk) throw Failure(importFailureText(file, code) + "\n(" + file + ")");
    }
    // The SBAS list as at start-up: a broken list is reported and the work goes on.
    const ResolvedFile sbas = userDataFile("WAAS.sat");
    if (sbas.exists) importFile(*store, sbas.path, AlmanacFormat::SbasList, false, referenceTime);
    return store;
}

std::unique_ptr<AlmanacStore> loadAlmanacOption(const Arguments& args, std::optional<double> referenceTime)
{
    return loadAlmanac(args.values("almanac"), referenceTime);
}

} // namespace sitavo::cli
