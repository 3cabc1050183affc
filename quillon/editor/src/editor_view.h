#pragma once
// CEdView: the edit control of an editor window, on QScintilla with its Tcl
// lexer, coloured from the file type's settings, with a margin of line
// numbers and one for breakpoints and the line the debugger stands on.
#include "editor_settings.h"

#include <Qsci/qsciscintilla.h>

#include <string>

class QsciLexerTCL;

namespace quillon {

class CEdView : public QsciScintilla {
    Q_OBJECT
public:
    explicit CEdView(QWidget* parent = nullptr);

    /// @brief Colours, font and tabulation of a file type (no lexer without colouring).
    void applySettings(const EditorSettings& s);
    const EditorSettings& settings() const { return settings_; }

    std::string textUtf8() const;
    void setTextUtf8(const std::string& text);

    /// @brief The selected text, else the word under the cursor (with a leading "$").
    QString selectionOrWord() const;

    // Markers of the debugger (lines from 0)
    void setBreakpointMark(int line, bool on);
    bool hasBreakpointMark(int line) const;
    /// @brief Marks the line the debugger stands on (-1: none) and shows it.
    void setCurrentLineMark(int line);
    int currentLineMark() const { return currentLine_; }

signals:
    /// The user clicked into the breakpoint margin of a line (from 0).
    void breakpointToggleRequested(int line);

private:
    EditorSettings settings_;
    QsciLexerTCL* lexer_ = nullptr;
    int currentLine_ = -1;
};

/// @brief The status text of a cursor position (line and column from 1).
std::string statusText(int line, int column);

} // namespace quillon
