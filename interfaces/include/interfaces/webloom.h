#pragma once
// The HTML generator (factory: interface id 356): turns the report data of a
// report script into one HTML file per page, a contents page and two frameset
// files (with and without the contents frame).
#include "interfaces/interpreter.h"
#include "interfaces/ixunknown.h"
#include "interfaces/tabulon.h"

class Webloom : public IXUnknown {
public:
    /// @brief (2) Runs the script, saves the result as `target` (saveAs with the
    /// contents when there are any) and deletes the temporary files; 0 or -1.
    virtual int convert(const char* script, const char* target) = 0;
    /// @brief (3) Runs the script into a new temporary set of files; 0 or -1.
    virtual int load(const char* script) = 0;
    /// @brief (4) Path of page file n (from 0).
    virtual const char* pageFileName(int n) = 0;
    /// @brief (5) The frameset file to show; empty after an error.
    virtual const char* startFileName() = 0;
    /// @brief (6) The report data's interpreter.
    virtual INTERPRETER* interpreter() = 0;
    /// @brief (7) The report data.
    virtual Tabulon* reportData() = 0;
    /// @brief (8) Chooses the contents frame; -1 when unchanged or forced on.
    virtual int setContents(int withContents) = 0;
    /// @brief (9) True when the report has at least two headings.
    virtual int hasContents() = 0;
    /// @brief (10) Writes the report as `target` (a path with a folder); 0 or -1.
    virtual int saveAs(const char* target, int withContents) = 0;
    /// @brief (11) The report data's page count.
    virtual int pageCount() = 0;
    /// @brief (12) Path of the contents file.
    virtual const char* contentsFileName() = 0;
    /// @brief (13) Sets FO_Printing to 1.
    virtual int setPrinting() = 0;
    /// @brief (14) Page index of a temporary page file name ("m_FO..._NN.htm"); else -1.
    virtual int pageIndexOfFile(const char* name) = 0;
    /// @brief (15) Forwarded to the report data's copySettings.
    virtual int copySettings(Webloom* other) = 0;
    // Added operations.
    /// @brief (16) After a load whose script failed: writes the pages the script
    /// made before its error, so that they can be shown (the start file names them
    /// again); 0, or -1 when there is no page or the files cannot be written.
    virtual int generatePartial() = 0;
    /// @brief (17) The file that holds every page one after another
    /// ("a_%s.htm", an anchor "page%d" before each page, one printed sheet per
    /// page); it is written with the pages while FO_OneFile or FO_Printing is set.
    virtual const char* allPagesFileName() = 0;

protected:
    ~Webloom() = default;
};

/// The factory of HTML generators (interface id 356).
class WebloomFactory : public IXUnknown {
public:
    static constexpr int kInterfaceId = 356;
    /// @brief (3) A new generator with its report data, or null.
    virtual Webloom* create() = 0;
    /// @brief (4) Destroys one of this factory's generators; 0, or -1 when it is none of them.
    virtual int destroy(Webloom* generator) = 0;

protected:
    ~WebloomFactory() = default;
};
