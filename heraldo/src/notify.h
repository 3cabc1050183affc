#pragma once
// The notifier (CNotify) and its factory (CNotifyFac): local delivery of
// numbered events to windows, callbacks and sink objects in priority order.
#include "interfaces/heraldo.h"

#include <map>
#include <memory>
#include <vector>

namespace heraldo {

/// One subscription.
struct CNotifyParams {
    int priority = 0;                   ///< delivery order, ascending
    int kind = kNotifyCallback;         ///< NotifyKind
    int eventId = 0;                    ///< 0 = all events
    int messageId = 0;                  ///< window kinds: the message to use
    QWidget* window = nullptr;          ///< kinds 0 and 1
    NotifyCallback function = nullptr;  ///< kind 2
    NotifySink* sink = nullptr;         ///< kind 3
    bool removed = false;               ///< cancelled; skipped by every walk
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

    Heraldo* owner() const { return owner_; }
    void forgetOwner() { owner_ = nullptr; }

private:
    int add(std::unique_ptr<CNotifyParams> record);
    void unlink(CNotifyParams* record);
    template <class Match>
    int removeAll(Match match);
    void deliver(int eventId, std::intptr_t arg1, std::intptr_t arg2, const void* sender);

    IXUnknown* root_;
    Heraldo* owner_;
    int first_;
    int second_;
    int port_ = -1;                          ///< serving port; -1 when not serving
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
