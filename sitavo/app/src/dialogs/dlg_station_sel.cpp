#include "dlg_station_sel.h"

#include "ui_dlg_station_sel.h"

#include "platform/qt_dialog.h"

#include <QListWidget>

#include <algorithm>

namespace sitavo::app {

CDlgStationSel::CDlgStationSel(QWidget* parent, const std::vector<std::string>& stations,
                               const std::vector<std::string>& selected)
    : QDialog(parent), ui_(std::make_unique<Ui::CDlgStationSel>())
{
    ui_->setupUi(this);
    for (const std::string& name : stations) {
        auto* item = new QListWidgetItem(QString::fromStdString(name), ui_->stations);
        item->setSelected(std::find(selected.begin(), selected.end(), name) != selected.end());
    }
    connect(ui_->all, &QPushButton::clicked, this, [this] { selectAll(); });
    connect(ui_->ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CDlgStationSel::~CDlgStationSel() = default;

QListWidget* CDlgStationSel::list() const { return ui_->stations; }

void CDlgStationSel::selectAll() { ui_->stations->selectAll(); }

std::vector<std::string> CDlgStationSel::selectedNames() const
{
    std::vector<std::string> names;
    for (int i = 0; i < ui_->stations->count(); ++i)
        if (ui_->stations->item(i)->isSelected()) names.push_back(ui_->stations->item(i)->text().toStdString());
    return names;
}

std::optional<std::vector<std::string>> CDlgStationSel::ask(QWidget* parent, const std::vector<std::string>& stations,
                                                            const std::vector<std::string>& selected)
{
    CDlgStationSel dialog(parent, stations, selected);
    if (platform::execDialog(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.selectedNames();
}

} // namespace sitavo::app
