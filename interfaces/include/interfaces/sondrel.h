#pragma once
// The observation file scanner (interface id 406, served by the sondrel
// plug-in): the scan behind the script command "scanobs" for callers that
// are no script.
#include "interfaces/ixunknown.h"

class IXScanObsFactory : public IXUnknown {
public:
    static constexpr int kInterfaceId = 406;

    /// Lists of a satellite slot.
    enum List { kTracking = 0, kL1 = 1, kL2 = 2, kLossOfLock = 3 };

    /// @brief (3) Scans the file into the library's scanner (replacing the
    /// previous scan, also when it fails): 0 done, -1 the file cannot be
    /// opened, -2 not an observation file or an invalid header.
    virtual int load(const char* path) = 0;
    /// @brief (4) 1 when a scan is loaded, else 0.
    virtual int isLoaded() = 0;
    /// @brief (5) First and last epoch [s since 1980-01-06, GPS time]; -1 when
    /// nothing is loaded, else 0.
    virtual int epochRange(double* first, double* last) = 0;
    /// @brief (6) The times of a list of slot 0..63 (interval lists closed at
    /// the last epoch) into `times` (at most `capacity`); the list's length,
    /// or -1 for a wrong slot or list or when nothing is loaded.
    virtual int slotList(int slot, int list, double* times, int capacity) = 0;

protected:
    ~IXScanObsFactory() = default;
};
