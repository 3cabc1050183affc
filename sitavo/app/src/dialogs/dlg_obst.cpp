#include "dlg_obst.h"

#include "dialog_texts.h"
#include "ui_dlg_obst.h"

#include "resources.h"
#include "ui_services.h"

#include "sitavo/branding.h"
#include "sitavo/obstacle_file.h"
#include "sitavo/plots/plot_view.h"

#include "interfaces/graphon.h"
#include "interfaces/interface_ids.h"
#include "interfaces/wimsa.h"
#include "kernova/main_components.h"
#include "platform/message_box.h"

#include <QLocale>
#include <QPushButton>

#include <algorithm>
#include <cstdint>

namespace sitavo::app {
namespace {

/// A fully blocked azimuth [deg].
constexpr double kBlockedDeg = 90.0;
/// Creation mode of the plot in the editor.
constexpr int kEditorPlotMode = 1;

/// The plot's position messages: azimuth and elevation [deg] of the mouse.
long onPlotMessage(void* context, int message, std::intptr_t, std::intptr_t lparam)
{
    if (message != graphon::kMsgSkyPosition || lparam == 0) return 0;
    const auto* position = reinterpret_cast<const double*>(lparam);
    static_cast<CDlgObst*>(context)->showPosition(position[0], position[1]);
    return 0;
}

const std::vector<FileFilter> kObstacleFilters = {{dlgtxt::kObstacleFiles, "*.txt"}, {txt::kAllFiles, "*"}};

} // namespace

CDlgObst::CDlgObst(QWidget* parent, const std::string& stationName, ObstructionMask* mask)
    : QDialog(parent), ui_(std::make_unique<Ui::CDlgObst>()), callerMask_(mask)
{
    ui_->setupUi(this);
    if (callerMask_ != nullptr) working_ = *callerMask_;
    ui_->stationName->setText(QString::fromStdString(stationName));
    connect(ui_->fillAll, &QPushButton::clicked, this, [this] { fillAll(); });
    connect(ui_->clearAll, &QPushButton::clicked, this, [this] { clearAll(); });
    connect(ui_->read, &QPushButton::clicked, this, [this] { readFile(); });
    connect(ui_->write, &QPushButton::clicked, this, [this] { writeFile(); });
    connect(ui_->ok, &QPushButton::clicked, this, &CDlgObst::accept);
    connect(ui_->cancel, &QPushButton::clicked, this, &QDialog::reject);
    createPlot();
    refresh();
}

CDlgObst::~CDlgObst()
{
    // The plot writes into working_ while it lives: it goes first.
    if (sink_ != nullptr && subscription_ != 0) sink_->Unsubscribe(subscription_);
    if (plot_ != nullptr) plot_->Release();
}

void CDlgObst::createPlot()
{
    kernova::mainInterMan().SetModuleName(ixid::kGraphonFactory, "graphon.dll");
    auto* factory = static_cast<GraphonFactory*>(kernova::mainRoot().GetInterface(ixid::kGraphonFactory));
    if (factory == nullptr) return; // the interface manager has said why; the buttons still work
    plot_ = factory->CreateFill(kEditorPlotMode, ui_->plotFrame);
    if (plot_ == nullptr) return;
    sink_ = static_cast<WimsaSink*>(plot_->GetInterface(WimsaSink::kInterfaceId));
    if (sink_ != nullptr) subscription_ = sink_->Subscribe(graphon::kMsgSkyPosition, onPlotMessage, this);
    PlotSettings s;
    plot_->GetSettings(&s);
    plots::setSkyFrame(s, working_.data(), plots::kMaskEdited);
    graphon::featureFlag(s, graphon::kFeatureHeader) = 0;
    plot_->SetSettings(s, 1);
}

int CDlgObst::obstructedShare(const ObstructionMask& mask) { return maskCoverPercent(&mask); }

void CDlgObst::refresh()
{
    if (plot_ != nullptr) plot_->Redraw();
    ui_->share->setText(QString::number(obstructedShare(working_)));
}

void CDlgObst::fillAll()
{
    working_.fill(kBlockedDeg);
    refresh();
}

void CDlgObst::clearAll()
{
    working_.fill(0.0);
    refresh();
}

bool CDlgObst::readFile()
{
    FileRequest request;
    request.mode = FileRequest::Mode::OpenMany;
    request.caption = dlgtxt::kObstacleCaption;
    request.filters = kObstacleFilters;
    const std::vector<std::string> files = askFiles(this, request);
    if (files.empty()) return false;
    std::string error;
    const bool read = readObstacleFile(files.front(), working_, &error);
    if (!read)
        platform::messageBox(error, txt::kAppName, platform::Buttons::Ok, platform::Icon::Warning);
    refresh();
    return read;
}

bool CDlgObst::writeFile()
{
    FileRequest request;
    request.mode = FileRequest::Mode::Save;
    request.caption = dlgtxt::kObstacleWriteCaption;
    request.filters = kObstacleFilters;
    request.defaultSuffix = "txt";
    const std::vector<std::string> files = askFiles(this, request);
    if (files.empty()) return false;
    std::string error;
    if (!writeObstacleFile(files.front(), working_, brandingShortName(), &error)) {
        platform::messageBox(QString::fromUtf8(dlgtxt::kObstacleNotWritten)
                                 .arg(QString::fromStdString(files.front()), QString::fromStdString(error))
                                 .toStdString(),
                             txt::kAppName, platform::Buttons::Ok, platform::Icon::Error);
        return false;
    }
    return true;
}

void CDlgObst::showPosition(double azimuthDeg, double elevationDeg)
{
    if (elevationDeg < 0) {
        ui_->azimuth->setText(QStringLiteral(" - "));
        ui_->elevation->setText(QStringLiteral(" - "));
    } else {
        ui_->azimuth->setText(QLocale().toString(azimuthDeg, 'f', 0));
        ui_->elevation->setText(QLocale().toString(elevationDeg, 'f', 0));
    }
    ui_->share->setText(QString::number(obstructedShare(working_)));
}

void CDlgObst::accept()
{
    if (callerMask_ != nullptr) *callerMask_ = working_;
    QDialog::accept();
}

} // namespace sitavo::app
