#pragma once
// The foundation library of the suite.

namespace kernova {
/// @brief The library's version text.
const char* version();
} // namespace kernova
