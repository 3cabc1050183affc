// The editor's files and settings without a window: reading files (zero
// bytes refused, long lines cut), saving, the colour and placement values in
// the registry store, the status text and the helpers of the script commands.
#include "editor_document.h"
#include "editor_settings.h"
#include "editor_view.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "locale_guard.h"
#include "platform/registry.h"
#include "script_commands.h"

#include "test_sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {
namespace {

std::string sandbox() { return testSandbox(); }

std::string writeFile(const std::string& name, const std::string& content)
{
    return writeSandboxFile(name, content);
}

TEST(EditorDocument, ReadsRefusesAndCuts)
{
    const std::string longLine(kMaxLineLength + 50, 'x');
    // "é" (two bytes) straddles the limit: the cut must not split it.
    const std::string straddling = std::string(kMaxLineLength - 1, 'y') + "\xC3\xA9" + "zz";
    struct Case {
        const char* name;
        std::string content;
        CEdDoc::Load expected;
        std::string text;
    } cases[] = {
        {"plain", "set a 1\nputs $a\n", CEdDoc::Load::Ok, "set a 1\nputs $a\n"},
        {"empty", "", CEdDoc::Load::Ok, ""},
        {"zero byte", std::string("set a 1\n\0\n", 10), CEdDoc::Load::NullBytes, ""},
        {"long line", "a\n" + longLine + "\r\nb", CEdDoc::Load::LinesCut,
         "a\n" + longLine.substr(0, kMaxLineLength) + "\r\nb"},
        {"long last line", longLine, CEdDoc::Load::LinesCut, longLine.substr(0, kMaxLineLength)},
        {"character at the limit", straddling + "\n", CEdDoc::Load::LinesCut,
         std::string(kMaxLineLength - 1, 'y') + "\n"},
        {"line at the limit", std::string(kMaxLineLength, 'k') + "\n", CEdDoc::Load::Ok,
         std::string(kMaxLineLength, 'k') + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = writeFile("doc.tcl", c.content);
        CEdDoc doc;
        std::string text = "old";
        EXPECT_EQ(doc.open(path, text), c.expected);
        EXPECT_EQ(text, c.text);
        bool opened = c.expected == CEdDoc::Load::Ok || c.expected == CEdDoc::Load::LinesCut;
        EXPECT_EQ(doc.path(), opened ? path : std::string());
    }
    CEdDoc doc;
    std::string text, why;
    EXPECT_EQ(doc.open(sandbox() + "missing.tcl", text, &why), CEdDoc::Load::Unreadable);
    EXPECT_FALSE(why.empty());
}

TEST(EditorDocument, SavesWholeAndKeepsTheOldFileOnFailure)
{
    std::string path = writeFile("saved.mp", "old\n");
    CEdDoc doc;
    std::string text;
    ASSERT_EQ(doc.open(path, text), CEdDoc::Load::Ok);
    ASSERT_TRUE(doc.save("new text\n"));
    std::string back;
    ASSERT_TRUE(platform::readFile(path, back));
    EXPECT_EQ(back, "new text\n");

    // A target that cannot be written: the save fails with a reason, and the
    // document keeps its file.
    std::string why;
    EXPECT_FALSE(doc.saveAs(sandbox() + "no/such/folder/x.mp", "t", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(doc.path(), path);
    ASSERT_TRUE(platform::readFile(path, back));
    EXPECT_EQ(back, "new text\n");
}

TEST(EditorSettings, ColoursAndPlacementTexts)
{
    struct Case {
        const char* text;
        std::optional<Rgb> expected;
    } colours[] = {
        {"0,128,0", Rgb{0, 128, 0}}, {" 255 , 0,7 ", Rgb{255, 0, 7}}, {"1,2", std::nullopt},
        {"1,2,3,4", std::nullopt},   {"256,0,0", std::nullopt},      {"-1,0,0", std::nullopt},
        {"a,b,c", std::nullopt},     {"", std::nullopt},             {"1,,3", std::nullopt},
    };
    for (const Case& c : colours) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseColour(c.text), c.expected);
    }
    EXPECT_EQ(formatColour({0, 128, 0}), "0,128,0");

    WindowPlacement p;
    p.showCmd = 3;
    p.left = -20;
    p.top = 40;
    p.right = 900;
    p.bottom = 700;
    EXPECT_EQ(formatPlacement(p), "0,3,-1,-1,-1,-1,-20,40,900,700");
    EXPECT_EQ(parsePlacement(formatPlacement(p)), p);
    for (const char* bad : {"0,1,-1,-1,-1,-1,0,0,100", "0,1,-1,-1,-1,-1,0,0,100,100,5", "0,1,x,-1,-1,-1,0,0,1,1",
                            "-1,1,-1,-1,-1,-1,0,0,100,100", ""})
        EXPECT_EQ(parsePlacement(bad), std::nullopt) << bad;
}

TEST(EditorSettings, DefaultsStorageAndFileTypes)
{
    const std::pair<const char*, const char*> types[] = {
        {"/r/Dops.mp", "Editor\\M Files"},     {"/r/std.M", "Editor\\M Files"},
        {"x.tcl", "Editor\\M Files"},          {"page.html", "Editor\\HTML Files"},
        {"A.java", "Editor\\Java Files"},      {"notes.txt", "Editor\\Default Files"},
        {"/a.mp/readme", "Editor\\Default Files"},
    };
    for (const auto& [path, section] : types) EXPECT_EQ(fileTypeSection(path), section) << path;

    EditorSettings d = loadEditorSettings("Editor\\M Files", "/opt/sitavo/");
    EXPECT_EQ(d.comment, (Rgb{0, 128, 0}));
    EXPECT_EQ(d.keyword, (Rgb{0, 0, 255}));
    EXPECT_EQ(d.quote, (Rgb{255, 0, 0}));
    EXPECT_EQ(d.squote, (Rgb{255, 0, 0}));
    EXPECT_EQ(d.text, (Rgb{0, 0, 0}));
    EXPECT_EQ(d.background, (Rgb{255, 255, 255}));
    EXPECT_EQ(d.fontName, "Courier New");
    EXPECT_EQ(d.keywordsFile, "/opt/sitavo/m.ini");
    EXPECT_EQ(loadEditorSettings("Editor\\Default Files", "/opt/sitavo/").keywordsFile, "");

    // Written under a locale with a decimal comma, read back the same.
    PIN_LOCALE(french, "fr_FR.UTF-8");
    EditorSettings s;
    s.comment = {10, 20, 30};
    s.background = {250, 250, 240};
    s.fontName = "DejaVu Sans Mono";
    s.fontSize = 12;
    s.tabSize = 8;
    s.useTabs = false;
    ASSERT_TRUE(saveEditorSettings("Editor\\HTML Files", s));
    const std::string key = std::string(kEditorRegistryBase) + "\\Editor\\HTML Files";
    EXPECT_EQ(platform::registryRead(platform::Hive::CurrentUser, key, "Comment"), "10,20,30");
    EXPECT_EQ(platform::registryRead(platform::Hive::CurrentUser, key, "Font Size"), "12");
    EditorSettings back = loadEditorSettings("Editor\\HTML Files", "");
    EXPECT_EQ(back.comment, s.comment);
    EXPECT_EQ(back.background, s.background);
    EXPECT_EQ(back.fontName, s.fontName);
    EXPECT_EQ(back.tabSize, 8);
    EXPECT_FALSE(back.useTabs);

    // A damaged value falls back to the default, the others stay.
    ASSERT_TRUE(platform::registryWrite(platform::Hive::CurrentUser, key, "Keyword", "0,0"));
    ASSERT_TRUE(platform::registryWrite(platform::Hive::CurrentUser, key, "Tab Size", "999"));
    back = loadEditorSettings("Editor\\HTML Files", "");
    EXPECT_EQ(back.keyword, (Rgb{0, 0, 255}));
    EXPECT_EQ(back.tabSize, 4);
    EXPECT_EQ(back.comment, s.comment);

    ASSERT_TRUE(savePlacement("Ordanic", WindowPlacement{0, 1, -1, -1, -1, -1, 5, 6, 805, 606}));
    EXPECT_EQ(platform::registryRead(platform::Hive::CurrentUser, std::string(kEditorRegistryBase) + "\\Ordanic",
                                     "WindowPos"),
              "0,1,-1,-1,-1,-1,5,6,805,606");
}

TEST(EditorHelpers, StatusWatchNamesAndCompleteness)
{
    EXPECT_EQ(statusText(1, 1), "Line 1 Col 1");
    EXPECT_EQ(statusText(9999, 12), "Line 9999 Col 12");
    EXPECT_EQ(statusText(10000, 3), "Ln 10000 Col 3");

    const std::pair<const char*, std::optional<std::string>> names[] = {
        {"a", "a"},           {"$a", "a"},        {"  ::sat(12) ", "::sat(12)"}, {"", std::nullopt},
        {"$", std::nullopt},  {"a b", std::nullopt}, {"[exit]", std::nullopt}, {"a;exit", std::nullopt},
    };
    for (const auto& [entry, expected] : names) EXPECT_EQ(watchName(entry), expected) << entry;

    const std::pair<const char*, bool> commands[] = {
        {"set a 1\n", true},   {"set a {\n", false}, {"set a {\n}\n", true},
        {"puts \"x\n", false}, {"set a [expr {1\n", false}, {"# only a comment\n", true},
    };
    for (const auto& [text, complete] : commands) EXPECT_EQ(commandComplete(text), complete) << text;
}

} // namespace
} // namespace quillon
