#pragma once
// CDebugView (developer mode): the report data of the selected page, item by
// item, as the report library holds it.
#include <QPlainTextEdit>

#include <string>
#include <vector>

class Tabulon;

namespace folium {

/// @brief The lines that list page `page` (from 0) of a report: its number
/// (from 1), its item count, a rule, then one line per item with its code,
/// x, y and text pointer. Empty when the page does not exist.
std::vector<std::string> debugLines(Tabulon& report, int page);

class CDebugView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CDebugView(QWidget* parent = nullptr);
    /// @brief Lists page `page` of the report (nothing for -1).
    void showPage(Tabulon* report, int page);
};

} // namespace folium
