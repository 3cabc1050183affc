#pragma once
// Branding of the product: a built-in table of rows of five texts, one row
// chosen once per run by the first line of "oem.ini" in the program folder.
// Rows 1, 3 and 4 have their own texts; every other index (0, 2, above 4,
// negative) selects the default row, index 2.
#include <string>

namespace sitavo {

/// The five texts of a branding row.
struct BrandingRow {
    const char* shortName;    ///< e.g. in window titles
    const char* longName;     ///< long product name
    const char* productName;  ///< product name
    const char* legalNotice;  ///< about box and reports
    const char* webAddress;   ///< web address
};

class BrandingTable {
public:
    static constexpr int kDefaultIndex = 2;

    /// @brief Chooses the row from the first line of the file at `path` ("OEM.INI"
    /// when empty) once; later calls return the index already chosen.
    int select(const std::string& path = std::string());
    /// @brief Whether select has run.
    bool selected() const { return selected_; }

    int rowIndex() const { return index_; }
    const std::string& shortName() const { return shortName_; }
    const std::string& longName() const { return longName_; }
    const std::string& productName() const { return productName_; }
    const std::string& legalNotice() const { return legalNotice_; }
    const std::string& webAddress() const { return webAddress_; }

    /// @brief The row of an index (the default row for any index without its own).
    static const BrandingRow& row(int index);

private:
    bool selected_ = false;
    int index_ = kDefaultIndex;
    std::string shortName_, longName_, productName_, legalNotice_, webAddress_;
};

/// @brief The program's branding, selected from programFolder() + "oem.ini" on first use.
const BrandingTable& branding();

/// Query functions of the program's branding.
int brandingIndex();
const std::string& brandingLegalNotice();
const std::string& brandingShortName();
const std::string& brandingProductName();
const std::string& brandingWebAddress();

} // namespace sitavo
