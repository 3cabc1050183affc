#include "kernova/inter_man.h"

#include "interfaces/interface_ids.h"
#include "platform/message_box.h"

#include <string>
#include <vector>

namespace {

void showMessage(const std::string& text)
{
    platform::messageBox(text, std::string(), platform::Buttons::Ok, platform::Icon::Error);
}

} // namespace

// ---------------------------------------------------------------------------
// CInterManBase

IXUnknown* CInterManBase::GetInterface(int id)
{
    return Provide(id, true);
}

int CInterManBase::LoadApplication(const char* libraryName, int id)
{
    return Load(libraryName, id, true);
}

IXUnknown* CInterManBase::Provide(int id, bool showMessages)
{
    if (IXUnknown* itf = Registered(id)) return itf;
    const std::string* module = KnownModuleName(id);
    // A LoadApp that asks for the id it is being loaded for gets no second load.
    if (module != nullptr && loading_.insert(id).second) {
        std::string name = *module; // the table may change while LoadApp runs
        Load(name.c_str(), 0, showMessages);
        loading_.erase(id);
        if (IXUnknown* itf = Registered(id)) return itf;
    }
    if (showMessages) showMessage("Unable to provide interface with id: " + std::to_string(id));
    return nullptr;
}

int CInterManBase::Load(const char* libraryName, int id, bool showMessages)
{
    std::string name = libraryName != nullptr ? libraryName : "";
    // The loader's own error display stays off on this path: the message below
    // tells the user which application could not be loaded.
    platform::ModuleHandle module = cache_.Lookup(name.c_str(), false);
    void* entry = module != nullptr
                      ? kernova::FindModuleFunction(module, "LoadApp", name.c_str(), showMessages)
                      : nullptr;
    if (entry == nullptr) {
        if (showMessages) showMessage("Loading Application: " + name + " failed! (Module not found)");
        return -2;
    }
    int result = reinterpret_cast<LoadAppFunction>(entry)(root_, id);
    if (result == -1) {
        if (showMessages) showMessage("Loading Application: " + name + " failed!");
        return -1;
    }
    return result;
}

// ---------------------------------------------------------------------------
// CLocalInterMan

CLocalInterMan::CLocalInterMan(IXUnknown* root, kernova::ModuleCache& cache)
    : CInterManBase(root, cache)
{
    moduleNames_.fill(kUnknownModule);
    moduleNames_[ixid::kHeraldoFactory] = "heraldo.dll";
}

CLocalInterMan::~CLocalInterMan()
{
    for (IXUnknown*& itf : interfaces_) {
        if (itf != nullptr) itf->Release();
        itf = nullptr;
    }
}

int CLocalInterMan::RegisterInterface(int id, IXUnknown* itf)
{
    if (!InTable(id)) return -1;
    if (interfaces_[id] == itf) return 0;
    interfaces_[id] = itf;
    return 1;
}

int CLocalInterMan::RevokeInterface(int id, IXUnknown* /*itf*/)
{
    if (!InTable(id)) return 0;
    interfaces_[id] = nullptr;
    return 1;
}

int CLocalInterMan::SetModuleName(int id, const char* libraryName)
{
    if (!InTable(id) || libraryName == nullptr) return 0;
    moduleNames_[id] = libraryName;
    return 1;
}

int CLocalInterMan::ClearModuleName(int id, int /*reserved*/)
{
    if (!InTable(id)) return 0;
    moduleNames_[id] = kUnknownModule;
    return 1;
}

int CLocalInterMan::QueryInterfaceState(int id)
{
    if (id == ixid::kRoot || id == ixid::kInterMan || id == ixid::kNotify) return 1;
    if (!InTable(id)) return 0;
    if (interfaces_[id] != nullptr) return 2;
    if (moduleNames_[id] != kUnknownModule) return 3;
    return 0;
}

std::string CLocalInterMan::ModuleName(int id) const
{
    return InTable(id) ? moduleNames_[id] : std::string();
}

IXUnknown* CLocalInterMan::Registered(int id) const
{
    return InTable(id) ? interfaces_[id] : nullptr;
}

const std::string* CLocalInterMan::KnownModuleName(int id) const
{
    if (!InTable(id) || moduleNames_[id] == kUnknownModule) return nullptr;
    return &moduleNames_[id];
}

// ---------------------------------------------------------------------------
// CInterMan

CInterMan::CInterMan(IXUnknown* root, kernova::ModuleCache& cache, const ModuleTable& known)
    : CInterManBase(root, cache)
{
    PresetModuleNames(known);
}

CInterMan::~CInterMan()
{
    for (auto& [id, entry] : entries_) {
        if (entry.itf != nullptr) entry.itf->Release();
        entry.itf = nullptr;
    }
}

void CInterMan::PresetModuleNames(const ModuleTable& known)
{
    for (const auto& [id, name] : known) entries_[id].moduleName = name;
}

int CInterMan::RegisterInterface(int id, IXUnknown* itf)
{
    Entry& entry = entries_[id];
    if (entry.itf == itf) return 0;
    entry.itf = itf;
    return 1;
}

int CInterMan::RevokeInterface(int id, IXUnknown* /*itf*/)
{
    auto it = entries_.find(id);
    if (it != entries_.end()) it->second.itf = nullptr;
    return 1;
}

int CInterMan::SetModuleName(int id, const char* libraryName)
{
    if (libraryName == nullptr) return 0;
    entries_[id].moduleName = libraryName;
    return 1;
}

int CInterMan::ClearModuleName(int id, int /*reserved*/)
{
    auto it = entries_.find(id);
    if (it != entries_.end()) it->second.moduleName = kUnknownModule;
    return 1;
}

int CInterMan::QueryInterfaceState(int id)
{
    return Provide(id, false) != nullptr ? 1 : 0;
}

int CInterMan::UnloadModule(int id)
{
    auto it = entries_.find(id);
    if (it == entries_.end()) return -3;
    if (it->second.moduleName == kUnknownModule) return -2;
    const std::string name = it->second.moduleName;

    // Find the library's handle without loading it: only a recorded library is unloaded.
    platform::ModuleHandle module = nullptr;
    for (int i = 0; i < Cache().Records().Count(); ++i) {
        const CDynModule* record = Cache().Records().ElementAt(i);
        if (record->name == name) {
            module = record->handle;
            break;
        }
    }
    if (module == nullptr) return -1;

    // Entries whose objects live in that library would point into unloaded code:
    // they are revoked once the library is gone.
    std::vector<int> fromLibrary{id};
    for (const auto& [otherId, entry] : entries_)
        if (entry.itf != nullptr && kernova::ModuleOfAddress(entry.itf) == module)
            fromLibrary.push_back(otherId);
    if (!Cache().Unload(name.c_str())) return -1;
    for (int revoked : fromLibrary) entries_[revoked].itf = nullptr;
    return 0;
}

std::string CInterMan::ModuleName(int id) const
{
    auto it = entries_.find(id);
    return it != entries_.end() ? it->second.moduleName : std::string(kUnknownModule);
}

IXUnknown* CInterMan::Registered(int id) const
{
    auto it = entries_.find(id);
    return it != entries_.end() ? it->second.itf : nullptr;
}

const std::string* CInterMan::KnownModuleName(int id) const
{
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.moduleName == kUnknownModule) return nullptr;
    return &it->second.moduleName;
}

// ---------------------------------------------------------------------------
// CLocalUnk

IXUnknown* CLocalUnk::GetInterface(int id)
{
    switch (id) {
    case ixid::kRoot: return this;
    case ixid::kInterMan: return manager_;
    case ixid::kNotify: return nullptr;
    default: return manager_ != nullptr ? manager_->GetInterface(id) : nullptr;
    }
}
