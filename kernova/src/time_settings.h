#pragma once
// The process-wide time settings in one place: tTime's offsets, default type,
// formats and delimiter, the offset callback of the free functions and the
// 12/24-hour clock style of FormatTime's built-in pictures. One set per
// process, used from the user-interface thread without locking.
#include "kernova/time_text.h"

#include <string>

namespace kernova::detail {

struct TimeSettings {
    double utcOffsetS = 0.0;   ///< tTime::UTC offset [s]
    double localOffsetS = 0.0; ///< tTime::LOCAL offset [s]
    int defaultType = 0;       ///< the type tTime::DEFAULT stands for (0..2)
    std::string dateFormat;    ///< strftime picture of tTime::get_date ("" = locale)
    std::string timeFormat;    ///< strftime picture of tTime::get_time ("" = locale)
    std::string delimiter = " ";                  ///< between date and time texts
    TimeOffsetFunc offsetFunc = &GetTimeDateOffset; ///< offsets of the free functions
    int clockStyle = -1; ///< kernova::ClockStyle once found by FormatTime, -1 before
};

/// @brief The settings of this process.
TimeSettings& timeSettings();

} // namespace kernova::detail
