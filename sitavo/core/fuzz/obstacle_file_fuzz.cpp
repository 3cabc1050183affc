// Feeds arbitrary bytes to the obstacle file reader, on a mask with values
// and missing entries, then writes the result and reads it back: the written
// file must reproduce every value it holds to two decimals.
#include "sitavo/obstacle_file.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sitavo::ObstructionMask mask;
    for (int k = 0; k < sitavo::kMaskSectors; ++k) mask[size_t(k)] = k % 7 == 0 ? -1.0 : (k % 90) * 0.5;
    sitavo::applyObstacleText(std::string_view(reinterpret_cast<const char*>(data), size), mask);

    const std::string text = sitavo::obstacleFileText(mask, "Fuzz");
    sitavo::ObstructionMask back;
    back.fill(-1.0);
    sitavo::applyObstacleText(text, back);
    for (int k = 0; k < sitavo::kMaskSectors; ++k) {
        const double v = mask[size_t(k)];
        if (!(v >= 0) || !std::isfinite(v)) continue; // not written
        if (std::fabs(back[size_t(k)] - v) > 0.005 + 1e-9 * std::fabs(v)) __builtin_trap();
    }
    return 0;
}
