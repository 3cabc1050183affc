#include "folium/report_host.h"

#include "interfaces/report_viewer_modules.h"

#include <cstdarg>
#include <cstdio>

namespace folium {
namespace {

/// Longest text of one message line [bytes].
constexpr std::size_t kMessageLimit = 4096;

CInterMan::ModuleTable viewerTable()
{
    CInterMan::ModuleTable table;
    for (const ReportViewerModule& m : kReportViewerModules) table[m.id] = m.library;
    return table;
}

std::string formatted(const char* format, va_list args)
{
    char buffer[kMessageLimit];
    std::vsnprintf(buffer, sizeof buffer, format != nullptr ? format : "", args);
    return buffer;
}

} // namespace

void printToStandardError(int kind, int code, const std::string& text)
{
    if (kind == IXMsg::kError)
        std::fprintf(stderr, "error %d: %s\n", code, text.c_str());
    else if (kind == IXMsg::kWarning)
        std::fprintf(stderr, "warning: %s\n", text.c_str());
    else
        std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

CMyInterMan::CMyInterMan(IXUnknown* root, kernova::ModuleCache& cache) : CInterMan(root, cache, viewerTable()) {}

InterpreterScope::InterpreterScope(CMyInterMan& manager, IXUnknown* tim)
    : manager_(manager), tim_(tim), previous_(manager.registered(IXTIM::kInterfaceId))
{
    if (tim_ != nullptr)
        manager_.RegisterInterface(IXTIM::kInterfaceId, tim_);
    else
        manager_.RevokeInterface(IXTIM::kInterfaceId, previous_);
}

InterpreterScope::~InterpreterScope()
{
    if (previous_ != nullptr)
        manager_.RegisterInterface(IXTIM::kInterfaceId, previous_);
    else
        manager_.RevokeInterface(IXTIM::kInterfaceId, tim_);
}

/// The message output: each operation formats one line and hands it on.
class ReportHost::Messages final : public IXMsg {
public:
    Messages(ReportHost& host, MessageOutput output) : host_(host), output_(std::move(output)) {}
    IXUnknown* GetInterface(int id) override { return host_.GetInterface(id); }
    int Release() override { return 0; }
    void message(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        emit(kPlain, 0, formatted(format, args));
        va_end(args);
    }
    void note(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        emit(kPlain, 0, formatted(format, args));
        va_end(args);
    }
    void warning(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        emit(kWarning, 0, formatted(format, args));
        va_end(args);
    }
    void error(int code, const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        emit(kError, code, formatted(format, args));
        va_end(args);
    }
    void setOutput(MessageOutput output) { output_ = std::move(output); }
    std::size_t count() const { return count_; }

private:
    void emit(int kind, int code, const std::string& text)
    {
        ++count_;
        if (output_) output_(kind, code, text);
    }
    std::size_t count_ = 0;
    ReportHost& host_;
    MessageOutput output_;
};

/// The interpreter access of the active report.
class ReportHost::Tim final : public IXTIM {
public:
    explicit Tim(ReportHost& host) : host_(host) {}
    IXUnknown* GetInterface(int id) override { return host_.GetInterface(id); }
    int Release() override { return 0; }
    INTERPRETER* interpreter() override { return interp_; }
    void set(INTERPRETER* interp) { interp_ = interp; }

private:
    ReportHost& host_;
    INTERPRETER* interp_ = nullptr;
};

ReportHost::ReportHost(MessageOutput output)
    : messages_(std::make_unique<Messages>(*this, std::move(output))),
      tim_(std::make_unique<Tim>(*this)),
      manager_(this, cache_)
{
    manager_.RegisterInterface(IXMsg::kInterfaceId, messages_.get());
}

ReportHost::~ReportHost()
{
    if (notification_ != nullptr && notificationFactory_ != nullptr) notificationFactory_->destroy(notification_);
    manager_.RevokeInterface(IXTIM::kInterfaceId, tim_.get());
    manager_.RevokeInterface(IXMsg::kInterfaceId, messages_.get());
}

IXUnknown* ReportHost::GetInterface(int id)
{
    switch (id) {
    case ixid::kRoot: return this;
    case ixid::kInterMan: return &manager_;
    case ixid::kNotify: return notification();
    default: return manager_.GetInterface(id);
    }
}

IXMsg& ReportHost::messages()
{
    return *messages_;
}

std::size_t ReportHost::messageCount() const
{
    return messages_->count();
}

void ReportHost::setMessageOutput(MessageOutput output)
{
    messages_->setOutput(std::move(output));
}

void ReportHost::setActiveInterpreter(INTERPRETER* interp)
{
    tim_->set(interp);
    if (interp != nullptr)
        manager_.RegisterInterface(IXTIM::kInterfaceId, tim_.get());
    else
        manager_.RevokeInterface(IXTIM::kInterfaceId, tim_.get());
}

Heraldo* ReportHost::notification()
{
    if (notification_ == nullptr) {
        if (manager_.QueryInterfaceState(HeraldoFactory::kInterfaceId) == 0) return nullptr;
        notificationFactory_ = static_cast<HeraldoFactory*>(manager_.GetInterface(HeraldoFactory::kInterfaceId));
        if (notificationFactory_ != nullptr) notification_ = notificationFactory_->create();
    }
    return notification_;
}

} // namespace folium
