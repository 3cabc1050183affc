#pragma once
// Starting another program without waiting for it (in place of WinExec).
#include <string>
#include <vector>

namespace platform {

/// @brief Starts `program` with `arguments` (not including the program itself)
/// and does not wait. False with the reason when it could not be started.
bool startProcess(const std::string& program, const std::vector<std::string>& arguments,
                  std::string* error = nullptr);

} // namespace platform
