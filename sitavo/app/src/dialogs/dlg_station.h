#pragma once
// The station dialog ("Édition de station"): the stations of the station
// database by name, a station's position (typed, from a city or picked on the
// world map), cut-off, obstruction mask, span and time zone. Edits of every
// station shown are kept until Apply or OK stores them; Cancel stores nothing
// and leaves the station current that was current before. Apply makes the
// shown station the program's station and the program leaves multistation mode.
#include "station_dialog_context.h"

#include "sitavo/station_geometry.h"

#include "interfaces/station_record.h"

#include <QDialog>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CPosEdit;
class QComboBox;

namespace Ui {
class CDlgStation;
}

namespace sitavo::app {

class CSpanFields;

class CDlgStation : public QDialog {
    Q_OBJECT
public:
    /// Longest station name in the name field [characters].
    static constexpr int kMaxNameChars = 20;

    /// @brief The dialog on the station named by the registry value "Station"
    /// (else the first station). `context.stations` must not be null.
    CDlgStation(QWidget* parent, StationDialogContext context);
    ~CDlgStation() override;

    /// @brief Checks every field (name, position, cut-off, span, UTC difference);
    /// on the first failure its message, the focus on the field, and false.
    bool validate();
    /// @brief Apply: validates, stores the edits of every station shown into the
    /// station database, makes the shown station the program's station (registry
    /// "Station", work mode 1, "CurrentSys" = "Station") and tells the program.
    /// False when nothing was stored.
    bool apply();
    /// @brief Delete: the shown station, unless it is the default station or a
    /// member of a multistation, after the user confirmed; its neighbour is shown.
    void deleteStation();
    /// @brief Shows another station of the list, keeping the edits of the one shown.
    void showStation(const std::string& name);
    /// @brief "Carte...": the world-map picker on the shown position.
    void pickOnMap();
    /// @brief "Villes...": the city dialog; the station takes the city's name,
    /// position and (where the city list gives one) time zone.
    void chooseCity();
    /// @brief "Obstacles...": the obstacle editor on the station's mask.
    void editObstacles();

    /// @brief The name of the station shown.
    const std::string& shownStation() const { return shown_; }
    /// @brief The names of the name list, in order.
    const std::vector<std::string>& names() const { return names_; }
    /// @brief The mask being edited [deg per degree of azimuth].
    const ObstructionMask& mask() const { return mask_; }

    QComboBox* nameField() const;
    CPosEdit* latitudeField() const;
    CPosEdit* longitudeField() const;
    CPosEdit* altitudeField() const;
    CSpanFields* spanFields() const;

public slots:
    /// @brief OK: Apply, then the dialog closes when it succeeded.
    void accept() override;
    /// @brief Cancel: nothing is stored; the station current at opening (or at
    /// the last Apply) is current again.
    void reject() override;

private:
    void showRecord(const StationRecord& record);
    StationRecord fieldsRecord(const std::string& name) const;
    void keepEdits();
    void keepEditsAs(const std::string& name);
    void keepPending(const StationRecord& record);
    void showNamed(const std::string& name);
    bool storePending();
    void showMaskCover();
    std::string typedName() const;
    bool inList(const std::string& name) const;
    void fillNameList();

    std::unique_ptr<Ui::CDlgStation> ui_;
    StationDialogContext context_;
    std::vector<std::string> names_;
    std::map<std::string, StationRecord> pending_; ///< edits not stored yet, by name
    std::vector<std::string> pendingOrder_;        ///< in the order of their first edit
    std::set<std::string> added_;                  ///< names not yet in the database
    std::string shown_;                            ///< the station whose record the fields show
    std::optional<std::string> nameTyped_;         ///< the name typed (or taken from a city or the map) over the shown one
    std::string currentAtOpen_;                    ///< the program's station (at opening, or last applied)
    StationRecord base_;                           ///< the shown station's record as loaded
    /// The position as the fields show it [rad, rad, m].
    struct { double latitude = 0, longitude = 0, height = 0; } shownPlace_;
    ObstructionMask mask_{};
    bool showing_ = false;
};

/// @brief A station name as stored: blanks around it taken off, cut to the
/// record's 49 bytes without splitting a character.
std::string storedStationName(const QString& text);

} // namespace sitavo::app
