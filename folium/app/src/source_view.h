#pragma once
// CMPTxtView (developer mode): the text of the report script.
#include <QPlainTextEdit>

#include <string>

namespace folium {

class CMPTxtView : public QPlainTextEdit {
    Q_OBJECT
public:
    /// Largest script shown [bytes]; a larger one is named, not shown.
    static constexpr long long kMaxShown = 32LL * 1024 * 1024;

    explicit CMPTxtView(QWidget* parent = nullptr);
    /// @brief Shows the text of the file (or why it cannot be shown).
    void showFile(const std::string& path);
};

} // namespace folium
