#pragma once
// The character-set service (interface id 379): the degree sign and code page
// of the active encoding, and the same facts handed to a script interpreter.
#include "interfaces/interpreter.h"
#include "interfaces/ixunknown.h"

class Charvane : public IXUnknown {
public:
    static constexpr int kInterfaceId = 379;
    /// @brief (slot 2) The degree sign of the active encoding.
    virtual const char* text() = 0;
    /// @brief (slot 3) The Windows code-page number of the active encoding (UTF-8: 65001).
    virtual int codePage() = 0;
    /// @brief (slot 4) 1 when a legacy double-byte code page is active.
    virtual int isMBCSInUse() = 0;
    /// @brief (slot 5) The GDI character set of the code page.
    virtual int charSet() = 0;
    /// @brief (slot 6) Gives the interpreter of a command context the variables
    /// DEGSIGN (degree sign) and CODEPAGE; 0 on success, -1 without an interpreter.
    /// The report data makes this call when it installs its commands.
    virtual int install(TimCommandContext* context) = 0;

protected:
    ~Charvane() = default;
};
