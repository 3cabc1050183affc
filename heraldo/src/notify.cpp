/*
 * Keeps one notifier's subscriptions and delivers fired events to them. Subscriptions are
 * callbacks, sinks, windows or remote peers, stored as CNotifyParams records owned by bag_. Each
 * record is linked into a list sorted by priority: the all-events list for event 0, or one list
 * per event id. A handle is a record's index in bag_. Cancelled records stay in bag_ flagged
 * removed, so a handle is never reused. fire and fireData first forward the event to the owner
 * notifier unless the owner is the sender, then copy the matching targets under lock_ and call
 * them with the lock released. Records for the same remote address and port share one
 * RemoteBinding.
 */
#include "notify.h"

#include "heraldo/peer_policy.h"
#include "interfaces/interface_ids.h"
#include "platform/message_box.h"
#include "rpc_runtime.h"

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>

namespace heraldo {
namespace {

/// First event number handed out in a process.
constexpr int kFirstEventNumber = 18;

// Shared by every notifier in the process.
std::atomic<int> gEventCounter{0};
// Set through CNotifyFac::setWindowDelivery. While it is null, window subscribers receive nothing.
std::atomic<NotifyWindowDelivery> gWindowDelivery{nullptr};

} // namespace

NotifyWindowDelivery windowDelivery()
{
    return gWindowDelivery.load();
}

CNotify::CNotify(IXUnknown* root, Heraldo* owner, int first, int second)
    : root_(root), owner_(owner), first_(first), second_(second)
{
    // The compression component, when the host knows where it lives; without
    // it remote payloads travel uncompressed.
    if (root_ != nullptr) {
        if (auto* manager = static_cast<IXInterMan*>(root_->GetInterface(IXInterMan::kInterfaceId))) {
            if (manager->QueryInterfaceState(ixid::kCompression) != 0)
                compression_ = static_cast<Compello*>(manager->GetInterface(ixid::kCompression));
            manager->Release();
        }
    }
}

CNotify::~CNotify()
{
    // Serving stops before the lists are cleared.
    stopServing();
    std::lock_guard<std::mutex> guard(lock_);
    allEvents_ = nullptr;
    byEvent_.clear();
    bag_.clear();
}

IXUnknown* CNotify::GetInterface(int id)
{
    if (root_ == nullptr) return nullptr;
    auto* manager = static_cast<IXInterMan*>(root_->GetInterface(IXInterMan::kInterfaceId));
    if (manager == nullptr) return nullptr;
    // The manager reference is released here; the interface returned to the caller is not.
    IXUnknown* itf = manager->GetInterface(id);
    manager->Release();
    return itf;
}

int CNotify::add(std::unique_ptr<CNotifyParams> record)
{
    std::lock_guard<std::mutex> guard(lock_);
    // operator[] creates an empty list for an event id not seen before.
    CNotifyParams** head = record->eventId == 0 ? &allEvents_ : &byEvent_[record->eventId];
    // Keep the list sorted: before the first record whose priority is not lower.
    CNotifyParams** at = head;
    while (*at != nullptr && (*at)->priority < record->priority) at = &(*at)->next;
    record->next = *at;
    *at = record.get();
    bag_.push_back(std::move(record));
    // bag_ only grows until destruction, so this index stays the record's handle.
    return static_cast<int>(bag_.size() - 1);
}

void CNotify::unlink(CNotifyParams* record)
{
    CNotifyParams** head = record->eventId == 0 ? &allEvents_ : &byEvent_[record->eventId];
    for (CNotifyParams** at = head; *at != nullptr; at = &(*at)->next) {
        if (*at == record) {
            // The record keeps its own next link, so that a walk that stands on it
            // (a subscriber cancelling itself during delivery) goes on correctly.
            *at = record->next;
            break;
        }
    }
    // The flag makes unsubscribe, removeAll and delivery skip the record. Resetting binding drops
    // this record's share of the connection.
    record->removed = true;
    record->binding.reset();
}

template <class Match>
int CNotify::removeAll(Match match)
{
    std::lock_guard<std::mutex> guard(lock_);
    bool any = false;
    for (auto& record : bag_) {
        if (!record->removed && match(*record)) {
            unlink(record.get());
            any = true;
        }
    }
    // Every matching record is removed, for example one callback subscribed to several events. The
    // result is -1 only when none matched.
    return any ? 0 : -1;
}

int CNotify::subscribeCallback(NotifyCallback function, int eventId, int priority)
{
    if (function == nullptr) return -1;
    auto record = std::make_unique<CNotifyParams>();
    record->kind = kNotifyCallback;
    record->function = function;
    record->eventId = eventId;
    record->priority = priority;
    return add(std::move(record));
}

int CNotify::unsubscribeCallback(NotifyCallback function)
{
    return removeAll([function](const CNotifyParams& r) { return r.kind == kNotifyCallback && r.function == function; });
}

int CNotify::subscribeSink(NotifySink* sink, int eventId, int priority)
{
    if (sink == nullptr) return -1;
    auto record = std::make_unique<CNotifyParams>();
    record->kind = kNotifySink;
    record->sink = sink;
    record->eventId = eventId;
    record->priority = priority;
    return add(std::move(record));
}

int CNotify::unsubscribeSink(NotifySink* sink)
{
    return removeAll([sink](const CNotifyParams& r) { return r.kind == kNotifySink && r.sink == sink; });
}

int CNotify::serve(int port)
{
    if (port < 0 || port > 65535) return -1;
    // While already serving, asking for the same port or for 0 succeeds and any other port fails.
    if (port_ != -1) return port == port_ || port == 0 ? 0 : -1;
    std::string error;
    std::optional<PeerPolicy> policy = PeerPolicy::fromSettings(&error);
    // If the settings cannot be parsed, served stays -1 and error holds the parse message.
    int served = policy ? RpcRuntime::instance().serve(this, port, *policy, &error) : -1;
    if (served < 0) {
        platform::messageBox("Cannot serve notifications: " + error, "heraldo", platform::Buttons::Ok,
                             platform::Icon::Error);
        return -1;
    }
    // The actual port is kept, which matters when port 0 was requested.
    port_ = served;
    return 0;
}

int CNotify::stopServing()
{
    if (port_ == -1) return -1;
    RpcRuntime::instance().stop(port_);
    port_ = -1;
    return 0;
}

bool CNotify::addRemote(std::uint32_t address, std::uint16_t port, int remoteKey, int eventId, int messageId,
                        int priority)
{
    std::shared_ptr<RemoteBinding> binding;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Counts live remote records for all addresses; the limit is over the whole notifier.
        std::size_t live = 0;
        for (const auto& r : bag_) {
            if (r->kind != kNotifyRemote || r->removed) continue;
            ++live;
            if (r->binding->address() != address || r->binding->port() != port) continue;
            // An existing subscription for this endpoint and event keeps its own message id and
            // priority.
            if (r->eventId == eventId) return true; // already subscribed: nothing added
            // A new event for a known endpoint reuses that endpoint's binding and so its
            // connection.
            binding = r->binding;
        }
        if (live >= kMaxRemoteSubscriptions) return false;
    }
    // Created after lock_ is released, and only when no live record already targets this endpoint.
    if (!binding) binding = std::make_shared<RemoteBinding>(RpcRuntime::instance().context(), address, port, deliveryCounters_);
    auto record = std::make_unique<CNotifyParams>();
    record->kind = kNotifyRemote;
    record->eventId = eventId;
    record->messageId = messageId;
    record->priority = priority;
    // Stored in network order; removeRemote converts its argument the same way before comparing.
    record->remoteAddress = htonl(address);
    record->remotePort = port;
    record->remoteKey = remoteKey;
    record->binding = std::move(binding);
    add(std::move(record));
    return true;
}

bool CNotify::removeRemote(std::uint32_t address, std::uint16_t port)
{
    const std::uint32_t networkOrder = htonl(address);
    return removeAll([networkOrder, port](const CNotifyParams& r) {
               return r.kind == kNotifyRemote && r.remoteAddress == networkOrder && r.remotePort == port;
           }) == 0;
}

int CNotify::remoteStatistics(NotifyRemoteStatistics* out)
{
    if (out == nullptr) return -1;
    const RpcRuntime& runtime = RpcRuntime::instance();
    out->connectionsAccepted = runtime.counters().accepted.load();
    out->connectionsRefused = runtime.counters().refused.load();
    out->malformedFrames = runtime.counters().malformed.load();
    out->callsHandled = runtime.counters().messages.load();
    out->subscriptionsRefused = runtime.subscriptionsRefused();
    out->remoteCallsMade = deliveryCounters_->made.load();
    out->remoteCallsSkipped = deliveryCounters_->skipped.load();
    out->remoteCallsFailed = deliveryCounters_->failed.load();
    return 0;
}

int CNotify::subscribeWindow(QWidget* window, int kind, int eventId, int messageId, int priority)
{
    if (window == nullptr || (kind != kNotifySendWindow && kind != kNotifyPostWindow)) return -1;
    auto record = std::make_unique<CNotifyParams>();
    record->kind = kind;
    record->window = window;
    record->eventId = eventId;
    // A message id of -1 means the window receives the event id as its message.
    record->messageId = messageId == -1 ? eventId : messageId;
    record->priority = priority;
    return add(std::move(record));
}

int CNotify::unsubscribeWindow(QWidget* window)
{
    return removeAll([window](const CNotifyParams& r) {
        return (r.kind == kNotifySendWindow || r.kind == kNotifyPostWindow) && r.window == window;
    });
}

int CNotify::subscribe(int kind, ...)
{
    va_list args;
    va_start(args, kind);
    int result = -1;
    // The number and types of the variable arguments depend on kind. An unknown kind reads none
    // and returns -1.
    switch (kind) {
    case kNotifyCallback: {
        auto function = va_arg(args, NotifyCallback);
        int eventId = va_arg(args, int);
        int priority = va_arg(args, int);
        result = subscribeCallback(function, eventId, priority);
        break;
    }
    case kNotifySink: {
        auto* sink = va_arg(args, NotifySink*);
        int eventId = va_arg(args, int);
        int priority = va_arg(args, int);
        result = subscribeSink(sink, eventId, priority);
        break;
    }
    case kNotifySendWindow:
    case kNotifyPostWindow: {
        auto* window = va_arg(args, QWidget*);
        int eventId = va_arg(args, int);
        int messageId = va_arg(args, int);
        int priority = va_arg(args, int);
        result = subscribeWindow(window, kind, eventId, messageId, priority);
        break;
    }
    default: break;
    }
    va_end(args);
    return result;
}

int CNotify::unsubscribe(int handle)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (handle < 0 || handle >= static_cast<int>(bag_.size())) return -1;
    CNotifyParams* record = bag_[static_cast<std::size_t>(handle)].get();
    // A second unsubscribe of the same handle returns -1.
    if (record->removed) return -1;
    unlink(record);
    return 0;
}

int CNotify::newEventNumber()
{
    // The first call in a process returns kFirstEventNumber, and each later call returns one more.
    return gEventCounter.fetch_add(1) + kFirstEventNumber;
}

// Each Target copies the record's binding, so a remote subscription cancelled during delivery
// still has a live connection object.
std::vector<CNotify::Target> CNotify::targets(int eventId)
{
    // The all-events list and the event's list, merged by ascending priority
    // (on equal priority the all-events subscriber comes first).
    std::vector<Target> out;
    std::lock_guard<std::mutex> guard(lock_);
    auto found = eventId != 0 ? byEvent_.find(eventId) : byEvent_.end();
    CNotifyParams* a = allEvents_;
    CNotifyParams* b = found != byEvent_.end() ? found->second : nullptr;
    while (a != nullptr || b != nullptr) {
        CNotifyParams* r;
        // With equal priorities the all-events record wins: a at 3 and b at 3 yields a first.
        if (b == nullptr || (a != nullptr && a->priority <= b->priority)) {
            r = a;
            a = a->next;
        } else {
            r = b;
            b = b->next;
        }
        if (!r->removed) out.push_back({r, r->binding});
    }
    return out;
}

template <class RemoteCall>
void CNotify::deliver(const std::vector<Target>& targets, int eventId, std::intptr_t arg1, std::intptr_t arg2,
                      const void* sender, RemoteCall remoteCall)
{
    for (const Target& t : targets) {
        CNotifyParams* r = t.record;
        // A subscription cancelled by an earlier subscriber of this event is skipped.
        if (r->removed) continue;
        switch (r->kind) {
        case kNotifySendWindow:
        case kNotifyPostWindow:
            // A window that fired the event does not get it back. Callbacks have no such check.
            if (static_cast<const void*>(r->window) != sender) {
                if (NotifyWindowDelivery send = windowDelivery())
                    send(r->window, r->messageId, arg1, arg2, r->kind == kNotifyPostWindow ? 1 : 0);
            }
            break;
        case kNotifyCallback: r->function(eventId, arg1, arg2); break;
        case kNotifySink:
            if (static_cast<const void*>(r->sink) != sender) r->sink->onNotify(eventId, arg1, arg2);
            break;
        // What a remote subscriber is sent is chosen by fire or fireData through remoteCall.
        case kNotifyRemote: remoteCall(*r, *t.binding); break;
        default: break;
        }
    }
}

int CNotify::fire(int eventId, std::intptr_t arg1, std::intptr_t arg2, const void* sender)
{
    // The sender is passed on unchanged, so the owner, and its own owner in turn, skip only the
    // original sender.
    if (owner_ != nullptr && static_cast<const void*>(owner_) != sender) owner_->fire(eventId, arg1, arg2, sender);
    deliver(targets(eventId), eventId, arg1, arg2, sender, [arg1, arg2](const CNotifyParams& r, RemoteBinding& b) {
        b.notify(r.messageId, arg1, arg2, r.remoteKey);
    });
    return 0;
}

std::optional<Bytes> CNotify::remotePayload(NotifyData* payload, bool* compressed)
{
    *compressed = false;
    const std::size_t size = payload->serializedSize();
    // Too large for any frame: the caller counts the remote call as skipped.
    if (size > kMaxPayloadSize) return std::nullopt;
    Bytes data(size);
    if (size > 0) payload->serialize(data.data());
    if (compression_ == nullptr) return data;
    Bytes packed(compression_->compressBound(size));
    std::size_t packedSize = packed.size();
    // If compression fails, the raw bytes are sent and compressed stays false.
    if (compression_->compress(data.data(), size, packed.data(), &packedSize) != 0) return data;
    packed.resize(packedSize);
    *compressed = true;
    return packed;
}

int CNotify::fireData(int eventId, NotifyData* payload, std::intptr_t arg, const void* sender)
{
    if (payload == nullptr) return -1;
    if (owner_ != nullptr && static_cast<const void*>(owner_) != sender) owner_->fireData(eventId, payload, arg, sender);
    // Local subscribers receive the payload's argument; remote ones its bytes,
    // serialized (and compressed) once for all of them.
    std::optional<std::optional<Bytes>> data;
    bool compressed = false;
    // Local targets get the payload's own argument as arg1 and arg as arg2.
    deliver(targets(eventId), eventId, payload->eventArgument(), arg, sender,
            [&](const CNotifyParams& r, RemoteBinding& b) {
                if (!data) data = remotePayload(payload, &compressed);
                if (!*data) {
                    ++deliveryCounters_->skipped; // larger than any frame
                    return;
                }
                b.notifyData(r.messageId, **data, arg, r.remoteKey, compressed);
            });
    return 0;
}

CNotifyFac::~CNotifyFac()
{
    // Destroying each notifier also stops its serving.
    notifiers_.clear();
}

Heraldo* CNotifyFac::createWithParameters(Heraldo* owner, int first, int second)
{
    // The factory owns the notifier; the caller gets a plain pointer that stays valid until
    // destroy.
    notifiers_.push_back(std::make_unique<CNotify>(root_, owner, first, second));
    return notifiers_.back().get();
}

int CNotifyFac::destroy(Heraldo* notifier)
{
    auto it = std::find_if(notifiers_.begin(), notifiers_.end(),
                           [notifier](const std::unique_ptr<CNotify>& n) { return n.get() == notifier; });
    if (it == notifiers_.end()) return -1;
    // Notifiers that had it as owner no longer pass events to it.
    for (auto& n : notifiers_)
        if (n->owner() == notifier) n->forgetOwner();
    notifiers_.erase(it);
    return 0;
}

NotifyWindowDelivery CNotifyFac::setWindowDelivery(NotifyWindowDelivery delivery)
{
    // Returns the previous function so a caller can restore it.
    return gWindowDelivery.exchange(delivery);
}

} // namespace heraldo
