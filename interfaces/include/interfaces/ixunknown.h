#pragma once
// The two base interfaces of the component model.
//
// Every interface is an abstract class of virtual operations used by slot
// order across library boundaries: the declaration order below is part of the
// contract. Objects reached through an interface id are static objects of
// their provider; their users never delete them (the destructors are
// protected and not part of the slot table).

/// Base of every interface.
class IXUnknown {
public:
    /// @brief The interface registered under `id`, or null.
    virtual IXUnknown* GetInterface(int id) = 0;
    /// @brief Static objects answer 0 and free nothing; there is no reference count.
    virtual int Release() = 0;

protected:
    ~IXUnknown() = default;
};

/// The interface manager of a host program (interface id 102).
class IXInterMan : public IXUnknown {
public:
    static constexpr int kInterfaceId = 102;

    /// @brief Stores `itf` under `id`; 0 when it already was the entry, else 1.
    virtual int RegisterInterface(int id, IXUnknown* itf) = 0;
    /// @brief Clears the entry of `id` (the pointer is not compared); returns 1.
    virtual int RevokeInterface(int id, IXUnknown* itf) = 0;
    /// @brief Records the file name of the library that provides `id`.
    virtual int SetModuleName(int id, const char* libraryName) = 0;
    /// @brief Sets the library name of `id` back to "*Unknown*".
    virtual int ClearModuleName(int id, int reserved) = 0;
    /// @brief Loads the library and calls its LoadApp; LoadApp's result, -1 or -2.
    virtual int LoadApplication(const char* libraryName, int id) = 0;
    /// @brief Non-zero when `id` is available (see each host for the values).
    virtual int QueryInterfaceState(int id) = 0;
    /// @brief Unloads the library of `id` where the host supports it; else -1.
    virtual int UnloadModule(int id) = 0;

protected:
    ~IXInterMan() = default;
};

/// The entry point every plug-in exports under the undecorated name "LoadApp":
/// registers the library's factory objects with the manager found under id
/// 102 of `root` and answers 0, or -1 when `root` has no manager.
using LoadAppFunction = int (*)(IXUnknown* root, int requestedId);

#define SITAVO_EXPORT extern "C" __attribute__((visibility("default")))
