/*
 * A function-local static gives one TimeSettings per process, created at first use.
 */
#include "time_settings.h"

namespace kernova::detail {

TimeSettings& timeSettings()
{
    static TimeSettings settings;
    return settings;
}

} // namespace kernova::detail
