#pragma once
// Loading plug-in libraries (in place of LoadLibrary/GetProcAddress).
// A module name such as "graphon.dll" keeps its spelling in every table; the
// loader maps a trailing ".dll" (any case) to ".so" and looks for a name
// without a folder first in the program folder.
#include <string>

namespace platform {

using ModuleHandle = void*;

/// @brief `name` with a trailing ".dll" (any case) replaced by ".so".
std::string nativeModuleName(const std::string& name);

/// @brief Loads a library. On failure answers null and, when asked, a non-zero
/// code (ENOENT when no such file exists, else ENOEXEC) and the loader's text.
ModuleHandle loadModule(const std::string& name, int* errorCode = nullptr,
                        std::string* errorText = nullptr);

/// @brief The address of an exported symbol, or null.
void* moduleSymbol(ModuleHandle module, const char* name);

/// @brief Unloads a library; true on success (as FreeLibrary's non-zero).
bool freeModule(ModuleHandle module);

} // namespace platform
