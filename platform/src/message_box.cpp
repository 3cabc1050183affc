#include "platform/message_box.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex& handlerMutex()
{
    static std::mutex m;
    return m;
}

MessageBoxHandler& installedHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

Answer headless(const std::string& text, const std::string& caption, Buttons buttons, Icon)
{
    if (caption.empty())
        std::fprintf(stderr, "%s\n", text.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return safeDefault(buttons);
}

} // namespace

Answer safeDefault(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel: return Answer::Cancel;
    case Buttons::YesNo: return Answer::No;
    case Buttons::YesNoCancel: return Answer::Cancel;
    }
    return Answer::Ok;
}

Answer messageBox(const std::string& text, const std::string& caption, Buttons buttons, Icon icon)
{
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> lock(handlerMutex());
        handler = installedHandler();
    }
    if (!handler) return headless(text, caption, buttons, icon);
    return handler(text, caption, buttons, icon);
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard<std::mutex> lock(handlerMutex());
    MessageBoxHandler previous = std::move(installedHandler());
    installedHandler() = std::move(handler);
    return previous;
}

MessageRecorder::MessageRecorder()
{
    previous_ = setMessageBoxHandler(
        [this](const std::string& text, const std::string& caption, Buttons buttons, Icon icon) {
            entries_.push_back(Entry{text, caption, buttons, icon});
            if (answers_.empty()) return safeDefault(buttons);
            Answer a = answers_.front();
            answers_.pop_front();
            return a;
        });
}

MessageRecorder::~MessageRecorder()
{
    setMessageBoxHandler(std::move(previous_));
}

std::vector<std::string> MessageRecorder::texts() const
{
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) out.push_back(e.text);
    return out;
}

} // namespace platform
