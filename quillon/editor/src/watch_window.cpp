#include "watch_window.h"

#include "editor_texts.h"
#include "script_commands.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quillon {

CWatch::CWatch(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("watch"));
    table_ = new QTableWidget(0, 2, this);
    table_->setObjectName(QStringLiteral("watchTable"));
    table_->setHorizontalHeaderLabels({QString::fromUtf8(txt::kWatchVariable), QString::fromUtf8(txt::kWatchValue)});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    entry_ = new QLineEdit(this);
    entry_->setObjectName(QStringLiteral("watchEntry"));
    auto* add = new QPushButton(QString::fromUtf8(txt::kWatchAdd), this);
    auto* remove = new QPushButton(QString::fromUtf8(txt::kWatchRemove), this);
    auto* row = new QHBoxLayout;
    row->addWidget(entry_, 1);
    row->addWidget(add);
    row->addWidget(remove);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(row);
    layout->addWidget(table_, 1);
    auto addEntry = [this] {
        if (addName(entry_->text())) entry_->clear();
    };
    connect(add, &QPushButton::clicked, this, addEntry);
    connect(entry_, &QLineEdit::returnPressed, this, addEntry);
    connect(remove, &QPushButton::clicked, this, &CWatch::removeSelected);
}

bool CWatch::addName(const QString& entry)
{
    auto name = watchName(entry.toStdString());
    if (!name) return false;
    const QString n = QString::fromStdString(*name);
    if (!names().contains(n)) {
        int row = table_->rowCount();
        table_->insertRow(row);
        table_->setItem(row, 0, new QTableWidgetItem(n));
        table_->setItem(row, 1, new QTableWidgetItem(QString()));
    }
    emit namesChanged();
    return true;
}

void CWatch::removeSelected()
{
    const auto rows = table_->selectionModel()->selectedRows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) table_->removeRow(it->row());
}

QStringList CWatch::names() const
{
    QStringList out;
    for (int row = 0; row < table_->rowCount(); ++row) out << table_->item(row, 0)->text();
    return out;
}

void CWatch::refresh(const Reader& read)
{
    for (int row = 0; row < table_->rowCount(); ++row) {
        auto value = read(table_->item(row, 0)->text().toStdString());
        table_->item(row, 1)->setText(value ? QString::fromStdString(*value) : QString::fromUtf8(txt::kWatchUnset));
    }
}

QString CWatch::valueOf(const QString& name) const
{
    for (int row = 0; row < table_->rowCount(); ++row)
        if (table_->item(row, 0)->text() == name) return table_->item(row, 1)->text();
    return {};
}

} // namespace quillon
