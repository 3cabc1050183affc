#pragma once
// Modal message boxes. The headless implementation writes "caption: text" to
// standard error and answers the safe default; the desktop programs install
// a Qt handler; tests install a MessageRecorder that records every message
// and answers from a script.
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Warning, Error, Question };
/// The button pressed (numbers as the Windows constants: IDOK, IDCANCEL, IDYES, IDNO).
enum class Answer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

using MessageBoxHandler =
    std::function<Answer(const std::string& text, const std::string& caption, Buttons, Icon)>;

/// @brief Shows a message box through the installed handler; the button pressed.
Answer messageBox(const std::string& text, const std::string& caption = std::string(),
                  Buttons buttons = Buttons::Ok, Icon icon = Icon::None);

/// @brief The answer of the headless handler: OK, Cancel, No or Cancel.
Answer safeDefault(Buttons buttons);

/// @brief Installs a handler (an empty one selects the headless handler);
/// returns the previous one.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

/// While alive, records every message box of the process instead of showing it.
/// Answers come from the queue given with answer(), else the safe default.
class MessageRecorder {
public:
    struct Entry {
        std::string text;
        std::string caption;
        Buttons buttons;
        Icon icon;
    };

    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    /// @brief Queues the answer of the next message box.
    void answer(Answer a) { answers_.push_back(a); }
    const std::vector<Entry>& entries() const { return entries_; }
    /// @brief The texts of the recorded messages, in order.
    std::vector<std::string> texts() const;
    void clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
    std::deque<Answer> answers_;
    MessageBoxHandler previous_;
};

} // namespace platform
