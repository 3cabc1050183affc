#pragma once
// The observation windows dialog of the DOP views ("Fenêtres d'observation"):
// the length of the session, the satellites it needs and the largest PDOP it
// accepts; "Chercher" lists the windows of the span best first, which the
// search also marks on the plot.
#include "sitavo/multi_calc.h"
#include "sitavo/observation_windows.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class CDlgWindows;
}

namespace sitavo::app {

/// What the user asks for.
struct WindowRequest {
    double needHours = 1.0;
    WindowCondition condition;
};

/// @brief Why a request cannot be searched in a span of `spanHours`, or an
/// empty text when it can.
QString windowRequestError(const WindowRequest& request, double spanHours);

/// The search: the windows of the span for a valid request, best first.
using WindowSearch = std::function<std::vector<ObservationWindow>(const WindowRequest&)>;

class CDlgWindows : public QDialog {
    Q_OBJECT
public:
    /// @brief The dialog for the span of `where` (station or multistation
    /// name), searching with `search`.
    CDlgWindows(QWidget* parent, const QString& where, const EpochSpan& span, WindowSearch search);
    ~CDlgWindows() override;

    /// @brief The request of the fields.
    WindowRequest request() const;
    /// @brief Checks the request, then searches and lists the windows; false
    /// (the reason shown) for a request that cannot be searched.
    bool search();
    /// @brief The windows of the last search, best first.
    const std::vector<ObservationWindow>& windows() const { return windows_; }

private:
    void list();

    std::unique_ptr<Ui::CDlgWindows> ui_;
    EpochSpan span_;
    WindowSearch search_;
    std::vector<ObservationWindow> windows_;
};

/// @brief The clock time of the station (seconds since 1980-01-06) as the
/// windows list shows it: "yyyy-MM-dd hh:mm".
QString windowTimeText(std::int64_t clockTime);

} // namespace sitavo::app
