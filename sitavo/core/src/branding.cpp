#include "sitavo/branding.h"

#include "platform/folders.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace sitavo {
namespace {

constexpr std::size_t kFirstLineLimit = 1024; // bytes of the first line that are looked at
constexpr std::size_t kTextLimit = 255;       // bytes kept of each branding text

// Product data: the editions of Sitavo.
constexpr BrandingRow kDefaultRow = {
    "Sitavo", "Sitavo - planification de visibilité GNSS", "Sitavo",
    "Sitavo © Korvex. Tous droits réservés.", "https://sitavo.korvex.example/"};
constexpr BrandingRow kRow1 = {
    "Sitavo Pro", "Sitavo Pro - planification de missions GNSS multistation", "Sitavo Pro",
    "Sitavo Pro © Korvex. Licence professionnelle. Tous droits réservés.",
    "https://sitavo.korvex.example/pro/"};
constexpr BrandingRow kRow3 = {
    "Sitavo Campus", "Sitavo Campus - planification GNSS pour l'enseignement", "Sitavo Campus",
    "Sitavo Campus © Korvex. Licence d'enseignement, usage non commercial.",
    "https://sitavo.korvex.example/campus/"};
constexpr BrandingRow kRow4 = {
    "Sitavo Partner", "Sitavo Partner - planification GNSS, édition partenaire", "Sitavo Partner",
    "Sitavo Partner © Korvex et ses partenaires. Tous droits réservés.",
    "https://sitavo.korvex.example/partner/"};

std::string limited(const char* text)
{
    std::string s(text);
    if (s.size() > kTextLimit) s.resize(kTextLimit);
    return s;
}

/// The row index written on the first line of the file, as "%d" reads it.
bool indexFromFile(const std::string& path, int& index)
{
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return false;
    char line[kFirstLineLimit + 1] = {};
    const bool got = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    if (!got) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(line, &end, 10);
    if (end == line) return false;
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN) return false;
    index = static_cast<int>(v);
    return true;
}

} // namespace

const BrandingRow& BrandingTable::row(int index)
{
    switch (index) {
    case 1: return kRow1;
    case 3: return kRow3;
    case 4: return kRow4;
    default: return kDefaultRow;
    }
}

int BrandingTable::select(const std::string& path)
{
    if (selected_) return index_;
    int index = kDefaultIndex;
    if (!indexFromFile(path.empty() ? std::string("OEM.INI") : path, index)) index = kDefaultIndex;
    const BrandingRow& r = row(index);
    index_ = index;
    shortName_ = limited(r.shortName);
    longName_ = limited(r.longName);
    productName_ = limited(r.productName);
    legalNotice_ = limited(r.legalNotice);
    webAddress_ = limited(r.webAddress);
    selected_ = true;
    return index_;
}

const BrandingTable& branding()
{
    // The branding texts are process-wide and filled once.
    static BrandingTable table;
    static std::once_flag once;
    std::call_once(once, [] { table.select(platform::programFolder() + "oem.ini"); });
    return table;
}

int brandingIndex() { return branding().rowIndex(); }
const std::string& brandingLegalNotice() { return branding().legalNotice(); }
const std::string& brandingShortName() { return branding().shortName(); }
const std::string& brandingProductName() { return branding().productName(); }
const std::string& brandingWebAddress() { return branding().webAddress(); }

} // namespace sitavo
