#pragma once
// The city dialog ("Sélection de ville"): the cities of the city list in file
// order, found by typing a part of their name; the latitude, longitude and
// time zone of the city selected. "Sélectionner" hands the city to the
// station dialog.
#include "kernova/city_list.h"

#include <QDialog>

#include <memory>
#include <string>

class QComboBox;

namespace Ui {
class CDlgCity;
}

namespace sitavo::app {

class CDlgCity : public QDialog {
    Q_OBJECT
public:
    /// @brief The dialog on `cities` (kept by the caller), preset to the city
    /// named like `station` (letter case ignored), else the first city.
    CDlgCity(QWidget* parent, const kernova::CCityList& cities, const std::string& station);
    ~CDlgCity() override;

    /// @brief Shows the dialog modally; the city selected, or null when cancelled.
    const kernova::CityRecord* run();
    /// @brief The city selected (null when none).
    const kernova::CityRecord* selected() const;
    /// @brief Selects the city of a list index.
    void select(int index);

    QComboBox* cityField() const;
    QString latitudeText() const;
    QString longitudeText() const;

private:
    void showCity(int index);
    void followTypedText(const QString& text);

    std::unique_ptr<Ui::CDlgCity> ui_;
    const kernova::CCityList& cities_;
};

/// @brief The text of a latitude or longitude [deg] as the dialogs show a
/// city's: hemisphere letter, degrees, minutes and seconds to a tenth.
QString degreeText(double degrees, bool longitude);

} // namespace sitavo::app
