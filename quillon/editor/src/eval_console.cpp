#include "eval_console.h"

#include "script_commands.h"

#include <QCompleter>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringListModel>
#include <QVBoxLayout>

namespace quillon {

EvalConsole::EvalConsole(std::function<INTERPRETER*()> interpreter, Evaluator evaluate, QWidget* parent)
    : QWidget(parent), interpreter_(std::move(interpreter)), evaluate_(std::move(evaluate))
{
    setObjectName(QStringLiteral("evalConsole"));
    output_ = new QPlainTextEdit(this);
    output_->setReadOnly(true);
    output_->setMaximumBlockCount(5000); // keeps a long session bounded [lines]
    input_ = new QLineEdit(this);
    input_->setObjectName(QStringLiteral("evalInput"));
    model_ = new QStringListModel(this);
    completer_ = new QCompleter(model_, this);
    completer_->setCaseSensitivity(Qt::CaseSensitive);
    input_->setCompleter(completer_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(output_, 1);
    layout->addWidget(input_);
    connect(input_, &QLineEdit::textEdited, this, &EvalConsole::updateCompletions);
    connect(input_, &QLineEdit::returnPressed, this, [this] {
        enterLine(input_->text());
        input_->clear();
    });
}

bool EvalConsole::enterLine(const QString& line)
{
    output_->appendPlainText((pending_.empty() ? QStringLiteral("% ") : QStringLiteral("> ")) + line);
    pending_ += line.toStdString();
    pending_ += '\n';
    if (!commandComplete(pending_)) return false;
    std::string command;
    command.swap(pending_);
    auto [code, result] = evaluate_(command);
    if (!result.empty() || code != 0) output_->appendPlainText(QString::fromStdString(result));
    emit evaluated();
    return true;
}

QString EvalConsole::transcript() const
{
    return output_->toPlainText();
}

void EvalConsole::updateCompletions(const QString& input)
{
    // Only the command word is completed, and only at the start of a command.
    if (!pending_.empty() || input.contains(' ')) return;
    QStringList names;
    for (const std::string& n : commandCompletions(interpreter_(), input.toStdString()))
        names << QString::fromStdString(n);
    model_->setStringList(names);
}

QStringList EvalConsole::completions() const
{
    return model_->stringList();
}

} // namespace quillon
