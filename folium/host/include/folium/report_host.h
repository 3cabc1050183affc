#pragma once
// The host side of the report viewer, without a display: the root object that
// every plug-in receives, the viewer's interface manager (CMyInterMan), the
// message output (IXMsg, id 100), the interpreter access of the active report
// (IXTIM, id 120) and the notification object (id 103, made from heraldo).
// The desktop viewer and sitavo-cli both build on it.
#include "interfaces/heraldo.h"
#include "interfaces/interpreter.h"
#include "interfaces/ixmsg.h"
#include "interfaces/tabulon.h"
#include "kernova/inter_man.h"
#include "kernova/module_cache.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace folium {

/// Receives every line of the message output: its kind (IXMsg::Kind), its code
/// (errors only, else 0) and its text.
using MessageOutput = std::function<void(int kind, int code, const std::string& text)>;

/// @brief The default output: each line on standard error.
void printToStandardError(int kind, int code, const std::string& text);

/// The viewer's interface manager: the map-based manager that knows from the
/// start which libraries provide quillon (360), webloom (356), heraldo (138),
/// the interpreter factory (123) and the character-set service (379). The HTML
/// generator records tabulon (355) itself.
class CMyInterMan : public CInterMan {
public:
    CMyInterMan(IXUnknown* root, kernova::ModuleCache& cache);
    /// @brief The interface registered under `id` now (no library is loaded), or null.
    IXUnknown* registered(int id) const { return Registered(id); }
};

/// While alive, `tim` is the interpreter access (id 120) of the host: a report
/// script that runs meanwhile, and the plug-ins it loads, find its interpreter.
/// The access registered before comes back afterwards.
class InterpreterScope {
public:
    InterpreterScope(CMyInterMan& manager, IXUnknown* tim);
    ~InterpreterScope();
    InterpreterScope(const InterpreterScope&) = delete;
    InterpreterScope& operator=(const InterpreterScope&) = delete;

private:
    CMyInterMan& manager_;
    IXUnknown* tim_;
    IXUnknown* previous_;
};

/// The root object of the viewer's host side.
class ReportHost : public IXUnknown {
public:
    explicit ReportHost(MessageOutput output = &printToStandardError);
    virtual ~ReportHost();
    ReportHost(const ReportHost&) = delete;
    ReportHost& operator=(const ReportHost&) = delete;

    /// @brief 99 this root, 102 the manager, 103 the notification object, any
    /// other id the manager's GetInterface.
    IXUnknown* GetInterface(int id) override;
    int Release() override { return 0; }

    CMyInterMan& manager() { return manager_; }
    /// @brief The message output (also registered as id 100).
    IXMsg& messages();
    void setMessageOutput(MessageOutput output);
    /// @brief Number of lines sent through the message output so far.
    std::size_t messageCount() const;
    /// @brief Hands out `interp` as the interpreter of the active report (id 120);
    /// null withdraws it.
    void setActiveInterpreter(INTERPRETER* interp);
    /// @brief The notification object (made from id 138 on first use), or null.
    Heraldo* notification();

private:
    class Messages;
    class Tim;

    std::unique_ptr<Messages> messages_;
    std::unique_ptr<Tim> tim_;
    kernova::ModuleCache cache_;
    CMyInterMan manager_;
    Heraldo* notification_ = nullptr;
    HeraldoFactory* notificationFactory_ = nullptr;
};

/// @brief Adds the viewer's commands "loadapp" (library [i|s value]) and
/// "version" ("language": "ja") to a report interpreter.
void installViewerCommands(INTERPRETER* interp, ReportHost& host);

/// @brief Runs the report script through the HTML generator and leaves the HTML
/// set in `folder` (created when missing) with the frameset as
/// folder/<name>.htm, <name> being the script's file name without extension.
/// Lines of the script ("print") and its errors (the lines "Problems
/// evaluating macro file <...>:", "   <error>" and where it happened) go to the
/// host's message output. `settings`, when given, are the report's options and
/// the values of sections and variables by name; a name the script does not
/// declare is an error. 0 on success with the frameset's path in `frameset`;
/// -1 on failure.
int convertReportToHtml(ReportHost& host, const std::string& script, const std::string& folder,
                        std::string* frameset = nullptr, const ReportSettings* settings = nullptr);

/// @brief The same with the process's own host; every message line is appended
/// to `lines` (when given) instead of being printed.
int convertReportToHtml(const std::string& script, const std::string& folder, std::vector<std::string>* lines,
                        std::string* frameset = nullptr, const ReportSettings* settings = nullptr);

/// @brief The same with every message line handed to `output`.
int convertReportToHtml(const std::string& script, const std::string& folder, const MessageOutput& output,
                        std::string* frameset = nullptr, const ReportSettings* settings = nullptr);

} // namespace folium
