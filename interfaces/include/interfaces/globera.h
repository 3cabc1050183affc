#pragma once
// The world-map picker (interface id 522, library "globera.dll"): a modal map
// of the whole earth that follows the mouse with the position and the nearest
// city under it and returns the position clicked.
#include "interfaces/ixunknown.h"

#include <string>

class Globera : public IXUnknown {
public:
    static constexpr int kInterfaceId = 522;

    /// @brief (slot 3) Shows the map over the application's active window, with
    /// the position given [deg, north and east positive] marked at first. When the
    /// user clicks into the map: the clicked latitude and longitude [deg], `name`
    /// = "Near: " and the nearest city's name, and true. When the user cancels:
    /// nothing is written, false.
    virtual bool PickPosition(double& latitudeDeg, double& longitudeDeg, std::string& name) = 0;

protected:
    ~Globera() = default;
};
