#include "html_gen.h"

#include "interfaces/interface_ids.h"
#include "platform/atomic_file.h"
#include "platform/c_numbers.h"
#include "platform/folders.h"
#include "platform/markup_text.h"
#include "platform/message_box.h"
#include "sitavo/branding.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace webloom {
namespace {

/// Prefix of temporary base names: page files then begin with "m_FO".
constexpr const char* kTemporaryPrefix = "FO";
/// The language of the viewer's user interface, written into every page.
constexpr const char* kLanguage = "ja";
/// Words of the pages.
constexpr const char* kPageWord = "Seite";
constexpr const char* kContentsWord = "Inhalt";

void put(std::FILE* f, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), f);
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string baseName(const std::string& path)
{
    std::string::size_type slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

int htmlFontSize(int height)
{
    if (height <= 0) return 0;
    if (height <= 9) return 1;
    if (height <= 11) return 2;
    if (height <= 13) return 3;
    if (height <= 16) return 4;
    if (height <= 21) return 5;
    if (height <= 30) return 6;
    return 7;
}

CHTMLGen::CHTMLGen(IXUnknown* host) : host_(host), programFolder_(platform::programFolder()) {}

CHTMLGen::~CHTMLGen()
{
    if (notify_ != nullptr) notify_->unsubscribeSink(this);
    if (report_ != nullptr && reports_ != nullptr) reports_->destroy(report_);
    deleteTemporaryFiles();
}

bool CHTMLGen::init()
{
    if (host_ == nullptr) return false;
    auto* manager = static_cast<IXInterMan*>(host_->GetInterface(IXInterMan::kInterfaceId));
    if (manager == nullptr) return false;
    manager->SetModuleName(TabulonFactory::kInterfaceId, (programFolder_ + "tabulon.dll").c_str());
    reports_ = static_cast<TabulonFactory*>(manager->GetInterface(TabulonFactory::kInterfaceId));
    manager->Release();
    if (reports_ == nullptr) return false;
    report_ = reports_->create();
    if (report_ == nullptr) return false;
    notify_ = notification();
    if (notify_ != nullptr) notify_->subscribeSink(this, kEventReportDataComplete, 0);
    return true;
}

Heraldo* CHTMLGen::notification()
{
    return host_ != nullptr ? static_cast<Heraldo*>(host_->GetInterface(ixid::kNotify)) : nullptr;
}

IXUnknown* CHTMLGen::GetInterface(int id)
{
    return host_ != nullptr ? host_->GetInterface(id) : nullptr;
}

int CHTMLGen::Release()
{
    if (factory_ != nullptr) return factory_->destroy(this) == 0 ? 0 : -1;
    delete this;
    return 0;
}

std::string CHTMLGen::temporaryFolder() const
{
    // The user's own working folder: the program folder may be shared by several
    // users or not be writable.
    const std::string work = platform::userWorkFolder();
    return work.empty() ? platform::tempFolder() : work;
}

void CHTMLGen::deleteTemporaryFiles()
{
    for (const std::string& f : temporaryFiles_) std::remove(f.c_str());
    temporaryFiles_.clear();
    if (!reservation_.empty()) std::remove(reservation_.c_str());
    reservation_.clear();
}

std::string CHTMLGen::fileName(const char* pattern, int n) const
{
    if (n < 0) return outputFolder_ + platform::formatC(pattern, baseName_.c_str());
    return outputFolder_ + platform::formatC(pattern, baseName_.c_str(), n);
}

const char* CHTMLGen::pageFileName(int n)
{
    pageName_ = fileName("m_%s_%02d.htm", n);
    return pageName_.c_str();
}

const char* CHTMLGen::allPagesFileName()
{
    allPagesName_ = fileName("a_%s.htm");
    return allPagesName_.c_str();
}

bool CHTMLGen::writesAllPages()
{
    return option(FO_OneFile) != 0 || option(FO_Printing) != 0;
}

std::string CHTMLGen::pageTarget(int page)
{
    if (option(FO_OneFile) != 0) return platform::formatC("a_%s.htm", baseName_.c_str());
    return platform::formatC("m_%s_%02d.htm", baseName_.c_str(), page);
}

const char* CHTMLGen::contentsFileName()
{
    contentsName_ = fileName("c_%s.htm");
    return contentsName_.c_str();
}

void CHTMLGen::updateStartFile()
{
    if (error_) {
        startFile_.clear();
        return;
    }
    startFile_ = outputFolder_ + platform::formatC("f%1d_%s.htm", withContents_ ? 1 : 0, baseName_.c_str());
}

int CHTMLGen::option(int index)
{
    return report_ != nullptr ? report_->getOption(index) : kReportOptionDefaults[index];
}

int CHTMLGen::load(const char* script)
{
    if (script == nullptr || report_ == nullptr) return -1;
    std::FILE* probe = std::fopen(script, "r");
    if (probe == nullptr) {
        error_ = true;
        startFile_.clear();
        return -1;
    }
    std::fclose(probe);
    scriptPath_ = script;

    // A new unique base name in the temporary folder; the files of the
    // previous run there are removed first.
    deleteTemporaryFiles();
    std::string folder = temporaryFolder();
    std::string pattern = folder + kTemporaryPrefix + "XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error_ = true;
        startFile_.clear();
        platform::messageBox("Cannot create a temporary file in " + folder + ": " + platform::errorText(errno),
                             "Error", platform::Buttons::Ok, platform::Icon::Error);
        return -1;
    }
    ::close(fd);
    reservation_ = pattern;
    outputFolder_ = folder;
    baseName_ = baseName(pattern);

    error_ = false;
    generatedThisRun_ = false;
    if (report_->runScript(script) != 0) {
        error_ = true;
        startFile_.clear();
        return -1;
    }
    // Without a notification object (or when it did not reach us) the
    // report is complete now that the script has run.
    if (!generatedThisRun_ && generate() != 0) return -1;
    return error_ ? -1 : 0;
}

void CHTMLGen::onNotify(int eventId, std::intptr_t arg1, std::intptr_t)
{
    if (eventId != kEventReportDataComplete || arg1 != reinterpret_cast<std::intptr_t>(report_)) return;
    generatedThisRun_ = true;
    generate();
}

int CHTMLGen::convert(const char* script, const char* target)
{
    if (target == nullptr) return -1;
    int result = load(script);
    if (result == 0) result = saveAs(target, withContents_ ? 1 : 0);
    deleteTemporaryFiles();
    generatedFiles_.clear();
    copiedFiles_.clear();
    return result;
}

int CHTMLGen::generatePartial()
{
    if (report_ == nullptr || report_->pageCount() == 0) return -1;
    // The run failed: the report data never said it was complete.
    return generate();
}

int CHTMLGen::setContents(int withContents)
{
    if (headings_.size() < 2) {
        // Without two headings there is no contents to show.
        withContents_ = false;
        updateStartFile();
        return -1;
    }
    if ((withContents != 0) == withContents_) return -1;
    withContents_ = withContents != 0;
    updateStartFile();
    return 0;
}

int CHTMLGen::setPrinting()
{
    if (report_ == nullptr) return -1;
    report_->setOption(FO_Printing, 1);
    return 0;
}

int CHTMLGen::pageIndexOfFile(const char* name)
{
    if (name == nullptr) return -1;
    std::string file = baseName(name);
    if (file.rfind("m_FO", 0) != 0) return -1;
    std::string::size_type dot = file.find('.');
    if (dot == std::string::npos || dot < 2) return -1;
    char d1 = file[dot - 2], d2 = file[dot - 1];
    if (d1 < '0' || d1 > '9' || d2 < '0' || d2 > '9') return -1;
    return (d1 - '0') * 10 + (d2 - '0');
}

int CHTMLGen::copySettings(Webloom* other)
{
    if (other == nullptr || report_ == nullptr) return -1;
    return report_->copySettings(other->reportData());
}

int CHTMLGen::saveAs(const char* target, int withContents)
{
    if (target == nullptr || std::strchr(target, '/') == nullptr) return -1;
    std::string path = target;
    std::string folder = folderOf(path);
    std::string name = baseName(path);
    std::string::size_type dot = name.rfind('.');
    std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    if (base.empty()) return -1;

    std::string savedFolder = outputFolder_, savedBase = baseName_, savedStart = startFile_;
    bool savedContents = withContents_;
    saving_ = true;
    int result = 0;
    for (const std::string& copied : copiedFiles_) {
        std::string relative = copied.substr(outputFolder_.size());
        platform::makeDirectories(folderOf(folder + relative));
        if (!platform::copyFileAtomically(copied, folder + relative)) result = -1;
    }
    outputFolder_ = folder;
    baseName_ = base;
    if (result == 0) result = generate();
    if (result == 0) {
        bool contents = withContents != 0 && headings_.size() >= 2;
        std::string chosen = fileName(contents ? "f1_%s.htm" : "f0_%s.htm");
        std::string other = fileName(contents ? "f0_%s.htm" : "f1_%s.htm");
        if (std::rename(chosen.c_str(), path.c_str()) != 0) result = -1;
        std::remove(other.c_str());
    }
    saving_ = false;
    outputFolder_ = savedFolder;
    baseName_ = savedBase;
    startFile_ = savedStart;
    withContents_ = savedContents;
    return result;
}

std::string CHTMLGen::copyIn(const std::string& source, const std::string& sub)
{
    std::string from = source;
    if (!fileExists(from) && !from.empty() && from[0] != '/') {
        // A name relative to the script's folder.
        std::string beside = folderOf(scriptPath_) + source;
        if (fileExists(beside)) from = beside;
    }
    std::string relative = sub + baseName(source);
    std::string to = outputFolder_ + relative;
    if (!sub.empty()) platform::makeDirectories(outputFolder_ + sub);
    if (!platform::copyFileAtomically(from, to)) {
        platform::messageBox("Copy Error!\nFile <" + source + "> not found!", "Error", platform::Buttons::Ok,
                             platform::Icon::Error);
        return {};
    }
    if (!saving_) {
        copiedFiles_.push_back(to);
        temporaryFiles_.insert(to);
    }
    return relative;
}

std::FILE* CHTMLGen::openHtml(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return nullptr;
    if (!saving_) {
        generatedFiles_.push_back(path);
        temporaryFiles_.insert(path);
    }
    put(f, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\"\n");
    put(f, "\"http://www.w3.org/TR/REC-html40/strict.dtd\">\n");
    put(f, "<html>\n");
    return f;
}

void CHTMLGen::closeHtml(std::FILE* f)
{
    put(f, "</body>\n");
    put(f, "</html>\n");
    std::fclose(f);
}

std::string CHTMLGen::reportTitle()
{
    for (int p = 0; p < report_->pageCount(); ++p) {
        report_->selectPage(p);
        for (int i = 0; i < report_->itemCount(); ++i) {
            if (report_->itemCode(i) == RD::RepTitle && report_->itemText(i) != nullptr) return report_->itemText(i);
        }
    }
    return baseName(scriptPath_);
}

void CHTMLGen::writePageHead(std::FILE* f)
{
    put(f, "<head>\n");
    // Every file we write is UTF-8; say so, or browsers guess.
    put(f, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n");
    put(f, "<title>" + platform::escapeMarkup(title_) + "</title>\n");
    put(f, "<style type=\"text/css\">\n<!--\n");
    // A size of 0 would hide every table: the rule is written only for a real size.
    if (font_.height > 0) put(f, platform::formatC("table { font-size:%dpt; }\n", font_.height));
    put(f, "-->\n");
    if (!style_.empty()) put(f, "<!--\n" + style_ + "-->\n");
    put(f, "</style>\n");
    put(f, "</head>\n");
    put(f, platform::formatC("<meta http-equiv=\"content-language\" content=\"%s\">\n", kLanguage));
    put(f, "<body>\n");
    put(f, "  <basefont size=1 color=#000000 face=\"Arial\">\n");
}

void CHTMLGen::writePageFoot(std::FILE* f, int page, int pages)
{
    if (option(FO_OneFile) != 0 || option(FO_Printing) != 0 || option(FO_ShowFooter) == 0) return;
    put(f, "<br><br>\n<hr>\n");
    put(f, "<font face=\"Arial,Helvetica\">\n");
    put(f, "<table border= 0 width=100% cellspacing=0 cellpadding=0>\n");
    put(f, "<td width=30% align=left>");
    // The previous page's link shows its number (from 1), which is this page's index.
    if (page > 0)
        put(f, platform::formatC("<a href=\"m_%s_%02d.htm\" target=\"main\"> &lt %d&nbsp </a>", baseName_.c_str(), page - 1,
                         page));
    put(f, "</td>\n<td align=center>");
    put(f, platform::formatC("%s %d/%d", kPageWord, page + 1, pages));
    put(f, "</td>\n<td width=30% align=right>");
    if (page + 1 < pages)
        put(f, platform::formatC("<a href=\"m_%s_%02d.htm\" target=\"main\">&nbsp;%d &gt </a>\n", baseName_.c_str(), page + 1,
                         page + 2));
    put(f, "</td>\n</table>\n");
    put(f, "</font>\n");
}

std::string CHTMLGen::fontOpening() const
{
    std::string open = "<font color=\"" + colour_ + "\"";
    if (font_.faceName[0] != '\0') open += " face=\"" + platform::escapeMarkup(font_.faceName) + "\"";
    int size = htmlFontSize(font_.height);
    if (size != 0) open += platform::formatC(" size=%d", size);
    return open + ">";
}

void CHTMLGen::writeHeading(std::FILE* f, int page, int level, int number, const std::string& text)
{
    if (level < 0 || level > 3) return;
    ++counters_[level];
    for (int deeper = level + 1; deeper < 4; ++deeper) counters_[deeper] = 0;
    std::string numbering;
    for (int l = 1; l <= level; ++l) numbering += platform::formatC("%d.", counters_[l]);
    headings_.push_back({level, numbering, page, text});

    put(f, platform::formatC("<a name=\"reptitle%d\">\n", static_cast<int>(headings_.size() - 1)));
    if (level == 0) {
        put(f, text.empty() ? std::string("<P>\n") : platform::escapeMarkup(text) + "<br>\n");
    } else if (number > -10) {
        static const char* const kOpen[] = {"", "<br><font size=+2><b>", "<br><font size=+1><b>", "<br><font size=+0><b>"};
        const char* close = "</b></font>";
        if (option(FO_ShowNum) == 0)
            put(f, platform::formatC("%s%s%s\n", kOpen[level], platform::escapeMarkup(text).c_str(), close));
        else
            put(f, platform::formatC("%s%s&nbsp%s%s\n", kOpen[level], numbering.c_str(), platform::escapeMarkup(text).c_str(), close));
    }
    put(f, "</a>\n");
}

void CHTMLGen::writeItems(std::FILE* f, int page)
{
    report_->selectPage(page);
    int count = report_->itemCount();
    for (int i = 0; i < count; ++i) {
        int code = report_->itemCode(i);
        int x = report_->itemX(i);
        int y = report_->itemY(i);
        const char* text = report_->itemText(i);
        switch (code) {
        case RD::PenColor: {
            colour_ = platform::formatC("#%02X%02X%02X", x & 0xFF, (x >> 8) & 0xFF, y & 0xFF);
            put(f, platform::formatC("<basefont color=\"%s\" face=\"%s\"", colour_.c_str(), platform::escapeMarkup(font_.faceName).c_str()));
            int size = htmlFontSize(font_.height);
            if (size != 0) put(f, platform::formatC(" size=%d", size));
            put(f, ">\n");
            break;
        }
        case RD::Font:
            if (text != nullptr) std::memcpy(&font_, text, sizeof font_);
            font_.faceName[sizeof font_.faceName - 1] = '\0';
            put(f, platform::formatC("<basefont color=\"%s\" face=\"%s\" size=%+d>\n", colour_.c_str(),
                             platform::escapeMarkup(font_.faceName).c_str(), htmlFontSize(font_.height)));
            break;
        case RD::MoveAbs:
            lastStep_ = y - posY_;
            posX_ = x;
            posY_ = y;
            break;
        case RD::MoveRel:
            lastStep_ = y;
            posX_ += x;
            posY_ += y;
            break;
        case RD::MoveX:
            lastStep_ = y;
            posX_ = x;
            posY_ += y;
            break;
        case RD::Text:
        case RD::TextOut:
            if (text == nullptr || *text == '\0')
                put(f, "<P>\n");
            else
                put(f, platform::escapeMarkup(text) + "<br>\n");
            break;
        case RD::Bitmap:
        case RD::BitmapStretch: {
            std::string name = text != nullptr ? copyIn(text, "") : std::string();
            if (name.empty()) break;
            if (x >= 0 && y >= 0)
                put(f, platform::formatC("<img src=\"%s\" width=%d height=%d>\n", platform::escapeMarkup(name).c_str(), x, y));
            else
                put(f, platform::formatC("<img src=\"%s\">\n", platform::escapeMarkup(name).c_str()));
            break;
        }
        case RD::Html:
            if (x == 0 && text != nullptr) put(f, text);
            break;
        case RD::RepTitle: writeHeading(f, page, x, y, text != nullptr ? text : ""); break;
        case RD::Help: {
            const char* file = report_->itemName(i);
            std::string name = file != nullptr ? copyIn(file, "html/") : std::string();
            if (name.empty()) break;
            put(f, platform::formatC("\n<a href=\"%s\" target=\"_self\">%s%s%s</a>\n\n", platform::escapeMarkup(name).c_str(),
                             fontOpening().c_str(), platform::escapeMarkup(text != nullptr ? text : "").c_str(), "</font>"));
            break;
        }
        case RD::HomeLink: {
            const sitavo::BrandingTable& brand = sitavo::branding();
            std::string address = brand.webAddress();
            if (address.find("://") == std::string::npos) address = "http://" + address;
            put(f, platform::formatC("<a href=\"%s\">%s</a>", platform::escapeMarkup(address).c_str(),
                             platform::escapeMarkup(brand.productName()).c_str()));
            break;
        }
        default: break;
        }
    }
}

std::FILE* CHTMLGen::openAllPages()
{
    std::FILE* f = openHtml(fileName("a_%s.htm"));
    if (f == nullptr) return nullptr;
    put(f, "<head>\n");
    put(f, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n");
    put(f, "<title>" + platform::escapeMarkup(title_) + "</title>\n");
    put(f, "<style type=\"text/css\">\n");
    if (!style_.empty()) put(f, "<!--\n" + style_ + "-->\n");
    // Every page begins a printed sheet.
    put(f, "div.fo-page { break-after: page; }\ndiv.fo-page:last-child { break-after: auto; }\n");
    put(f, "</style>\n");
    put(f, "</head>\n");
    put(f, platform::formatC("<meta http-equiv=\"content-language\" content=\"%s\">\n", kLanguage));
    put(f, "<body>\n");
    put(f, "  <basefont size=1 color=#000000 face=\"Arial\">\n");
    return f;
}

int CHTMLGen::writeContents()
{
    if (headings_.size() < 2) withContents_ = false;
    std::FILE* f = openHtml(fileName("c_%s.htm"));
    if (f == nullptr) return -1;
    put(f, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n");
    put(f, "<title>content</title>\n");
    put(f, "</head>\n");
    std::string background = copyIn(programFolder_ + "html/cbkg.jpg", "");
    put(f, platform::formatC("<body background=\"%s\">\n", platform::escapeMarkup(background).c_str()));
    put(f, platform::formatC("<font size=+2><p><b>%s</b><hr></p></font>\n", kContentsWord));
    put(f, "<font face=\"arial\">\n");
    put(f, "<font size=-2>\n");
    put(f, "<table width=100% frame=void rules=none>\n");
    int deepest = option(FO_ContLevel);
    bool numbers = option(FO_ShowNum) != 0;
    for (std::size_t i = 0; i < headings_.size(); ++i) {
        const Heading& h = headings_[i];
        std::string target = pageTarget(h.page);
        if (h.level == 0) {
            put(f, platform::formatC("<tr><td align=left colspan=2><a href=\"%s#reptitle%d\" target=\"main\">%s</a></td>\n",
                             target.c_str(), static_cast<int>(i), platform::escapeMarkup(h.text).c_str()));
        } else if (h.level <= deepest) {
            put(f, "<tr>\n");
            if (numbers) put(f, platform::formatC("<td valign=top align=left><font size=-2>%s</td>\n", h.number.c_str()));
            put(f, platform::formatC("<td align=left><a href=\"%s#reptitle%d\" target=\"main\"><font size=-2>%s</a></td>\n",
                             target.c_str(), static_cast<int>(i), platform::escapeMarkup(h.text).c_str()));
            put(f, "</font></tr>\n");
        }
    }
    put(f, "</table></font>");
    closeHtml(f);
    return 0;
}

int CHTMLGen::writeFrameset(int withContents)
{
    std::FILE* f = openHtml(fileName(withContents ? "f1_%s.htm" : "f0_%s.htm"));
    if (f == nullptr) return -1;
    put(f, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n");
    put(f, "<title>" + platform::escapeMarkup(baseName_) + "</title>\n");
    put(f, "</head>\n");
    put(f, withContents ? "<frameset cols=\"200,*\">\n" : "<frameset cols=\"0,*\" border=0 frameborder=0 framespacing=0>\n");
    put(f, platform::formatC("  <frame src=\"c_%s.htm\" name=\"contents\">\n", baseName_.c_str()));
    put(f, platform::formatC("  <frame src=\"%s\" name=\"main\">\n", pageTarget(0).c_str()));
    put(f, "</frameset>\n");
    put(f, "<body>\n");
    put(f, "<h2>Sorry, you are not able to display frames!</h2>");
    closeHtml(f);
    return 0;
}

int CHTMLGen::generate()
{
    if (report_ == nullptr) return -1;
    // 1. Reset.
    posX_ = posY_ = lastStep_ = 0;
    font_ = ReportFont{};
    for (int& c : counters_) c = 0;
    headings_.clear();
    startFile_ = "about:blank";
    if (!saving_) {
        generatedFiles_.clear();
        copiedFiles_.clear();
    }
    error_ = false;
    colour_ = "#000000";
    style_.clear();

    // 2. Style pass: the leading style-sheet items of every page.
    int pages = report_->pageCount();
    for (int p = 0; p < pages; ++p) {
        report_->selectPage(p);
        for (int i = 0; i < report_->itemCount(); ++i) {
            int code = report_->itemCode(i);
            if (code == RD::Start) continue;
            if (code != RD::Html || report_->itemX(i) != 1) break;
            if (const char* text = report_->itemText(i)) style_ += text;
        }
    }
    title_ = reportTitle();

    // 3. The pages; each page's items are rendered once, for its own file and,
    // when asked for, for the file of all pages.
    std::FILE* all = writesAllPages() ? openAllPages() : nullptr;
    if (writesAllPages() && all == nullptr) {
        error_ = true;
        startFile_.clear();
        platform::messageBox("Cannot write " + fileName("a_%s.htm") + ": " + platform::errorText(errno), "Error",
                             platform::Buttons::Ok, platform::Icon::Error);
        return -1;
    }
    for (int p = 0; p < pages; ++p) {
        std::FILE* f = openHtml(fileName("m_%s_%02d.htm", p));
        if (f == nullptr) {
            if (all != nullptr) closeHtml(all);
            error_ = true;
            startFile_.clear();
            platform::messageBox("Cannot write " + fileName("m_%s_%02d.htm", p) + ": " + platform::errorText(errno),
                                 "Error", platform::Buttons::Ok, platform::Icon::Error);
            return -1;
        }
        const int tableSize = font_.height;
        writePageHead(f);
        char* body = nullptr;
        std::size_t bodySize = 0;
        std::FILE* memory = ::open_memstream(&body, &bodySize);
        if (memory != nullptr) {
            writeItems(memory, p);
            std::fclose(memory);
            std::fwrite(body, 1, bodySize, f);
        }
        writePageFoot(f, p, pages);
        closeHtml(f);
        if (all != nullptr) {
            put(all, platform::formatC("<div class=\"fo-page\" id=\"page%d\"><a name=\"page%d\"></a>\n", p, p));
            if (tableSize > 0) put(all, platform::formatC("<style>#page%d table { font-size:%dpt; }</style>\n", p, tableSize));
            if (body != nullptr) std::fwrite(body, 1, bodySize, all);
            put(all, "</div>\n");
        }
        std::free(body);
    }
    if (all != nullptr) closeHtml(all);

    // 4. Contents and framesets.
    if (writeContents() != 0 || writeFrameset(0) != 0 || writeFrameset(1) != 0) {
        error_ = true;
        startFile_.clear();
        return -1;
    }
    updateStartFile();

    // 5. Tell the host.
    if (!saving_) {
        if (Heraldo* n = notification())
            n->fire(kEventHtmlGenerated, reinterpret_cast<std::intptr_t>(static_cast<Webloom*>(this)), 0, nullptr);
    }
    return 0;
}

} // namespace webloom
