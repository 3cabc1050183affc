// heraldo-probe listen: the subscribing side, for users and tests to watch a
// serving notifier across processes.
#include "heraldo/peer_policy.h"
#include "heraldo/receiver.h"
#include "probe_commands.h"
#include "probe_options.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace heraldo::probe {
namespace {

constexpr std::chrono::seconds kCallTimeout{3};
// Longer payloads are cut at this length in printed lines and marked with "... after the closing
// quote.
constexpr std::size_t kShownBytes = 200;

/// Payload bytes as a quoted text: printable ASCII as it is, others escaped.
std::string quoted(const Bytes& data)
{
    // For the bytes a, 0x0A and a double quote, the result is "a\x0a\"".
    std::string out = "\"";
    for (std::size_t i = 0; i < data.size() && i < kShownBytes; ++i) {
        const unsigned char c = data[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    out += data.size() > kShownBytes ? "\"..." : "\"";
    return out;
}

// The tests match these lines exactly, so changing the wording or the field order breaks them.
std::string describe(const ReceivedEvent& e)
{
    if (!e.withData)
        return "notify message=" + std::to_string(e.messageId) + " arg1=" + std::to_string(e.arg1) +
               " arg2=" + std::to_string(e.arg2) + " key=" + std::to_string(e.remoteKey);
    return "data message=" + std::to_string(e.messageId) + " argument=" + std::to_string(e.arg1) +
           " key=" + std::to_string(e.remoteKey) + " bytes=" + std::to_string(e.data.size()) +
           " compressed=" + (e.compressed ? "yes" : "no") + " wire=" + std::to_string(e.wireSize) +
           " text=" + quoted(e.data);
}

/// Waits for SIGINT or SIGTERM (blocked in every thread) until `done` says so.
template <class Done>
void waitForEnd(const sigset_t& signals, Done done)
{
    // Waking every 100 ms lets done() be checked even when no signal comes.
    const timespec step{0, 100 * 1000 * 1000};
    while (!done()) {
        // sigtimedwait returns the signal number when a signal arrives and -1 on timeout or
        // interruption, after which the loop checks done() again.
        if (sigtimedwait(&signals, nullptr, &step) > 0) return;
    }
}

} // namespace

int listen(const std::vector<std::string>& args)
{
    Options o(args, {"server", "event", "address", "port", "message", "key", "priority", "count", "seconds"},
              {"no-subscribe"});
    // --no-subscribe allows --server and --event to be left out; server then stays a default
    // Endpoint and is never called.
    const bool subscribe = !o.has("no-subscribe");
    if (subscribe && !o.has("server")) throw UsageError("listen needs --server [HOST:]PORT");
    const Endpoint server = subscribe ? parseEndpoint(*o.text("server"), "--server") : Endpoint{};
    const std::int64_t event = o.integer("event", 0, INT32_MIN, INT32_MAX);
    if (subscribe && event == 0) throw UsageError("listen needs --event N (not 0)");
    const std::string addressText = o.text("address").value_or("127.0.0.1");
    const std::optional<std::uint32_t> address = parseIPv4(addressText);
    if (!address) throw UsageError("--address: '" + addressText + "' is not a dotted IPv4 address");
    // Port 0, the default, lets the receiver take a free port, which is printed below.
    const auto port = static_cast<std::uint16_t>(o.integer("port", 0, 0, 65535));
    const auto message = static_cast<std::int32_t>(o.integer("message", event, INT32_MIN, INT32_MAX));
    const auto key = static_cast<std::int32_t>(o.integer("key", 0, INT32_MIN, INT32_MAX));
    const auto priority = static_cast<std::int32_t>(o.integer("priority", 0, INT32_MIN, INT32_MAX));
    // 0 for --count or --seconds means there is no such limit.
    const std::int64_t count = o.integer("count", 0, 0, INT64_MAX);
    const std::int64_t seconds = o.integer("seconds", 0, 0, 365LL * 24 * 3600);

    // SIGINT and SIGTERM end the listening cleanly (with the unsubscribe call);
    // they are blocked before any thread starts, and taken by sigtimedwait.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked signals stay pending instead of ending the process by their default action, so
    // sigtimedwait can take them and the unsubscribe still runs. Threads started afterwards
    // inherit this mask.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Keeps the callback's lines and this thread's lines from interleaving.
    std::mutex printing;
    std::atomic<std::int64_t> received{0};
    std::string error;
    auto receiver = NotifyReceiver::start(
        [&](const ReceivedEvent& e) {
            std::lock_guard<std::mutex> guard(printing);
            std::printf("%s\n", describe(e).c_str());
            std::fflush(stdout);
            ++received;
        },
        *address, port, &error);
    if (!receiver) {
        std::fprintf(stderr, "heraldo-probe: %s\n", error.c_str());
        return kExitFailure;
    }
    const std::string portText = std::to_string(receiver->port());
    {
        std::lock_guard<std::mutex> guard(printing);
        // Printed before subscribing, so a caller learns the port even while the subscription is
        // under way; the tests read the port from this line.
        std::printf("listening on %s:%s\n", addressText.c_str(), portText.c_str());
        std::fflush(stdout);
    }

    const std::string serverText = formatIPv4(server.address) + ":" + std::to_string(server.port);
    if (subscribe) {
        // The notifier is told the address text and the receiver's actual port, which is where it
        // will send events.
        std::optional<std::int32_t> answer = callRemote(
            server.address, server.port,
            SubscribeCall{server.port, addressText, portText, key, static_cast<std::int32_t>(event), message, priority},
            kCallTimeout, &error);
        if (!answer) {
            std::fprintf(stderr, "heraldo-probe: subscribing at %s: %s\n", serverText.c_str(), error.c_str());
            // No unsubscribe is needed on this path, since no subscription was made.
            return kExitFailure;
        }
        if (*answer != 1) {
            std::fprintf(stderr, "heraldo-probe: the notifier at %s refused the subscription\n", serverText.c_str());
            return kExitFailure;
        }
        std::lock_guard<std::mutex> guard(printing);
        std::printf("subscribed to event %lld at %s\n", static_cast<long long>(event), serverText.c_str());
        std::fflush(stdout);
    }

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    waitForEnd(signals, [&] {
        // Ends once enough events have arrived, the deadline has passed, or a signal is taken.
        return (count > 0 && received.load() >= count) || (seconds > 0 && std::chrono::steady_clock::now() >= end);
    });

    int status = kExitOk;
    if (subscribe) {
        std::optional<std::int32_t> answer =
            callRemote(server.address, server.port, UnsubscribeCall{server.port, addressText, portText}, kCallTimeout, &error);
        std::lock_guard<std::mutex> guard(printing);
        // Answer 0 means the notifier had no subscription left for this address and port, for
        // example after another unsubscribe removed it.
        if (answer == 1) {
            std::printf("unsubscribed\n");
        } else {
            std::fprintf(stderr, "heraldo-probe: unsubscribing at %s: %s\n", serverText.c_str(),
                         answer ? "the notifier had no such subscription" : error.c_str());
            status = kExitFailure;
        }
    }
    if (std::fflush(stdout) != 0) status = kExitFailure;
    return status;
}

} // namespace heraldo::probe
