#pragma once
// A message sink of the window-message service: subscriptions by message
// number, synchronous delivery in subscription order.
#include "interfaces/wimsa.h"

#include <cstdint>
#include <vector>

namespace wimsa {

class Sink final : public WimsaSink {
public:
    explicit Sink(void* window) : window_(window) {}
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    ~Sink() = default;

    IXUnknown* GetInterface(int id) override;
    int Release() override { return 0; }
    int Subscribe(int message, WimsaHandler handler, void* context) override;
    int Unsubscribe(int cookie) override;
    int Send(int message, std::intptr_t wparam, std::intptr_t lparam, long* answer) override;
    int CountSubscribers(int message) override;
    void* Window() override { return window_; }

private:
    struct Subscription {
        int cookie;
        int message;
        WimsaHandler handler;
        void* context;
    };

    bool isSubscribed(int cookie) const;

    void* window_;
    std::vector<Subscription> subscriptions_;
    int nextCookie_ = 1;
};

} // namespace wimsa
