#pragma once
// CPosEdit: an edit control for typing a latitude, a longitude, a plain angle
// or a linear coordinate, with a short description label in front and the
// unit label behind. Angles are held in radians and shown in degrees, minutes
// and seconds with the hemisphere letter; lengths are held in metres and shown
// in the unit of the unit interface. A typed entry is taken when the control
// loses the focus (or commit() is called); a refused entry is reported, the
// stored value is shown again and the focus goes back into the control.
#include "kernova/position_entry.h"

#include <QWidget>

#include <string>

class IXUnit;
class QLabel;
class QLineEdit;

class CPosEdit : public QWidget {
    Q_OBJECT
public:
    using Type = PositionType;
    /// Decimals of a plain angle's seconds and of angles in a unit of their own, by default.
    static constexpr int kDefaultDecimals = 5;

    /// @brief Type 0 (a linear coordinate), value 0, no unit interface.
    explicit CPosEdit(QWidget* parent = nullptr);

    /// @brief Sets the type and the unit interface (not owned; may be null), shows
    /// the description label (unless the type is a plain angle) and the unit
    /// label when `showUnit`, and takes the degree sign from the character-set
    /// service that the unit interface's host offers (else the Latin degree sign).
    /// Always true: there is no dialog item to fail on.
    bool Initialize(Type type, IXUnit* unit, bool showUnit);
    /// @brief Stores the type and renews both labels; returns 0.
    int SetType(Type type);
    /// @brief Stores the value [rad or m], leaves text mode and shows it.
    void SetPos(double value);
    /// @brief The value [rad for angles, m for lengths].
    double GetPos() const { return value_; }
    /// @brief Text mode: value 0, the text shown as given; leaving the control changes nothing.
    void SetText(const char* text);
    /// @brief Decimals of a plain angle's seconds.
    void SetDegreeDPs(int decimals) { degreeDecimals_ = decimals; }
    /// @brief Decimals of angles shown in the unit interface's own angle unit.
    void SetGonDPs(int decimals) { gradDecimals_ = decimals; }

    /// @brief Takes the typed text as leaving the control does: true when it was
    /// accepted or there was nothing new to take; false (after the refusal
    /// message) when it was refused.
    bool commit();
    /// @brief Whether the last entry taken was refused and nothing was typed since.
    bool entryRefused() const { return refused_; }

    Type type() const { return type_; }
    bool textMode() const { return textMode_; }
    /// @brief The degree sign in use.
    const std::string& degreeSign() const { return degreeSign_; }
    QLineEdit* lineEdit() const { return edit_; }
    QLabel* descriptionLabel() const { return description_; }
    QLabel* unitLabel() const { return unit_; }

signals:
    /// @brief A typed entry was accepted (the value may be the same as before).
    void positionEntered(double value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(double value);
    void renewLabels();
    std::string descriptionOf(Type type) const;
    std::string text(int id) const;
    double linearFactor() const;
    bool anglesInOwnUnit() const;
    void refuse(int messageId);

    Type type_ = PT_X;
    double value_ = 0;
    bool textMode_ = false;
    bool showUnit_ = false;
    bool refused_ = false;
    bool committing_ = false;
    int degreeDecimals_ = kDefaultDecimals;
    int gradDecimals_ = kDefaultDecimals;
    IXUnit* unitInterface_ = nullptr;
    std::string degreeSign_;
    kernova::HemisphereTexts letters_;
    std::string shown_; ///< the text last shown by the control itself
    QLabel* description_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QLabel* unit_ = nullptr;
};
