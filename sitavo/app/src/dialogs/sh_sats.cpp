#include "sh_sats.h"

#include "ui_sh_sats.h"

#include "sitavo/sat_selection.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace sitavo::app {
namespace {

/// Check boxes per row of a page.
constexpr int kBoxColumns = 8;

/// The pages in the order of the sheet, with their captions.
struct PageInfo {
    SatSystem system;
    const char* caption;
};
constexpr PageInfo kPages[] = {
    {SatSystem::Gps, "GPS"},      {SatSystem::Glonass, "Glonass"}, {SatSystem::Galileo, "Galileo"},
    {SatSystem::Compass, "Compass"}, {SatSystem::Sbas, "WAAS"},    {SatSystem::Qzss, "QZSS"},
    {SatSystem::Navic, "NavIC"}};

/// The text of a satellite's box: the label with the system letter, and for
/// the WAAS page "E" and the PRN (the SBAS name goes into the tool tip).
QString boxText(const AlmanacStore& store, int index)
{
    if (systemOf(index) == SatSystem::Sbas) return QStringLiteral("E%1").arg(index);
    return QString::fromStdString(store.label(index, true));
}

} // namespace

// ---------------------------------------------------------------------------
// One page

CPpSats::CPpSats(QWidget* parent, SatSystem system, const AlmanacStore& store)
    : QWidget(parent), system_(system), first_(systemRange(system).first)
{
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    const SatRange range = systemRange(system);
    for (int n = range.first; n < range.end; ++n) {
        auto* box = new QCheckBox(boxText(store, n), this);
        box->setObjectName(QString::fromStdString(store.label(n, true)));
        const int k = n - range.first;
        grid->addWidget(box, k / kBoxColumns, k % kBoxColumns);
        connect(box, &QCheckBox::clicked, this, [this] {
            modified = true;
            emit boxClicked();
        });
        boxes_.push_back(box);
    }
    column->addLayout(grid);
    column->addStretch(1);
    load(store);
}

QCheckBox* CPpSats::box(int index) const
{
    const int k = index - first_;
    if (systemOf(index) != system_ || k < 0 || k >= static_cast<int>(boxes_.size())) return nullptr;
    return boxes_[static_cast<size_t>(k)];
}

void CPpSats::load(const AlmanacStore& store)
{
    for (size_t k = 0; k < boxes_.size(); ++k) {
        const int n = first_ + static_cast<int>(k);
        QCheckBox* b = boxes_[k];
        b->setEnabled(offeredForSelection(store, n));
        b->setChecked(store.isPresent(n) && store[n].used != 0);
        QString tip;
        if (!store.isPresent(n))
            tip = QStringLiteral("Absent de l'almanach");
        else if (!store.isHealthy(n))
            tip = QStringLiteral("Satellite malade");
        if (systemOf(n) == SatSystem::Sbas && store[n].sbasName[0] != '\0')
            tip = QString::fromUtf8(store[n].sbasName) + (tip.isEmpty() ? QString() : QStringLiteral(" - ") + tip);
        b->setToolTip(tip);
    }
    modified = false;
}

bool CPpSats::setAll(bool checked)
{
    bool changed = false;
    for (QCheckBox* b : boxes_) {
        const bool want = checked && b->isEnabled();
        if (b->isChecked() == want) continue;
        b->setChecked(want);
        changed = true;
    }
    if (changed) modified = true;
    return changed;
}

bool CPpSats::store(AlmanacStore& store) const
{
    bool changed = false;
    for (size_t k = 0; k < boxes_.size(); ++k) {
        const int n = first_ + static_cast<int>(k);
        if (!store.isPresent(n)) continue;
        const std::int32_t used = boxes_[k]->isChecked() ? 1 : 0;
        if (store[n].used == used) continue;
        store[n].used = used;
        changed = true;
    }
    return changed;
}

// ---------------------------------------------------------------------------
// The sheet

CShSats::CShSats(QWidget* parent, SatelliteSheetContext context)
    : QDialog(parent), ui_(std::make_unique<Ui::CShSats>()), context_(std::move(context))
{
    ui_->setupUi(this);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    int at = 0;
    for (const PageInfo& p : kPages) {
        auto* page = new CPpSats(ui_->pages, p.system, *context_.store);
        page->setObjectName(QString::fromUtf8(p.caption));
        ui_->pages->insertTab(at++, page, QString::fromUtf8(p.caption));
        connect(page, &CPpSats::boxClicked, this, [this, page] { pageChanged(page); });
        pages_.push_back(page);
    }
    ui_->pages->setCurrentIndex(0);

    connect(ui_->all, &QPushButton::clicked, this, [this] { setAllOnCurrentPage(true); });
    connect(ui_->none, &QPushButton::clicked, this, [this] { setAllOnCurrentPage(false); });
    connect(ui_->apply, &QPushButton::clicked, this, [this] { apply(); });
    connect(ui_->close, &QPushButton::clicked, this, &QDialog::close);
    connect(ui_->pages, &QTabWidget::currentChanged, this, [this] { updateButtons(); });
    connect(ui_->channelFilter, &QCheckBox::clicked, this, [this] {
        filterModified_ = true;
        ui_->channelCount->setEnabled(ui_->channelFilter->isChecked());
        if (ui_->immediate->isChecked()) apply();
    });
    connect(ui_->channelCount, &QLineEdit::textEdited, this, [this] { filterModified_ = true; });
    connect(ui_->channelCount, &QLineEdit::editingFinished, this, [this] {
        checkChannelCount();
        if (ui_->immediate->isChecked() && filterModified_) apply();
    });
    reload();
}

CShSats::~CShSats() = default;

CPpSats* CShSats::page(SatSystem system) const
{
    for (CPpSats* p : pages_)
        if (p->system() == system) return p;
    return nullptr;
}

QTabWidget* CShSats::pages() const { return ui_->pages; }
QCheckBox* CShSats::immediateBox() const { return ui_->immediate; }
QCheckBox* CShSats::filterBox() const { return ui_->channelFilter; }
QLineEdit* CShSats::channelCountField() const { return ui_->channelCount; }

void CShSats::reload()
{
    for (CPpSats* p : pages_) p->load(*context_.store);
    const SystemSettings& s = *context_.settings;
    ui_->channelFilter->setChecked(s.channelFilter != 0);
    ui_->channelCount->setText(QString::number(s.channelCount));
    ui_->channelCount->setEnabled(s.channelFilter != 0);
    filterModified_ = false;
    updateButtons();
}

int CShSats::checkChannelCount()
{
    bool ok = false;
    const long long typed = ui_->channelCount->text().trimmed().toLongLong(&ok);
    const int count = ok ? boundedChannelCount(typed) : context_.settings->channelCount;
    ui_->channelCount->setText(QString::number(count));
    return count;
}

void CShSats::apply()
{
    bool usedChanged = false;
    for (CPpSats* p : pages_) {
        if (p->store(*context_.store)) usedChanged = true;
        p->modified = false;
    }
    bool filterChanged = false;
    if (filterModified_) {
        SystemSettings& s = *context_.settings;
        const int on = ui_->channelFilter->isChecked() ? 1 : 0;
        const int count = checkChannelCount();
        filterChanged = s.channelFilter != on || s.channelCount != count;
        s.channelFilter = on;
        s.channelCount = count;
        filterModified_ = false;
    }
    if (usedChanged) context_.store->saved = false; // the selection is saved with the almanac
    if ((usedChanged || filterChanged) && context_.applied) context_.applied(usedChanged);
}

void CShSats::pageChanged(CPpSats* page)
{
    page->modified = true;
    if (ui_->immediate->isChecked()) apply();
}

void CShSats::setAllOnCurrentPage(bool checked)
{
    auto* page = qobject_cast<CPpSats*>(ui_->pages->currentWidget());
    if (page == nullptr) return;
    if (page->setAll(checked) && ui_->immediate->isChecked()) apply();
}

void CShSats::updateButtons()
{
    const bool satellitePage = qobject_cast<CPpSats*>(ui_->pages->currentWidget()) != nullptr;
    ui_->all->setEnabled(satellitePage);
    ui_->none->setEnabled(satellitePage);
}

} // namespace sitavo::app
