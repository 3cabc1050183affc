#pragma once
// The module functions of the foundation library: loading a library, freeing
// it and finding its functions. Names are NUL-terminated byte strings; a name
// such as "graphon.dll" is loaded as "graphon.so", from the program folder
// first when it has no folder.
#include "platform/module_loader.h"

/// @brief Loads the library `fileName`; 0 with the handle in `module`, else a
/// non-zero error code (ENOENT when the file does not exist, ENOEXEC when it is
/// no loadable library, EINVAL for a null argument) and `module` untouched.
int DllGetModule(const char* fileName, platform::ModuleHandle* module);

/// @brief Unloads a library; non-zero on success, 0 on failure.
int DllFreeModule(platform::ModuleHandle module);

/// @brief The address of the function `name` (199 bytes at most; "*BUG*" is
/// looked up for a null name) in `module`, or null. `ordinal` is not used:
/// functions are found by name only.
void* DllGetProcAddress(platform::ModuleHandle module, int ordinal, const char* name);

/// @brief The address of `name` (254 bytes at most) in `module`, tried as
/// name + "_", "_" + name and name, in that order; null when none exists.
void* DllGetFunction(platform::ModuleHandle module, const char* name);

/// @brief Loads `fileName` (DllGetModule) and finds `name` in it (DllGetFunction);
/// the handle goes to `module`. Null when the library cannot be loaded or has
/// no such function.
void* DllGetFunction(const char* fileName, const char* name, platform::ModuleHandle* module);
