#include "tim.h"

#include "platform/c_numbers.h"
#include "platform/input_file.h"
#include "platform/message_box.h"
#ifdef QUILLON_WITH_TK
#include "tk_events.h"

#include <tk.h>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace quillon {
namespace {

// WGS 84 ellipsoid [m]: semi-major and semi-minor axis.
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84B = 6356752.3142;

// The console channels and the callbacks they feed are shared by every
// interpreter of the process; the last created interpreter's callbacks win.
std::atomic<TimOutputCallback> gOutput{&defaultOutput};
std::atomic<TimErrorCallback> gError{&defaultError};

enum class Console : int { Out = 1, Err = 2 };

struct ConsoleState {
    Tcl_Channel channel = nullptr;
    bool lineOpen = false; // the last write did not end with a line feed
};
ConsoleState gConsole[3];

void deliverConsole(Console which, const std::string& text)
{
    if (which == Console::Out) {
        if (TimOutputCallback cb = gOutput.load()) cb(text.c_str());
    } else {
        if (TimErrorCallback cb = gError.load()) cb(0, text.c_str());
    }
}

// One write to a console channel is one call of the callback with the text
// (cut to 4094 bytes). "puts" writes its text and its line feed separately:
// a lone line feed that ends the text just delivered is not delivered again,
// and one trailing line feed of a write is dropped, so that every line
// reaches the callback once and without its line feed.
int consoleOutput(ClientData instance, const char* buffer, int toWrite, int* errorCode)
{
    *errorCode = 0;
    auto which = static_cast<Console>(reinterpret_cast<std::intptr_t>(instance));
    ConsoleState& state = gConsole[static_cast<int>(which)];
    std::size_t n = static_cast<std::size_t>(toWrite < kConsoleWriteLimit ? toWrite : kConsoleWriteLimit);
    std::string text(buffer, n);
    if (text == "\n") {
        if (state.lineOpen) {
            state.lineOpen = false;
            return toWrite;
        }
        deliverConsole(which, std::string());
        return toWrite;
    }
    bool endsLine = !text.empty() && text.back() == '\n';
    if (endsLine) text.pop_back();
    deliverConsole(which, text);
    state.lineOpen = !endsLine;
    return toWrite;
}

int consoleInput(ClientData, char*, int, int* errorCode)
{
    *errorCode = 0;
    return 0; // reading does nothing: always at its end
}

int consoleClose(ClientData, Tcl_Interp*) { return 0; }

int consoleSeek(ClientData, long, int, int* errorCode)
{
    *errorCode = 0;
    return 0;
}

void consoleWatch(ClientData, int) {}

int consoleHandle(ClientData, int, ClientData*) { return TCL_ERROR; }

Tcl_ChannelType gConsoleType = {
    const_cast<char*>("sitavo-console"),
    TCL_CHANNEL_VERSION_5,
    consoleClose,
    consoleInput,
    consoleOutput,
    consoleSeek,
    nullptr, // set option
    nullptr, // get option
    consoleWatch,
    consoleHandle,
    nullptr, // close2
    nullptr, // block mode
    nullptr, // flush
    nullptr, // handler
    nullptr, // wide seek
    nullptr, // thread action
    nullptr, // truncate
};

// The two channels are made once per process and live as long as it does
// (the reference taken without an interpreter keeps them open).
Tcl_Channel consoleChannel(Console which)
{
    ConsoleState& state = gConsole[static_cast<int>(which)];
    if (state.channel != nullptr) return state.channel;
    const char* name = which == Console::Out ? "conout" : "conerr";
    state.channel = Tcl_CreateChannel(&gConsoleType, name,
                                      reinterpret_cast<ClientData>(static_cast<std::intptr_t>(which)),
                                      TCL_READABLE | TCL_WRITABLE);
    Tcl_SetChannelOption(nullptr, state.channel, "-translation", "lf");
    Tcl_SetChannelOption(nullptr, state.channel, "-buffering", "none");
    // One write of a script reaches the channel in one piece (the default
    // buffer would split long texts into 4096-byte pieces).
    Tcl_SetChannelOption(nullptr, state.channel, "-buffersize", "1048576");
    Tcl_RegisterChannel(nullptr, state.channel);
    return state.channel;
}

void panicHandler(const char* format, ...)
{
    char detail[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(detail, sizeof detail, format, args);
    va_end(args);
    std::string text = "Problems in TCL Interpreter!\n\n";
    text += detail;
    text += "\n\nThis may cause the application to crash soon - please exit.";
    platform::messageBox(text, "TCL Interpreter / Panic", platform::Buttons::Ok, platform::Icon::Error);
}

bool folderExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Length of `text` cut to at most `limit` bytes without splitting a UTF-8 sequence.
std::size_t cutLength(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit) return text.size();
    std::size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

bool gExecutableKnown = false;

} // namespace

void defaultOutput(const char* text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void defaultError(int code, const char* text)
{
    std::fprintf(stderr, "ERROR(%d) : %s\n", code, text);
    std::fflush(stderr);
}

TIM::TIM(TimOutputCallback output, TimErrorCallback error)
    : output_(output != nullptr ? output : &defaultOutput), error_(error != nullptr ? error : &defaultError)
{
    ownContext_.interpreter = this;
    Tcl_DStringInit(&conversion_);
}

TIM* TIM::create(int withProgramPath, const char* const* argv, TimOutputCallback output,
                 TimErrorCallback error)
{
    TIM* tim = new TIM(output, error);
    const char* programPath = withProgramPath && argv != nullptr ? argv[0] : nullptr;

    // 1. The program folder, and Tcl's script library beside the program when
    // one is shipped there (else the system's library is found by Tcl itself).
    if (programPath != nullptr) {
        std::string path = programPath;
        std::string::size_type slash = path.rfind('/');
        tim->programFolder_ = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
        std::string library = tim->programFolder_ + "tcl/tcl8.6";
        if (folderExists(library) && ::setenv("TCL_LIBRARY", library.c_str(), 1) != 0) {
            tim->error_(0, "Cannot set environment variable TCL_LIBRARY\n"
                           "You will have problems initializing packages");
        }
    }

    // 2. and 3. Panic handler, callbacks, service mode. Tcl learns the
    // executable path first (which also sets up its subsystems and
    // encodings); the system encoding of the suite is UTF-8 whatever the
    // locale says.
    Tcl_SetPanicProc(&panicHandler);
    if (programPath != nullptr) {
        Tcl_FindExecutable(programPath);
        gExecutableKnown = true;
    } else if (!gExecutableKnown) {
        Tcl_FindExecutable(nullptr);
        gExecutableKnown = true;
    }
    Tcl_SetSystemEncoding(nullptr, "utf-8");
    gOutput.store(tim->output_);
    gError.store(tim->error_);
    Tcl_SetServiceMode(TCL_SERVICE_ALL);

    // 4. The interpreter and Tcl's standard initialisation.
    tim->interp_ = Tcl_CreateInterp();
    if (tim->interp_ == nullptr) {
        delete tim;
        return nullptr;
    }
    if (Tcl_Init(tim->interp_) != TCL_OK) {
        // The core commands work without the script library; say what is missing.
        std::string why = Tcl_GetStringResult(tim->interp_);
        tim->error_(0, ("Tcl initialisation failed: " + why).c_str());
    }

    // 5. The console channels as standard output and standard error.
    Tcl_Channel out = consoleChannel(Console::Out);
    Tcl_Channel err = consoleChannel(Console::Err);
    Tcl_SetStdChannel(out, TCL_STDOUT);
    Tcl_SetStdChannel(err, TCL_STDERR);
    Tcl_RegisterChannel(tim->interp_, out);
    Tcl_RegisterChannel(tim->interp_, err);

    // 6. The system encoding for the conversions.
    tim->system_ = Tcl_GetEncoding(nullptr, "system");

    // 7. The variables of the program folder. They are set as values, not
    // through an evaluated script, so that no character of the folder name
    // is ever substituted.
    if (!tim->programFolder_.empty()) {
        tim->setGlobal("PI", platform::formatC("%.18f", M_PI));
        tim->setGlobal("WGSA", platform::formatC("%.18f", kWgs84A));
        tim->setGlobal("WGSB", platform::formatC("%.18f", kWgs84B));
        std::string folder;
        tim->convert(tim->programFolder_.c_str(), false, std::string::npos, folder);
        tim->setGlobal("EXEDIR", folder);
    }
    return tim;
}

TIM::~TIM()
{
    if (interp_ != nullptr) {
        Tcl_DeleteInterp(interp_);
        interp_ = nullptr;
    }
    if (system_ != nullptr) Tcl_FreeEncoding(system_);
    Tcl_DStringFree(&conversion_);
}

void TIM::release()
{
    delete this;
}

bool TIM::convert(const char* text, bool toSystem, std::size_t limit, std::string& out)
{
    if (text == nullptr) text = "";
    Tcl_DStringFree(&conversion_);
    if (toSystem)
        Tcl_UtfToExternalDString(system_, text, -1, &conversion_);
    else
        Tcl_ExternalToUtfDString(system_, text, -1, &conversion_);
    std::string whole(Tcl_DStringValue(&conversion_), static_cast<std::size_t>(Tcl_DStringLength(&conversion_)));
    std::size_t n = cutLength(whole, limit);
    out.assign(whole, 0, n);
    return n == whole.size();
}

int TIM::setGlobal(const char* name, const std::string& internalText)
{
    if (name == nullptr) return 0;
    return Tcl_SetVar2(interp_, name, nullptr, internalText.c_str(), TCL_GLOBAL_ONLY) != nullptr ? 1 : 0;
}

int TIM::eval(const char* script)
{
    if (script == nullptr) return TCL_OK;
    return Tcl_EvalEx(interp_, script, -1, TCL_EVAL_GLOBAL);
}

int TIM::evalLocal(const char* script)
{
    if (script == nullptr) return TCL_OK;
    return Tcl_EvalEx(interp_, script, -1, 0);
}

int TIM::sourceFile(const char* path)
{
    if (path == nullptr) return TCL_OK;
    // The interpreter reads the script whole: a fifo, a device or a huge file is
    // refused before it starts, with the reason as the error result (a missing
    // file is the interpreter's own error).
    std::string refused;
    struct stat st {};
    if (::stat(path, &st) == 0 && !platform::checkInputFile(path, platform::InputKind::ReportScript, &refused)) {
        std::string internalText;
        convert(refused.c_str(), false, std::string::npos, internalText);
        Tcl_SetObjResult(interp_, Tcl_NewStringObj(internalText.c_str(), static_cast<int>(internalText.size())));
        return TCL_ERROR;
    }
    // The path goes to "source" as one word: any character of a file name
    // (backslash, quote, dollar, brackets) is taken literally.
    std::string internal;
    convert(path, false, std::string::npos, internal);
    Tcl_Obj* words[2] = {Tcl_NewStringObj("source", -1),
                         Tcl_NewStringObj(internal.c_str(), static_cast<int>(internal.size()))};
    Tcl_IncrRefCount(words[0]);
    Tcl_IncrRefCount(words[1]);
    int code = Tcl_EvalObjv(interp_, 2, words, TCL_EVAL_GLOBAL);
    Tcl_DecrRefCount(words[0]);
    Tcl_DecrRefCount(words[1]);
    return code;
}

const char* TIM::getResult()
{
    convert(Tcl_GetStringResult(interp_), true, kResultLimit, resultBuffer_);
    return resultBuffer_.c_str();
}

void TIM::setResultDouble(double value)
{
    setResultRaw(platform::formatC("%.15f", value).c_str());
}

void TIM::setResultLong(long value)
{
    setResultRaw(platform::formatC("%ld", value).c_str());
}

void TIM::setResultInt(int value)
{
    setResultRaw(platform::formatC("%d", value).c_str());
}

void TIM::setResultText(const char* text)
{
    std::string internal;
    convert(text, false, kTextLimit, internal);
    Tcl_SetObjResult(interp_, Tcl_NewStringObj(internal.c_str(), static_cast<int>(internal.size())));
}

void TIM::resetResult()
{
    Tcl_ResetResult(interp_);
}

void TIM::setResultBool(int flag)
{
    setResultRaw(flag ? "1" : "0");
}

const char* TIM::getResultText()
{
    convert(Tcl_GetStringResult(interp_), true, kTextLimit, resultTextBuffer_);
    if (resultTextBuffer_.empty()) resultTextBuffer_ = "Unknown";
    return resultTextBuffer_.c_str();
}

int TIM::setVar(const char* name, const char* text)
{
    return setVarText(name, text);
}

int TIM::setVarDouble(const char* name, double value)
{
    return setGlobal(name, platform::formatC("%.15f", value));
}

int TIM::setVarLong(const char* name, long value)
{
    return setGlobal(name, platform::formatC("%ld", value));
}

int TIM::setVarText(const char* name, const char* text)
{
    std::string internal;
    convert(text, false, kTextLimit, internal);
    return setGlobal(name, internal);
}

const char* TIM::getVarText(const char* name)
{
    const char* value = name != nullptr ? Tcl_GetVar2(interp_, name, nullptr, TCL_GLOBAL_ONLY) : nullptr;
    convert(value != nullptr ? value : "", true, kTextLimit, varBuffer_);
    return varBuffer_.c_str();
}

int TIM::linkVar(const char* name, void* address, int type)
{
    int tclType;
    switch (type) {
    case kTimLinkInt: tclType = TCL_LINK_INT; break;
    case kTimLinkDouble: tclType = TCL_LINK_DOUBLE; break;
    case kTimLinkText: tclType = TCL_LINK_STRING; break;
    default: return 0;
    }
    if (name == nullptr || address == nullptr) return 0;
    return Tcl_LinkVar(interp_, name, static_cast<char*>(address), tclType) == TCL_OK ? 1 : 0;
}

int TIM::callCommand(ClientData data, Tcl_Interp*, int argc, const char* argv[])
{
    auto* binding = static_cast<Binding*>(data);
    return binding->procedure(binding->context, argc, argv);
}

void TIM::forgetCommand(ClientData data)
{
    delete static_cast<Binding*>(data);
}

int TIM::createCommand(const char* name, TimCommandProc procedure, TimCommandContext* context)
{
    if (name == nullptr || procedure == nullptr) return -1;
    if (context == nullptr) context = &ownContext_;
    context->interpreter = this;
    auto* binding = new Binding{procedure, context};
    Tcl_CreateCommand(interp_, name, &TIM::callCommand, binding, &TIM::forgetCommand);
    return 0;
}

namespace {

constexpr const char* kTkChildFailure = "Cannot create TK child window";

/// A Tk window path: "." followed by letters, digits, "_" and further "."
/// separated parts; anything else could carry script text into the command.
bool validWindowPath(const char* name)
{
    if (name == nullptr || name[0] != '.' || name[1] == '\0') return false;
    for (const char* p = name + 1; *p != '\0'; ++p) {
        unsigned char ch = static_cast<unsigned char>(*p);
        if (!(std::isalnum(ch) || ch == '_' || ch == '.' || ch >= 0x80)) return false;
    }
    return true;
}

} // namespace

int TIM::createTkChild(const char* name, QWidget* parent, unsigned long* windowId, void** tkWindow,
                       int initOnly)
{
    if (windowId != nullptr) *windowId = 0;
    if (tkWindow != nullptr) *tkWindow = nullptr;
    auto fail = [this] {
        Tcl_SetObjResult(interp_, Tcl_NewStringObj(kTkChildFailure, -1));
        return TCL_ERROR;
    };
#ifdef QUILLON_WITH_TK
    if (tkState_ == nullptr) {
        // Tk draws on an X11 display of its own; a Qt program on another
        // platform (offscreen, Wayland without X) has no window Tk could use.
        if (!tkCanEmbed() || Tk_Init(interp_) != TCL_OK) return fail();
        tkState_ = Tk_MainWindow(interp_);
        startTkEventTimer();
        int code = Tcl_EvalEx(interp_, "wm withdraw .\n", -1, TCL_EVAL_GLOBAL);
        if (initOnly != 0) return code;
    } else if (initOnly != 0) {
        return TCL_OK;
    }
    if (!validWindowPath(name) || parent == nullptr) return fail();
    const std::string script = platform::formatC("toplevel %s -use 0x%08lX", name,
                                                 static_cast<unsigned long>(nativeWindow(parent)));
    if (Tcl_EvalEx(interp_, script.c_str(), -1, TCL_EVAL_GLOBAL) != TCL_OK) return fail();
    Tk_Window main = Tk_MainWindow(interp_);
    Tk_Window child = main != nullptr ? Tk_NameToWindow(interp_, name, main) : nullptr;
    if (tkWindow != nullptr) *tkWindow = child;
    Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT);
    const std::string ask = std::string("winfo id ") + name;
    if (Tcl_EvalEx(interp_, ask.c_str(), -1, TCL_EVAL_GLOBAL) != TCL_OK) return fail();
    long long id = 0;
    if (!platform::parseInteger(Tcl_GetStringResult(interp_), id)) {
        // "winfo id" answers in hexadecimal ("0x1a00004")
        id = std::strtoll(Tcl_GetStringResult(interp_), nullptr, 0);
    }
    if (windowId != nullptr) *windowId = static_cast<unsigned long>(id);
    return TCL_OK;
#else
    (void)name;
    (void)parent;
    (void)initOnly;
    return fail();
#endif
}

int TIM::moveResizeTkWindow(void* tkWindow, int x, int y, int width, int height)
{
#ifdef QUILLON_WITH_TK
    if (tkWindow == nullptr || tkState_ == nullptr) return 0;
    auto window = static_cast<Tk_Window>(tkWindow);
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (Tk_IsTopLevel(window)) {
        // A toplevel takes the size its contents ask for at the next idle
        // moment unless its window manager entry fixes one: fix it, so the
        // size given here stays when the script packs more into it.
        const std::string geometry =
            platform::formatC("wm geometry %s %dx%d", Tk_PathName(window), width, height);
        Tcl_EvalEx(interp_, geometry.c_str(), -1, TCL_EVAL_GLOBAL);
    }
    Tk_MoveResizeWindow(window, x, y, width, height);
    while (Tcl_DoOneEvent(TCL_WINDOW_EVENTS | TCL_IDLE_EVENTS | TCL_DONT_WAIT)) {
    }
    return 1;
#else
    (void)tkWindow;
    (void)x;
    (void)y;
    (void)width;
    (void)height;
    return 0;
#endif
}

int TIM::reportError(int code, const char* format, ...)
{
    char message[kErrorMessageLimit];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format != nullptr ? format : "", args);
    va_end(args);
    setResultText(message);
    error_(code, message);
    return 1;
}

int TIM::deleteCommand(const char* name)
{
    if (name == nullptr) return -1;
    return Tcl_DeleteCommand(interp_, name) == 0 ? 0 : -1;
}

int TIM::toExternal(const char* text, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0) return 0;
    std::string out;
    bool whole = convert(text, true, static_cast<std::size_t>(size - 1), out);
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return whole ? 1 : 0;
}

int TIM::toUtf(const char* text, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0) return 0;
    std::string out;
    bool whole = convert(text, false, static_cast<std::size_t>(size - 1), out);
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return whole ? 1 : 0;
}

void TIM::setResultRaw(const char* text)
{
    Tcl_SetObjResult(interp_, Tcl_NewStringObj(text != nullptr ? text : "", -1));
}

} // namespace quillon
