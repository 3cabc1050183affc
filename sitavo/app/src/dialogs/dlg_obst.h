#pragma once
// The obstacle editor ("Éditeur d'obstructions"): a station's obstruction
// mask (360 elevation limits, one per whole degree of azimuth) drawn in the
// sky plot of the plotting component, edited with the mouse (the main button
// raises the mask along the drag, the other one lowers it), filled, cleared,
// read from and written to obstacle files. The mouse position and the share
// of the sky that is obstructed are shown beside the plot.
//
// The editor works on a copy of the caller's mask: OK copies it back,
// "Annuler" leaves the caller's mask as it was.
#include "sitavo/station_geometry.h"

#include <QDialog>

#include <memory>
#include <string>

class Graphon;
class QLabel;
class WimsaSink;

namespace Ui {
class CDlgObst;
}

namespace sitavo::app {

class CDlgObst : public QDialog {
    Q_OBJECT
public:
    /// @brief The editor of `mask` (the caller's, changed on OK) of the station `stationName`.
    CDlgObst(QWidget* parent, const std::string& stationName, ObstructionMask* mask);
    ~CDlgObst() override;

    /// @brief The share of the sky the mask covers, in whole percent, as shown.
    static int obstructedShare(const ObstructionMask& mask);

    /// @brief The plot (null when the plotting component is missing).
    Graphon* plot() const { return plot_; }
    /// @brief The working copy being edited.
    const ObstructionMask& working() const { return working_; }

    /// @brief "Établir tout": every limit 90 degrees.
    void fillAll();
    /// @brief "Effacer tout": every limit 0.
    void clearAll();
    /// @brief "Lire...": an obstacle file read into the working copy (it can
    /// raise the mask, or replace it after a "c" line). False when nothing was read.
    bool readFile();
    /// @brief "Ecrire...": the working copy written to an obstacle file. False
    /// when it was not written (cancelled, or the failure shown).
    bool writeFile();

    /// @brief The mouse at `azimuthDeg`, `elevationDeg` (a negative elevation:
    /// outside the sky disc): the position texts and the share shown.
    void showPosition(double azimuthDeg, double elevationDeg);

protected:
    void accept() override;

private:
    void createPlot();
    void refresh();

    std::unique_ptr<Ui::CDlgObst> ui_;
    ObstructionMask* callerMask_;
    ObstructionMask working_{};
    Graphon* plot_ = nullptr;
    WimsaSink* sink_ = nullptr;
    int subscription_ = 0;
};

} // namespace sitavo::app
