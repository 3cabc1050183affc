#pragma once
// The host's message output (interface id 100): the report commands' "print"
// and the report data's script-error lines arrive here. Each operation formats
// its text (at most 4 KB) and adds it as one line.
#include "interfaces/ixunknown.h"

class IXMsg : public IXUnknown {
public:
    static constexpr int kInterfaceId = 100;

    /// Kind of a line.
    enum Kind { kPlain = 0, kWarning = 1, kError = 2 };

    /// @brief (3) A plain line.
    virtual void message(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    /// @brief (4) A plain line (second entry point of the same kind).
    virtual void note(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    /// @brief (5) A warning line.
    virtual void warning(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    /// @brief (6) An error line with its code; brings the output into view.
    virtual void error(int code, const char* format, ...) __attribute__((format(printf, 3, 4))) = 0;

protected:
    ~IXMsg() = default;
};
