#include "kernova/pos_edit.h"

#include "interfaces/charvane.h"
#include "interfaces/interface_ids.h"
#include "interfaces/ix_unit.h"
#include "kernova/degree.h"
#include "kernova/len_unit.h"
#include "kernova/library_text.h"
#include "platform/c_numbers.h"
#include "platform/message_box.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

/// The Latin degree sign (UTF-8), used when no character-set service answers.
constexpr const char* kLatinDegreeSign = "\xC2\xB0";
/// Decimals of a length as shown.
constexpr int kLinearDecimals = 3;

/// A number with `decimals` decimals in the C notation. A value that rounds to
/// zero shows as 0, never as -0.
std::string fixed(double v, int decimals)
{
    decimals = std::clamp(decimals, 0, 15);
    const double scale = std::pow(10.0, decimals);
    if (std::isfinite(v) && std::fabs(v) * scale < 0.5) v = 0.0;
    return platform::formatC("%.*f", decimals, v);
}

/// A text in the C notation with the decimal sign of the user's locale, as a
/// field of a dialog shows numbers (typed entries take either sign).
std::string withLocaleDecimalSign(std::string text)
{
    const QString point = QLocale().decimalPoint();
    if (point.size() != 1 || point == QStringLiteral(".")) return text;
    const std::string sign = point.toStdString();
    for (size_t at = text.find('.'); at != std::string::npos; at = text.find('.', at + sign.size()))
        text.replace(at, 1, sign);
    return text;
}

} // namespace

CPosEdit::CPosEdit(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    description_ = new QLabel(this);
    description_->setObjectName(QStringLiteral("description"));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("edit"));
    unit_ = new QLabel(this);
    unit_->setObjectName(QStringLiteral("unit"));
    row->addWidget(description_);
    row->addWidget(edit_, 1);
    row->addWidget(unit_);
    description_->setBuddy(edit_);
    setFocusProxy(edit_);
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textEdited, this, [this] { refused_ = false; });
    connect(edit_, &QLineEdit::returnPressed, this, [this] { commit(); });
    letters_ = kernova::HemisphereTexts::fromLibrary();
    degreeSign_ = kLatinDegreeSign;
    description_->hide();
    unit_->hide();
    show(value_);
}

bool CPosEdit::Initialize(Type type, IXUnit* unit, bool showUnit)
{
    showUnit_ = showUnit;
    type_ = type;
    unitInterface_ = unit;
    degreeSign_ = kLatinDegreeSign;
    if (unit != nullptr) {
        // The degree sign of the host's character-set service, when it has one.
        auto* manager = static_cast<IXInterMan*>(unit->GetInterface(ixid::kInterMan));
        if (manager != nullptr) {
            if (manager->QueryInterfaceState(ixid::kCharvane) != 0) {
                auto* charset = static_cast<Charvane*>(manager->GetInterface(ixid::kCharvane));
                if (charset != nullptr) {
                    const char* sign = charset->text();
                    if (sign != nullptr && *sign != '\0') degreeSign_ = sign;
                    charset->Release();
                }
            }
            manager->Release();
        }
    }
    renewLabels();
    show(value_);
    return true;
}

int CPosEdit::SetType(Type type)
{
    type_ = type;
    renewLabels();
    return 0;
}

void CPosEdit::SetPos(double value)
{
    value_ = value;
    textMode_ = false;
    refused_ = false;
    show(value_);
}

void CPosEdit::SetText(const char* text)
{
    textMode_ = true;
    value_ = 0;
    shown_ = text != nullptr ? text : "";
    edit_->setText(QString::fromStdString(shown_));
}

std::string CPosEdit::text(int id) const
{
    const kernova::TextLookup lookup = tDegree::GetStr;
    const char* t = lookup != nullptr ? lookup(id) : nullptr;
    return t != nullptr ? t : "";
}

double CPosEdit::linearFactor() const
{
    const double f = unitInterface_ != nullptr ? unitInterface_->LinearFactor() : 1.0;
    return f > tLenUnit::kMinFactor ? f : tLenUnit::kMinFactor;
}

bool CPosEdit::anglesInOwnUnit() const
{
    return unitInterface_ != nullptr && unitInterface_->AnglesInOwnUnit() != 0;
}

std::string CPosEdit::descriptionOf(Type type) const
{
    std::string description;
    switch (type) {
    case PT_NORTHING: description = text(kernova::text_id::kNorth); break;
    case PT_EASTING: description = text(kernova::text_id::kEast); break;
    case PT_LATITUDE: description = text(kernova::text_id::kLatitude); break;
    case PT_LONGITUDE: description = text(kernova::text_id::kLongitude); break;
    case PT_ANGLE: break;
    default: description = text(kernova::text_id::kLinearFirst + type); break;
    }
    if (!description.empty()) description += ": ";
    return description;
}

void CPosEdit::renewLabels()
{
    description_->setText(QString::fromStdString(descriptionOf(type_)));
    description_->setVisible(type_ != PT_ANGLE);
    // One width for every description, so that controls stacked in a dialog
    // line up whatever they describe.
    int width = 0;
    for (int t = PT_X; t < PT_ANGLE; ++t)
        width = std::max(width, description_->fontMetrics().horizontalAdvance(
                                    QString::fromStdString(descriptionOf(static_cast<Type>(t)))));
    description_->setMinimumWidth(width);

    if (kernova::isAngleType(type_)) {
        unit_->hide();
        return;
    }
    const char* symbol = unitInterface_ != nullptr ? unitInterface_->UnitText() : nullptr;
    const std::string unitText =
        symbol != nullptr ? std::string(symbol) : std::string(tLenUnit::GetStr(kernova::text_id::kUnitFirst + 2 * tLenUnit::M));
    unit_->setText(QStringLiteral("[%1]").arg(QString::fromStdString(unitText)));
    unit_->setVisible(showUnit_);
}

void CPosEdit::show(double value)
{
    std::string text;
    if (!kernova::isAngleType(type_))
        text = fixed(value / linearFactor(), kLinearDecimals);
    else if (anglesInOwnUnit())
        text = fixed(unitInterface_->AngleFromRadians(value), gradDecimals_);
    else
        text = kernova::angleEntryText(value, type_, degreeDecimals_, letters_);
    shown_ = withLocaleDecimalSign(std::move(text));
    edit_->setText(QString::fromStdString(shown_));
}

bool CPosEdit::commit()
{
    if (textMode_ || committing_) return true;
    const std::string typed = edit_->text().toStdString();
    if (typed == shown_) return true;
    committing_ = true;
    std::optional<double> value;
    int refusal = kernova::text_id::kNumberRefused;
    if (!kernova::isAngleType(type_)) {
        value = kernova::parseNumberEntry(typed);
        if (value) *value *= linearFactor();
    } else if (anglesInOwnUnit()) {
        value = kernova::parseNumberEntry(typed);
        if (value) value = unitInterface_->AngleToRadians(*value);
    } else {
        value = kernova::parseAngleEntry(typed, type_, value_, degreeSign_, letters_);
        refusal = kernova::text_id::kPositionRefused;
    }
    if (value) {
        value_ = *value;
        refused_ = false;
        show(value_);
        committing_ = false;
        emit positionEntered(value_);
        return true;
    }
    refuse(refusal);
    committing_ = false;
    return false;
}

void CPosEdit::refuse(int messageId)
{
    refused_ = true;
    std::string message = text(messageId);
    if (messageId == kernova::text_id::kPositionRefused)
        message = kernova::refusalText(message, degreeSign_, letters_);
    const QWidget* top = window();
    platform::messageBox(message, top != nullptr ? top->windowTitle().toStdString() : std::string(),
                         platform::Buttons::Ok, platform::Icon::Warning);
    show(value_);
    // The focus goes back once the event that took it away has ended.
    QTimer::singleShot(0, edit_, [e = edit_] {
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
    });
}

bool CPosEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::FocusOut) {
        const auto* focus = static_cast<QFocusEvent*>(event);
        // A context menu or this control's own message box do not end the entry.
        if (focus->reason() != Qt::PopupFocusReason && !committing_) commit();
    }
    return QWidget::eventFilter(watched, event);
}
