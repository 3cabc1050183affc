#pragma once
// The modes of heraldo-probe; each answers the exit status.
#include <string>
#include <vector>

namespace heraldo::probe {

/// @brief Listens for a notifier's calls, subscribes, prints every event.
int listen(const std::vector<std::string>& args);
/// @brief One subscribe or unsubscribe call (`unsubscribe` chooses).
int call(const std::vector<std::string>& args, bool unsubscribe);
/// @brief Serves a notifier and fires events read from standard input.
int serve(const std::vector<std::string>& args);

} // namespace heraldo::probe
