#pragma once
// What the station and multistation dialogs work on, and how they tell the
// program that a station or multistation was made current.
#include <functional>

class IXUnit;
class Pontiq;

namespace sitavo {
class CLstMultiStation;
}

namespace sitavo::app {

struct StationDialogContext {
    Pontiq* stations = nullptr;                 ///< the station database service
    CLstMultiStation* multistations = nullptr;  ///< the program's multistations
    IXUnit* unit = nullptr;                     ///< the unit system of position entry
    /// @brief Called once Apply or OK made a station (work mode 1) or a
    /// multistation (work mode 2) current, the registry written: the program
    /// takes the work mode, renews its title and recomputes its views.
    std::function<void(int workMode)> applied;
};

} // namespace sitavo::app
