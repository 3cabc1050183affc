#include "platform/module_loader.h"

#include "platform/folders.h"

#include <cerrno>
#include <dlfcn.h>
#include <strings.h>
#include <sys/stat.h>

namespace platform {
namespace {

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string nativeModuleName(const std::string& name)
{
    if (name.size() >= 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".dll") == 0)
        return name.substr(0, name.size() - 4) + ".so";
    return name;
}

ModuleHandle loadModule(const std::string& name, int* errorCode, std::string* errorText)
{
    std::string file = nativeModuleName(name);
    std::string path = file;
    if (file.find('/') == std::string::npos) {
        std::string beside = programFolder() + file;
        if (fileExists(beside)) path = beside;
    }
    ::dlerror();
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) return handle;
    const char* text = ::dlerror();
    if (errorText != nullptr) *errorText = text != nullptr ? text : "unknown error";
    if (errorCode != nullptr) {
        bool missing = path.find('/') != std::string::npos ? !fileExists(path) : true;
        *errorCode = missing ? ENOENT : ENOEXEC;
    }
    return nullptr;
}

void* moduleSymbol(ModuleHandle module, const char* name)
{
    if (module == nullptr || name == nullptr) return nullptr;
    return ::dlsym(module, name);
}

bool freeModule(ModuleHandle module)
{
    if (module == nullptr) return false;
    return ::dlclose(module) == 0;
}

} // namespace platform
