#include "kernova/pos_edit.h"

#include "interfaces/charvane.h"
#include "interfaces/interface_ids.h"
#include "interfaces/ix_unit.h"
#include "kernova/degree.h"
#include "kernova/len_unit.h"
#include "kernova/library_text.h"
#include "platform/message_box.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

namespace {

/// The Latin degree sign (UTF-8), used when no character-set service answers.
constexpr const char* kLatinDegreeSign = "\xC2\xB0";
/// Decimals of a length as shown.
constexpr int kLinearDecimals = 3;

std::string fixed(double v, int decimals)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals < 0 ? 0 : decimals, v);
    return buf;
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

void CPosEdit::renewLabels()
{
    std::string description;
    switch (type_) {
    case PT_NORTHING: description = text(kernova::text_id::kNorth); break;
    case PT_EASTING: description = text(kernova::text_id::kEast); break;
    case PT_LATITUDE: description = text(kernova::text_id::kLatitude); break;
    case PT_LONGITUDE: description = text(kernova::text_id::kLongitude); break;
    case PT_ANGLE: break;
    default: description = text(kernova::text_id::kLinearFirst + type_); break;
    }
    if (!description.empty()) description += ": ";
    description_->setText(QString::fromStdString(description));
    description_->setVisible(type_ != PT_ANGLE);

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
    if (!kernova::isAngleType(type_))
        shown_ = fixed(value / linearFactor(), kLinearDecimals);
    else if (anglesInOwnUnit())
        shown_ = fixed(unitInterface_->AngleFromRadians(value), gradDecimals_);
    else
        shown_ = kernova::angleEntryText(value, type_, degreeDecimals_, letters_);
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
