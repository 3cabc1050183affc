// The window-message service: delivery rules of a sink and the module's
// registration through LoadApp.
#include "sink.h"

#include "interfaces/wimsa.h"
#include "platform/folders.h"
#include "platform/module_loader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Log {
    std::vector<std::string> calls;
};

long record(void* context, int message, std::intptr_t wparam, std::intptr_t)
{
    auto* log = static_cast<Log*>(context);
    log->calls.push_back(std::to_string(message) + ":" + std::to_string(wparam));
    return static_cast<long>(wparam) * 10;
}

TEST(WimsaSink, DeliversByMessageNumberInSubscriptionOrder)
{
    wimsa::Sink sink(nullptr);
    Log first, second, every;
    int a = sink.Subscribe(1025, record, &first);
    int b = sink.Subscribe(273, record, &second);
    int c = sink.Subscribe(wimsa::kAllMessages, record, &every);
    ASSERT_GT(a, 0);
    ASSERT_NE(a, b);
    ASSERT_NE(b, c);
    EXPECT_EQ(sink.Subscribe(1, nullptr, nullptr), 0);

    long answer = -1;
    EXPECT_EQ(sink.Send(1025, 7, 0, &answer), 2);
    EXPECT_EQ(answer, 70);
    EXPECT_EQ(sink.Send(99, 1, 0, &answer), 1);
    EXPECT_EQ(first.calls, std::vector<std::string>{"1025:7"});
    EXPECT_TRUE(second.calls.empty());
    EXPECT_EQ(every.calls, (std::vector<std::string>{"1025:7", "99:1"}));
    EXPECT_EQ(sink.CountSubscribers(273), 2);

    EXPECT_EQ(sink.Unsubscribe(c), 1);
    EXPECT_EQ(sink.Unsubscribe(c), 0);
    EXPECT_EQ(sink.Send(5, 1, 0, &answer), 0);
    EXPECT_EQ(answer, 0);
}

// A handler that removes the next subscriber and adds a new one while the
// message is delivered: the removed one is not called, the new one only from
// the next message on.
struct Reentrant {
    wimsa::Sink* sink = nullptr;
    int victim = 0;
    Log added;
    bool done = false;
};

long meddle(void* context, int, std::intptr_t, std::intptr_t)
{
    auto* r = static_cast<Reentrant*>(context);
    if (!r->done) {
        r->sink->Unsubscribe(r->victim);
        r->sink->Subscribe(3, record, &r->added);
        r->done = true;
    }
    return 1;
}

TEST(WimsaSink, HandlersMayChangeSubscriptionsDuringDelivery)
{
    wimsa::Sink sink(nullptr);
    Reentrant r;
    r.sink = &sink;
    Log victim;
    sink.Subscribe(3, meddle, &r);
    r.victim = sink.Subscribe(3, record, &victim);
    EXPECT_EQ(sink.Send(3, 1, 0, nullptr), 1);
    EXPECT_TRUE(victim.calls.empty());
    EXPECT_TRUE(r.added.calls.empty());
    EXPECT_EQ(sink.Send(3, 2, 0, nullptr), 2);
    EXPECT_EQ(r.added.calls, std::vector<std::string>{"3:2"});
}

TEST(WimsaSink, PackedPointsKeepNegativeCoordinates)
{
    struct Case {
        int x, y;
    };
    for (Case c : {Case{0, 0}, Case{640, 480}, Case{-5, 12}, Case{32767, -32768}}) {
        std::intptr_t p = wimsa::makePoint(c.x, c.y);
        EXPECT_EQ(wimsa::pointX(p), c.x);
        EXPECT_EQ(wimsa::pointY(p), c.y);
    }
}

// A minimal host manager: enough to run a module's LoadApp.
class Host final : public IXInterMan {
public:
    IXUnknown* GetInterface(int id) override
    {
        if (id == IXInterMan::kInterfaceId) return this;
        auto it = entries.find(id);
        return it == entries.end() ? nullptr : it->second;
    }
    int Release() override { return 0; }
    int RegisterInterface(int id, IXUnknown* itf) override
    {
        if (entries[id] == itf) return 0;
        entries[id] = itf;
        return 1;
    }
    int RevokeInterface(int id, IXUnknown*) override
    {
        entries.erase(id);
        return 1;
    }
    int SetModuleName(int, const char*) override { return 1; }
    int ClearModuleName(int, int) override { return 1; }
    int LoadApplication(const char*, int) override { return -2; }
    int QueryInterfaceState(int id) override { return entries.count(id) != 0 ? 2 : 0; }
    int UnloadModule(int) override { return -1; }

    std::map<int, IXUnknown*> entries;
};

TEST(WimsaModule, LoadAppRegistersTheSinkAndTheFactory)
{
    platform::setProgramFolder(SITAVO_BIN_DIR);
    std::string error;
    platform::ModuleHandle module = platform::loadModule("wimsa.dll", nullptr, &error);
    ASSERT_NE(module, nullptr) << error;
    auto loadApp = reinterpret_cast<LoadAppFunction>(platform::moduleSymbol(module, "LoadApp"));
    ASSERT_NE(loadApp, nullptr);

    Host host;
    EXPECT_EQ(loadApp(&host, 0), 0);
    auto* processSink = static_cast<WimsaSink*>(host.GetInterface(WimsaSink::kInterfaceId));
    auto* factory = static_cast<WimsaFactory*>(host.GetInterface(WimsaFactory::kInterfaceId));
    ASSERT_NE(processSink, nullptr);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(processSink->Window(), nullptr);

    int window = 0;
    WimsaSink* sink = factory->CreateSink(&window);
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(sink->Window(), &window);
    EXPECT_EQ(sink->GetInterface(WimsaSink::kInterfaceId), sink);
    Log log;
    sink->Subscribe(wimsa::kWmCommand, record, &log);
    EXPECT_EQ(sink->Send(wimsa::kWmCommand, 13176, 0, nullptr), 1);
    EXPECT_EQ(processSink->Send(wimsa::kWmCommand, 1, 0, nullptr), 0); // sinks are separate
    EXPECT_EQ(factory->DestroySink(sink), 1);
    EXPECT_EQ(factory->DestroySink(sink), 0);

}

} // namespace
