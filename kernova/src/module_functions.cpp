#include "kernova/module_functions.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// The longest names the lookups accept (the loader's buffers of 200 and 255 bytes).
constexpr std::size_t kMaxProcNameBytes = 199;
constexpr std::size_t kMaxFunctionNameBytes = 254;

} // namespace

int DllGetModule(const char* fileName, platform::ModuleHandle* module)
{
    if (fileName == nullptr || module == nullptr) return EINVAL;
    if (*fileName == '\0') return ENOENT; // an empty name would open the program itself
    int code = 0;
    platform::ModuleHandle handle = platform::loadModule(fileName, &code);
    if (handle == nullptr) return code != 0 ? code : ENOEXEC;
    *module = handle;
    return 0;
}

int DllFreeModule(platform::ModuleHandle module)
{
    return platform::freeModule(module) ? 1 : 0;
}

void* DllGetProcAddress(platform::ModuleHandle module, int /*ordinal*/, const char* name)
{
    const char* wanted = name != nullptr ? name : "*BUG*";
    // A longer name would not fit the lookup buffer; cutting it could find another function.
    if (std::strlen(wanted) > kMaxProcNameBytes) return nullptr;
    return platform::moduleSymbol(module, wanted);
}

void* DllGetFunction(platform::ModuleHandle module, const char* name)
{
    if (module == nullptr || name == nullptr) return nullptr;
    if (std::strlen(name) > kMaxFunctionNameBytes) return nullptr;
    const std::string spellings[] = {std::string(name) + "_", std::string("_") + name, name};
    for (const std::string& spelling : spellings)
        if (void* address = platform::moduleSymbol(module, spelling.c_str())) return address;
    return nullptr;
}

void* DllGetFunction(const char* fileName, const char* name, platform::ModuleHandle* module)
{
    platform::ModuleHandle handle = nullptr;
    if (DllGetModule(fileName, &handle) != 0) return nullptr;
    if (module != nullptr) *module = handle;
    return DllGetFunction(handle, name);
}
