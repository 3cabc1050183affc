// heraldo-probe subscribe / unsubscribe: one remote procedure call to a
// serving notifier, for scripts and for trying the peer rules.
#include "heraldo/peer_policy.h"
#include "heraldo/receiver.h"
#include "probe_commands.h"
#include "probe_options.h"

#include <cstdio>

namespace heraldo::probe {

int call(const std::vector<std::string>& args, bool unsubscribe)
{
    // Value options come first, then flags (none here). --address is passed on unchecked, so the
    // notifier judges it.
    Options o(args, {"server", "address", "port", "event", "message", "key", "priority"}, {});
    if (!o.has("server") || !o.has("port")) throw UsageError("needs --server [HOST:]PORT and --port PORT");
    const Endpoint server = parseEndpoint(*o.text("server"), "--server");
    const std::string address = o.text("address").value_or("127.0.0.1");
    // Sent as text because both calls carry the port as a string; the range 1..65535 is checked
    // here first.
    const std::string port = std::to_string(o.integer("port", 0, 1, 65535));
    Message message;
    if (unsubscribe) {
        // An unsubscribe names no event: it ends every subscription of that address and port.
        message = UnsubscribeCall{server.port, address, port};
    } else {
        const auto event = static_cast<std::int32_t>(o.integer("event", 0, INT32_MIN, INT32_MAX));
        if (event == 0) throw UsageError("subscribe needs --event N (not 0)");
        // --message defaults to the event number, so a subscriber sees the event as the message id
        // unless told otherwise.
        message = SubscribeCall{server.port,
                                address,
                                port,
                                static_cast<std::int32_t>(o.integer("key", 0, INT32_MIN, INT32_MAX)),
                                event,
                                static_cast<std::int32_t>(o.integer("message", event, INT32_MIN, INT32_MAX)),
                                static_cast<std::int32_t>(o.integer("priority", 0, INT32_MIN, INT32_MAX))};
    }
    std::string error;
    const std::string serverText = formatIPv4(server.address) + ":" + std::to_string(server.port);
    std::optional<std::int32_t> answer = callRemote(server.address, server.port, message, std::chrono::seconds(3), &error);
    // No answer means the call itself failed (connection, timeout or reply), and the error text
    // says which.
    if (!answer) {
        std::fprintf(stderr, "heraldo-probe: %s: %s\n", serverText.c_str(), error.c_str());
        return kExitFailure;
    }
    std::printf("answer %d\n", *answer);
    // A failed write of the answer line also turns into exit status 1.
    if (std::fflush(stdout) != 0) return kExitFailure;
    // Any answer other than 1 is a refusal. The answer is printed first, so scripts still see
    // "answer 0".
    if (*answer != 1) {
        std::fprintf(stderr, "heraldo-probe: the notifier at %s refused the %s of %s:%s\n", serverText.c_str(),
                     unsubscribe ? "unsubscription" : "subscription", address.c_str(), port.c_str());
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace heraldo::probe
