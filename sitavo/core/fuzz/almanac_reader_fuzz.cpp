// Feeds arbitrary bytes to one almanac reader (chosen at build time). The
// native reader's result is written again and read back, which also exercises
// the writer on whatever values a file can bring in.
#include "sitavo/almanac_file.h"
#include "sitavo/almanac_import.h"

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
        std::string text;
        if (sitavo::formatNative(*store, text)) sitavo::readNativeText(text, *buffer);
    }
    return 0;
}
