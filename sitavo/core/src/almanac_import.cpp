#include "sitavo/almanac_import.h"

#include "almanac_readers.h"
#include "text_reading.h"

#include "sitavo/ephemeris.h"
#include "sitavo/rinex_navigation.h"

#include "platform/input_file.h"
#include "platform/message_box.h"
#include "platform/registry.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

namespace sitavo {
namespace {

constexpr double kSecondsPerWeek = 604800.0;
constexpr std::time_t kGpsEpochUnix = 315964800; // 1980-01-06 00:00:00 on the C time_t scale

struct FormatEntry {
    AlmanacFormat format;
    const char* name;
    const char* label;
    const char* pattern;
};

constexpr FormatEntry kFormats[] = {
    {AlmanacFormat::Native, "native", "Fichiers almanach", "*.??a; *.alm"},
    {AlmanacFormat::SbasList, "sbas", "", ""},
    {AlmanacFormat::Morvel, "morvel", "Fichiers Morvel", "alm*.*"},
    {AlmanacFormat::Quintrel, "quintrel", "Fichiers Quintrel", "*.??a; *.alm"},
    {AlmanacFormat::Novatel, "novatel", "Fichiers Novatel", "*.asc; *.nov"},
    {AlmanacFormat::Korvex, "korvex", "Fichiers Korvex", "*.eph"},
    {AlmanacFormat::Yuma, "yuma", "Fichiers YUMA", "*.yum"},
    {AlmanacFormat::Ssf, "ssf", "Fichiers SSF", "*.ssf"},
    {AlmanacFormat::Sem, "sem", "Fichiers SEM", "*.al3; *.sem"},
    {AlmanacFormat::RinexNav, "rinex", "Fichiers RINEX navigation", "*.rnx; *.??n; *.??g; *.??e"},
};

const FormatEntry& entryOf(AlmanacFormat format)
{
    for (const FormatEntry& e : kFormats)
        if (e.format == format) return e;
    return kFormats[0];
}

std::mutex& weekSourceMutex()
{
    static std::mutex m;
    return m;
}

std::function<int()>& weekSource()
{
    static std::function<int()> source;
    return source;
}

int clockGpsWeek()
{
    const std::time_t now = std::time(nullptr);
    return static_cast<int>(std::floor(double(now - kGpsEpochUnix) / kSecondsPerWeek));
}

std::string fileNameOf(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// A YUMA header line followed by an "ID" line.
bool looksLikeYuma(std::string_view text)
{
    detail::LineReader reader(text);
    std::string_view line;
    bool afterHeader = false;
    while (reader.nextTrimmed(line)) {
        const std::string lower = detail::lowerCase(line);
        if (afterHeader && lower.rfind("id", 0) == 0) return true;
        afterHeader = lower.find("***") != std::string::npos || lower.find("glo") != std::string::npos;
    }
    return false;
}

bool hasAlmaRecord(std::string_view text)
{
    detail::LineReader reader(text);
    std::string_view line;
    while (reader.nextTrimmed(line))
        if (detail::lowerCase(line.substr(0, 6)) == "$alma,") return true;
    return false;
}

/// Whether the store holds satellites of a real almanac (any record but SBAS).
bool holdsRealSatellites(const AlmanacStore& store)
{
    for (int i = 1; i <= kLastSatIndex; ++i)
        if (systemOf(i) != SatSystem::Sbas && store.isPresent(i)) return true;
    return false;
}

bool anyPresent(const ImportBuffer& buffer)
{
    for (int i = 1; i < kSatTableSize; ++i)
        if (buffer.isPresent(i)) return true;
    return false;
}

} // namespace

FormatFilter formatFilter(AlmanacFormat format)
{
    const FormatEntry& e = entryOf(format);
    return {e.label, e.pattern};
}

std::optional<AlmanacFormat> formatFromName(std::string_view name)
{
    const std::string lower = detail::lowerCase(name);
    for (const FormatEntry& e : kFormats)
        if (lower == e.name) return e.format;
    return std::nullopt;
}

const char* formatName(AlmanacFormat format)
{
    return entryOf(format).name;
}

int readAlmanacBytes(std::string_view bytes, AlmanacFormat format, ImportBuffer& buffer)
{
    try {
        buffer.clear();
        switch (format) {
        case AlmanacFormat::Native: return readNativeText(bytes, buffer);
        case AlmanacFormat::SbasList: return detail::readSbasList(bytes, buffer);
        case AlmanacFormat::Morvel: return detail::readMorvel(bytes, buffer);
        case AlmanacFormat::Quintrel: return detail::readQuintrel(bytes, buffer);
        case AlmanacFormat::Novatel: return detail::readNovatel(bytes, buffer);
        case AlmanacFormat::Korvex: return detail::readKorvex(bytes, buffer);
        case AlmanacFormat::Yuma: return detail::readYuma(bytes, buffer);
        case AlmanacFormat::Ssf: return detail::readSsf(bytes, buffer);
        case AlmanacFormat::Sem: return detail::readSem(bytes, buffer);
        case AlmanacFormat::RinexNav: {
            auto set = std::make_shared<EphemerisSet>();
            const int code = readRinexNavigation(bytes, *set);
            if (code != readcode::kOk) return code;
            buffer.ephemerides = std::move(set);
            formAlmanacEquivalents(buffer, std::nullopt);
            return code;
        }
        }
    } catch (const std::bad_alloc&) {
        return readcode::kOutOfMemory;
    }
    return readcode::kBadFormat;
}

int readAlmanac(const std::string& path, AlmanacFormat format, ImportBuffer& buffer, std::string* error)
{
    std::string bytes;
    try {
        if (!platform::readFile(path, bytes, platform::InputKind::Almanac, error)) {
            buffer.clear();
            return readcode::kCannotOpen;
        }
    } catch (const std::bad_alloc&) {
        buffer.clear();
        return readcode::kOutOfMemory;
    }
    return readAlmanacBytes(bytes, format, buffer);
}

std::optional<AlmanacFormat> recogniseFormatBytes(std::string_view bytes)
{
    const detail::ByteView file(bytes);
    // Binary layouts with a signature or a structure first.
    if (file.has(0, detail::kKorvexHeaderSize + detail::kKorvexBlockSize) && file.u8(0) == 't' && file.u8(3) == 3)
        return AlmanacFormat::Korvex;
    if (detail::isSsfChain(bytes)) return AlmanacFormat::Ssf;

    if (isRinexNavigation(bytes)) return AlmanacFormat::RinexNav;
    const std::string text = detail::textModeView(bytes);
    if (looksLikeYuma(text)) return AlmanacFormat::Yuma;
    if (hasAlmaRecord(text)) return AlmanacFormat::Novatel;

    auto trial = std::make_unique<ImportBuffer>();
    if (detail::readSem(bytes, *trial) == readcode::kOk) return AlmanacFormat::Sem;
    trial->clear();
    if (readNativeText(bytes, *trial) == readcode::kOk) return AlmanacFormat::Native;
    trial->clear();
    if (detail::readSbasList(bytes, *trial) == readcode::kOk && anyPresent(*trial)) return AlmanacFormat::SbasList;
    trial->clear();
    if (detail::readQuintrel(bytes, *trial, true) == readcode::kOk && anyPresent(*trial))
        return AlmanacFormat::Quintrel;
    if (bytes.size() == detail::kMorvelFileSize) return AlmanacFormat::Morvel;
    return std::nullopt;
}

std::optional<AlmanacFormat> recogniseFormat(const std::string& path, std::string* error)
{
    std::string bytes;
    try {
        if (!platform::readFile(path, bytes, platform::InputKind::Almanac, error)) return std::nullopt;
        return recogniseFormatBytes(bytes);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

void formAlmanacEquivalents(ImportBuffer& buffer, std::optional<double> referenceTime)
{
    if (!buffer.ephemerides) return;
    for (int i = 1; i <= kLastSatIndex; ++i) {
        const std::vector<EphemerisRecord>& list = buffer.ephemerides->of(i);
        if (list.empty()) continue;
        const EphemerisRecord* e = referenceTime ? buffer.ephemerides->nearest(i, *referenceTime) : &list.front();
        buffer[i] = almanacEquivalent(*e);
    }
}

void mergeImport(AlmanacStore& store, const ImportBuffer& buffer, std::optional<double> referenceTime)
{
    if (buffer.ephemerides && !buffer.ephemerides->empty()) {
        if (!store.ephemerides) {
            store.ephemerides = buffer.ephemerides;
        } else {
            auto joined = std::make_shared<EphemerisSet>(*store.ephemerides);
            joined->addAll(*buffer.ephemerides);
            store.ephemerides = std::move(joined);
        }
    }
    store.lastImport = SystemCounts();
    for (int i = 0; i < kSatTableSize; ++i) {
        if (!buffer.isPresent(i)) continue;
        bool replace = !store.isPresent(i) || !referenceTime;
        if (!replace) {
            const double t = *referenceTime;
            // A tie goes to the imported record.
            replace = std::fabs(buffer[i].referenceEpoch() - t) <= std::fabs(store[i].referenceEpoch() - t);
        }
        if (!replace) continue;
        store[i] = buffer[i];
        store.lastImport.count(i);
    }
}

ImportOutcome importAlmanac(AlmanacStore& store, const std::string& path, AlmanacFormat format,
                            std::optional<double> referenceTime)
{
    ImportOutcome outcome;
    std::unique_ptr<ImportBuffer> buffer;
    try {
        buffer = std::make_unique<ImportBuffer>();
    } catch (const std::bad_alloc&) {
        outcome.code = readcode::kOutOfMemory;
        return outcome;
    }
    outcome.code = readAlmanac(path, format, *buffer, &outcome.reason);
    if (outcome.code != readcode::kOk) return outcome;
    if (referenceTime) formAlmanacEquivalents(*buffer, referenceTime);
    if (format != AlmanacFormat::SbasList) {
        if (buffer->nominal && !store.nominal && holdsRealSatellites(store)) {
            outcome.code = readcode::kNominalOverReal;
            return outcome;
        }
        if (store.nominal && !buffer->nominal) {
            // The placeholder goes as a whole: the merge rule then works on real data only.
            store.clearKeepingSbas();
            store.currentFile.clear();
            outcome.replacedNominal = true;
        }
    }
    const SystemCounts before = store.presentCounts();
    const bool emptyStore = before.gps == 0 && before.glonass == 0 && before.galileo == 0;
    mergeImport(store, *buffer, referenceTime);
    if (buffer->nominal && emptyStore) store.nominal = true;
    outcome.imported = store.lastImport;
    outcome.total = store.presentCounts();
    if (emptyStore && format == AlmanacFormat::Native)
        store.currentFile = path;
    else
        store.saved = false;
    return outcome;
}

bool importFile(AlmanacStore& store, const std::string& path, AlmanacFormat format, bool showSummary,
                std::optional<double> referenceTime)
{
    const ImportOutcome outcome = importAlmanac(store, path, format, referenceTime);
    if (outcome.code != readcode::kOk) {
        platform::messageBox(importFailureText(path, outcome.code, outcome.reason), kImportCaption, platform::Buttons::Ok,
                             platform::Icon::Error);
        return false;
    }
    if (showSummary)
        platform::messageBox(importSummaryText(path, outcome.imported, outcome.total), kImportCaption,
                             platform::Buttons::Ok, platform::Icon::Information);
    return true;
}

bool importSelectedFiles(AlmanacStore& store, const std::vector<std::string>& paths, AlmanacFormat format,
                         std::optional<double> referenceTime)
{
    const bool hadFile = !store.currentFile.empty() && !store.nominal;
    bool any = false;
    for (const std::string& path : paths)
        any = importFile(store, path, format, true, referenceTime) || any;
    if (any && !hadFile && !store.currentFile.empty())
        platform::registryWrite(platform::Hive::CurrentUser, kRegistryKey, kAlmanacPathValue, store.currentFile);
    return any;
}

std::string importFailureText(const std::string& path, int code, const std::string& reason)
{
    const std::string name = fileNameOf(path);
    if (code == readcode::kCannotOpen && !reason.empty())
        return name + "\n\nEchec de l'importation de fichier.\n\n" + reason;
    if (code == readcode::kNominalOverReal)
        return name + "\n\nCet almanach nominal (une constellation type, pas le ciel d'un jour réel) n'est pas "
                      "mêlé à l'almanach chargé. Effacez d'abord l'almanach pour l'utiliser.";
    if (code == readcode::kBadFormat)
        return name + "\n\nMauvais format de fichier. Echec de l'importation de fichier.";
    return name + "\n\nEchec de l'importation de fichier.";
}

std::string importSummaryText(const std::string& path, const SystemCounts& imported, const SystemCounts& total)
{
    const std::string name = fileNameOf(path);
    // QZSS and NavIC are named only when there are some, so that the summary of
    // the older almanacs reads as it always has.
    const bool newSystems = imported.qzss + imported.navic + total.qzss + total.navic > 0;
    auto counts = [&](const SystemCounts& c) {
        char text[256];
        std::snprintf(text, sizeof text, "%d  GPS,  %d Glonass,  %d Galileo, %d Compass, %d WAAS", c.gps, c.glonass,
                      c.galileo, c.compass, c.sbas);
        std::string out = text;
        if (newSystems) {
            std::snprintf(text, sizeof text, ", %d QZSS, %d NavIC", c.qzss, c.navic);
            out += text;
        }
        return out + ".";
    };
    return name + " Importé !\n\nSatellites importés :\t" + counts(imported) + "\n\nNombre total de satellites :\t" +
           counts(total);
}

const char* healthText(int health)
{
    switch (health) {
    case 0: return "tout OK";
    case 1: return "Parity failure. Some or all parity bad";
    case 2: return "TLM/How Format problem";
    case 3: return "Z-Count in how bad";
    case 4: return "Subframes 1,2,3 -  one or more subframes are bad";
    case 5: return "Subframes 4,5 - one or more subframes are bad";
    case 6: return "toutes les données chargées sont mauvaises";
    case 7: return "toutes les données sont mauvaises";
    default: return "inconnu";
    }
}

void setCurrentGpsWeekSource(std::function<int()> source)
{
    std::lock_guard<std::mutex> lock(weekSourceMutex());
    weekSource() = std::move(source);
}

int currentGpsWeek()
{
    std::function<int()> source;
    {
        std::lock_guard<std::mutex> lock(weekSourceMutex());
        source = weekSource();
    }
    return source ? source() : clockGpsWeek();
}

} // namespace sitavo
