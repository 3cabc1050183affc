#include "remote_binding.h"

#include <future>

namespace heraldo {

RemoteBinding::RemoteBinding(asio::io_context& context, std::uint32_t address, std::uint16_t port,
                             std::shared_ptr<DeliveryCounters> counters)
    : address_(address), port_(port), probeMethod_(availableProbeMethod()), state_(std::make_shared<CallState>()),
      channel_(OutgoingChannel::create(context, address, port))
{
    state_->counters = std::move(counters);
}

RemoteBinding::~RemoteBinding()
{
    channel_->close();
}

void RemoteBinding::CallState::ended(OutgoingChannel::Outcome outcome)
{
    int status = kCallOk;
    if (outcome == OutgoingChannel::Outcome::Unavailable) status = kServerUnavailable;
    if (outcome == OutgoingChannel::Outcome::Failed) status = kCallFailed;
    if (status != kCallOk) ++counters->failed;
    std::lock_guard<std::mutex> guard(lock);
    rule.callEnded(status, LivenessRule::Clock::now());
}

int RemoteBinding::status() const
{
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->rule.status();
}

bool RemoteBinding::mayCall()
{
    // The probe (up to kProbeTimeout) runs under the binding's lock, so that
    // two firing threads do not probe the same subscriber at once.
    std::lock_guard<std::mutex> guard(state_->lock);
    const bool call = state_->rule.mayCall(LivenessRule::Clock::now(), [this] {
        return probeHost(probeMethod_, address_, port_);
    });
    ++(call ? state_->counters->made : state_->counters->skipped);
    return call;
}

OutgoingChannel::Done RemoteBinding::completion() const
{
    return [state = state_](OutgoingChannel::Outcome outcome, std::int32_t) { state->ended(outcome); };
}

void RemoteBinding::notify(std::int32_t messageId, std::int64_t arg1, std::int64_t arg2, std::int32_t remoteKey)
{
    if (!mayCall()) return;
    auto answered = std::make_shared<std::promise<void>>();
    std::future<void> waiting = answered->get_future();
    channel_->send(encodeFrame(NotifyCall{messageId, arg1, arg2, remoteKey}), true,
                   [state = state_, answered](OutgoingChannel::Outcome outcome, std::int32_t) {
                       state->ended(outcome);
                       answered->set_value();
                   });
    // The channel's own time-outs end every call; this bound only guards the
    // firing thread should the I/O thread be stopped.
    waiting.wait_for(kConnectTimeout + kAnswerTimeout + std::chrono::seconds(1));
}

void RemoteBinding::notifyData(std::int32_t messageId, const Bytes& data, std::int64_t argument,
                               std::int32_t remoteKey, bool compressed)
{
    if (!mayCall()) return;
    Bytes frame = encodeFrame(NotifyDataCall{messageId, data, argument, remoteKey, compressed});
    // A subscriber that takes nothing in for a whole answer time-out while its
    // queue is full is treated as unavailable: memory stays bounded.
    if (frame.empty() || !channel_->waitForRoom(kAnswerTimeout)) {
        state_->ended(frame.empty() ? OutgoingChannel::Outcome::Failed : OutgoingChannel::Outcome::Unavailable);
        return;
    }
    channel_->send(std::move(frame), false, completion());
}

} // namespace heraldo
