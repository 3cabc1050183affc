#include "sink.h"

#include <algorithm>

namespace wimsa {

IXUnknown* Sink::GetInterface(int id)
{
    return id == WimsaSink::kInterfaceId ? this : nullptr;
}

int Sink::Subscribe(int message, WimsaHandler handler, void* context)
{
    if (handler == nullptr) return 0;
    int cookie = nextCookie_++;
    subscriptions_.push_back({cookie, message, handler, context});
    return cookie;
}

int Sink::Unsubscribe(int cookie)
{
    auto it = std::find_if(subscriptions_.begin(), subscriptions_.end(),
                           [cookie](const Subscription& s) { return s.cookie == cookie; });
    if (it == subscriptions_.end()) return 0;
    subscriptions_.erase(it);
    return 1;
}

bool Sink::isSubscribed(int cookie) const
{
    return std::any_of(subscriptions_.begin(), subscriptions_.end(),
                       [cookie](const Subscription& s) { return s.cookie == cookie; });
}

int Sink::Send(int message, std::intptr_t wparam, std::intptr_t lparam, long* answer)
{
    // Deliver to the subscriptions that exist now; a handler may change the
    // list, so each one is checked again just before it is called.
    std::vector<Subscription> reached;
    for (const Subscription& s : subscriptions_)
        if (s.message == message || s.message == kAllMessages) reached.push_back(s);
    int called = 0;
    long last = 0;
    for (const Subscription& s : reached) {
        if (!isSubscribed(s.cookie)) continue;
        last = s.handler(s.context, message, wparam, lparam);
        ++called;
    }
    if (answer != nullptr) *answer = last;
    return called;
}

int Sink::CountSubscribers(int message)
{
    return static_cast<int>(std::count_if(subscriptions_.begin(), subscriptions_.end(), [message](const Subscription& s) {
        return s.message == message || s.message == kAllMessages;
    }));
}

} // namespace wimsa
