// Remote notification under load on loopback: a serving notifier (heraldo
// loaded as a host loads it) sends 10,000 events to each of 10 subscribers
// listening on their own ports, as synchronous notify calls and as
// asynchronous notify calls with a compressed payload. Every run checks that
// each subscriber received every event in order; the rate is reported in
// deliveries (events x subscribers) per second.
#include "heraldo/peer_policy.h"
#include "heraldo/receiver.h"
#include "heraldo/text_payload.h"
#include "interfaces/compello.h"
#include "interfaces/heraldo.h"
#include "kernova/inter_man.h"
#include "kernova/module_cache.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSubscribers = 10;
constexpr int kEvents = 10000;
constexpr std::uint32_t kLoopback = 0x7F000001;

/// A subscriber that checks the order of what it receives.
struct Subscriber {
    std::unique_ptr<heraldo::NotifyReceiver> receiver;
    std::atomic<std::int64_t> received{0};
    std::atomic<std::int64_t> outOfOrder{0};
};

/// The host side: the notification service loaded through an interface manager.
struct Host {
    kernova::ModuleCache cache;
    CLocalUnk root;
    std::unique_ptr<CInterMan> manager;
    HeraldoFactory* factory = nullptr;

    Host()
    {
        manager = std::make_unique<CInterMan>(
            &root, cache,
            CInterMan::ModuleTable{{HeraldoFactory::kInterfaceId, "heraldo.dll"}, {Compello::kInterfaceId, "compello.dll"}});
        root.SetManager(manager.get());
        factory = static_cast<HeraldoFactory*>(manager->GetInterface(HeraldoFactory::kInterfaceId));
    }
};

Host& host()
{
    static Host h;
    return h;
}

/// Runs `fire(n)` for n = 0..kEvents-1 against kSubscribers fresh subscribers
/// and waits until every one has received every event.
template <class Fire>
void runLoad(benchmark::State& state, Fire fire)
{
    Heraldo* notifier = host().factory != nullptr ? host().factory->create() : nullptr;
    if (notifier == nullptr || notifier->serve(0) != 0) {
        state.SkipWithError("the notification service cannot serve");
        return;
    }
    const int port = notifier->servingPort();
    const int event = notifier->newEventNumber();
    std::int64_t lost = 0;
    std::int64_t disordered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<Subscriber>> subscribers;
        for (int i = 0; i < kSubscribers; ++i) {
            auto s = std::make_unique<Subscriber>();
            Subscriber* self = s.get();
            std::string error;
            s->receiver = heraldo::NotifyReceiver::start(
                [self](const heraldo::ReceivedEvent& e) {
                    if (e.arg1 != self->received.load()) ++self->outOfOrder;
                    ++self->received;
                },
                kLoopback, 0, &error);
            heraldo::callRemote(kLoopback, static_cast<std::uint16_t>(port),
                                heraldo::SubscribeCall{port, "127.0.0.1", std::to_string(s->receiver->port()), i, event,
                                                       event, 0},
                                std::chrono::seconds(3), &error);
            subscribers.push_back(std::move(s));
        }
        state.ResumeTiming();

        for (int n = 0; n < kEvents; ++n) fire(notifier, event, n);
        for (auto& s : subscribers)
            for (int wait = 0; wait < 3000 && s->received.load() < kEvents; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));

        state.PauseTiming();
        for (auto& s : subscribers) {
            lost += kEvents - s->received.load();
            disordered += s->outOfOrder.load();
            heraldo::callRemote(kLoopback, static_cast<std::uint16_t>(port),
                                heraldo::UnsubscribeCall{port, "127.0.0.1", std::to_string(s->receiver->port())},
                                std::chrono::seconds(3), nullptr);
        }
        subscribers.clear();
        state.ResumeTiming();
    }
    host().factory->destroy(notifier);
    if (lost != 0 || disordered != 0)
        state.SkipWithError(("lost " + std::to_string(lost) + ", out of order " + std::to_string(disordered)).c_str());
    const double deliveries = double(kEvents) * kSubscribers;
    state.counters["events"] = benchmark::Counter(kEvents);
    state.counters["subscribers"] = benchmark::Counter(kSubscribers);
    state.counters["lost"] = benchmark::Counter(double(lost));
    state.counters["deliveries_per_s"] =
        benchmark::Counter(deliveries * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RemoteNotify(benchmark::State& state)
{
    runLoad(state, [](Heraldo* notifier, int event, int n) { notifier->fire(event, n, 0, nullptr); });
}
BENCHMARK(BM_RemoteNotify)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_RemoteNotifyWithData(benchmark::State& state)
{
    const std::string text = "station PARIS epoch 2300:345600 GPS 9 GLO 7 GAL 8 PDOP 1.42 HDOP 0.81 VDOP 1.17 " +
                             std::string(120, '.');
    runLoad(state, [&text](Heraldo* notifier, int event, int n) {
        heraldo::fireText(*notifier, event, text, 0, n);
    });
}
BENCHMARK(BM_RemoteNotifyWithData)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
