#include "kernova/library_text.h"

#include "kernova/degree.h"
#include "kernova/len_unit.h"
#include "text_ring.h"

#include <string>

namespace kernova {
namespace {

struct TextEntry {
    int id;
    const char* text;
};

// The built-in English texts.
constexpr TextEntry kBuiltIn[] = {
    {15000, "N"},
    {15001, "S"},
    {15002, "E"},
    {15003, "W"},
    {15004, "mm"},
    {15005, "Millimeter"},
    {15006, "cm"},
    {15007, "Centimeter"},
    {15008, "dm"},
    {15009, "Decimeter"},
    {15010, "m"},
    {15011, "Meter"},
    {15012, "km"},
    {15013, "Kilometer"},
    {15014, "in"},
    {15015, "International Inch"},
    {15016, "ft"},
    {15017, "International Foot"},
    {15018, "mi"},
    {15019, "International Statute Mile"},
    {15020, "us-in"},
    {15021, "U.S. Surveyor's Inch"},
    {15022, "us-ft"},
    {15023, "U.S. Surveyor's Foot"},
    {15024, "us-mi"},
    {15025, "U.S. Surveyor's Statute Mile"},
};

// The library's own string table (Italian). Texts 15026..15035 (time and date
// messages, position entry labels and message) are not in it.
constexpr TextEntry kStringTable[] = {
    {15000, "N"},
    {15001, "S"},
    {15002, "E"},
    {15003, "O"},
    {15004, "mm"},
    {15005, "Millimetro"},
    {15006, "cm"},
    {15007, "Centimetro"},
    {15008, "dm"},
    {15009, "Decimetro"},
    {15010, "m"},
    {15011, "Metri"},
    {15012, "km"},
    {15013, "Chilometro"},
    {15014, "in"},
    {15015, "Pollice Internazionale"},
    {15016, "ft"},
    {15017, "Piede Internazionale"},
    {15018, "mi"},
    {15019, "Miglio Statute Internazionale"},
    {15020, "us-in"},
    {15021, "Pollice U.S. Surveyor"},
    {15022, "us-ft"},
    {15023, "Piede U.S. Surveyor"},
    {15024, "us-mi"},
    {15025, "Miglio Statute U.S. Surveyor"},
};

template <std::size_t N>
const char* find(const TextEntry (&table)[N], int id)
{
    for (const TextEntry& e : table)
        if (e.id == id) return e.text;
    return nullptr;
}

/// @brief text cut to kMaxTextBytes without splitting a UTF-8 character.
std::string limited(const char* text)
{
    std::string s = text;
    if (s.size() <= static_cast<std::size_t>(kMaxTextBytes)) return s;
    std::size_t cut = kMaxTextBytes;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    s.resize(cut);
    return s;
}

} // namespace

const char* builtInText(int id)
{
    const char* text = find(kBuiltIn, id);
    return text != nullptr ? text : kMissingText;
}

const char* libraryText(int id)
{
    static detail::TextRing<kTextRingSize> ring;
    const char* text = find(kStringTable, id);
    return ring.store(limited(text != nullptr ? text : kMissingText));
}

} // namespace kernova

// Both lookups start at the built-in English table (constant initialisation,
// before any code of the library runs) ...
kernova::TextLookup tDegree::GetStr = &kernova::builtInText;
kernova::TextLookup tLenUnit::GetStr = &kernova::builtInText;

namespace {

// ... and are switched to the library's own string table when kernova is loaded.
struct UseLibraryStringTable {
    UseLibraryStringTable()
    {
        tDegree::GetStr = &kernova::libraryText;
        tLenUnit::GetStr = &kernova::libraryText;
    }
};
const UseLibraryStringTable useLibraryStringTable;

} // namespace
