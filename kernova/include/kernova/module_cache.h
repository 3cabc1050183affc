#pragma once
// The module cache of an interface manager: every library it loaded, once per
// spelling of its file name, and the lookup of a function in a library under
// the three spellings a plug-in may export it with.
#include "kernova/dyn_array.h"
#include "platform/module_loader.h"

#include <string>

/// One loaded library: its name exactly as passed to the loader and its handle.
class CDynModule {
public:
    CDynModule() = default;
    CDynModule(std::string moduleName, platform::ModuleHandle moduleHandle)
        : name(std::move(moduleName)), handle(moduleHandle)
    {
    }
    virtual ~CDynModule() = default;
    CDynModule(const CDynModule&) = default;
    CDynModule& operator=(const CDynModule&) = default;
    CDynModule(CDynModule&&) = default;
    CDynModule& operator=(CDynModule&&) = default;

    std::string name;
    platform::ModuleHandle handle = nullptr;
};

namespace kernova {

/// Libraries loaded by one manager. A library is loaded once per spelling of its
/// name (case matters); the handles stay loaded for the life of the process
/// unless a manager that supports it unloads one.
class ModuleCache {
public:
    explicit ModuleCache(int initialCapacity = CDynArray<CDynModule>::kInitialCapacity);
    virtual ~ModuleCache() = default;
    ModuleCache(const ModuleCache&) = delete;
    ModuleCache& operator=(const ModuleCache&) = delete;

    /// @brief The handle of the library `name`: from a record with the same name
    /// (compared byte for byte), else loaded and recorded. On failure null; with
    /// `showErrors` the loader's code and text are shown in a message box.
    platform::ModuleHandle Lookup(const char* name, bool showErrors);

    /// @brief Unloads the library recorded under `name` and forgets its record.
    /// False when no such record exists or the loader refused.
    bool Unload(const char* name);

    /// @brief The records, in slot order.
    const CDynArray<CDynModule>& Records() const { return records_; }

private:
    CDynArray<CDynModule> records_;
};

/// @brief The address of `functionName` in `module`, exported as the name itself,
/// with a leading "_" or with a trailing "_" (tried in that order). When none is
/// found: null, and with `showErrors` the message "Cannot find dynamic szFunction
/// '<function>' in sModule '<library>'".
void* FindModuleFunction(platform::ModuleHandle module, const char* functionName,
                         const char* libraryName, bool showErrors);

/// @brief The loaded library that holds `address` (a function or a static
/// object), or null when the address lies in none that was loaded by name.
platform::ModuleHandle ModuleOfAddress(const void* address);

} // namespace kernova
