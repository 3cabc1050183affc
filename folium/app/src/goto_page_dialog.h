#pragma once
// The "go to page" dialog: a combo box listing the page numbers from 1, the
// current page preselected; a number may also be typed.
#include <QDialog>

class QComboBox;

namespace folium {

/// @brief The page (from 1) that the text of the combo box asks for, clamped
/// to 1 .. count; `current` when the text is not a whole number.
int chosenPage(const QString& text, int count, int current);

class CGotoPageDlg : public QDialog {
    Q_OBJECT
public:
    /// @brief `current` from 1.
    CGotoPageDlg(int count, int current, QWidget* parent = nullptr);
    /// @brief The page chosen (from 1).
    int page() const;
    QComboBox* combo() { return combo_; }

private:
    QComboBox* combo_;
    int count_;
    int current_;
};

} // namespace folium
