/*
 * Wraps one report's HTML generator. create makes the generator with an interpreter of its own,
 * open and reload run the script through run, and the page queries read from the generator. While
 * a script runs or the settings sheet is open, InterpreterScope makes this document the
 * interpreter access. The notification sink counts each page generation of this generator;
 * running_ tells whether open, reload or the settings sheet will handle the result themselves, or
 * whether regenerated is emitted. The destructor undoes the subscription and the generator.
 */
#include "report_document.h"

#include "viewer_texts.h"

#include "interfaces/ixmsg.h"
#include "platform/message_box.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace folium {
namespace {

// Sized for a format with one %s: "x %s" (4 chars) with "a.mp" gives a 9-byte buffer, n=6 and "x
// a.mp". A negative n gives an empty string.
std::string filled(const char* format, const std::string& value)
{
    std::string out(std::char_traits<char>::length(format) + value.size() + 1, '\0');
    int n = std::snprintf(out.data(), out.size(), format, value.c_str());
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

} // namespace

CMPDoc::CMPDoc(ReportHost& host, QObject* parent) : QObject(parent), host_(host) {}

CMPDoc::~CMPDoc()
{
    destroyGenerator();
}

void CMPDoc::destroyGenerator()
{
    // The sink is unsubscribed before the generator goes, so no notification arrives for a
    // destroyed generator.
    if (notify_ != nullptr) notify_->unsubscribeSink(this);
    notify_ = nullptr;
    // The generator destroys its report data (through the report data's factory) with itself.
    if (generator_ != nullptr && factory_ != nullptr) factory_->destroy(generator_);
    generator_ = nullptr;
    // Id 120 is revoked only when this document holds it, since another document may be the active
    // one.
    if (host_.manager().registered(IXTIM::kInterfaceId) == this)
        host_.manager().RevokeInterface(IXTIM::kInterfaceId, this);
}

INTERPRETER* CMPDoc::interpreter()
{
    return generator_ != nullptr ? generator_->interpreter() : nullptr;
}

Tabulon* CMPDoc::report() const
{
    return generator_ != nullptr ? generator_->reportData() : nullptr;
}

bool CMPDoc::create()
{
    CMyInterMan& manager = host_.manager();
    if (manager.QueryInterfaceState(WebloomFactory::kInterfaceId) == 0) {
        host_.messages().error(0, "The HTML generator (webloom) cannot be loaded");
        return false;
    }
    factory_ = static_cast<WebloomFactory*>(manager.GetInterface(WebloomFactory::kInterfaceId));
    {
        // No interpreter access while the report data is made: every report gets
        // an interpreter of its own instead of sharing the active document's.
        InterpreterScope none(manager, nullptr);
        generator_ = factory_ != nullptr ? factory_->create() : nullptr;
    }
    if (generator_ == nullptr) {
        host_.messages().error(0, "The HTML generator cannot run report scripts (report library or interpreter missing)");
        return false;
    }
    // The viewer commands go into this document's own interpreter, made just above.
    installViewerCommands(generator_->interpreter(), host_);
    notify_ = host_.notification();
    if (notify_ != nullptr) notify_->subscribeSink(this, kEventHtmlGenerated, 0);
    return true;
}

CMPDoc::Outcome CMPDoc::open(const std::string& script, const int options[kReportOptionCount])
{
    script_ = script;
    if (generator_ == nullptr) return Outcome::Failed;
    // A null array, or -1 in an entry, leaves the report's default for that option.
    for (int k = 0; k < kReportOptionCount; ++k)
        if (options != nullptr && options[k] != -1) generator_->reportData()->setOption(k, options[k]);
    return run();
}

CMPDoc::Outcome CMPDoc::reload()
{
    if (generator_ == nullptr) return Outcome::Failed;
    return run();
}

CMPDoc::Outcome CMPDoc::run()
{
    // running_ is set before the load, so notifications during it are only counted and no
    // regenerated signal is emitted.
    running_ = true;
    int result;
    {
        InterpreterScope active(host_.manager(), this);
        result = generator_->load(script_.c_str());
    }
    failed_ = result != 0;
    Outcome outcome = Outcome::Shown;
    if (failed_) {
        // The pages made before the error are shown with the error in the output.
        if (generator_->generatePartial() == 0) {
            outcome = Outcome::ShownError;
        } else {
            platform::messageBox(filled(txt::kCannotMakeHtml, script_), txt::kMainTitle + 1, platform::Buttons::Ok,
                                 platform::Icon::Error);
            outcome = Outcome::Failed;
        }
    }
    running_ = false;
    if (outcome == Outcome::Failed) {
        // With nothing shown there is no current page; the caller is to close the document.
        currentPage_ = -1;
        return outcome;
    }
    // The stored contents choice is applied again to the pages just written.
    setWithContents(withContents_);
    // Keeps the previous page within the new count: page 7 after a reload to 5 pages gives 4, and
    // the first run's -1 gives 0; zero pages also give 0.
    currentPage_ = std::clamp(currentPage_, 0, std::max(0, pageCount() - 1));
    return outcome;
}

void CMPDoc::onNotify(int eventId, std::intptr_t arg1, std::intptr_t)
{
    // Only generations of this document's generator count; generations_ grows even while running_,
    // for showSettings to compare.
    if (eventId != kEventHtmlGenerated || arg1 != reinterpret_cast<std::intptr_t>(generator_)) return;
    ++generations_;
    if (running_) return; // open, reload and the settings show the result themselves
    failed_ = false;
    emit regenerated();
}

void CMPDoc::copySettingsOf(CMPDoc& other)
{
    if (generator_ == nullptr || other.generator_ == nullptr) return;
    generator_->copySettings(other.generator_);
    int values[kReportOptionCount];
    other.options(values);
    for (int k = 0; k < kReportOptionCount; ++k) generator_->reportData()->setOption(k, values[k]);
    withContents_ = other.withContents_;
}

void CMPDoc::setPrinting()
{
    if (generator_ != nullptr) generator_->setPrinting();
}

bool CMPDoc::showSettings(QWidget* parent)
{
    if (generator_ == nullptr) return false;
    const int before = generations_;
    running_ = true;
    int answer;
    {
        InterpreterScope active(host_.manager(), this);
        answer = generator_->reportData()->showSettings(parent);
    }
    running_ = false;
    if (answer != 1) return false;
    // No new pages: the script failed (the output says why); the pages before stay.
    failed_ = generations_ == before;
    setWithContents(withContents_);
    return true;
}

void CMPDoc::options(int out[kReportOptionCount])
{
    for (int k = 0; k < kReportOptionCount; ++k)
        out[k] = generator_ != nullptr ? generator_->reportData()->getOption(k) : kReportOptionDefaults[k];
}

QString CMPDoc::title() const
{
    return QFileInfo(QString::fromStdString(script_)).fileName();
}

int CMPDoc::pageCount() const
{
    return generator_ != nullptr ? generator_->pageCount() : 0;
}

int CMPDoc::setCurrentPage(int page)
{
    const int count = pageCount();
    // Zero pages give -1; page 12 of 10 gives 9.
    currentPage_ = count == 0 ? -1 : std::clamp(page, 0, count - 1);
    return currentPage_;
}

bool CMPDoc::hasContents() const
{
    return generator_ != nullptr && generator_->hasContents() != 0;
}

void CMPDoc::setWithContents(bool on)
{
    if (generator_ == nullptr) return;
    generator_->setContents(on ? 1 : 0);
    // A report with fewer than two headings has no contents, whatever is asked.
    withContents_ = on;
}

bool CMPDoc::oneFile() const
{
    return generator_ != nullptr && generator_->reportData()->getOption(FO_OneFile) != 0;
}

QUrl CMPDoc::startUrl() const
{
    if (generator_ == nullptr) return {};
    const std::string start = generator_->startFileName();
    // "about:blank" is treated as no frameset.
    if (start.empty() || start == "about:blank") return {};
    return QUrl::fromLocalFile(QString::fromStdString(start));
}

QUrl CMPDoc::pageUrl(int page) const
{
    if (generator_ == nullptr || page < 0 || page >= pageCount()) return {};
    if (oneFile()) {
        QUrl url = QUrl::fromLocalFile(QString::fromStdString(allPagesFile()));
        // In one-file mode page 3 becomes the fragment "#page3" of the all-pages file.
        url.setFragment(QStringLiteral("page%1").arg(page));
        return url;
    }
    return QUrl::fromLocalFile(QString::fromUtf8(generator_->pageFileName(page)));
}

std::string CMPDoc::allPagesFile() const
{
    return generator_ != nullptr ? generator_->allPagesFileName() : std::string();
}

int CMPDoc::pageOfFile(const std::string& path) const
{
    return generator_ != nullptr ? generator_->pageIndexOfFile(path.c_str()) : -1;
}

} // namespace folium
