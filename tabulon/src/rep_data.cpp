/*
 * Connects a report script to its host and keeps what the script produces. install gets the host's
 * interpreter, or creates one, then sets variables and registers commands; runScript sources a
 * script and sends any error and its locations to the host's messages. While the script runs,
 * startReport, newPage, addItem and declare build the item pages and the declared sections, which
 * the item getters read for the page chosen with selectPage. getSettings exports sections and
 * options, and setSettings writes them back; names the script has not declared yet are kept as
 * presets that declare applies later. installedIn makes sure a shared interpreter's report
 * commands are removed only by the report data that installed them last.
 */
#include "rep_data.h"

#include "interfaces/heraldo.h"
#include "interfaces/interface_ids.h"
#include "interfaces/charvane.h"
#include "interfaces/ixmsg.h"
#include "interfaces/report_settings_sheet.h"
#include "platform/folders.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>

namespace tabulon {
namespace {

/// Which report data installed its commands last into an interpreter it does
/// not own; only that one removes them again when it is destroyed.
std::map<INTERPRETER*, CRepData*>& installedIn()
{
    static std::map<INTERPRETER*, CRepData*> table;
    return table;
}

std::string programPath()
{
    // The path given to a created interpreter as its argv[0].
    return platform::programPathInProgramFolder("folium");
}

} // namespace

std::vector<std::string> errorLocations(const std::string& errorInfo, const std::string& script)
{
    // Lines of the trace read:    (file "/path/name.mp" line 12)
    std::vector<std::pair<std::string, long>> files;
    const std::string head = "(file \"";
    // Each match gives one (file, line) pair, in trace order. A head without a following quote and
    // " line " ends the scan.
    for (std::size_t at = errorInfo.find(head); at != std::string::npos; at = errorInfo.find(head, at + 1)) {
        std::size_t nameEnd = errorInfo.find("\" line ", at + head.size());
        if (nameEnd == std::string::npos) break;
        // 7 is the length of the quote plus " line "; strtol stops at the closing parenthesis.
        long line = std::strtol(errorInfo.c_str() + nameEnd + 7, nullptr, 10);
        files.emplace_back(errorInfo.substr(at + head.size(), nameEnd - at - head.size()), line);
    }
    std::vector<std::string> out;
    if (files.empty()) return out;
    auto text = [](const std::pair<std::string, long>& f) {
        return "at line " + std::to_string(f.second) + " of <" + f.first + ">";
    };
    out.push_back(text(files.front()));
    if (files.front().first != script) {
        for (const auto& f : files)
            if (f.first == script) {
                out.push_back(text(f));
                break;
            }
    }
    return out;
}

std::int16_t toItemValue(const char* text)
{
    if (text == nullptr) return 0;
    errno = 0;
    long long v = std::strtoll(text, nullptr, 10);
    // Keeps the low 16 bits, wrapping rather than clamping: "65535" gives -1 and "70000" gives
    // 4464. Null or non-numeric text gives 0.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned long long>(v) & 0xFFFFu));
}

CRepData::CRepData(IXUnknown* host) : host_(host), programFolder_(platform::programFolder())
{
    // The context carries this object to every command procedure; external in the file commands
    // casts it back.
    context_.data = this;
}

CRepData::~CRepData()
{
    // An owned interpreter is released. A shared one keeps running, and its report commands are
    // removed only if this object installed them last, so a newer report data on it keeps its
    // commands.
    if (interp_ != nullptr) {
        if (ownsInterpreter_) {
            interp_->release();
        } else {
            auto it = installedIn().find(interp_);
            if (it != installedIn().end() && it->second == this) {
                removeReportCommands(interp_);
                installedIn().erase(it);
            }
        }
    }
}

IXUnknown* CRepData::hostInterface(int id)
{
    if (host_ == nullptr) return nullptr;
    // The interface is looked up only when the manager reports its state as non-zero, and the
    // manager is released before returning.
    auto* manager = static_cast<IXInterMan*>(host_->GetInterface(IXInterMan::kInterfaceId));
    if (manager == nullptr) return nullptr;
    IXUnknown* itf = manager->QueryInterfaceState(id) != 0 ? manager->GetInterface(id) : nullptr;
    manager->Release();
    return itf;
}

bool CRepData::install()
{
    if (host_ == nullptr) return false;
    auto* manager = static_cast<IXInterMan*>(host_->GetInterface(IXInterMan::kInterfaceId));
    if (manager == nullptr) return false;

    // 1. The host's interpreter, or one of our own with the file commands.
    if (manager->QueryInterfaceState(IXTIM::kInterfaceId) != 0) {
        auto* access = static_cast<IXTIM*>(manager->GetInterface(IXTIM::kInterfaceId));
        if (access != nullptr) interp_ = access->interpreter();
    } else {
        auto* factory = static_cast<TimFactory*>(manager->GetInterface(TimFactory::kInterfaceId));
        if (factory != nullptr) {
            std::string path = programPath();
            const char* argv[] = {path.c_str(), nullptr};
            interp_ = factory->create(1, argv, nullptr, nullptr);
            // Only an interpreter created here is owned: it alone gets the file commands and is
            // released by the destructor.
            ownsInterpreter_ = interp_ != nullptr;
        }
    }
    if (interp_ == nullptr) {
        manager->Release();
        return false;
    }
    // Must be set before the install calls below, which all receive the context.
    context_.interpreter = interp_;
    if (ownsInterpreter_) installFileCommands(interp_, &context_);

    // 2. The character-set service gives the interpreter its facts.
    if (manager->QueryInterfaceState(Charvane::kInterfaceId) != 0) {
        if (auto* charvane = static_cast<Charvane*>(manager->GetInterface(Charvane::kInterfaceId)))
            charvane->install(&context_);
    }
    manager->Release();

    // 3. and 4. The program folder and the report options.
    interp_->setVarText("EXEDIR", programFolder_.c_str());
    // Every install resets the report options to their defaults, in a shared interpreter too.
    for (int k = 0; k < kReportOptionCount; ++k)
        interp_->setVarLong(kReportOptionNames[k], kReportOptionDefaults[k]);

    // 5. The commands.
    installUtilityCommands(interp_, &context_);
    installReportCommands(interp_, &context_);
    // The latest installer replaces any earlier entry and takes over removing the commands.
    if (!ownsInterpreter_) installedIn()[interp_] = this;
    return true;
}

int CRepData::runScript(const char* file)
{
    if (file == nullptr || *file == '\0') return -1;
    scriptPath_ = file;
    // Resets per-run state, so completion is notified once for each run.
    selectedPage_ = -1;
    notified_ = false;
    if (interp_->sourceFile(file) == 0) {
        notifyComplete();
        return 0;
    }
    std::string why = interp_->getResultText();
    // The line of the error: the trace names the files it passed through.
    const char* trace = interp_->getVarText("errorInfo");
    // A missing errorInfo counts as an empty trace, which gives no locations.
    std::vector<std::string> where = errorLocations(trace != nullptr ? trace : "", file);
    if (auto* msg = static_cast<IXMsg*>(hostInterface(IXMsg::kInterfaceId))) {
        msg->message("Problems evaluating macro file <%s>:", file);
        msg->message("   %s", why.c_str());
        for (const std::string& w : where) msg->message("   %s", w.c_str());
        msg->Release();
    }
    return -1;
}

void CRepData::notifyComplete()
{
    // Together with runScript's reset, this sends one event per run. The event carries this
    // object's Tabulon pointer as an integer.
    if (notified_) return;
    notified_ = true;
    if (host_ == nullptr) return;
    if (auto* notify = static_cast<Heraldo*>(host_->GetInterface(ixid::kNotify))) {
        notify->fire(kEventReportDataComplete, reinterpret_cast<std::intptr_t>(static_cast<Tabulon*>(this)), 0,
                     nullptr);
    }
}

int CRepData::selectPage(int index)
{
    // Valid indexes run from 0 to pageCount()-1; a failed select leaves the previous page
    // selected.
    if (index < 0 || index >= pageCount()) return -1;
    selectedPage_ = index;
    return 0;
}

const RDItem* CRepData::selectedItem(int i) const
{
    // Checks both the page and the item index, so any out-of-range query gets null, which the
    // getters turn into NoItem, 0 or null.
    if (selectedPage_ < 0 || selectedPage_ >= static_cast<int>(pages_.size())) return nullptr;
    const CRDQueue& page = pages_[static_cast<std::size_t>(selectedPage_)];
    if (i < 0 || i >= static_cast<int>(page.size())) return nullptr;
    return &page[static_cast<std::size_t>(i)];
}

int CRepData::itemCount()
{
    if (selectedPage_ < 0 || selectedPage_ >= pageCount()) return -1;
    return static_cast<int>(pages_[static_cast<std::size_t>(selectedPage_)].size());
}

int CRepData::itemCode(int i)
{
    const RDItem* item = selectedItem(i);
    return item != nullptr ? static_cast<int>(item->code) : static_cast<int>(RD::NoItem);
}

int CRepData::itemX(int i)
{
    const RDItem* item = selectedItem(i);
    return item != nullptr ? item->x : 0;
}

int CRepData::itemY(int i)
{
    const RDItem* item = selectedItem(i);
    return item != nullptr ? item->y : 0;
}

const char* CRepData::itemText(int i)
{
    const RDItem* item = selectedItem(i);
    return item != nullptr && item->text ? item->text->c_str() : nullptr;
}

const char* CRepData::itemName(int i)
{
    const RDItem* item = selectedItem(i);
    return item != nullptr && item->name ? item->name->c_str() : nullptr;
}

// The sheet is a window of the host (the desktop viewer); a host without
// windows offers none, which reads as "cancelled": nothing changes.
int CRepData::showSettings(QWidget* parent)
{
    auto* sheet = static_cast<ReportSettingsSheet*>(hostInterface(ReportSettingsSheet::kInterfaceId));
    // 2 means cancelled, both when there is no sheet and when edit answers anything but 1; the
    // settings are applied only on 1.
    if (sheet == nullptr) return 2;
    ReportSettings settings;
    getSettings(&settings);
    if (sheet->edit(parent, &settings) != 1) return 2;
    // The settings are applied first, so the script run that follows uses them.
    setSettings(&settings);
    // A failing run has reported itself through the host's messages.
    runScript(scriptPath_.c_str());
    return 1;
}

int CRepData::getSettings(ReportSettings* settings)
{
    if (settings == nullptr) return -1;
    settings->sections.clear();
    for (const CSection& s : sections_)
        settings->sections.push_back({s.kind == CSection::kSection ? ReportSection::kSection : ReportSection::kVariable,
                                      s.name, s.label, s.value});
    for (int k = 0; k < kReportOptionCount; ++k) settings->options[k] = getOption(k);
    return 0;
}

int CRepData::setSettings(const ReportSettings* settings)
{
    if (settings == nullptr) return -1;
    for (int k = 0; k < kReportOptionCount; ++k) setOption(k, settings->options[k]);
    int unknown = 0;
    for (const ReportSection& given : settings->sections) {
        auto record = std::find_if(sections_.begin(), sections_.end(),
                                   [&given](const CSection& s) { return s.name == given.name; });
        if (record != sections_.end()) {
            // Sections are stored as 0 or 1, so any non-zero value becomes 1; a variable keeps the
            // value given.
            record->value = record->kind == CSection::kSection ? (given.value != 0.0 ? 1.0 : 0.0) : given.value;
            continue;
        }
        // A name the script has not declared counts as unknown. Its value is kept as a preset,
        // replacing an earlier preset of that name, for declare to apply.
        ++unknown;
        auto preset = std::find_if(presets_.begin(), presets_.end(),
                                   [&given](const auto& p) { return p.first == given.name; });
        if (preset != presets_.end())
            preset->second = given.value;
        else
            presets_.emplace_back(given.name, given.value);
    }
    return unknown;
}

int CRepData::getOption(int index)
{
    if (index < 0 || index >= kReportOptionCount) return -1;
    std::string script = std::string("set ") + kReportOptionNames[index];
    // Reads the variable by evaluating "set name". If the variable is missing, the failed eval
    // answers the default.
    if (interp_->eval(script.c_str()) != 0) return kReportOptionDefaults[index];
    return static_cast<int>(std::strtol(interp_->getResult(), nullptr, 10));
}

int CRepData::setOption(int index, int value)
{
    if (index < 0 || index >= kReportOptionCount) return -1;
    // Answers the value held before the change.
    int previous = getOption(index);
    interp_->setVarLong(kReportOptionNames[index], value);
    return previous;
}

int CRepData::copySettings(Tabulon* other)
{
    auto* source = dynamic_cast<CRepData*>(other);
    // Only the sections are copied; options and pages stay as they are. A source that is not a
    // CRepData, or is this object, changes nothing.
    if (source != nullptr && source != this) sections_ = source->sections_;
    return 0;
}

void CRepData::startReport()
{
    pages_.clear();
    selectedPage_ = -1;
    // A report starts with one empty page, so addItem has a page to fill.
    pages_.emplace_back();
}

void CRepData::newPage()
{
    pages_.emplace_back();
}

void CRepData::addItem(RDItem item)
{
    // Moves update the pen position even before the first page exists. MoveAbs sets both
    // coordinates, MoveRel adds to both, and MoveX sets x and adds to y: at (10,20), MoveX with
    // (5,3) gives (5,23).
    switch (item.code) {
    case RD::MoveAbs:
        posX_ = item.x;
        posY_ = item.y;
        break;
    case RD::MoveRel:
        posX_ += item.x;
        posY_ += item.y;
        break;
    case RD::MoveX:
        posX_ = item.x;
        posY_ += item.y;
        break;
    default: break;
    }
    if (pages_.empty()) return; // before the first "/start"
    pages_.back().push_back(std::move(item));
}

void CRepData::declare(CSection::Kind kind, const std::string& name, const std::string& label, double value)
{
    RDItem item;
    item.code = RD::Section;
    item.name = name;
    item.text = label;
    addItem(std::move(item));

    const CSection* record = nullptr;
    // If several records share the name, the last one is used. An existing record wins over this
    // call's value, so a value edited in the settings survives re-runs.
    for (const CSection& s : sections_)
        if (s.name == name) record = &s;
    if (record == nullptr) {
        // A value given before the script declared the name wins over the script's.
        auto preset = std::find_if(presets_.begin(), presets_.end(), [&name](const auto& p) { return p.first == name; });
        if (preset != presets_.end()) {
            // A preset is used once and then removed; for a section its value becomes 0 or 1.
            value = kind == CSection::kSection ? (preset->second != 0.0 ? 1.0 : 0.0) : preset->second;
            presets_.erase(preset);
        }
        sections_.push_back({kind, name, label, value});
        record = &sections_.back();
    }
    // The interpreter variable is set from the stored record, not from the value passed in.
    if (record->kind == CSection::kSection)
        interp_->setVarLong(name.c_str(), record->value != 0.0 ? 1 : 0);
    else
        interp_->setVarDouble(name.c_str(), record->value);
}

std::string CRepData::toExternal(const char* text)
{
    if (text == nullptr) return {};
    // Converted texts may grow (a legacy code page); try with room to spare.
    std::size_t size = std::strlen(text) * 2 + 16;
    for (;;) {
        std::string buffer(size, '\0');
        // A size past INT_MAX cannot be passed as the int size, so the text is answered
        // unconverted.
        if (size > static_cast<std::size_t>(INT_MAX)) return text;
        if (interp_->toExternal(text, buffer.data(), static_cast<int>(size)) != 0) {
            // The converted text ends at its first zero byte.
            buffer.resize(std::strlen(buffer.c_str()));
            return buffer;
        }
        size *= 2;
    }
}

} // namespace tabulon
