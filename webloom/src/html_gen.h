#pragma once
// CHTMLGen: the HTML generator of one report. It owns the report's data
// (created through TabulonFactory) and writes one HTML file per page, a
// contents page and two frameset files.
#include "interfaces/heraldo.h"
#include "interfaces/tabulon.h"
#include "interfaces/webloom.h"

#include <set>
#include <string>
#include <vector>

namespace webloom {

/// @brief `text` with &, <, > and " written as character references.
std::string escapeHtml(const std::string& text);

/// @brief The HTML font size of a font height [pt]: <= 9 -> 1, <= 11 -> 2, <= 13 -> 3,
/// <= 16 -> 4, <= 21 -> 5, <= 30 -> 6, larger -> 7; 0 for a height of 0 or less.
int htmlFontSize(int height);

class CHTMLGen final : public Webloom, public NotifySink {
public:
    explicit CHTMLGen(IXUnknown* host);
    ~CHTMLGen();
    CHTMLGen(const CHTMLGen&) = delete;
    CHTMLGen& operator=(const CHTMLGen&) = delete;

    /// @brief Creates the report data and subscribes to its completion; false on failure.
    bool init();
    /// @brief Set by the factory: Release destroys the generator through it.
    void setOwner(WebloomFactory* factory) { factory_ = factory; }

    // Webloom
    IXUnknown* GetInterface(int id) override;
    int Release() override;
    int convert(const char* script, const char* target) override;
    int load(const char* script) override;
    const char* pageFileName(int n) override;
    const char* startFileName() override { return startFile_.c_str(); }
    INTERPRETER* interpreter() override { return report_ != nullptr ? report_->interpreter() : nullptr; }
    Tabulon* reportData() override { return report_; }
    int setContents(int withContents) override;
    int hasContents() override { return headings_.size() >= 2 ? 1 : 0; }
    int saveAs(const char* target, int withContents) override;
    int pageCount() override { return report_ != nullptr ? report_->pageCount() : 0; }
    const char* contentsFileName() override;
    int setPrinting() override;
    int pageIndexOfFile(const char* name) override;
    int copySettings(Webloom* other) override;
    int generatePartial() override;
    const char* allPagesFileName() override;

    // NotifySink: event 28 of our own report data starts the generation.
    void onNotify(int eventId, std::intptr_t arg1, std::intptr_t arg2) override;

    /// @brief Writes every file of the report into the output folder; 0 or -1.
    int generate();

private:
    struct Heading {
        int level;          ///< 0..3
        std::string number; ///< "1.2." (empty for level 0)
        int page;           ///< page index
        std::string text;
    };

    Heraldo* notification();
    std::string temporaryFolder() const;
    void deleteTemporaryFiles();
    std::string fileName(const char* pattern, int n = -1) const;
    /// Opens a file of the set for writing and writes its first lines; null on failure.
    std::FILE* openHtml(const std::string& path);
    void closeHtml(std::FILE* f);
    void writePageHead(std::FILE* f);
    void writePageFoot(std::FILE* f, int page, int pages);
    void writeItems(std::FILE* f, int page);
    void writeHeading(std::FILE* f, int page, int level, int number, const std::string& text);
    int writeContents();
    int writeFrameset(int withContents);
    /// True when the pages are also written one after another into one file.
    bool writesAllPages();
    /// Opens the file of all pages and writes its head; null on failure.
    std::FILE* openAllPages();
    /// The file the main frame and the contents links point at for page `page`.
    std::string pageTarget(int page);
    /// Copies a file into the output folder (sub-folder `sub`, may be empty); the
    /// name it has there relative to the output folder, or empty after the message.
    std::string copyIn(const std::string& source, const std::string& sub);
    std::string fontOpening() const;
    std::string reportTitle();
    void updateStartFile();
    int option(int index);

    IXUnknown* host_;
    WebloomFactory* factory_ = nullptr;
    TabulonFactory* reports_ = nullptr;
    Tabulon* report_ = nullptr;
    Heraldo* notify_ = nullptr;
    std::string programFolder_;
    std::string outputFolder_;
    std::string baseName_;
    std::string reservation_;       ///< the unique temporary name that reserves the base name
    std::string scriptPath_;
    std::string startFile_ = "about:blank";
    bool withContents_ = true;
    std::vector<std::string> generatedFiles_;
    std::vector<std::string> copiedFiles_; ///< sources of the copied files
    std::set<std::string> temporaryFiles_; ///< every file written into the temporary folder
    std::vector<Heading> headings_;
    int counters_[4] = {0, 0, 0, 0};
    int posX_ = 0, posY_ = 0, lastStep_ = 0;
    ReportFont font_{};
    std::string colour_ = "#000000";
    std::string style_;
    std::string title_;
    bool error_ = false;
    bool saving_ = false;
    bool generatedThisRun_ = false;
    std::string pageName_, contentsName_, allPagesName_;
};

} // namespace webloom
