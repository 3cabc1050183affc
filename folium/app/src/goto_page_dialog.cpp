#include "goto_page_dialog.h"

#include "viewer_texts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include <algorithm>

namespace folium {

int chosenPage(const QString& text, int count, int current)
{
    bool ok = false;
    const long long n = text.trimmed().toLongLong(&ok);
    if (!ok) return std::clamp(current, 1, std::max(1, count));
    return static_cast<int>(std::clamp<long long>(n, 1, std::max(1, count)));
}

CGotoPageDlg::CGotoPageDlg(int count, int current, QWidget* parent)
    : QDialog(parent), combo_(new QComboBox), count_(count), current_(current)
{
    setWindowTitle(QString::fromUtf8(txt::kGoToPageTitle));
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    for (int n = 1; n <= count; ++n) combo_->addItem(QString::asprintf(txt::kPageNumber, n));
    combo_->setCurrentIndex(std::clamp(current, 1, std::max(1, count)) - 1);
    combo_->lineEdit()->selectAll();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(QString::fromUtf8(txt::kGoToPageLabel), combo_);
    form->addRow(buttons);
}

int CGotoPageDlg::page() const
{
    return chosenPage(combo_->currentText(), count_, current_);
}

} // namespace folium
