#pragma once
// The report viewer's settings sheet (interface id 361): the window in which a
// user changes a report's sections, variables and options. The report library
// asks its host for it when a report's settings are to be shown; a host
// without windows offers none.
#include "interfaces/interface_ids.h"
#include "interfaces/ixunknown.h"
#include "interfaces/tabulon.h"

class QWidget;

class ReportSettingsSheet : public IXUnknown {
public:
    static constexpr int kInterfaceId = ixid::kReportSettingsSheet;
    /// @brief (3) Shows the settings to the user; 1 after OK with `settings`
    /// changed to what the user chose, 2 when cancelled (`settings` unchanged).
    virtual int edit(QWidget* parent, ReportSettings* settings) = 0;

protected:
    ~ReportSettingsSheet() = default;
};
