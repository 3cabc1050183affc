#pragma once
// Questions about the character set of the running process: the Windows
// code-page number that stands for the locale's codeset, whether a legacy
// double-byte code page is active, the GDI character set and the bytes of the
// degree sign. Every file the suite writes is UTF-8.

class CMBCS {
public:
    virtual ~CMBCS() = default;

    /// @brief 1 when a legacy double-byte code page (932, 936, 949, 950) is active, else 0.
    static int sIsMBCSInUse();
    /// @brief The code page of the locale's codeset: UTF-8 65001, ISO-8859-1/15 1252,
    /// EUC-JP/Shift_JIS 932, GB2312/GBK 936, EUC-KR 949, Big5 950; 1252 for anything else.
    static int sGetCodePage();
    /// @brief The GDI character set of the code page (874 -> 222, 932 -> 128, ...; 0 otherwise).
    static int sGetCharSet();
    /// @brief The degree sign: UTF-8 C2 B0 under UTF-8 and single-byte code pages, the
    /// double-byte forms under 932 (81 8B), 936 (A1 E3) and 950 (A2 58).
    static const char* sGetDegSign();

    /// @brief The code page of a codeset name as nl_langinfo(CODESET) gives it.
    static int codePageOfCodeset(const char* codeset);
    /// @brief The GDI character set of a code page.
    static int charSetOfCodePage(int codePage);
    /// @brief The degree sign of a code page.
    static const char* degreeSignOfCodePage(int codePage);
};
