#pragma once
// A unit system for position entry: how linear values and angles are shown
// and typed. The position entry control asks it for its factor, its unit text
// and, when angles are shown in a unit of their own (grad, for example), for
// the conversions. GetInterface(102) gives the interface manager of the host,
// through which the control finds the character-set service for its degree sign.
#include "interfaces/ixunknown.h"

class IXUnit : public IXUnknown {
public:
    /// @brief (slot 3) Metres per display unit of linear values.
    virtual double LinearFactor() = 0;
    /// @brief (slot 4) The symbol of the linear unit ("m", "ft").
    virtual const char* UnitText() = 0;
    /// @brief (slot 5) Non-zero when angles are shown in a unit of their own.
    virtual int AnglesInOwnUnit() = 0;
    /// @brief (slot 6) A typed angle in that unit to radians.
    virtual double AngleToRadians(double value) = 0;
    /// @brief (slot 7) Radians to that unit.
    virtual double AngleFromRadians(double radians) = 0;

protected:
    ~IXUnit() = default;
};
