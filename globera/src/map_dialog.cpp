/*
 * Builds the picker's dialog from two parts: a MapControl that shows the map picture at a size
 * fitted to the screen and reports the mouse in interior pixels, and a MapDialog that turns those
 * pixels into degrees with the projection of map_geometry. Mouse moves reach track, which writes
 * the position text, finds the nearest city in the list and asks the control to mark it. A left
 * click reaches pick, which stores the position and accepts the dialog. Callers read picked and
 * pickedName after the dialog has ended; the constructor runs track once, so the position text is
 * set before the first mouse move.
 */
#include "map_dialog.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace globera {
namespace {

/// The mark around a city: a rounded square of this half size [px], its pen and corner.
constexpr int kMarkHalf = 3;
constexpr int kMarkPenWidth = 2;
constexpr int kMarkRounding = 2;
/// The platform's colour value 11534336 (hexadecimal B00000, blue first): blue 176.
const QColor kMarkColour(0, 0, 176);
/// Distance of a city's name from its mark [px].
constexpr int kNameOffset = 4;
/// Most of the screen the map takes.
constexpr double kScreenShare = 0.9;

// Cuts a city name at its first blank or tab. A name with neither comes back whole, and one that
// starts with a blank comes back empty.
std::string firstWord(const std::string& text)
{
    const size_t blank = text.find_first_of(" \t");
    return blank == std::string::npos ? text : text.substr(0, blank);
}

// Keeps the map at 1024 x 512 unless 90% of the primary screen's free area, less 40 px across and
// 160 px down, is smaller in either direction; then it shrinks the map to fit, keeping 2:1. For
// example, 1280 x 720 free gives 1112 x 488 of room, so the map becomes 976 x 488.
QSize mapInterior()
{
    QSize size(MapDialog::kMapWidth, MapDialog::kMapHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size() * kScreenShare - QSize(40, 160);
        // A screen too small for those margins gives a room that is not positive, and the map then
        // keeps its full size instead of shrinking to nothing.
        if (room.width() > 0 && room.height() > 0 &&
            (room.width() < size.width() || room.height() < size.height()))
            size.scale(room, Qt::KeepAspectRatio);
    }
    return size;
}

// NaN or infinite degrees become 0 before clamping, because std::clamp would pass a NaN through
// unchanged. A longitude of 500°, for example, ends at 180°.
MapPosition bounded(MapPosition p)
{
    if (!std::isfinite(p.latitudeDeg)) p.latitudeDeg = 0;
    if (!std::isfinite(p.longitudeDeg)) p.longitudeDeg = 0;
    p.latitudeDeg = std::clamp(p.latitudeDeg, -90.0, 90.0);
    p.longitudeDeg = std::clamp(p.longitudeDeg, -180.0, 180.0);
    return p;
}

} // namespace

// ---------------------------------------------------------------------------
// The map control

MapControl::MapControl(QWidget* parent, const QImage& picture, QSize interior) : QFrame(parent), picture_(picture)
{
    setObjectName(QStringLiteral("map"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // The fixed size is the interior plus the border on both sides, so frame() reports the outer
    // size that pointOf expects. frameWidth has to be read after the style and line width are set.
    setFixedSize(interior + QSize(2 * frameWidth(), 2 * frameWidth()));
    // Tracking sends moves to mouseMoveEvent even with no button held, which is how the dialog
    // follows the mouse.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
}

MapFrame MapControl::frame() const { return MapFrame{width(), height(), frameWidth(), frameWidth()}; }

MapPoint MapControl::interiorPoint(const QPointF& widgetPoint) const
{
    // Widget coordinates include the border, while interior points start at its inner edge;
    // paintEvent adds the same offset back.
    return MapPoint{widgetPoint.x() - frameWidth(), widgetPoint.y() - frameWidth()};
}

void MapControl::mark(const MapPoint& point, const QString& name, bool nameAboveLeft)
{
    // An empty name turns the mark off. update only schedules a repaint, and paintEvent then draws
    // the new state.
    marked_ = !name.isEmpty();
    markPoint_ = point;
    markName_ = name;
    nameAboveLeft_ = nameAboveLeft;
    update();
}

void MapControl::paintEvent(QPaintEvent* event)
{
    // The base class draws the border first, so the picture and the mark land inside it.
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect interior = contentsRect();
    // A picture that failed to load is null and leaves the interior blank, but the mark is still
    // drawn.
    if (!picture_.isNull()) painter.drawImage(interior, picture_);
    if (!marked_) return;
    const QPointF at(markPoint_.x + frameWidth(), markPoint_.y + frameWidth());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kMarkColour, kMarkPenWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(at.x() - kMarkHalf, at.y() - kMarkHalf, 2 * kMarkHalf, 2 * kMarkHalf),
                            kMarkRounding, kMarkRounding);
    painter.setFont(font());
    // Measuring against an empty rectangle gives the name's natural size, which is needed to place
    // the name wholly above-left of the mark.
    const QRectF textBox = painter.boundingRect(QRectF(), Qt::AlignLeft | Qt::AlignTop, markName_);
    // Above-left puts the name's bottom-right corner kMarkHalf + kNameOffset = 7 px up and left of
    // the mark's centre; otherwise the name's top-left corner sits 7 px down and right.
    const QPointF topLeft = nameAboveLeft_
                                ? QPointF(at.x() - kMarkHalf - kNameOffset - textBox.width(),
                                          at.y() - kMarkHalf - kNameOffset - textBox.height())
                                : QPointF(at.x() + kMarkHalf + kNameOffset, at.y() + kMarkHalf + kNameOffset);
    painter.drawText(QRectF(topLeft, textBox.size()), Qt::AlignLeft | Qt::AlignTop, markName_);
}

void MapControl::mouseMoveEvent(QMouseEvent* event)
{
    // Emits the interior point on every move, then lets the frame handle the event as well.
    emit moved(interiorPoint(event->position()));
    QFrame::mouseMoveEvent(event);
}

void MapControl::mousePressEvent(QMouseEvent* event)
{
    // A left press is consumed here and goes to the dialog; any other button reaches the base
    // class.
    if (event->button() == Qt::LeftButton) {
        emit clicked(interiorPoint(event->position()));
        return;
    }
    QFrame::mousePressEvent(event);
}

// ---------------------------------------------------------------------------
// The dialog

MapDialog::MapDialog(QWidget* parent, const MapPosition& initial, const std::string& cityFile,
                     const std::string& mapFile)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("16001"));
    setWindowTitle(QString::fromUtf8(text::kCaption));
    // A city list that cannot be read leaves the list empty, as a missing one does.
    if (!cities_.load(cityFile)) cities_ = kernova::CCityList();

    QImage picture;
    // An empty path or an unreadable file leaves the image null. The control still gets its size,
    // so the projection works unchanged.
    if (!mapFile.empty()) picture.load(QString::fromStdString(mapFile));
    map_ = new MapControl(this, picture, mapInterior());
    // Moves and clicks reach the dialog only through these connections; the control holds no
    // pointer to the dialog.
    connect(map_, &MapControl::moved, this, &MapDialog::track);
    connect(map_, &MapControl::clicked, this, &MapDialog::pick);

    position_ = new QLineEdit(this);
    position_->setObjectName(QStringLiteral("position"));
    position_->setReadOnly(true);
    nearest_ = new QLineEdit(this);
    nearest_->setObjectName(QStringLiteral("nextCity"));
    nearest_->setReadOnly(true);
    auto* cancel = new QPushButton(QString::fromUtf8(text::kCancel), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // With auto-default off, focusing the button does not make it the default button, so Enter
    // does not press it.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(map_, 0, 0, 1, 5);
    grid->addWidget(new QLabel(QString::fromUtf8(text::kPosition), this), 1, 0);
    grid->addWidget(position_, 1, 1);
    grid->addWidget(new QLabel(QString::fromUtf8(text::kNextCity), this), 1, 2);
    grid->addWidget(nearest_, 1, 3);
    grid->addWidget(cancel, 1, 4);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 3);
    // The fixed-size constraint makes the dialog take the layout's size and stay that size, so the
    // map keeps the size chosen by mapInterior.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // The texts and the mark show the position given at first.
    track(pointOf(map_->frame(), bounded(initial)));
}

void MapDialog::track(const MapPoint& point)
{
    // The position text follows every move, even when the nearest city stays the same.
    const MapPosition position = positionOf(map_->frame(), point);
    position_->setText(QString::fromStdString(globera::positionText(position)));
    const int city = cities_.nearest(position.latitudeDeg, position.longitudeDeg);
    // An empty list gives -1 and leaves the city text and the mark as they are. When the nearest
    // city is the one already marked, it is not marked again, which avoids a repaint on each move.
    // markedCity_ starts at -1, so the first city found is always marked.
    if (city < 0 || city == markedCity_) return;
    markedCity_ = city;
    const kernova::CityRecord& c = cities_.at(static_cast<size_t>(city));
    const QString name = QString::fromStdString(c.displayName());
    nearest_->setText(QStringLiteral("   %1  %2")
                          .arg(name, QString::fromStdString(globera::positionText({c.latitudeDeg, c.longitudeDeg}))));
    // The mark goes at the city's own position, not at the mouse. A city with a longitude above 0
    // gets its name above-left, toward the map's middle.
    map_->mark(pointOf(map_->frame(), {c.latitudeDeg, c.longitudeDeg}), name, c.longitudeDeg > 0);
}

void MapDialog::pick(const MapPoint& point)
{
    // picked_ must be set before accept ends the dialog's run, because callers read it afterwards.
    picked_ = positionOf(map_->frame(), point);
    accept();
}

std::string MapDialog::pickedName() const
{
    // The nearest city is looked up again for the picked position, so it need not be the city last
    // marked.
    const int city = cities_.nearest(picked_.latitudeDeg, picked_.longitudeDeg);
    if (city < 0) return text::kNear;
    // Uses the record's raw name cut at its first blank, not the display name shown while
    // tracking.
    return text::kNear + firstWord(cities_.at(static_cast<size_t>(city)).name);
}

QString MapDialog::positionText() const { return position_->text(); }
QString MapDialog::nearestCityText() const { return nearest_->text(); }

} // namespace globera
