// Character-set questions: codeset -> code page -> GDI character set and the
// bytes of the degree sign, and the answers under pinned locales.
#include "kernova/mbcs.h"

#include "locale_guard.h"

#include <gtest/gtest.h>
#include <string>

TEST(Mbcs, CodesetsMapToCodePagesCharSetsAndDegreeSigns)
{
    // The codeset is mapped to a code page, and only that code page decides the GDI character set
    // and the expected degree-sign bytes. "utf8" is matched like "UTF-8". EUC-JP shares code page
    // 932 with SHIFT_JIS, and a null codeset falls back to 1252.
    struct Case {
        const char* codeset;
        int codePage;
        int charSet;
        const char* degree;
    } cases[] = {
        {"UTF-8", 65001, 0, "\xC2\xB0"},
        {"utf8", 65001, 0, "\xC2\xB0"},
        {"ISO-8859-1", 1252, 0, "\xC2\xB0"}, // every file is written in UTF-8
        {"ISO-8859-15", 1252, 0, "\xC2\xB0"},
        {"ANSI_X3.4-1968", 1252, 0, "\xC2\xB0"},
        {"EUC-JP", 932, 128, "\x81\x8B"},
        {"SHIFT_JIS", 932, 128, "\x81\x8B"},
        {"GB2312", 936, 134, "\xA1\xE3"},
        {"GBK", 936, 134, "\xA1\xE3"},
        {"EUC-KR", 949, 129, "\xC2\xB0"},
        {"BIG5", 950, 136, "\xA2\x58"},
        {nullptr, 1252, 0, "\xC2\xB0"},
    };
    // name only labels failure messages; the null codeset itself is still passed to
    // codePageOfCodeset.
    for (const Case& c : cases) {
        const char* name = c.codeset != nullptr ? c.codeset : "(null)";
        int codePage = CMBCS::codePageOfCodeset(c.codeset);
        EXPECT_EQ(codePage, c.codePage) << name;
        EXPECT_EQ(CMBCS::charSetOfCodePage(codePage), c.charSet) << name;
        EXPECT_STREQ(CMBCS::degreeSignOfCodePage(codePage), c.degree) << name;
    }
}

TEST(Mbcs, CharSetsOfTheSingleByteCodePages)
{
    struct Case {
        int codePage, charSet;
    } cases[] = {{874, 222},  {1250, 238}, {1251, 204}, {1252, 0},   {1253, 161},
                 {1254, 162}, {1255, 177}, {1256, 178}, {1257, 186}, {65001, 0}};
    // Code page 65001 shares character set 0 with 1252.
    for (const Case& c : cases) EXPECT_EQ(CMBCS::charSetOfCodePage(c.codePage), c.charSet) << c.codePage;
}

TEST(Mbcs, AnswersFollowTheLocale)
{
    struct Case {
        const char* locale;
        int mbcs, codePage, charSet;
        const char* degree;
    } cases[] = {
        {"C.UTF-8", 0, 65001, 0, "\xC2\xB0"},
        {"fr_FR", 0, 1252, 0, "\xC2\xB0"},
        {"ja_JP.eucjp", 1, 932, 128, "\x81\x8B"},
        {"zh_CN.gbk", 1, 936, 134, "\xA1\xE3"},
    };
    // tried counts the locales that could be pinned, so the test is reported as skipped when none
    // of them exists rather than passing with nothing checked. Unlike the date tests, a single
    // missing locale here is not a failure.
    int tried = 0;
    for (const Case& c : cases) {
        LocaleGuard pinned(c.locale);
        if (!pinned.ok()) continue; // locales-all provides them; a bare system may not
        ++tried;
        // sIsMBCSInUse answers 1 only for the EUC-JP and GBK locales of this table, and 0 for the
        // UTF-8 and plain French ones.
        EXPECT_EQ(CMBCS::sIsMBCSInUse(), c.mbcs) << c.locale;
        EXPECT_EQ(CMBCS::sGetCodePage(), c.codePage) << c.locale;
        EXPECT_EQ(CMBCS::sGetCharSet(), c.charSet) << c.locale;
        EXPECT_STREQ(CMBCS::sGetDegSign(), c.degree) << c.locale;
    }
    if (tried == 0) GTEST_SKIP() << "none of the locales is installed (package locales-all)";
}
