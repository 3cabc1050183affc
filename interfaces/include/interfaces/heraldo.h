#pragma once
// The notification service (factory: interface id 138): publish/subscribe of
// numbered events. A party allocates an event number, others subscribe to it
// (or to all events, id 0) as a window, a callback function, a sink object or
// a remote process (over TCP, when the notifier serves), and firing delivers
// the event to every subscriber in ascending priority.
#include "interfaces/ixunknown.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class QWidget; // a window of the desktop programs

/// A callback subscriber: receives (event id, first argument, second argument).
using NotifyCallback = void (*)(int eventId, std::intptr_t arg1, std::intptr_t arg2);

/// Carries a window message to a window: (window, message, first argument,
/// second argument, post = 1 for an asynchronous post). The desktop programs
/// install one (HeraldoFactory::setWindowDelivery); without one, window
/// subscribers receive nothing (there are no windows without a display).
using NotifyWindowDelivery = long (*)(QWidget* window, int message, std::intptr_t arg1,
                                      std::intptr_t arg2, int post);

/// A sink subscriber: its first operation receives every event it subscribed to.
class NotifySink {
public:
    /// @brief Receives (event id, first argument, second argument).
    virtual void onNotify(int eventId, std::intptr_t arg1, std::intptr_t arg2) = 0;

protected:
    ~NotifySink() = default;
};

/// Kinds of subscription.
enum NotifyKind : int {
    kNotifySendWindow = 0, ///< send a window message (synchronous)
    kNotifyPostWindow = 1, ///< post a window message (asynchronous)
    kNotifyCallback = 2,   ///< call a callback function
    kNotifySink = 3,       ///< call a sink object
    kNotifyRemote = 4,     ///< a remote process
};

/// A reference-counted object that knows the name of its class.
class RefCount {
public:
    explicit RefCount(const char* className) : className_(className) {}
    virtual ~RefCount() = default;
    RefCount(const RefCount&) = delete;
    RefCount& operator=(const RefCount&) = delete;

    /// @brief Takes one more reference; the new count.
    int addRef() { return ++count_; }
    /// @brief Drops one reference and deletes the object at zero; the new count.
    int release()
    {
        int left = --count_;
        if (left == 0) delete this;
        return left;
    }
    const char* className() const { return className_; }

private:
    const char* className_;
    std::atomic<int> count_{1};
};

/// A payload handed to "fire with data": local subscribers receive its event
/// argument, remote ones its serialized bytes.
class NotifyData : public RefCount {
public:
    NotifyData() : RefCount("NotifyData") {}
    /// @brief The integer that local subscribers receive as first argument.
    virtual std::intptr_t eventArgument() const = 0;
    /// @brief The number of bytes that serialize writes.
    virtual std::size_t serializedSize() const = 0;
    /// @brief Writes serializedSize() bytes into buffer.
    virtual void serialize(void* buffer) const = 0;
};

/// Counters of remote notification, for users and tests to see it work.
struct NotifyRemoteStatistics {
    // Serving, for the whole process.
    std::uint64_t connectionsAccepted = 0;  ///< connections taken by serving notifiers
    std::uint64_t connectionsRefused = 0;   ///< closed at once: peer not allowed, or too many calls
    std::uint64_t malformedFrames = 0;      ///< connections closed for a malformed frame
    std::uint64_t callsHandled = 0;         ///< subscribe and unsubscribe calls answered
    std::uint64_t subscriptionsRefused = 0; ///< calls naming an address other than the caller's
    // Remote delivery of this notifier.
    std::uint64_t remoteCallsMade = 0;      ///< notify calls started
    std::uint64_t remoteCallsSkipped = 0;   ///< held back by the liveness rule or the size limit
    std::uint64_t remoteCallsFailed = 0;    ///< started but not delivered
};

/// A notifier. Results are 0 or an index on success and -1 on failure unless said.
class Heraldo : public IXUnknown {
public:
    /// @brief (3) Subscribes a callback to an event (0 = all); the subscription handle.
    virtual int subscribeCallback(NotifyCallback function, int eventId, int priority) = 0;
    /// @brief (4) Cancels every callback subscription of `function`; 0 if any, else -1.
    virtual int unsubscribeCallback(NotifyCallback function) = 0;
    /// @brief (5) Subscribes a sink object; the subscription handle.
    virtual int subscribeSink(NotifySink* sink, int eventId, int priority) = 0;
    /// @brief (6) Cancels every sink subscription of `sink`; 0 if any, else -1.
    virtual int unsubscribeSink(NotifySink* sink) = 0;
    /// @brief (7) Serves remote subscribers on a TCP port: on the loopback address,
    /// or on every address when the settings name peer networks; 0 or -1.
    virtual int serve(int port) = 0;
    /// @brief (8) Stops serving.
    virtual int stopServing() = 0;
    /// @brief (9) Subscribes a window (kind 0 send, 1 post); message id -1 means the
    /// event id; the subscription handle.
    virtual int subscribeWindow(QWidget* window, int kind, int eventId, int messageId, int priority) = 0;
    /// @brief (10) Cancels every window subscription of `window`; 0 if any, else -1.
    virtual int unsubscribeWindow(QWidget* window) = 0;
    /// @brief (11) Generic subscription: kind 2 (function, event, priority), kind 3
    /// (sink, event, priority), kinds 0 and 1 (window, event, message, priority).
    virtual int subscribe(int kind, ...) = 0;
    /// @brief (12) Cancels one subscription by its handle.
    virtual int unsubscribe(int handle) = 0;
    /// @brief (13) A new event number of the process (18, 19, ...).
    virtual int newEventNumber() = 0;
    /// @brief (14) Delivers the event to every subscriber in priority order; a window or
    /// sink that is the sender does not receive it (a sink sends as its NotifySink
    /// pointer, a window as its QWidget pointer). The owner is told first, unless
    /// it is the sender. Callbacks always receive it.
    virtual int fire(int eventId, std::intptr_t arg1, std::intptr_t arg2, const void* sender) = 0;
    /// @brief (15) Like fire; local subscribers receive (event, payload's argument, arg).
    virtual int fireData(int eventId, NotifyData* payload, std::intptr_t arg, const void* sender) = 0;
    // Added operations.
    /// @brief (16) The TCP port this notifier serves on, or -1 when it does not serve
    /// (serve(0) picks a free port).
    virtual int servingPort() = 0;
    /// @brief (17) Fills `out` with the counters of this process's serving and of
    /// this notifier's remote delivery; 0, or -1 without `out`.
    virtual int remoteStatistics(NotifyRemoteStatistics* out) = 0;

protected:
    ~Heraldo() = default;
};

/// The factory of notifiers (interface id 138). Owns what it creates.
class HeraldoFactory : public IXUnknown {
public:
    static constexpr int kInterfaceId = 138;
    /// @brief (3) A notifier with an owner (may be null) and the two creation integers.
    virtual Heraldo* createWithParameters(Heraldo* owner, int first, int second) = 0;
    /// @brief (4) A notifier with an owner (integers 0 and 17).
    virtual Heraldo* createWithOwner(Heraldo* owner) = 0;
    /// @brief (5) A notifier without owner.
    virtual Heraldo* create() = 0;
    /// @brief (6) Destroys a notifier of this factory; 0, or -1 when it is none of them.
    virtual int destroy(Heraldo* notifier) = 0;
    // Added operation.
    /// @brief (7) Installs the process-wide window delivery (null: none); the previous one.
    virtual NotifyWindowDelivery setWindowDelivery(NotifyWindowDelivery delivery) = 0;

protected:
    ~HeraldoFactory() = default;
};

/// Events of the report chain sent through the host's notification object (id 103).
inline constexpr int kEventReportDataComplete = 28; ///< argument: the Tabulon
inline constexpr int kEventHtmlGenerated = 30;      ///< argument: the Webloom
