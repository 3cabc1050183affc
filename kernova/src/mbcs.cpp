/*
 * Maps the C library's current codeset name to a code page number, and derives from that code page
 * a character-set number, a multi-byte flag and a degree-sign byte string. The s-prefixed
 * functions read nl_langinfo(CODESET) on every call, so their answers follow whatever locale is in
 * force at that moment.
 */
#include "kernova/mbcs.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <strings.h>

int CMBCS::codePageOfCodeset(const char* codeset)
{
    if (codeset == nullptr) return 1252;
    struct Entry {
        const char* name;
        int codePage;
    };
    static const Entry table[] = {
        {"UTF-8", 65001},      {"UTF8", 65001},     {"ISO-8859-1", 1252}, {"ISO8859-1", 1252},
        {"ISO-8859-15", 1252}, {"ISO8859-15", 1252}, {"ANSI_X3.4-1968", 1252},
        {"EUC-JP", 932},       {"EUCJP", 932},       {"SHIFT_JIS", 932},   {"SJIS", 932},
        {"GB2312", 936},       {"GBK", 936},         {"EUC-CN", 936},      {"EUC-KR", 949},
        {"EUCKR", 949},        {"BIG5", 950},        {"BIG5-HKSCS", 950},
    };
    // Names are compared without regard to case, so "utf-8" matches "UTF-8". An unlisted name
    // falls through to 1252, the same result as a null one.
    for (const Entry& e : table)
        if (::strcasecmp(codeset, e.name) == 0) return e.codePage;
    return 1252;
}

int CMBCS::charSetOfCodePage(int codePage)
{
    switch (codePage) {
    case 874: return 222;
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    case 1250: return 238;
    case 1251: return 204;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    // Code pages not listed here, 65001 and 1252 among them, give 0.
    default: return 0;
    }
}

const char* CMBCS::degreeSignOfCodePage(int codePage)
{
    switch (codePage) {
    case 932: return "\x81\x8B";
    case 936: return "\xA1\xE3";
    case 950: return "\xA2\x58";
    default: return "\xC2\xB0";
    }
}

int CMBCS::sGetCodePage()
{
    return codePageOfCodeset(::nl_langinfo(CODESET));
}

int CMBCS::sIsMBCSInUse()
{
    // Only these four code pages count as multi-byte; UTF-8 (65001) gives 0.
    switch (sGetCodePage()) {
    case 932:
    case 936:
    case 949:
    case 950: return 1;
    default: return 0;
    }
}

int CMBCS::sGetCharSet()
{
    return charSetOfCodePage(sGetCodePage());
}

const char* CMBCS::sGetDegSign()
{
    return degreeSignOfCodePage(sGetCodePage());
}
