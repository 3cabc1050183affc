#pragma once
// The embedded script interpreter (Tcl) behind one interface, so that no
// library other than the interpreter host calls Tcl directly.
//
// Texts are in the system code page unless an operation says "internal"
// (the interpreter's UTF-8); on this platform both are UTF-8, but callers
// still go through the conversions so that the contract holds everywhere.
#include "interfaces/ixunknown.h"

class INTERPRETER;
class IXEdWnd; // an editor window of the script editor (comes with the editor)
class QWidget; // a window of the desktop programs

/// The record a command receives: the data of whoever installed the command
/// and the interpreter that runs it (filled in by createCommand).
struct TimCommandContext {
    void* data = nullptr;               ///< the installer's data (e.g. the report data)
    INTERPRETER* interpreter = nullptr; ///< set by createCommand
};

/// A command: returns 0 (OK) or 1 (error, with the error text as result).
/// argv[0] is the command name; the texts are internal (UTF-8).
using TimCommandProc = int (*)(TimCommandContext* context, int argc, const char* argv[]);
/// Receives every text written to the interpreter's standard output.
using TimOutputCallback = void (*)(const char* text);
/// Receives (code, text) for every error report and standard-error text.
using TimErrorCallback = void (*)(int code, const char* text);

/// Argument-count errors of script commands use this code with the text
/// "[%s] wrong number of parameters, required: %d".
inline constexpr int kTimWrongArgumentCount = 2002;

/// Types of linkVar.
inline constexpr int kTimLinkInt = 4;     ///< address of an int
inline constexpr int kTimLinkDouble = 8;  ///< address of a double
inline constexpr int kTimLinkText = 16;   ///< address of a char* holding Tcl_Alloc'ed text (or null)

/// The interpreter's operations, in slot order (slot 0 is the destructor).
class INTERPRETER {
public:
    /// @brief (0) Deletes the interpreter and frees the conversion buffer.
    virtual ~INTERPRETER() = default;
    /// @brief (1) Destroys the object.
    virtual void release() = 0;
    /// @brief (2) Evaluates the script unchanged; the completion code (0 OK, 1 error).
    virtual int eval(const char* script) = 0;
    /// @brief (3) Sources the file (a null path does nothing and answers 0).
    virtual int sourceFile(const char* path) = 0;
    /// @brief (4) The result, at most 1024 bytes; empty when there is none.
    virtual const char* getResult() = 0;
    /// @brief (5) Result "%.15f".
    virtual void setResultDouble(double value) = 0;
    /// @brief (6) Result "%ld".
    virtual void setResultLong(long value) = 0;
    /// @brief (7) Result "%d".
    virtual void setResultInt(int value) = 0;
    /// @brief (8) Converts the text to internal form (at most 64 KB) and makes it the result.
    virtual void setResultText(const char* text) = 0;
    /// @brief (9) Clears the result.
    virtual void resetResult() = 0;
    /// @brief (10) Result "1" or "0".
    virtual void setResultBool(int flag) = 0;
    /// @brief (11) The result, at most 64 KB; "Unknown" when it is empty.
    virtual const char* getResultText() = 0;
    // The variable setters answer 1 when the variable was set, 0 when it could not be.
    /// @brief (12) Same as setVarText.
    virtual int setVar(const char* name, const char* text) = 0;
    /// @brief (13) Global variable = "%.15f".
    virtual int setVarDouble(const char* name, double value) = 0;
    /// @brief (14) Global variable = "%ld".
    virtual int setVarLong(const char* name, long value) = 0;
    /// @brief (15) Converts the text to internal form (at most 64 KB) and sets the global variable.
    virtual int setVarText(const char* name, const char* text) = 0;
    /// @brief (16) The global variable, at most 64 KB; empty when unset or empty.
    virtual const char* getVarText(const char* name) = 0;
    /// @brief (17) Links a variable to memory (kTimLinkInt, kTimLinkDouble,
    /// kTimLinkText); 1 when linked, 0 for any other type or a failure.
    virtual int linkVar(const char* name, void* address, int type) = 0;
    /// @brief (18) Installs a command; the context gets this interpreter. Without a
    /// context the interpreter's own context record is used. 0 on success.
    virtual int createCommand(const char* name, TimCommandProc procedure, TimCommandContext* context) = 0;
    /// @brief (19) Creates a Tk child window inside `parent`; the completion code.
    virtual int createTkChild(const char* name, QWidget* parent, unsigned long* windowId,
                              void** tkWindow, int initOnly) = 0;
    /// @brief (20) Moves and sizes a Tk window; 1 when done, 0 when there is no such window.
    virtual int moveResizeTkWindow(void* tkWindow, int x, int y, int width, int height) = 0;
    /// @brief (21) Formats the message (at most 1 KB), makes it the result and passes
    /// (code, message) to the error callback; answers 1.
    virtual int reportError(int code, const char* format, ...)
        __attribute__((format(printf, 3, 4))) = 0;
    /// @brief (22) Removes a command; 0 when it existed, -1 otherwise.
    virtual int deleteCommand(const char* name) = 0;
    /// @brief (23) Internal -> system code page into `buffer` (at most `size` bytes with
    /// the terminating zero); 1 when the whole text fitted, else 0 (text cut).
    virtual int toExternal(const char* text, char* buffer, int size) = 0;
    /// @brief (24) System code page -> internal, same contract as toExternal.
    virtual int toUtf(const char* text, char* buffer, int size) = 0;
    /// @brief (25) Makes the text the result without conversion.
    virtual void setResultRaw(const char* text) = 0;
    // Added operation (after the table above).
    /// @brief (26) Evaluates the script in the variable frame of the command that
    /// is running (a command installed with createCommand calls it to reach its
    /// caller's variables); at the global level when no command runs. The completion code.
    virtual int evalLocal(const char* script) = 0;
};

/// Access to a script interpreter (interface id 120).
class IXTIM : public IXUnknown {
public:
    static constexpr int kInterfaceId = 120;
    /// @brief (3) The interpreter.
    virtual INTERPRETER* interpreter() = 0;

protected:
    ~IXTIM() = default;
};

/// An interpreter factory (interface id 123, served by the tessaly plug-in).
class TimFactory : public IXUnknown {
public:
    static constexpr int kInterfaceId = 123;
    /// @brief (3) A new interpreter (as DllGenTIM), or null; the caller releases it.
    virtual INTERPRETER* create(int withProgramPath, const char* const* argv,
                                TimOutputCallback output, TimErrorCallback error) = 0;

protected:
    ~TimFactory() = default;
};

/// The interpreter host's factory (interface id 360).
class Quillon : public IXUnknown {
public:
    static constexpr int kInterfaceId = 360;
    /// @brief (3) A new script editor window, or null when none can be created.
    virtual IXEdWnd* createEditor(void* parentData) = 0;
    /// @brief (4) A new editor window with run and debug commands, or null.
    virtual IXEdWnd* createOrdanicEditor(void* parentData) = 0;
    // Added operations (after the editor's).
    /// @brief (5) Appends a named macro (name, script text); 0, or -1 for a null argument.
    virtual int addMacro(const char* name, const char* script) = 0;
    /// @brief (6) Evaluates every macro of that name, in list order, in the held
    /// interpreter; 0 when all succeeded, the completion code of the first that
    /// failed (its error stays the result), -1 when no macro has the name.
    virtual int runMacro(const char* name) = 0;
    /// @brief (7) Removes every macro of that name; the number removed.
    virtual int removeMacros(const char* name) = 0;
    /// @brief (8) The library's interpreter access (IXTIM) holding its interpreter.
    virtual IXTIM* tim() = 0;

protected:
    ~Quillon() = default;
};

/// `DllGenTIM` (exported by quillon): creates an interpreter into `out` (null on
/// failure); 1 on success, 0 on failure. With `withProgramPath` set, argv[0]
/// is the program's full path. Null callbacks select the defaults.
using DllGenTIMFunction = int (*)(INTERPRETER** out, int withProgramPath, const char* const* argv,
                                  TimOutputCallback output, TimErrorCallback error);
