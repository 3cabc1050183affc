#pragma once
// The main program's component model: its root object, its interface manager
// and the manager's module cache, made once per process on first use. The
// desktop program and sitavo-cli reach every service through mainInterMan().
#include "kernova/inter_man.h"
#include "kernova/module_cache.h"

namespace kernova {

/// A root, a manager with fixed tables and a module cache bound to each other.
/// Tests make private instances; the process-wide one is reached below.
class LocalComponents {
public:
    LocalComponents() = default;
    LocalComponents(const LocalComponents&) = delete;
    LocalComponents& operator=(const LocalComponents&) = delete;

    ModuleCache cache;
    CLocalInterMan manager{&root, cache};
    CLocalUnk root{&manager};
};

/// @brief The process-wide components. They are made on first use and never
/// destroyed: libraries loaded through them keep their objects until the
/// process ends, and the interfaces they registered are not released after
/// those objects have been destroyed at exit.
LocalComponents& mainComponents();

/// @brief The main program's root object (id 99 of every LoadApp call).
inline CLocalUnk& mainRoot() { return mainComponents().root; }
/// @brief The main program's interface manager (id 102).
inline CLocalInterMan& mainInterMan() { return mainComponents().manager; }
/// @brief The libraries the main program's manager loaded.
inline ModuleCache& mainModuleCache() { return mainComponents().cache; }

} // namespace kernova
