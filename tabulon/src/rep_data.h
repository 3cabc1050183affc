#pragma once
// CRepData: the report data of one report script (pages of RD items, the
// sections and variables the script declared) and the report commands that
// fill it.
#include "interfaces/interpreter.h"
#include "interfaces/tabulon.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tabulon {

/// One item of a page.
struct RDItem {
    std::int16_t code = 0;
    std::int16_t x = 0;                ///< first numeric argument
    std::int16_t y = 0;                ///< second numeric argument
    std::optional<std::string> text;   ///< text, file name or record bytes
    std::optional<std::string> name;   ///< second text (Section, Help)
};

/// A page: its items in order.
using CRDQueue = std::vector<RDItem>;

/// One user option declared by the script.
struct CSection {
    enum Kind : std::uint8_t { kSection = 0, kVariable = 1 };
    Kind kind = kSection;
    std::string name;  ///< the Tcl variable name
    std::string label; ///< the text shown to the user
    double value = 0;  ///< section: 1.0 shown, 0.0 hidden; variable: its value
};

/// @brief Where a script error happened, from the interpreter's error trace:
/// "at line N of <file>" for the innermost file, and for `script` too when it
/// is another file; empty when the trace names no file.
std::vector<std::string> errorLocations(const std::string& errorInfo, const std::string& script);

/// @brief C atoi semantics (leading blanks, optional sign, digits; anything else 0),
/// stored truncated to 16 bits (70000 becomes 4464).
std::int16_t toItemValue(const char* text);

class CRepData final : public Tabulon {
public:
    explicit CRepData(IXUnknown* host);
    ~CRepData();
    CRepData(const CRepData&) = delete;
    CRepData& operator=(const CRepData&) = delete;

    /// @brief Obtains the interpreter and installs the commands; false when no
    /// interpreter can be had.
    bool install();

    // Tabulon
    IXUnknown* GetInterface(int) override { return nullptr; }
    int Release() override { return 1; }
    int runScript(const char* file) override;
    INTERPRETER* interpreter() override { return interp_; }
    int pageCount() override { return static_cast<int>(pages_.size()); }
    int selectPage(int index) override;
    int itemCount() override;
    int itemCode(int i) override;
    int itemX(int i) override;
    int itemY(int i) override;
    const char* itemText(int i) override;
    int showSettings(QWidget* parent) override;
    int getOption(int index) override;
    int setOption(int index, int value) override;
    int copySettings(Tabulon* other) override;
    const char* itemName(int i) override;
    int getSettings(ReportSettings* settings) override;
    int setSettings(const ReportSettings* settings) override;

    // Used by the command handlers.
    void startReport();
    void newPage();
    /// @brief Appends an item to the last page (discarded before the first page);
    /// the move items update the current position first.
    void addItem(RDItem item);
    /// @brief Declares a section (kind 0) or a variable (kind 1); see the script rules.
    void declare(CSection::Kind kind, const std::string& name, const std::string& label, double value);
    /// @brief Tells the host once per run that the report data is complete.
    void notifyComplete();
    /// @brief Internal text -> system code page.
    std::string toExternal(const char* text);
    /// @brief The host's interface `id` when the host offers it (no message when not).
    IXUnknown* hostInterface(int id);
    IXUnknown* host() const { return host_; }
    const std::vector<CSection>& sections() const { return sections_; }

private:
    const RDItem* selectedItem(int i) const;
    void installCommands();

    IXUnknown* host_;
    std::string scriptPath_;
    INTERPRETER* interp_ = nullptr;
    bool ownsInterpreter_ = false;
    std::vector<CRDQueue> pages_;
    int selectedPage_ = -1;
    std::vector<CSection> sections_;
    /// Values given for names that no run has declared yet (setSettings).
    std::vector<std::pair<std::string, double>> presets_;
    bool notified_ = false;
    int posX_ = 0;
    int posY_ = 0;
    std::string programFolder_;
    TimCommandContext context_;
};

/// @brief Installs the report commands of the report data in `interp`.
void installReportCommands(INTERPRETER* interp, TimCommandContext* context);
/// @brief Installs the utility commands ("print", "concats", "loadapp").
void installUtilityCommands(INTERPRETER* interp, TimCommandContext* context);
/// @brief Installs the file commands (only into an interpreter of our own).
void installFileCommands(INTERPRETER* interp, TimCommandContext* context);
/// @brief Removes the report and utility commands from `interp`.
void removeReportCommands(INTERPRETER* interp);

/// @brief Reports the argument-count error of a command (code 2002); answers 1.
int wrongArgumentCount(TimCommandContext* context, const char* command, int required);
/// @brief Makes `text` the error result; answers 1.
int fail(TimCommandContext* context, const std::string& text);

} // namespace tabulon
