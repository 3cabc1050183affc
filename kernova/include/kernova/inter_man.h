#pragma once
// Interface managers of the component model. A host program owns one manager:
// code asks it for an interface id; when nothing is registered under the id
// but the file name of the providing library is known, the manager loads the
// library (once per spelling, through its module cache), calls its LoadApp
// with the host's root object and looks again.
//
// CInterManBase holds the loading code that every manager shares;
// CLocalInterMan is the main program's manager (fixed tables for ids
// 0..1023), CInterMan the map-based manager of the other hosts, and CLocalUnk
// the main program's root object.
#include "interfaces/ixunknown.h"
#include "kernova/module_cache.h"

#include <array>
#include <map>
#include <set>
#include <string>

/// The loading code shared by every interface manager.
class CInterManBase : public IXInterMan {
public:
    /// The library name of an id whose provider is not known.
    static constexpr const char* kUnknownModule = "*Unknown*";

    /// @brief The interface registered under `id`; when none is registered but the
    /// providing library is known, the library is loaded first. When there still is
    /// none: null and the message "Unable to provide interface with id: <id>".
    IXUnknown* GetInterface(int id) override;
    /// @brief Managers are static objects: 0, nothing is freed.
    int Release() override { return 0; }
    /// @brief Loads `libraryName` and calls its LoadApp (exported as "LoadApp",
    /// "_LoadApp" or "LoadApp_") with the root object and `id`. LoadApp's result;
    /// -2 with "Loading Application: <name> failed! (Module not found)" when the
    /// library or its LoadApp is missing; -1 with "Loading Application: <name>
    /// failed!" when LoadApp answers -1.
    int LoadApplication(const char* libraryName, int id) override;

    virtual ~CInterManBase() = default;
    CInterManBase(const CInterManBase&) = delete;
    CInterManBase& operator=(const CInterManBase&) = delete;

    /// @brief The root object passed to every LoadApp.
    IXUnknown* Root() const { return root_; }
    void SetRoot(IXUnknown* root) { root_ = root; }
    /// @brief The libraries this manager loaded.
    kernova::ModuleCache& Cache() const { return cache_; }

protected:
    CInterManBase(IXUnknown* root, kernova::ModuleCache& cache) : root_(root), cache_(cache) {}

    /// @brief GetInterface with or without its messages (and those of the loading).
    IXUnknown* Provide(int id, bool showMessages);
    /// @brief LoadApplication with or without its messages.
    int Load(const char* libraryName, int id, bool showMessages);

    /// @brief The interface registered under `id`, or null.
    virtual IXUnknown* Registered(int id) const = 0;
    /// @brief The library recorded for `id`, or null when none is known.
    virtual const std::string* KnownModuleName(int id) const = 0;

private:
    IXUnknown* root_;
    kernova::ModuleCache& cache_;
    std::set<int> loading_; // ids whose library is being loaded (guards against recursion)
};

/// The main program's manager: interfaces and library names of ids 0..1023 in
/// fixed tables; 138 is provided by "heraldo.dll". It never unloads a library.
/// An id outside the tables is answered like an id nobody provides.
class CLocalInterMan : public CInterManBase {
public:
    static constexpr int kTableSize = 1024;

    CLocalInterMan(IXUnknown* root, kernova::ModuleCache& cache);
    /// @brief Releases every registered interface.
    ~CLocalInterMan() override;

    /// @brief 0 when `itf` already is the entry of `id`, else stores it and answers 1;
    /// -1 for an id outside 0..1023.
    int RegisterInterface(int id, IXUnknown* itf) override;
    /// @brief Clears the entry of `id`: 1; 0 for an id outside 0..1023.
    int RevokeInterface(int id, IXUnknown* itf) override;
    /// @brief Records the library of `id`: 1; 0 for an id outside 0..1023 or no name.
    int SetModuleName(int id, const char* libraryName) override;
    /// @brief Forgets the library of `id`: 1; 0 for an id outside 0..1023.
    int ClearModuleName(int id, int reserved) override;
    /// @brief 1 for the built-in ids 99, 102 and 103; 2 when an interface is
    /// registered; 3 when only the library is known; 0 otherwise.
    int QueryInterfaceState(int id) override;
    /// @brief Not supported: -1.
    int UnloadModule(int id) override { return -1; }

    /// @brief The library recorded for `id` ("*Unknown*" when none; empty outside 0..1023).
    std::string ModuleName(int id) const;

protected:
    IXUnknown* Registered(int id) const override;
    const std::string* KnownModuleName(int id) const override;

private:
    static bool InTable(int id) { return id >= 0 && id < kTableSize; }

    std::array<IXUnknown*, kTableSize> interfaces_{};
    std::array<std::string, kTableSize> moduleNames_;
};

/// The manager of the report viewer and the script host: an ordered map from id
/// to entry, without an upper bound on the ids. The ids whose providers a host
/// knows from the start are given at construction (or with PresetModuleNames).
class CInterMan : public CInterManBase {
public:
    using ModuleTable = std::map<int, std::string>;

    CInterMan(IXUnknown* root, kernova::ModuleCache& cache, const ModuleTable& known = {});
    /// @brief Releases every registered interface.
    ~CInterMan() override;

    /// @brief Records the library of every id of `known`.
    void PresetModuleNames(const ModuleTable& known);

    int RegisterInterface(int id, IXUnknown* itf) override;
    /// @brief Clears the interface of `id` (its library stays known); 1.
    int RevokeInterface(int id, IXUnknown* itf) override;
    /// @brief Records the library of `id`: 1; 0 when no name is given.
    int SetModuleName(int id, const char* libraryName) override;
    /// @brief Forgets the library of `id`; 1.
    int ClearModuleName(int id, int reserved) override;
    /// @brief 1 when GetInterface, tried without any message, yields an interface
    /// (loading the library when needed); else 0.
    int QueryInterfaceState(int id) override;
    /// @brief Unloads the library of `id`: -3 when `id` has no entry, -2 when its
    /// library is not known, -1 when the library is not loaded or could not be
    /// freed, 0 when done. Every interface registered from that library is
    /// revoked first, so that no entry points into unloaded code.
    int UnloadModule(int id) override;

    /// @brief The library recorded for `id` ("*Unknown*" when none).
    std::string ModuleName(int id) const;

protected:
    IXUnknown* Registered(int id) const override;
    const std::string* KnownModuleName(int id) const override;

private:
    struct Entry {
        IXUnknown* itf = nullptr;
        std::string moduleName = kUnknownModule;
    };
    std::map<int, Entry> entries_;
};

/// The main program's root object: 99 answers itself, 102 the manager, 103
/// null (the main program has no notification object), any other id the
/// manager's GetInterface.
class CLocalUnk : public IXUnknown {
public:
    explicit CLocalUnk(IXInterMan* manager = nullptr) : manager_(manager) {}
    virtual ~CLocalUnk() = default;

    IXUnknown* GetInterface(int id) override;
    int Release() override { return 0; }

    IXInterMan* Manager() const { return manager_; }
    void SetManager(IXInterMan* manager) { manager_ = manager; }

private:
    IXInterMan* manager_;
};
