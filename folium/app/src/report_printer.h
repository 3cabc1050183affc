#pragma once
// Printing a report. The script of the document is run again in a hidden
// second document with the printing option set (so that the pages carry no
// page foot) and the document's settings copied; its file of all pages, one
// sheet per page, is laid out by a hidden browser at the width of the paper,
// a page too tall for its sheet is scaled down to fit, and the browser prints
// it to a PDF file or a printer.
#include <QPageLayout>
#include <QString>

#include <memory>
#include <string>

class QPrinter;

namespace folium {

class CMPDoc;

/// @brief The hidden second document of `doc` for printing: the same script run
/// again with the printing option and the settings of `doc`; null after the
/// message "Cannot print file!" (with the reason in `why`).
std::unique_ptr<CMPDoc> printingCopy(CMPDoc& doc, std::string* why);

/// Prints a document whose script ran with the printing option set.
class ReportPrinter {
public:
    explicit ReportPrinter(CMPDoc& printing) : doc_(printing) {}

    /// @brief Prints into a PDF file (replaced whole or not at all); false with the reason.
    bool printToPdf(const QString& path, const QPageLayout& layout, std::string* why);
    /// @brief Prints on a printer; false with the reason.
    bool printToPrinter(QPrinter& printer, std::string* why);

    /// @brief The A4 portrait sheet with 10 mm margins that PDF files get.
    static QPageLayout defaultLayout();

private:
    CMPDoc& doc_;
};

} // namespace folium
