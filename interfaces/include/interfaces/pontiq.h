#pragma once
// The station database service (interface id 520, library "pontiq.dll").
// It keeps a list of station records, one of them current. The service owns
// its records: a returned pointer stays valid until the next call that
// changes the list; the station dialog edits the current record in place and
// stores it with SaveCurrent.
#include "interfaces/ixunknown.h"
#include "interfaces/station_record.h"

#include <string>

class Pontiq : public IXUnknown {
public:
    static constexpr int kInterfaceId = 520;

    /// @brief (slot 3) The current station record, or null.
    virtual StationRecord* CurrentStation() = 0;
    /// @brief (slot 4) Number of stations.
    virtual int StationCount() = 0;
    /// @brief (slot 5) The text of the last failure (empty when none).
    virtual const char* LastError() = 0;
    /// @brief (slot 6) Non-zero when the database is open and holds its stations.
    virtual int IsReady() = 0;
    /// @brief (slot 7) Stores the edited current station; 1 on success, 0 on failure.
    virtual int SaveCurrent() = 0;
    /// @brief (slot 8) Adds a station (a copy of `record`) and makes it current; 1 on
    /// success, 0 on failure (for example a name that already exists).
    virtual int AddStation(const StationRecord* record) = 0;
    /// @brief (slot 9) Deletes the station of `record`; 1 on success, 0 on failure
    /// (never for the built-in default station).
    virtual int DeleteStation(const StationRecord* record) = 0;
    /// @brief (slot 10) Path of the database file.
    virtual const char* DatabasePath() = 0;
    /// @brief (slot 11) The first station's name, or null; the first station becomes current.
    virtual const char* FirstStationName() = 0;
    /// @brief (slot 12) The next station's name, or null.
    virtual const char* NextStationName() = 0;
    /// @brief (slot 13) The record of `name`, now current when makeCurrent is set; null if none.
    virtual StationRecord* SelectStation(const std::string& name, int makeCurrent) = 0;
    /// @brief (slot 14) Non-zero for the built-in default station (never deleted).
    virtual int IsDefaultStation(const char* name) = 0;
    /// @brief (slot 15) Opens or creates the database with its default station
    /// (called when IsReady answered 0); 1 on success.
    virtual int Initialise() = 0;

protected:
    ~Pontiq() = default;
};
