#pragma once
// The interactive evaluation of the macro studio: lines typed are collected
// until they form a complete Tcl command, which is then evaluated; the first
// word is completed from the interpreter's command names.
#include <QWidget>

#include <functional>
#include <string>

class QCompleter;
class QLineEdit;
class QPlainTextEdit;
class QStringListModel;
class INTERPRETER;

namespace quillon {

class EvalConsole : public QWidget {
    Q_OBJECT
public:
    /// Evaluates a complete command: (code, result text).
    using Evaluator = std::function<std::pair<int, std::string>(const std::string& command)>;

    EvalConsole(std::function<INTERPRETER*()> interpreter, Evaluator evaluate, QWidget* parent = nullptr);

    /// @brief Takes one typed line; true when it completed a command that was evaluated.
    bool enterLine(const QString& line);
    /// @brief The lines waiting for the rest of their command.
    const std::string& pending() const { return pending_; }
    QString transcript() const;
    /// @brief Offers the command names that start with the input's first word.
    void updateCompletions(const QString& input);
    QStringList completions() const;

signals:
    /// A command was evaluated (the watch list may have changed).
    void evaluated();

private:
    std::function<INTERPRETER*()> interpreter_;
    Evaluator evaluate_;
    std::string pending_;
    QPlainTextEdit* output_;
    QLineEdit* input_;
    QStringListModel* model_;
    QCompleter* completer_;
};

} // namespace quillon
