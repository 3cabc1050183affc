#pragma once
// The notifier (CNotify) and its factory (CNotifyFac): delivery of numbered
// events to windows, callbacks, sink objects and remote processes in priority
// order.
//
// Threads: subscriptions and firing come from the host's threads, remote
// subscriptions from the RPC I/O thread. The lists are guarded by one lock
// that is held only to change them or to take the subscribers of an event;
// delivery runs without it, so a subscriber may (un)subscribe while it is
// called, and a slow remote subscriber never holds up the RPC thread.
#include "interfaces/compello.h"
#include "interfaces/heraldo.h"
#include "remote_binding.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace heraldo {

/// The most live remote subscriptions of one notifier.
inline constexpr std::size_t kMaxRemoteSubscriptions = 4096;

/// One subscription.
struct CNotifyParams {
    int priority = 0;                   ///< delivery order, ascending
    int kind = kNotifyCallback;         ///< NotifyKind
    int eventId = 0;                    ///< 0 = all events
    int messageId = 0;                  ///< window and remote kinds: the message to use
    QWidget* window = nullptr;          ///< kinds 0 and 1
    NotifyCallback function = nullptr;  ///< kind 2
    NotifySink* sink = nullptr;         ///< kind 3
    std::uint32_t remoteAddress = 0;    ///< kind 4: IPv4 address, network order
    int remotePort = -1;                ///< kind 4: the subscriber's port
    int remoteKey = 0;                  ///< kind 4: passed back on every call
    std::shared_ptr<RemoteBinding> binding; ///< kind 4: dropped when the subscription is cancelled
    std::atomic<bool> removed{false};   ///< cancelled; skipped by every walk
    CNotifyParams* next = nullptr;      ///< next record of the same priority list
};

class CNotify final : public Heraldo {
public:
    CNotify(IXUnknown* root, Heraldo* owner, int first, int second);
    ~CNotify();
    CNotify(const CNotify&) = delete;
    CNotify& operator=(const CNotify&) = delete;

    IXUnknown* GetInterface(int id) override;
    int Release() override { return 1; }
    int subscribeCallback(NotifyCallback function, int eventId, int priority) override;
    int unsubscribeCallback(NotifyCallback function) override;
    int subscribeSink(NotifySink* sink, int eventId, int priority) override;
    int unsubscribeSink(NotifySink* sink) override;
    int serve(int port) override;
    int stopServing() override;
    int subscribeWindow(QWidget* window, int kind, int eventId, int messageId, int priority) override;
    int unsubscribeWindow(QWidget* window) override;
    int subscribe(int kind, ...) override;
    int unsubscribe(int handle) override;
    int newEventNumber() override;
    int fire(int eventId, std::intptr_t arg1, std::intptr_t arg2, const void* sender) override;
    int fireData(int eventId, NotifyData* payload, std::intptr_t arg, const void* sender) override;
    int servingPort() override { return port_; }
    int remoteStatistics(NotifyRemoteStatistics* out) override;

    Heraldo* owner() const { return owner_; }
    void forgetOwner() { owner_ = nullptr; }

    /// @brief Subscribe remote: adds a kind-4 subscription of address:port (IPv4,
    /// host order) to `eventId`, unless that address and port already have one for
    /// it (then nothing is added). False when the notifier holds
    /// kMaxRemoteSubscriptions already.
    bool addRemote(std::uint32_t address, std::uint16_t port, int remoteKey, int eventId, int messageId, int priority);
    /// @brief Unsubscribe remote: cancels every subscription of address:port;
    /// false when there was none.
    bool removeRemote(std::uint32_t address, std::uint16_t port);

private:
    /// A subscriber taken out of the lists for one delivery.
    struct Target {
        CNotifyParams* record;
        std::shared_ptr<RemoteBinding> binding;
    };

    int add(std::unique_ptr<CNotifyParams> record);
    void unlink(CNotifyParams* record);
    template <class Match>
    int removeAll(Match match);
    std::vector<Target> targets(int eventId);
    /// Delivers to every target; remote ones through `remoteCall(record, binding)`.
    template <class RemoteCall>
    void deliver(const std::vector<Target>& targets, int eventId, std::intptr_t arg1, std::intptr_t arg2,
                 const void* sender, RemoteCall remoteCall);
    /// The bytes remote subscribers receive for a payload; nothing when it is
    /// larger than kMaxPayloadSize.
    std::optional<Bytes> remotePayload(NotifyData* payload, bool* compressed);

    IXUnknown* root_;
    Heraldo* owner_;
    int first_;
    int second_;
    Compello* compression_ = nullptr;        ///< null: payloads travel uncompressed
    int port_ = -1;                          ///< serving port; -1 when not serving
    std::shared_ptr<DeliveryCounters> deliveryCounters_ = std::make_shared<DeliveryCounters>();

    std::mutex lock_;                        ///< guards the lists, the bag and the links
    CNotifyParams* allEvents_ = nullptr;     ///< subscribers of every event
    std::map<int, CNotifyParams*> byEvent_;  ///< subscribers of one event
    std::vector<std::unique_ptr<CNotifyParams>> bag_; ///< every record; index = handle
};

class CNotifyFac final : public HeraldoFactory {
public:
    ~CNotifyFac();
    /// @brief Keeps the root that the notifiers forward interface requests to.
    void init(IXUnknown* root) { root_ = root; }

    IXUnknown* GetInterface(int) override { return nullptr; }
    int Release() override { return 1; }
    Heraldo* createWithParameters(Heraldo* owner, int first, int second) override;
    Heraldo* createWithOwner(Heraldo* owner) override { return createWithParameters(owner, 0, 17); }
    Heraldo* create() override { return createWithParameters(nullptr, 0, 17); }
    int destroy(Heraldo* notifier) override;
    NotifyWindowDelivery setWindowDelivery(NotifyWindowDelivery delivery) override;

private:
    IXUnknown* root_ = nullptr;
    std::vector<std::unique_ptr<CNotify>> notifiers_;
};

/// @brief The process-wide window delivery (null when none is installed).
NotifyWindowDelivery windowDelivery();

} // namespace heraldo
