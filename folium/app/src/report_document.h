#pragma once
// CMPDoc: one open report. It owns the report's HTML generator (and through it
// the report data and its interpreter), runs the script, knows the pages and
// the contents choice, and hands its interpreter to other modules as the
// interpreter access (IXTIM, id 120) while it is the active document or while
// its script runs.
#include "folium/report_host.h"

#include "interfaces/heraldo.h"
#include "interfaces/webloom.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <string>

class QWidget;

namespace folium {

class CMPDoc : public QObject, public IXTIM, public NotifySink {
    Q_OBJECT
public:
    /// What opening (or loading again) gave.
    enum class Outcome {
        Shown,      ///< the script ran; every page is shown
        ShownError, ///< the script failed; the pages made before the error are shown
        Failed,     ///< nothing to show (message given); the document is to be closed
    };

    explicit CMPDoc(ReportHost& host, QObject* parent = nullptr);
    ~CMPDoc() override;
    CMPDoc(const CMPDoc&) = delete;
    CMPDoc& operator=(const CMPDoc&) = delete;

    // IXTIM
    IXUnknown* GetInterface(int id) override { return host_.GetInterface(id); }
    int Release() override { return 0; }
    INTERPRETER* interpreter() override;

    /// @brief Makes the generator with report data of its own and adds the
    /// viewer's commands to its interpreter; false when the report libraries
    /// cannot be loaded (the reason went to the message output).
    bool create();
    /// @brief Sets the report options (values of -1 keep the report's default),
    /// runs the script and writes the HTML pages.
    Outcome open(const std::string& script, const int options[kReportOptionCount]);
    /// @brief Runs the script again with the settings as they are.
    Outcome reload();

    /// @brief Copies another report's sections, variables and options (for printing).
    void copySettingsOf(CMPDoc& other);
    /// @brief Asks the report to be printed: no page foot, every page on its own sheet.
    void setPrinting();
    /// @brief The report's settings sheet; true after OK (the script ran again;
    /// failed() tells whether it made new pages).
    bool showSettings(QWidget* parent);
    /// @brief The report options now.
    void options(int out[kReportOptionCount]);

    const std::string& scriptPath() const { return script_; }
    /// @brief The script's file name, the document's title.
    QString title() const;
    /// @brief Whether the last run of the script failed.
    bool failed() const { return failed_; }
    int pageCount() const;
    /// @brief The page shown (from 0), -1 when none.
    int currentPage() const { return currentPage_; }
    /// @brief Makes `page` the current one (clamped to the pages); the page.
    int setCurrentPage(int page);
    bool hasContents() const;
    bool withContents() const { return withContents_; }
    /// @brief Shows or hides the contents frame (off while the report has too few headings).
    void setWithContents(bool on);
    /// @brief True when the report goes into one file (the one-file option).
    bool oneFile() const;

    /// @brief The frameset to show; empty when there is none.
    QUrl startUrl() const;
    /// @brief Where page `page` (from 0) is shown: its file, or its place in the file of all pages.
    QUrl pageUrl(int page) const;
    /// @brief The file that holds every page (written while printing or with the one-file option).
    std::string allPagesFile() const;
    /// @brief The page of a page file shown in the browser, -1 for another file.
    int pageOfFile(const std::string& path) const;

    Webloom* generator() const { return generator_; }
    Tabulon* report() const;
    ReportHost& host() { return host_; }

    // NotifySink: the generator wrote the pages again.
    void onNotify(int eventId, std::intptr_t arg1, std::intptr_t arg2) override;

signals:
    /// The HTML files were written again outside open and reload (options sheet).
    void regenerated();

private:
    Outcome run();
    void destroyGenerator();

    ReportHost& host_;
    WebloomFactory* factory_ = nullptr;
    Webloom* generator_ = nullptr;
    Heraldo* notify_ = nullptr;
    std::string script_;
    bool withContents_ = true;
    bool failed_ = false;
    bool running_ = false;
    int generations_ = 0; ///< how often the generator wrote the pages
    int currentPage_ = -1;
};

} // namespace folium
