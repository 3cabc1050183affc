#pragma once
// An editor window of the script editor (made by the Quillon factory, id 360):
// the internal editor or the macro studio "Ordanic". The window belongs to
// the interpreter host, which closes and frees it; callers only drive it.
#include "interfaces/ixunknown.h"

class QWidget;

class IXEdWnd : public IXUnknown {
public:
    /// @brief (3) Opens a file in the window; 1 when opened, 0 when refused
    /// (the window told the user why).
    virtual int openFile(const char* path) = 0;
    /// @brief (4) Shows the window in front of the others.
    virtual void showWindow() = 0;
    /// @brief (5) The editor's number: 1, 2, ... in the order of creation.
    virtual int number() = 0;
    /// @brief (6) The window itself (null once the user closed it).
    virtual QWidget* widget() = 0;

protected:
    ~IXEdWnd() = default;
};
