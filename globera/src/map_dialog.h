#pragma once
// The world-map picker's dialog: the map of the whole earth, the position
// under the mouse and the nearest city of the city list, marked on the map.
// A left click into the map picks the position under it and ends the dialog.
#include "map_geometry.h"

#include "kernova/city_list.h"

#include <QDialog>
#include <QFrame>
#include <QImage>

#include <string>

class QLineEdit;

namespace globera {

/// Texts of the picker.
namespace text {
inline constexpr const char* kCaption = "World map";  // dialog 16001
inline constexpr const char* kPosition = "Position";
inline constexpr const char* kNextCity = "Next city:";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kNear = "Near: ";        // 16011
} // namespace text

/// The map control: the picture scaled to its interior, the cross cursor, the
/// marked city; mouse moves and left clicks go to the dialog.
class MapControl : public QFrame {
    Q_OBJECT
public:
    MapControl(QWidget* parent, const QImage& picture, QSize interior);

    /// @brief The frame of the projection (outer size and border).
    MapFrame frame() const;
    /// @brief Marks a city at its interior point with its name; none for an empty name.
    void mark(const MapPoint& point, const QString& name, bool nameAboveLeft);

signals:
    /// @brief The mouse moved to an interior point.
    void moved(globera::MapPoint point);
    /// @brief The left button was pressed at an interior point.
    void clicked(globera::MapPoint point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    MapPoint interiorPoint(const QPointF& widgetPoint) const;

    QImage picture_;
    bool marked_ = false;
    MapPoint markPoint_;
    QString markName_;
    bool nameAboveLeft_ = false;
};

class MapDialog : public QDialog {
    Q_OBJECT
public:
    /// Interior size of the map [px] when the screen has room for it.
    static constexpr int kMapWidth = 1024;
    static constexpr int kMapHeight = 512;

    /// @brief The dialog with the position given [deg] under the mark at first. The
    /// city list is read from `cityFile`, the map from `mapFile` (either may be
    /// missing: no cities, an empty map that still picks by its geometry).
    MapDialog(QWidget* parent, const MapPosition& initial, const std::string& cityFile, const std::string& mapFile);

    /// @brief The position picked by the last click [deg].
    MapPosition picked() const { return picked_; }
    /// @brief "Near: " and the first word of the name of the city nearest to the pick.
    std::string pickedName() const;
    /// @brief Follows the mouse at an interior point of the map (what a mouse move does).
    void track(const MapPoint& point);

    MapControl* map() const { return map_; }
    QString positionText() const;
    QString nearestCityText() const;
    const kernova::CCityList& cities() const { return cities_; }

private:
    void pick(const MapPoint& point);

    kernova::CCityList cities_;
    MapControl* map_ = nullptr;
    QLineEdit* position_ = nullptr;
    QLineEdit* nearest_ = nullptr;
    int markedCity_ = -1;
    MapPosition picked_;
};

} // namespace globera
