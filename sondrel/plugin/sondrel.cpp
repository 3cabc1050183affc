// The plug-in sondrel: registers the observation scanner's factory under id
// 406 and adds the command "scanobs" to the interpreter of the host (id 120):
//
//   scanobs load FILE        scans FILE (a relative path from the working folder)
//   scanobs get start|end    first or last epoch, "%.3lf"
//   scanobs get sat N        number of tracking intervals of slot N (0..63)
//   scanobs get satstr|l1str|l2str|llistr N
//                            the tracking, L1, L2 or loss-of-lock list of slot N
#include "scanner.h"

#include "interfaces/interpreter.h"
#include "interfaces/ixmsg.h"
#include "interfaces/sondrel.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace sondrel {
namespace {

IXUnknown* gRoot = nullptr;
CSEScan gScanner;

/// @brief The path as the host resolves it: absolute, from the working folder.
std::string resolvedPath(const char* path)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (ec) return path;
    return p.lexically_normal().string();
}

/// @brief The scan's messages as warning lines of the host's message output,
/// or on standard error when the host has none.
void hostMessage(const std::string& text)
{
    if (gRoot != nullptr) {
        auto* manager = static_cast<IXInterMan*>(gRoot->GetInterface(IXInterMan::kInterfaceId));
        if (manager != nullptr && manager->QueryInterfaceState(IXMsg::kInterfaceId) != 0) {
            if (auto* output = static_cast<IXMsg*>(manager->GetInterface(IXMsg::kInterfaceId))) {
                output->warning("%s", text.c_str());
                return;
            }
        }
    }
    std::fprintf(stderr, "sondrel: %s\n", text.c_str());
}

bool parseSlot(const char* text, int& slot)
{
    const char* end = text + std::strlen(text);
    auto [stop, ec] = std::from_chars(text, end, slot);
    return ec == std::errc() && stop == end;
}

int fail(INTERPRETER* interp, const std::string& message)
{
    interp->setResultText(message.c_str());
    return 1;
}

int cmdScanObs(TimCommandContext* context, int argc, const char* argv[])
{
    INTERPRETER* interp = context->interpreter;
    CSEScan& scanner = *static_cast<CSEScan*>(context->data);
    const char* name = argv[0];
    if (argc < 3)
        return interp->reportError(kTimWrongArgumentCount, "[%s] wrong number of parameters, required: %d", name, 2);

    if (std::strcmp(argv[1], "load") == 0) {
        const std::string path = resolvedPath(argv[2]);
        std::string why;
        switch (scanner.load(path, hostMessage, &why)) {
        case CSEScan::LoadResult::Done: interp->resetResult(); return 0;
        case CSEScan::LoadResult::CannotOpen: return fail(interp, "Cannot open <" + path + ">!");
        case CSEScan::LoadResult::InvalidHeader: return fail(interp, why);
        }
        return 1;
    }
    if (std::strcmp(argv[1], "get") != 0) return fail(interp, std::string("Wrong command <") + argv[1] + ">!");

    const std::string what = argv[2];
    const bool slotWanted = what == "sat" || what == "satstr" || what == "l1str" || what == "l2str" || what == "llistr";
    if (!slotWanted && what != "start" && what != "end") return fail(interp, "Wrong parameter <" + what + ">!");
    if (slotWanted && argc < 4)
        return interp->reportError(kTimWrongArgumentCount, "[%s] wrong number of parameters, required: %d", name, 3);
    if (!scanner.loaded()) return fail(interp, "No Obs-File loaded!");

    if (!slotWanted) {
        const double t = what == "start" ? scanner.firstEpoch() : scanner.lastEpoch();
        interp->setResultRaw(CSEScan::listText({t}).c_str());
        return 0;
    }
    int slot = -1;
    if (!parseSlot(argv[3], slot) || slot < 0 || slot >= kScanSlots) return fail(interp, "Wrong Sat No.: $d");
    if (what == "sat") {
        interp->setResultInt(scanner.intervalCount(slot));
        return 0;
    }
    const CSEScan::List list = what == "satstr"  ? CSEScan::kTracking
                               : what == "l1str" ? CSEScan::kL1
                               : what == "l2str" ? CSEScan::kL2
                                                 : CSEScan::kLossOfLock;
    // Lists of a long file pass the interpreter's 64 KB text limit: they are
    // plain ASCII and go to the result without conversion.
    interp->setResultRaw(CSEScan::listText(scanner.slotList(slot, list)).c_str());
    return 0;
}

/// The factory registered under id 406: the library's scanner for callers that are no script.
class CScanObsFac final : public IXScanObsFactory {
public:
    IXUnknown* GetInterface(int id) override { return id == kInterfaceId ? this : nullptr; }
    int Release() override { return 0; }
    int load(const char* path) override
    {
        if (path == nullptr) return -1;
        switch (gScanner.load(resolvedPath(path), hostMessage)) {
        case CSEScan::LoadResult::Done: return 0;
        case CSEScan::LoadResult::CannotOpen: return -1;
        case CSEScan::LoadResult::InvalidHeader: return -2;
        }
        return -2;
    }
    int isLoaded() override { return gScanner.loaded() ? 1 : 0; }
    int epochRange(double* first, double* last) override
    {
        if (!gScanner.loaded()) return -1;
        if (first != nullptr) *first = gScanner.firstEpoch();
        if (last != nullptr) *last = gScanner.lastEpoch();
        return 0;
    }
    int slotList(int slot, int list, double* times, int capacity) override
    {
        if (!gScanner.loaded() || slot < 0 || slot >= kScanSlots || list < 0 || list > kLossOfLock) return -1;
        const std::vector<double> values = gScanner.slotList(slot, static_cast<CSEScan::List>(list));
        for (std::size_t i = 0; i < values.size() && static_cast<int>(i) < capacity && times != nullptr; ++i)
            times[i] = values[i];
        return static_cast<int>(values.size());
    }
};

CScanObsFac gFactory;
TimCommandContext gContext{&gScanner, nullptr};

} // namespace
} // namespace sondrel

SITAVO_EXPORT int LoadApp(IXUnknown* root, int /*requestedId*/)
{
    using namespace sondrel;
    if (root == nullptr) return -1;
    auto* manager = static_cast<IXInterMan*>(root->GetInterface(IXInterMan::kInterfaceId));
    if (manager == nullptr) return -1;
    gRoot = root;
    manager->RegisterInterface(IXScanObsFactory::kInterfaceId, &gFactory);
    // The command goes into the interpreter the host offers now; a later
    // LoadApp (another report) adds it to that report's interpreter.
    if (manager->QueryInterfaceState(IXTIM::kInterfaceId) != 0) {
        if (auto* tim = static_cast<IXTIM*>(manager->GetInterface(IXTIM::kInterfaceId))) {
            if (INTERPRETER* interp = tim->interpreter()) interp->createCommand("scanobs", &cmdScanObs, &gContext);
        }
    }
    manager->Release();
    return 0;
}
