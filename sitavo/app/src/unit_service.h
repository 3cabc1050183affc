#pragma once
// The main program's unit system for position entry: lengths in metres,
// angles in degrees, minutes and seconds. Its host is the main program's
// interface manager, through which the position edit control finds the
// character-set service for its degree sign.
#include "interfaces/ix_unit.h"

#include "kernova/len_unit.h"

namespace sitavo::app {

class CUnitService final : public IXUnit {
public:
    explicit CUnitService(tLenUnit::Unit length = tLenUnit::M) : length_(length) {}

    /// @brief The main program's interface manager for id 102; nothing else.
    IXUnknown* GetInterface(int id) override;
    int Release() override { return 0; }
    double LinearFactor() override { return length_.GetFactor(); }
    const char* UnitText() override { return length_.UnitText(); }
    /// @brief Angles are typed in degrees, minutes and seconds: 0.
    int AnglesInOwnUnit() override { return 0; }
    /// @brief Degrees to radians (used only by a control told otherwise).
    double AngleToRadians(double degrees) override;
    double AngleFromRadians(double radians) override;

private:
    tLenUnit length_;
};

/// @brief The program's unit system (metres, degrees).
CUnitService& unitService();

} // namespace sitavo::app
