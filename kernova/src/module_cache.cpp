/*
 * Keeps a table of dynamic libraries loaded by name, so that each name is opened once, and finds
 * function addresses under a few spellings. Lookup returns a recorded handle, or loads and records
 * a new one, and can report failures in a message box. Unload frees a library and its record slot
 * together. FindModuleFunction and ModuleOfAddress work on handles alone and never touch the
 * table.
 */
#include "kernova/module_cache.h"

#include "platform/folders.h"
#include "platform/message_box.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

namespace kernova {
namespace {

// Names handed to the symbol lookup fit the loader's 200-byte buffer.
constexpr std::size_t kMaxSymbolBytes = 199;

// The first snprintf measures the text and the second writes it. The size passed counts the
// terminator slot that std::string keeps past its end. A negative measure, meaning an encoding
// error, yields an empty string.
std::string format(const char* pattern, const char* a, int code, const char* b)
{
    int size = std::snprintf(nullptr, 0, pattern, a, code, b);
    std::string out(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    std::snprintf(out.data(), out.size() + 1, pattern, a, code, b);
    return out;
}

} // namespace

ModuleCache::ModuleCache(int initialCapacity) : records_(initialCapacity) {}

platform::ModuleHandle ModuleCache::Lookup(const char* name, bool showErrors)
{
    // A null name becomes empty. Empty names are never loaded or recorded, so it always ends in
    // the ENOENT report.
    if (name == nullptr) name = "";
    for (int i = 0; i < records_.Count(); ++i) {
        const CDynModule* record = records_.ElementAt(i);
        // Names must match exactly, so "libm.so" and "./libm.so" get separate records.
        if (record->name == name) return record->handle;
    }
    int code = ENOENT;
    std::string text = "empty module name";
    // An empty name would open the program itself.
    platform::ModuleHandle handle = *name != '\0' ? platform::loadModule(name, &code, &text) : nullptr;
    if (handle != nullptr) {
        if (records_.Append(CDynModule(name, handle)) < 0) {
            // Without room for the record the handle could not be found again:
            // give it back rather than load the library twice later.
            platform::freeModule(handle);
            if (showErrors)
                platform::messageBox(format("Cannot Load Dynamic Module: %s\r\nError Code: %d\r\n"
                                            "Description:\r\n%s",
                                            name, ENOMEM, platform::errorText(ENOMEM).c_str()),
                                     std::string(), platform::Buttons::Ok, platform::Icon::Error);
            return nullptr;
        }
        return handle;
    }
    if (showErrors)
        platform::messageBox(
            format("Cannot Load Dynamic Module: %s\r\nError Code: %d\r\nDescription:\r\n%s", name,
                   code, text.c_str()),
            std::string(), platform::Buttons::Ok, platform::Icon::Error);
    return nullptr;
}

bool ModuleCache::Unload(const char* name)
{
    if (name == nullptr) return false;
    // The records are searched by slot so that the slot can be freed.
    for (int slot = 0; slot < records_.Capacity(); ++slot) {
        CDynModule* record = records_.AtSlot(slot);
        if (record == nullptr || record->name != name) continue;
        // When the library cannot be freed, its record stays in place, so the name still maps to
        // the handle.
        if (!platform::freeModule(record->handle)) return false;
        records_.FreeSlot(slot);
        return true;
    }
    return false;
}

void* FindModuleFunction(platform::ModuleHandle module, const char* functionName,
                         const char* libraryName, bool showErrors)
{
    if (functionName == nullptr) functionName = "";
    if (module != nullptr) {
        // Tried in order: as given, with a leading underscore, then with a trailing underscore.
        // The first address found wins.
        const std::string spellings[] = {functionName, std::string("_") + functionName,
                                         std::string(functionName) + "_"};
        for (const std::string& spelling : spellings) {
            // Over-long spellings are skipped rather than cut, because a cut name could match
            // another symbol. For example, a 199-byte name is tried bare, but both underscored
            // forms (200 bytes) are skipped.
            if (spelling.size() > kMaxSymbolBytes) continue;
            if (void* address = platform::moduleSymbol(module, spelling.c_str())) return address;
        }
    }
    if (showErrors) {
        const char* library = libraryName != nullptr ? libraryName : "";
        int size = std::snprintf(nullptr, 0, "Cannot find dynamic szFunction '%s' in sModule '%s'",
                                 functionName, library);
        std::string text(static_cast<std::size_t>(size), '\0');
        std::snprintf(text.data(), text.size() + 1,
                      "Cannot find dynamic szFunction '%s' in sModule '%s'", functionName, library);
        platform::messageBox(text, std::string(), platform::Buttons::Ok, platform::Icon::Error);
    }
    return nullptr;
}

platform::ModuleHandle ModuleOfAddress(const void* address)
{
    Dl_info info{};
    // An address that dladdr cannot place in any loaded object, such as a heap address, gives
    // null.
    if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return nullptr;
    // RTLD_NOLOAD answers the handle of a library that is already loaded; it
    // takes a reference, which is given back at once.
    void* handle = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) ::dlclose(handle);
    return handle;
}

} // namespace kernova
