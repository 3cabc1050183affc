#include "editor_view.h"

#include "editor_texts.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "platform/c_numbers.h"

#include <Qsci/qscilexertcl.h>

#include <QColor>
#include <QFont>

namespace quillon {
namespace {

constexpr int kNumberMargin = 0;
constexpr int kMarkerMargin = 1;
constexpr int kBreakpointMarker = 1;
constexpr int kCurrentLineMarker = 2;
constexpr int kKeywordListLimit = 64 * 1024; // [bytes] of the keyword list file

QColor colour(const Rgb& c)
{
    return QColor(c.r, c.g, c.b);
}

/// The lexer's Tcl keywords plus the words of the user's keyword list.
class ScriptLexer : public QsciLexerTCL {
public:
    using QsciLexerTCL::QsciLexerTCL;
    void setExtraWords(QByteArray words) { extra_ = std::move(words); }
    const char* keywords(int set) const override
    {
        // Set 2 (Tk commands) is free for the script writers' own words.
        if (set == 2 && !extra_.isEmpty()) return extra_.constData();
        return QsciLexerTCL::keywords(set);
    }

private:
    QByteArray extra_;
};

} // namespace

std::string statusText(int line, int column)
{
    return platform::formatC(line < 10000 ? txt::kStatusLine : txt::kStatusLn, line, column);
}

CEdView::CEdView(QWidget* parent) : QsciScintilla(parent)
{
    setUtf8(true);
    setMarginType(kNumberMargin, NumberMargin);
    setMarginWidth(kNumberMargin, QStringLiteral("00000"));
    setMarginType(kMarkerMargin, SymbolMargin);
    setMarginWidth(kMarkerMargin, 16);
    setMarginSensitivity(kMarkerMargin, true);
    setMarginMarkerMask(kMarkerMargin, (1 << kBreakpointMarker) | (1 << kCurrentLineMarker));
    markerDefine(Circle, kBreakpointMarker);
    setMarkerBackgroundColor(QColor(200, 0, 0), kBreakpointMarker);
    setMarkerForegroundColor(QColor(120, 0, 0), kBreakpointMarker);
    markerDefine(RightArrow, kCurrentLineMarker);
    setMarkerBackgroundColor(QColor(255, 220, 0), kCurrentLineMarker);
    setMarkerForegroundColor(QColor(0, 0, 0), kCurrentLineMarker);
    setBraceMatching(SloppyBraceMatch);
    setAutoIndent(true);
    connect(this, &QsciScintilla::marginClicked, this, [this](int margin, int line, Qt::KeyboardModifiers) {
        if (margin == kMarkerMargin || margin == kNumberMargin) emit breakpointToggleRequested(line);
    });
    applySettings(EditorSettings{});
}

void CEdView::applySettings(const EditorSettings& s)
{
    settings_ = s;
    QFont font(QString::fromStdString(s.fontName), s.fontSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setWeight(static_cast<QFont::Weight>(s.fontWeight));
    font.setItalic(s.fontItalic);
    setFont(font);
    setMarginsFont(font);
    setIndentationsUseTabs(s.useTabs);
    setTabWidth(s.tabSize);
    setWhitespaceVisibility(s.showTabs ? WsVisible : WsInvisible);
    setPaper(colour(s.background));
    setColor(colour(s.text));
    if (!s.chroma) {
        setLexer(nullptr);
        lexer_ = nullptr;
        setPaper(colour(s.background));
        setColor(colour(s.text));
        return;
    }
    auto* lexer = new ScriptLexer(this);
    if (!s.keywordsFile.empty()) {
        std::string words;
        if (platform::readFile(s.keywordsFile, words) && words.size() <= kKeywordListLimit) {
            for (char& ch : words)
                if (ch == '\r' || ch == '\n' || ch == '\t') ch = ' ';
            lexer->setExtraWords(QByteArray::fromStdString(words));
        }
    }
    lexer->setDefaultFont(font);
    lexer->setFont(font);
    lexer->setDefaultPaper(colour(s.background));
    lexer->setPaper(colour(s.background));
    lexer->setDefaultColor(colour(s.text));
    lexer->setColor(colour(s.text));
    for (int style : {QsciLexerTCL::Comment, QsciLexerTCL::CommentLine, QsciLexerTCL::CommentBox,
                      QsciLexerTCL::CommentBlock})
        lexer->setColor(colour(s.comment), style);
    for (int style : {QsciLexerTCL::TCLKeyword, QsciLexerTCL::TkKeyword, QsciLexerTCL::ITCLKeyword,
                      QsciLexerTCL::TkCommand, QsciLexerTCL::ExpandKeyword})
        lexer->setColor(colour(s.keyword), style);
    lexer->setColor(colour(s.quote), QsciLexerTCL::QuotedString);
    lexer->setColor(colour(s.squote), QsciLexerTCL::QuotedKeyword);
    setLexer(lexer);
    delete lexer_;
    lexer_ = lexer;
}

std::string CEdView::textUtf8() const
{
    return text().toStdString();
}

void CEdView::setTextUtf8(const std::string& text)
{
    setText(QString::fromStdString(text));
}

QString CEdView::selectionOrWord() const
{
    if (hasSelectedText()) return selectedText().trimmed();
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    const QString lineText = text(line);
    int start = std::min(index, static_cast<int>(lineText.size()));
    int end = start;
    auto word = [](QChar c) { return c.isLetterOrNumber() || c == '_' || c == ':' || c == '(' || c == ')'; };
    while (start > 0 && word(lineText[start - 1])) --start;
    while (end < lineText.size() && word(lineText[end])) ++end;
    if (start > 0 && lineText[start - 1] == '$') --start;
    return lineText.mid(start, end - start);
}

void CEdView::setBreakpointMark(int line, bool on)
{
    if (on)
        markerAdd(line, kBreakpointMarker);
    else
        markerDelete(line, kBreakpointMarker);
}

bool CEdView::hasBreakpointMark(int line) const
{
    return (const_cast<CEdView*>(this)->markersAtLine(line) & (1 << kBreakpointMarker)) != 0;
}

void CEdView::setCurrentLineMark(int line)
{
    markerDeleteAll(kCurrentLineMarker);
    currentLine_ = line;
    if (line < 0) return;
    markerAdd(line, kCurrentLineMarker);
    ensureLineVisible(line);
    setCursorPosition(line, 0);
}

} // namespace quillon
