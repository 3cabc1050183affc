#pragma once
// TIM: one embedded Tcl interpreter behind the INTERPRETER interface.
#include "interfaces/interpreter.h"

#include <list>
#include <string>
#include <tcl.h>

namespace quillon {

/// Limits of the texts that cross the interface [bytes].
inline constexpr int kResultLimit = 1024;        ///< getResult
inline constexpr int kTextLimit = 64 * 1024;     ///< getResultText, setResultText, set/getVarText
inline constexpr int kErrorMessageLimit = 1024;  ///< reportError
inline constexpr int kConsoleWriteLimit = 4094;  ///< one write to "conout" or "conerr"

class TIM final : public INTERPRETER {
public:
    /// @brief Creates an interpreter (steps of DllGenTIM); null on failure.
    static TIM* create(int withProgramPath, const char* const* argv, TimOutputCallback output,
                       TimErrorCallback error);
    ~TIM() override;
    TIM(const TIM&) = delete;
    TIM& operator=(const TIM&) = delete;

    void release() override;
    int eval(const char* script) override;
    int sourceFile(const char* path) override;
    const char* getResult() override;
    void setResultDouble(double value) override;
    void setResultLong(long value) override;
    void setResultInt(int value) override;
    void setResultText(const char* text) override;
    void resetResult() override;
    void setResultBool(int flag) override;
    const char* getResultText() override;
    int setVar(const char* name, const char* text) override;
    int setVarDouble(const char* name, double value) override;
    int setVarLong(const char* name, long value) override;
    int setVarText(const char* name, const char* text) override;
    const char* getVarText(const char* name) override;
    int linkVar(const char* name, void* address, int type) override;
    int createCommand(const char* name, TimCommandProc procedure, TimCommandContext* context) override;
    int createTkChild(const char* name, QWidget* parent, unsigned long* windowId, void** tkWindow,
                      int initOnly) override;
    int moveResizeTkWindow(void* tkWindow, int x, int y, int width, int height) override;
    int reportError(int code, const char* format, ...) override __attribute__((format(printf, 3, 4)));
    int deleteCommand(const char* name) override;
    int toExternal(const char* text, char* buffer, int size) override;
    int toUtf(const char* text, char* buffer, int size) override;
    void setResultRaw(const char* text) override;
    int evalLocal(const char* script) override;

    /// @brief The program folder given at creation (ends in "/"), empty without one.
    const std::string& programFolder() const { return programFolder_; }

private:
    TIM(TimOutputCallback output, TimErrorCallback error);

    /// Converts with the system encoding; `toSystem` selects the direction.
    /// The result (cut at `limit` bytes on a character boundary) goes to `out`.
    bool convert(const char* text, bool toSystem, std::size_t limit, std::string& out);
    int setGlobal(const char* name, const std::string& internalText);

    struct Binding {
        TimCommandProc procedure;
        TimCommandContext* context;
    };
    static int callCommand(ClientData data, Tcl_Interp* interp, int argc, const char* argv[]);
    static void forgetCommand(ClientData data);

    Tcl_Interp* interp_ = nullptr;
    TimCommandContext ownContext_;
    TimOutputCallback output_;
    TimErrorCallback error_;
    void* tkState_ = nullptr; // Tk's main window once Tk was initialised (first createTkChild)
    Tcl_Encoding system_ = nullptr;
    Tcl_DString conversion_;
    std::string programFolder_;
    std::string resultBuffer_;
    std::string resultTextBuffer_;
    std::string varBuffer_;
};

/// @brief The default output callback: the text and a line feed on standard output.
void defaultOutput(const char* text);
/// @brief The default error callback: "ERROR(code) : text" on standard error.
void defaultError(int code, const char* text);

} // namespace quillon
