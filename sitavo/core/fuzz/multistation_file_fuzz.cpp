// Feeds arbitrary bytes to the "Multist.dat" reader; what it keeps must write
// back to bytes that read again into the same list.
#include "sitavo/multistation.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sitavo::CLstMultiStation list;
    list.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (size_t i = 0; i < list.size(); ++i) {
        const sitavo::CMultiStation& ms = list.at(i);
        (void)ms.memberListText();
        (void)ms.stationCountText();
    }
    const std::string bytes = list.serialize();
    sitavo::CLstMultiStation again;
    if (again.parse(bytes) != list.size()) __builtin_trap();
    if (again.serialize() != bytes) __builtin_trap();
    return 0;
}
