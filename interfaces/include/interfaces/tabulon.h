#pragma once
// The report data of a running report script (factory: interface id 355).
// Executing a script fills pages of items (RD) plus the sections and
// variables the script declared; the viewer and the HTML generator read the
// items through the Tabulon accessors only.
#include "interfaces/interpreter.h"
#include "interfaces/ixunknown.h"

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

/// Item codes: the report data format shared by the report library, the HTML
/// generator and the viewer.
namespace RD {
enum Code : std::int16_t {
    BrushColor = 0,     ///< x = red + 256 * green, y = blue
    PenColor = 1,       ///< x = red + 256 * green, y = blue
    PenWidth = 2,       ///< x = width
    LeftMargin = 3,     ///< x
    RightMargin = 4,    ///< x
    TextAdjust = 5,     ///< x: 0 left, 1 right, 2 center, 3 block
    Font = 7,           ///< text: a ReportFont record
    Start = 9,
    End = 10,
    Page = 11,          ///< x = new page number (from 1)
    MoveAbs = 14,       ///< x, y
    MoveRel = 15,       ///< dx, dy
    MoveX = 16,         ///< x, dy
    Bar = 17,           ///< x2, y2
    Rect = 18,          ///< x2, y2
    RoundRect = 19,     ///< x2, y2; text: the corner radius (int16_t)
    Bitmap = 20,        ///< x, y; text: image file name
    BitmapStretch = 21, ///< x2, y2; text: image file name
    Ellipse = 22,       ///< x2, y2
    Text = 24,          ///< text
    TextOut = 25,       ///< text
    Html = 26,          ///< x = 0: raw HTML; x = 1: style-sheet text
    NoItem = 27,        ///< the accessors' answer when no page is selected
    Anno = 28,          ///< text: annotation
    Comment = 29,       ///< text: comment
    Section = 30,       ///< name: variable name; text: label
    RepTitle = 31,      ///< x = heading level, y = number (default 0); text: heading
    Help = 32,          ///< name: first argument (a file); text: second argument
    HomeLink = 33,
};
} // namespace RD

/// The font record of a Font item (the fields of a logical font; 0 = default).
struct ReportFont {
    std::int32_t height = 0;       ///< "-size"
    std::int32_t width = 0;        ///< "-width"
    std::int32_t escapement = 0;   ///< "-esc" [tenths of a degree]
    std::int32_t orientation = 0;  ///< "-orient" [tenths of a degree]
    std::int32_t weight = 0;       ///< "-weight" (400 normal, 700 bold)
    std::uint8_t italic = 0;       ///< "-italic"
    std::uint8_t underline = 0;    ///< "-underline"
    std::uint8_t strikeOut = 0;    ///< "-strike"
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0; ///< "-precis"
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0; ///< "-pitch"
    char faceName[32] = {};          ///< "-face", NUL-terminated
};

/// Report options: integer Tcl variables, in this index order.
enum ReportOption : int {
    FO_OneFile = 0,    ///< one continuous output file (default 0)
    FO_ShowNum = 1,    ///< number the headings (default 1)
    FO_ContLevel = 2,  ///< deepest heading level in the contents (default 3)
    FO_Printing = 3,   ///< printing in progress (default 0)
    FO_ShowFooter = 4, ///< show the page footer (default 1)
};
inline constexpr int kReportOptionCount = 5;
inline constexpr const char* kReportOptionNames[kReportOptionCount] = {
    "FO_OneFile", "FO_ShowNum", "FO_ContLevel", "FO_Printing", "FO_ShowFooter"};
inline constexpr int kReportOptionDefaults[kReportOptionCount] = {0, 1, 3, 0, 1};
/// Deepest heading level a report has (FO_ContLevel ranges 0..3).
inline constexpr int kDeepestHeadingLevel = 3;

/// One section or variable that a report script declared ("/section", "/variable").
struct ReportSection {
    enum Kind : int { kSection = 0, kVariable = 1 };
    int kind = kSection;
    std::string name;  ///< the script's variable name
    std::string label; ///< the text shown to the user
    double value = 0;  ///< section: 1 shown, 0 hidden; variable: its value
};

/// What a user can change on a report: its sections and variables and the
/// report options (indexed by ReportOption).
struct ReportSettings {
    std::vector<ReportSection> sections;
    int options[kReportOptionCount] = {0, 1, 3, 0, 1};
};

/// The report data of one report.
class Tabulon : public IXUnknown {
public:
    /// @brief (2) Runs the script file; 0, or -1 for an empty name or a script error.
    virtual int runScript(const char* file) = 0;
    /// @brief (3) The interpreter the report commands live in.
    virtual INTERPRETER* interpreter() = 0;
    /// @brief (4) Number of pages.
    virtual int pageCount() = 0;
    /// @brief (5) Selects a page for the item accessors; 0, or -1 when out of range.
    virtual int selectPage(int index) = 0;
    /// @brief (6) Items of the selected page; -1 when none is selected.
    virtual int itemCount() = 0;
    /// @brief (7) Code of item i; RD::NoItem when no page is selected or i is out of range.
    virtual int itemCode(int i) = 0;
    /// @brief (8) x of item i; 0 when there is none.
    virtual int itemX(int i) = 0;
    /// @brief (9) y of item i; 0 when there is none.
    virtual int itemY(int i) = 0;
    /// @brief (10) Text (or record) of item i; null when there is none.
    virtual const char* itemText(int i) = 0;
    /// @brief (11) The settings sheet; 2 when cancelled, 1 after OK (script run again).
    virtual int showSettings(QWidget* parent) = 0;
    /// @brief (12) Integer value of report option `index`.
    virtual int getOption(int index) = 0;
    /// @brief (13) Sets report option `index`; the previous value.
    virtual int setOption(int index, int value) = 0;
    /// @brief (14) Replaces this report's sections by copies of the other's; 0.
    virtual int copySettings(Tabulon* other) = 0;
    // Added operations.
    /// @brief (15) The second text of item i (Section: variable name, Help: file); null if none.
    virtual const char* itemName(int i) = 0;
    /// @brief (16) The sections and variables declared so far and the report options; 0.
    virtual int getSettings(ReportSettings* settings) = 0;
    /// @brief (17) Takes the options and the values of the sections and variables
    /// (matched by name; the kind and label stay the script's). A name the report
    /// has not declared yet is kept and gives the value when a run declares it.
    /// The number of such names; the script is not run.
    virtual int setSettings(const ReportSettings* settings) = 0;

protected:
    ~Tabulon() = default;
};

/// The factory of report data (interface id 355).
class TabulonFactory : public IXUnknown {
public:
    static constexpr int kInterfaceId = 355;
    /// @brief (3) A new report data object, or null when its commands cannot be installed.
    virtual Tabulon* create() = 0;
    /// @brief (4) Destroys one of this factory's objects; 0, or -1 when it is none of them.
    virtual int destroy(Tabulon* report) = 0;

protected:
    ~TabulonFactory() = default;
};
