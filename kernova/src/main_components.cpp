#include "kernova/main_components.h"

namespace kernova {

LocalComponents& mainComponents()
{
    // Deliberately never destroyed (see the header).
    static LocalComponents* components = new LocalComponents;
    return *components;
}

} // namespace kernova
