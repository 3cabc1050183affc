#include "dlg_windows.h"

#include "ui_dlg_windows.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <QTreeWidgetItem>

#include <algorithm>

namespace sitavo::app {
namespace {

constexpr int kMaxSatellites = 350;
constexpr double kMaxPdop = 1e6;

QString decimal(double value, int decimals) { return QLocale().toString(value, 'f', decimals); }

} // namespace

QString windowRequestError(const WindowRequest& request, double spanHours)
{
    if (!(request.needHours > 0) || request.needHours > spanHours)
        return QStringLiteral("La durée de la séance doit être supérieure à 0 et au plus celle de la période (%1 h).")
            .arg(decimal(spanHours, 2));
    if (request.condition.minSatellites < 1 || request.condition.minSatellites > kMaxSatellites)
        return QStringLiteral("Le nombre de satellites doit être compris entre 1 et %1.").arg(kMaxSatellites);
    if (!(request.condition.maxPdop > 0) || request.condition.maxPdop > kMaxPdop)
        return QStringLiteral("Le PDOP maximal doit être supérieur à 0.");
    return {};
}

QString windowTimeText(std::int64_t clockTime)
{
    static const QDateTime origin(QDate(1980, 1, 6), QTime(0, 0), QTimeZone::utc());
    return origin.addSecs(clockTime).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

CDlgWindows::CDlgWindows(QWidget* parent, const QString& where, const EpochSpan& span, WindowSearch search)
    : QDialog(parent), ui_(std::make_unique<Ui::CDlgWindows>()), span_(span), search_(std::move(search))
{
    ui_->setupUi(this);
    ui_->station->setText(QStringLiteral("Station : %1, du %2 au %3")
                              .arg(where, windowTimeText(span.clockTime(0)),
                                   windowTimeText(span.clockTime(std::max<std::int64_t>(span.count - 1, 0)))));
    ui_->error->hide();
    connect(ui_->search, &QPushButton::clicked, this, [this] { this->search(); });
    connect(ui_->close, &QPushButton::clicked, this, &QDialog::accept);
}

CDlgWindows::~CDlgWindows() = default;

WindowRequest CDlgWindows::request() const
{
    WindowRequest r;
    r.needHours = ui_->need->value();
    r.condition.minSatellites = ui_->minSats->value();
    r.condition.maxPdop = ui_->maxPdop->value();
    return r;
}

bool CDlgWindows::search()
{
    const WindowRequest r = request();
    const double spanHours = double(span_.count * span_.step) / 3600.0;
    const QString error = windowRequestError(r, spanHours);
    windows_.clear();
    if (error.isEmpty()) windows_ = search_(r);
    list();
    if (!error.isEmpty()) {
        ui_->error->setText(error);
    } else if (windows_.empty()) {
        ui_->error->setText(QStringLiteral("Aucune fenêtre de %1 h avec au moins %2 satellites et un PDOP d'au plus %3 "
                                           "dans la période.")
                                .arg(decimal(r.needHours, 2))
                                .arg(r.condition.minSatellites)
                                .arg(decimal(r.condition.maxPdop, 1)));
    }
    ui_->error->setVisible(!error.isEmpty() || windows_.empty());
    return error.isEmpty();
}

void CDlgWindows::list()
{
    ui_->windows->clear();
    int rank = 0;
    for (const ObservationWindow& w : windows_) {
        auto* item = new QTreeWidgetItem(ui_->windows);
        item->setText(0, QString::number(++rank));
        item->setText(1, windowTimeText(span_.clockTime(w.first)));
        item->setText(2, windowTimeText(span_.clockTime(w.last)));
        item->setText(3, QString::number(w.fewestSatellites));
        item->setText(4, decimal(w.worstPdop, 2));
        item->setText(5, windowTimeText(span_.clockTime(w.bestFirst)) + QStringLiteral(" – ") +
                             windowTimeText(span_.clockTime(w.bestLast)).right(5));
        item->setText(6, decimal(w.bestWorstPdop, 2));
    }
    for (int c = 0; c < ui_->windows->columnCount(); ++c) ui_->windows->resizeColumnToContents(c);
}

} // namespace sitavo::app
