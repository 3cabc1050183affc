// Feeds arbitrary bytes to one almanac reader (chosen at build time). The
// native reader's result is written again and read back, which also exercises
// the writer on whatever values a file can bring in. The ephemerides of a RINEX
// navigation file are also evaluated by the engine at a few epochs, up to a
// day from the records (the GLONASS integration included).
#include "sitavo/almanac_file.h"
#include "sitavo/almanac_import.h"
#include "sitavo/engine.h"
#include "sitavo/ephemeris.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

#if defined(SITAVO_FUZZ_FORMAT_native)
constexpr int kFormat = 1;
#elif defined(SITAVO_FUZZ_FORMAT_sbas)
constexpr int kFormat = 2;
#elif defined(SITAVO_FUZZ_FORMAT_morvel)
constexpr int kFormat = 3;
#elif defined(SITAVO_FUZZ_FORMAT_quintrel)
constexpr int kFormat = 4;
#elif defined(SITAVO_FUZZ_FORMAT_novatel)
constexpr int kFormat = 5;
#elif defined(SITAVO_FUZZ_FORMAT_korvex)
constexpr int kFormat = 6;
#elif defined(SITAVO_FUZZ_FORMAT_yuma)
constexpr int kFormat = 7;
#elif defined(SITAVO_FUZZ_FORMAT_ssf)
constexpr int kFormat = 8;
#elif defined(SITAVO_FUZZ_FORMAT_sem)
constexpr int kFormat = 9;
#elif defined(SITAVO_FUZZ_FORMAT_rinex)
constexpr int kFormat = 10;
#else
constexpr int kFormat = 0; // recognition
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool once = [] {
        sitavo::setCurrentGpsWeekSource([] { return 2448; });
        return true;
    }();
    (void)once;
    static auto buffer = std::make_unique<sitavo::ImportBuffer>();
    static auto store = std::make_unique<sitavo::AlmanacStore>();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (kFormat == 0) {
        std::optional<sitavo::AlmanacFormat> format = sitavo::recogniseFormatBytes(bytes);
        if (format) sitavo::readAlmanacBytes(bytes, *format, *buffer);
        return 0;
    }
    const int code = sitavo::readAlmanacBytes(bytes, static_cast<sitavo::AlmanacFormat>(kFormat), *buffer);
    if (code == 0) {
        store->clear();
        sitavo::mergeImport(*store, *buffer, 2448 * 604800.0);
        if (kFormat == 10 && store->ephemerides) {
            sitavo::SystemSettings settings;
            sitavo::Engine engine(*store, settings);
            for (int i = 1; i <= sitavo::kLastSatIndex; ++i) {
                const auto& list = store->ephemerides->of(i);
                if (list.empty() || !(std::fabs(list.front().referenceEpoch) < 1e10)) continue;
                const auto t0 = sitavo::EngineTime(list.front().referenceEpoch);
                sitavo::Ecef p;
                for (sitavo::EngineTime dt : {0, 1234, -4321, 86400}) engine.satellitePosition(t0 + dt, i, p);
            }
        }
        std::string text;
        if (sitavo::formatNative(*store, text)) sitavo::readNativeText(text, *buffer);
    }
    return 0;
}
