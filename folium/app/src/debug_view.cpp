/*
 * Turns one page of a report into text lines and shows them in a read-only, unwrapped monospace
 * view; showPage gets the lines from debugLines, which first selects the page in the report.
 */
#include "debug_view.h"

#include "interfaces/tabulon.h"

#include <cstdio>

namespace folium {

std::vector<std::string> debugLines(Tabulon& report, int page)
{
    std::vector<std::string> lines;
    // The item accessors read the selected page, so selectPage must return 0 first; any other
    // result gives no lines at all.
    if (report.selectPage(page) != 0) return lines;
    char line[128];
    const int count = report.itemCount();
    std::snprintf(line, sizeof line, "Page Number  : %d", page + 1);
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "Number of RDs: %d", count);
    lines.emplace_back(line);
    lines.emplace_back("-------------------------------------------");
    for (int i = 0; i < count; ++i) {
        // Codes print as two hex digits and x, y as five zero-padded decimals, e.g. code 10, x 42,
        // y 7 give "RD 0A: 00042  00007  " followed by the text pointer.
        std::snprintf(line, sizeof line, "RD %02X: %05d  %05d  %p", static_cast<unsigned>(report.itemCode(i)),
                      report.itemX(i), report.itemY(i), static_cast<const void*>(report.itemText(i)));
        lines.emplace_back(line);
    }
    return lines;
}

CDebugView::CDebugView(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFont(QStringLiteral("monospace")));
}

void CDebugView::showPage(Tabulon* report, int page)
{
    QString text;
    // A null report or a negative page leaves the text empty, which clears the view.
    if (report != nullptr && page >= 0)
        for (const std::string& l : debugLines(*report, page)) text += QString::fromUtf8(l.c_str()) + '\n';
    setPlainText(text);
}

} // namespace folium
