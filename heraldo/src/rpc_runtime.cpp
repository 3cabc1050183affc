/*
 * Serves notifiers to remote callers. A single I/O thread is started on first use and then runs
 * every listener. The registry maps each served port to its notifier, and handle() uses it to
 * route subscribe and unsubscribe calls to the notifier whose port equals the call's registry key.
 * serve() fills the registry before its listener starts, and stop() empties the registry entry
 * before its listener closes.
 */
#include "rpc_runtime.h"

#include "notify.h"

#include "platform/c_numbers.h"

namespace heraldo {
namespace {

/// A port text: a decimal number 1..65535, nothing else.
std::optional<std::uint16_t> parsePort(const std::string& text)
{
    long long value = 0;
    // Out-of-range values are rejected, including 0: "65536" gives nullopt and "8080" gives 8080.
    if (!platform::parseInteger(text, value) || value < 1 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

} // namespace

RpcRuntime& RpcRuntime::instance()
{
    // The pointer is never deleted, so the runtime and its I/O thread are not torn down by static
    // destruction.
    static RpcRuntime* runtime = new RpcRuntime();
    return *runtime;
}

IoThread& RpcRuntime::io()
{
    std::lock_guard<std::mutex> guard(startLock_);
    // The first caller creates the thread under startLock_, and every later caller gets the same
    // one.
    if (!io_) io_ = std::make_unique<IoThread>();
    return *io_;
}

asio::io_context& RpcRuntime::context()
{
    return io().context();
}

int RpcRuntime::serve(CNotify* notifier, int port, const PeerPolicy& policy, std::string* error)
{
    ListenerOptions options;
    options.address = policy.listenAddress();
    // With port 0 the listener chooses a free port, so the port actually served is read back after
    // opening.
    options.port = static_cast<std::uint16_t>(port);
    options.maxConnections = kMaxCallsPerEndpoint;
    options.processMaxConnections = kMaxCallsPerProcess;
    options.idleTimeout = kCallIdleTimeout;
    // The policy is captured by value, so the listener keeps its own copy.
    options.admits = [policy](std::uint32_t peer) { return policy.admits(peer); };
    IoThread& thread = io();
    std::shared_ptr<Listener> listener = Listener::open(
        thread.context(), options,
        [this, policy](const Message& m, std::uint32_t peer) { return handle(m, peer, policy); }, counters_, error);
    if (!listener) return -1;
    const int served = listener->port();
    {
        std::lock_guard<std::mutex> guard(registryLock_);
        // The port is registered before start() so that the first call that arrives finds its
        // notifier.
        registry_[served] = notifier;
    }
    {
        std::lock_guard<std::mutex> guard(endpointsLock_);
        endpoints_[served] = listener;
    }
    // start() runs on the I/O thread, and the caller blocks until it has run.
    thread.runAndWait([&listener] { listener->start(); });
    return served;
}

void RpcRuntime::stop(int port)
{
    {
        // Procedures run under this lock: once the entry is gone, none reaches the notifier.
        std::lock_guard<std::mutex> guard(registryLock_);
        // handle() holds registryLock_ for its whole procedure, so erasing the entry first cuts
        // the notifier off even while the listener still accepts.
        registry_.erase(port);
    }
    std::shared_ptr<Listener> listener;
    {
        std::lock_guard<std::mutex> guard(endpointsLock_);
        auto it = endpoints_.find(port);
        // For a port that is not served there is nothing to close, and the registry erase above
        // did nothing.
        if (it == endpoints_.end()) return;
        listener = it->second;
        endpoints_.erase(it);
    }
    // The listener is closed on its own thread, and stop() waits for that to finish.
    io().runAndWait([&listener] { listener->close(); });
}

Reaction RpcRuntime::handle(const Message& message, std::uint32_t peer, const PeerPolicy& policy)
{
    const auto* subscribe = std::get_if<SubscribeCall>(&message);
    const auto* unsubscribe = std::get_if<UnsubscribeCall>(&message);
    // Notify calls go to subscribers, never to a notifier.
    if (subscribe == nullptr && unsubscribe == nullptr) return Reaction::malformed();
    const std::int32_t key = subscribe != nullptr ? subscribe->registryKey : unsubscribe->registryKey;
    const std::string& address = subscribe != nullptr ? subscribe->address : unsubscribe->address;
    const std::string& portText = subscribe != nullptr ? subscribe->port : unsubscribe->port;

    std::lock_guard<std::mutex> guard(registryLock_);
    auto it = registry_.find(key);
    // An unknown key gets the same 0 answer as a refusal.
    if (it == registry_.end()) return Reaction::answerWith(0);
    if (!policy.maySubscribeFor(peer, address)) {
        ++subscriptionsRefused_;
        return Reaction::answerWith(0);
    }
    std::optional<std::uint16_t> port = parsePort(portText);
    if (!port) return Reaction::answerWith(0);
    const std::uint32_t subscriber = *parseIPv4(address);
    bool done = false;
    // Subscriptions to event 0 (all events) are answered 0, because the eventId test
    // short-circuits before addRemote.
    if (subscribe != nullptr)
        done = subscribe->eventId != 0 && it->second->addRemote(subscriber, *port, subscribe->remoteKey, subscribe->eventId,
                                                                subscribe->messageId, subscribe->priority);
    else
        done = it->second->removeRemote(subscriber, *port);
    return Reaction::answerWith(done ? 1 : 0);
}

} // namespace heraldo
