// Remote notification across two processes on 127.0.0.1: this test process
// serves a notifier (heraldo loaded as a host loads it), heraldo-probe in a
// child process subscribes, receives, and goes away.
#include "child_process.h"
#include "heraldo/frame.h"
#include "heraldo/peer_policy.h"
#include "heraldo/receiver.h"
#include "heraldo/text_payload.h"
#include "interfaces/compello.h"
#include "interfaces/heraldo.h"
#include "kernova/inter_man.h"
#include "kernova/module_cache.h"
#include "platform/folders.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using heraldo::testing::ChildProcess;

// SITAVO_BIN_DIR is also set as the program folder in SetUpTestSuite, so the probe and the modules
// are found in one place.
const std::string kProbe = std::string(SITAVO_BIN_DIR) + "/heraldo-probe";
constexpr std::uint32_t kLoopback = 0x7F000001;

void fireText(Heraldo* notifier, int eventId, const std::string& text, std::intptr_t arg)
{
    heraldo::fireText(*notifier, eventId, text, 3, arg);
}

// A snapshot of the notifier's counters. Each test gets a fresh notifier, so a test may compare
// against zero or against an earlier snapshot.
NotifyRemoteStatistics statistics(Heraldo* notifier)
{
    NotifyRemoteStatistics s;
    notifier->remoteStatistics(&s);
    return s;
}

/// The IPv4 address (as the kernel lists it, e.g. "0100007F") that a TCP
/// socket of this machine listens on at `port`; empty when none does.
std::string listeningAddress(int port)
{
    // Each row lists the local and remote endpoints as HEXADDR:HEXPORT, followed by a state code;
    // this table holds IPv4 sockets only.
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // header
    char wanted[8];
    // The kernel prints ports as four upper-case hex digits, so port 5000 must be matched as
    // "1388" and port 80 as "0050".
    std::snprintf(wanted, sizeof wanted, "%04X", port);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "0A" && local.substr(local.find(':') + 1) == wanted) return local.substr(0, local.find(':'));
    }
    return {};
}

/// The port a "listening on 127.0.0.1:PORT" line names.
std::string listeningPort(const std::string& line)
{
    return line.substr(line.rfind(':') + 1);
}

class RemoteNotifyTest : public ::testing::Test {
protected:
    // Runs once for the whole suite. The manager, its cache and the factory are shared by all
    // tests, so a test that changes module names must undo the change before it ends.
    static void SetUpTestSuite()
    {
        platform::setProgramFolder(SITAVO_BIN_DIR);
        // Maps each interface id to the module that provides it: heraldo.dll for the factory, and
        // compello.dll for the compression component a notifier uses when it is present.
        manager_ = new CInterMan(&root_, cache_,
                                 {{HeraldoFactory::kInterfaceId, "heraldo.dll"}, {Compello::kInterfaceId, "compello.dll"}});
        root_.SetManager(manager_);
        factory_ = static_cast<HeraldoFactory*>(manager_->GetInterface(HeraldoFactory::kInterfaceId));
    }
    void SetUp() override
    {
        ASSERT_NE(factory_, nullptr);
        // Each test gets its own notifier, so statistics start from zero and no subscription
        // carries over from an earlier test.
        notifier_ = factory_->create();
        // Port 0 lets the system choose a free port, which servingPort reads back, so tests never
        // clash on a fixed port.
        ASSERT_EQ(notifier_->serve(0), 0);
        port_ = notifier_->servingPort();
        ASSERT_GT(port_, 0);
        event_ = notifier_->newEventNumber();
    }
    void TearDown() override { EXPECT_EQ(factory_->destroy(notifier_), 0); }

    /// A probe subscribed to `event` (prints "subscribed ..." before returning).
    std::unique_ptr<ChildProcess> subscriber(int event, std::vector<std::string> extra = {})
    {
        std::vector<std::string> args = {"listen", "--server", std::to_string(port_), "--event", std::to_string(event)};
        args.insert(args.end(), extra.begin(), extra.end());
        auto child = std::make_unique<ChildProcess>(kProbe, args);
        // EXPECT is used instead of ASSERT because gtest's ASSERT macros only work in functions
        // that return void.
        EXPECT_TRUE(child->running());
        std::optional<std::string> listening = child->waitFor("listening on ");
        EXPECT_TRUE(listening) << child->transcript();
        // Kept in childPort_ so a test can later name this same subscriber in subscribe or
        // unsubscribe calls of its own.
        if (listening) childPort_ = listeningPort(*listening);
        // With --no-subscribe the probe only listens and never prints the subscribed line, so
        // waiting for that line would only time out.
        if (std::find(extra.begin(), extra.end(), "--no-subscribe") == extra.end()) {
            EXPECT_TRUE(child->waitFor("subscribed to event")) << child->transcript();
        }
        return child;
    }

    /// heraldo-probe subscribe/unsubscribe run to its end: exit status and output.
    std::pair<int, std::string> callProbe(const std::vector<std::string>& args)
    {
        ChildProcess call(kProbe, args);
        std::string out;
        while (std::optional<std::string> line = call.readLine(3s)) out += *line + "\n";
        return {call.wait(), out};
    }

    // Static, so all tests share one loaded module set; a fixture instance owns only its notifier
    // and ports.
    static kernova::ModuleCache cache_;
    static CLocalUnk root_;
    static CInterMan* manager_;
    static HeraldoFactory* factory_;
    Heraldo* notifier_ = nullptr;
    int port_ = -1;
    int event_ = 0;
    std::string childPort_;
};
kernova::ModuleCache RemoteNotifyTest::cache_;
CLocalUnk RemoteNotifyTest::root_;
CInterMan* RemoteNotifyTest::manager_ = nullptr;
HeraldoFactory* RemoteNotifyTest::factory_ = nullptr;

TEST_F(RemoteNotifyTest, SubscribeFireAndUnsubscribeAcrossProcesses)
{
    // Key 77 and message 1234 come back in every notification line, which shows the subscription's
    // own values reach the subscriber rather than defaults.
    auto child = subscriber(event_, {"--key", "77", "--message", "1234"});
    notifier_->fire(event_, 1, 2, nullptr);
    // Fired between the two subscribed events: if it reached the subscriber, the second expected
    // line would not match.
    notifier_->fire(event_ + 1000, 5, 5, nullptr); // not subscribed
    notifier_->fire(event_, -3, 4, nullptr);
    EXPECT_EQ(child->readLine(), "notify message=1234 arg1=1 arg2=2 key=77");
    EXPECT_EQ(child->readLine(), "notify message=1234 arg1=-3 arg2=4 key=77");

    // The subscriber ends cleanly and unsubscribes: nothing goes to it any more.
    child->signal(SIGTERM);
    // On SIGTERM the probe makes its unsubscribe call before exiting and prints "unsubscribed"
    // only when the notifier answered 1.
    EXPECT_TRUE(child->waitFor("unsubscribed")) << child->transcript();
    EXPECT_EQ(child->wait(), 0);
    const auto made = statistics(notifier_).remoteCallsMade;
    notifier_->fire(event_, 1, 2, nullptr);
    // An unchanged remoteCallsMade shows the notifier did not even try to call the subscriber that
    // left.
    EXPECT_EQ(statistics(notifier_).remoteCallsMade, made);
    EXPECT_EQ(statistics(notifier_).remoteCallsFailed, 0u);
}

// A second notifier is made below while the compression component is withheld, so both forms can
// be compared from one process.
TEST_F(RemoteNotifyTest, FireWithDataTravelsCompressedWhenTheComponentIsThere)
{
    // A second notifier of a host that does not know the compression component.
    manager_->ClearModuleName(Compello::kInterfaceId, 0);
    manager_->RevokeInterface(Compello::kInterfaceId, nullptr);
    Heraldo* plain = factory_->create();
    // The name is restored right after create(), so the shared manager hands compression to every
    // later notifier again; `plain` keeps what it had when it was made.
    manager_->SetModuleName(Compello::kInterfaceId, "compello.dll");
    ASSERT_EQ(plain->serve(0), 0);

    // 300 bytes is more than the probe prints (200), so each line ends in the "... marker. The
    // compressed wire size is not fixed, so only the plain case checks it.
    const std::string text(300, 'G');
    const struct {
        const char* name;
        Heraldo* notifier;
        const char* expected;
    } cases[] = {
        {"compressed", notifier_, " bytes=300 compressed=yes wire="},
        {"plain", plain, " bytes=300 compressed=no wire=300 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int port = c.notifier->servingPort();
        ChildProcess child(kProbe, {"listen", "--server", std::to_string(port), "--event", std::to_string(event_)});
        ASSERT_TRUE(child.waitFor("subscribed")) << child.transcript();
        fireText(c.notifier, event_, text, 41);
        std::optional<std::string> line = child.readLine();
        ASSERT_TRUE(line);
        // rfind at position 0 checks that the line starts with this prefix.
        EXPECT_EQ(line->rfind("data message=" + std::to_string(event_) + " argument=41 key=0", 0), 0u) << *line;
        EXPECT_NE(line->find(c.expected), std::string::npos) << *line;
        EXPECT_NE(line->find("text=\"" + std::string(200, 'G') + "\"..."), std::string::npos) << *line;
        child.signal(SIGTERM);
        EXPECT_EQ(child.wait(), 0);
    }
    EXPECT_EQ(factory_->destroy(plain), 0);
}

TEST_F(RemoteNotifyTest, PayloadsUpToTheLimitArriveAndLargerOnesAreSkipped)
{
    // Bytes that do not compress: the compressed form is larger than the payload.
    std::string noise(heraldo::kMaxPayloadSize, '\0');
    std::uint32_t x = 2463534242u;
    // A xorshift generator fills the buffer with bytes that look random, so compression cannot
    // shrink them.
    for (char& c : noise) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    auto child = subscriber(event_);
    fireText(notifier_, event_, noise, 1);
    std::optional<std::string> line = child->readLine();
    ASSERT_TRUE(line);
    // Only the first 120 characters are shown on failure, since the line holds up to 200 escaped
    // payload bytes.
    EXPECT_NE(line->find(" bytes=" + std::to_string(noise.size()) + " compressed=yes"), std::string::npos)
        << line->substr(0, 120);

    // One byte over kMaxPayloadSize: the notifier skips the call to the subscriber and counts it
    // as skipped, not failed.
    noise.push_back('x');
    fireText(notifier_, event_, noise, 2);
    const auto s = statistics(notifier_);
    EXPECT_EQ(s.remoteCallsSkipped, 1u);
    EXPECT_EQ(s.remoteCallsFailed, 0u);
    // Skipping one payload leaves the subscription in place.
    notifier_->fire(event_, 3, 0, nullptr); // the subscriber is still called
    EXPECT_EQ(child->readLine(), "notify message=" + std::to_string(event_) + " arg1=3 arg2=0 key=0");
}

TEST_F(RemoteNotifyTest, SameAddressAndPortSubscribeOncePerEvent)
{
    auto child = subscriber(event_);
    const std::vector<std::string> again = {"subscribe", "--server", std::to_string(port_), "--port", childPort_,
                                            "--event", std::to_string(event_)};
    auto [status, out] = callProbe(again);
    EXPECT_EQ(status, 0);
    // The notifier answers 1 again but keeps a single subscription. A duplicate would deliver
    // event_ twice and break the three expected lines below.
    EXPECT_EQ(out, "answer 1\n");

    // Another event of the same subscriber is a subscription of its own.
    const int other = notifier_->newEventNumber();
    // --message 9 makes this subscription's lines distinguishable from those of event_.
    auto [status2, out2] = callProbe({"subscribe", "--server", std::to_string(port_), "--port", childPort_, "--event",
                                      std::to_string(other), "--message", "9"});
    EXPECT_EQ(status2, 0) << out2;

    notifier_->fire(event_, 1, 0, nullptr);
    notifier_->fire(other, 2, 0, nullptr);
    notifier_->fire(event_, 3, 0, nullptr);
    EXPECT_EQ(child->readLine(), "notify message=" + std::to_string(event_) + " arg1=1 arg2=0 key=0");
    EXPECT_EQ(child->readLine(), "notify message=9 arg1=2 arg2=0 key=0");
    EXPECT_EQ(child->readLine(), "notify message=" + std::to_string(event_) + " arg1=3 arg2=0 key=0");

    // Unsubscribe remote ends every subscription of that address and port.
    auto [status3, out3] = callProbe({"unsubscribe", "--server", std::to_string(port_), "--port", childPort_});
    EXPECT_EQ(status3, 0) << out3;
    // The second unsubscribe finds nothing left, so the notifier answers 0 and the probe exits
    // with 1.
    auto [status4, out4] = callProbe({"unsubscribe", "--server", std::to_string(port_), "--port", childPort_});
    EXPECT_EQ(status4, 1);
    EXPECT_EQ(out4.rfind("answer 0\n", 0), 0u) << out4;
    const auto made = statistics(notifier_).remoteCallsMade;
    notifier_->fire(event_, 1, 0, nullptr);
    notifier_->fire(other, 1, 0, nullptr);
    // After the removal, neither event leads to any remote call.
    EXPECT_EQ(statistics(notifier_).remoteCallsMade, made);
}

TEST_F(RemoteNotifyTest, SubscriptionForAForeignAddressIsRefused)
{
    const std::string port = std::to_string(port_);
    const std::string event = std::to_string(event_);
    auto [status, out] = callProbe({"subscribe", "--server", port, "--address", "192.0.2.10", "--port", "6000", "--event", event});
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.rfind("answer 0\n", 0), 0u) << out;
    EXPECT_NE(out.find("refused the subscription of 192.0.2.10:6000"), std::string::npos) << out;
    auto [status2, out2] = callProbe({"unsubscribe", "--server", port, "--address", "192.0.2.10", "--port", "6000"});
    EXPECT_EQ(status2, 1) << out2;
    // Both the subscribe and the unsubscribe naming the foreign address are counted as refused.
    EXPECT_EQ(statistics(notifier_).subscriptionsRefused, 2u);
    EXPECT_EQ(listeningAddress(port_), "0100007F"); // 127.0.0.1 only

    // With loopback on the allow-list, a loopback caller may name other addresses.
    ASSERT_TRUE(platform::registryWrite(platform::Hive::CurrentUser, heraldo::kSettingsKey,
                                        heraldo::kAllowedPeersValue, "127.0.0.0/8"));
    // The allow-list is written before this notifier is created and starts serving; notifier_ was
    // made before the write.
    Heraldo* open = factory_->create();
    ASSERT_EQ(open->serve(0), 0);
    EXPECT_EQ(listeningAddress(open->servingPort()), "00000000"); // every address, peers filtered
    auto [status3, out3] = callProbe({"subscribe", "--server", std::to_string(open->servingPort()), "--address",
                                      "192.0.2.10", "--port", "6000", "--event", event});
    EXPECT_EQ(status3, 0) << out3;
    EXPECT_EQ(factory_->destroy(open), 0);

    // A mistyped allow-list stops serving instead of opening more than meant.
    ASSERT_TRUE(platform::registryWrite(platform::Hive::CurrentUser, heraldo::kSettingsKey,
                                        heraldo::kAllowedPeersValue, "192.168.1.0/33"));
    Heraldo* broken = factory_->create();
    // A /33 prefix is not valid for IPv4, so serve answers -1 and no port is opened.
    EXPECT_EQ(broken->serve(0), -1);
    EXPECT_EQ(broken->servingPort(), -1);
    EXPECT_EQ(factory_->destroy(broken), 0);
    // Deleting the value lets notifiers in later tests serve on loopback only again.
    ASSERT_TRUE(platform::registryDelete(platform::Hive::CurrentUser, heraldo::kSettingsKey, heraldo::kAllowedPeersValue));
}

TEST_F(RemoteNotifyTest, CallsWithBadArgumentsAreRefused)
{
    // Calls the notifier directly, without a probe. A missing answer becomes -1, so a transport
    // failure cannot pass as a refusal (0).
    auto subscribeWith = [&](std::int32_t key, const std::string& address, const std::string& port, std::int32_t event) {
        std::string error;
        std::optional<std::int32_t> answer = heraldo::callRemote(
            kLoopback, static_cast<std::uint16_t>(port_), heraldo::SubscribeCall{key, address, port, 0, event, 0, 0}, 3s, &error);
        EXPECT_TRUE(answer) << error;
        return answer.value_or(-1);
    };
    const struct {
        const char* name;
        std::int32_t key;
        const char* address;
        const char* port;
        std::int32_t event;
    } cases[] = {
        {"unknown registry key", port_ + 1, "127.0.0.1", "6000", event_},
        {"event 0", port_, "127.0.0.1", "6000", 0},
        {"address no dotted IPv4", port_, "localhost", "6000", event_},
        {"port text not a number", port_, "127.0.0.1", "60x0", event_},
        {"port 0", port_, "127.0.0.1", "0", event_},
        {"port over 65535", port_, "127.0.0.1", "70000", event_},
    };
    // Every case is answered 0. The final call, with all fields valid, answers 1, which shows each
    // refusal came from its one bad field.
    for (const auto& c : cases) EXPECT_EQ(subscribeWith(c.key, c.address, c.port, c.event), 0) << c.name;
    EXPECT_EQ(subscribeWith(port_, "127.0.0.1", "6000", event_), 1);
}

TEST_F(RemoteNotifyTest, MalformedFramesAndExtraCallsAreClosedAndCounted)
{
    using asio::ip::tcp;
    asio::io_context context;
    // Sends the bytes, then reads 16 bytes. The read blocks until the server ends the connection,
    // and end of file or a reset both count as closed.
    auto closedByServer = [&](const heraldo::Bytes& bytes) {
        tcp::socket s(context);
        s.connect({asio::ip::address_v4::loopback(), static_cast<std::uint16_t>(port_)});
        asio::write(s, asio::buffer(bytes));
        std::uint8_t b[16];
        std::error_code ec;
        asio::read(s, asio::buffer(b), ec);
        return ec == asio::error::eof || ec == asio::error::connection_reset;
    };
    const auto before = statistics(notifier_);
    // Plain HTTP text instead of a frame.
    EXPECT_TRUE(closedByServer({'G', 'E', 'T', ' ', '/', '\r', '\n', '\r', '\n'}));
    EXPECT_TRUE(closedByServer({0x48, 0x4E, 1, 1, 0xFF, 0xFF, 0xFF, 0xFF})); // 4 GB announced
    // A notify call is what a notifier sends to its subscribers, so the notifier treats receiving
    // one as malformed.
    EXPECT_TRUE(closedByServer(heraldo::encodeFrame(heraldo::NotifyCall{1, 2, 3, 4}))); // for subscribers only
    EXPECT_EQ(statistics(notifier_).malformedFrames, before.malformedFrames + 3);

    // At most ten calls at once; the eleventh connection is closed at once.
    std::vector<std::unique_ptr<tcp::socket>> open;
    // Ten connections held open, the most the notifier serves at once.
    for (int i = 0; i < 10; ++i) {
        open.push_back(std::make_unique<tcp::socket>(context));
        open.back()->connect({asio::ip::address_v4::loopback(), static_cast<std::uint16_t>(port_)});
    }
    // Waits up to three seconds (300 × 10 ms) until the notifier has accepted the 3 earlier
    // connections plus these 10, so the next connection is surely over the limit.
    for (int i = 0; i < 300 && statistics(notifier_).connectionsAccepted < before.connectionsAccepted + 13; ++i)
        std::this_thread::sleep_for(10ms);
    // An empty write sends nothing, so the connection is closed only because of the limit.
    EXPECT_TRUE(closedByServer({}));
    EXPECT_EQ(statistics(notifier_).connectionsRefused, before.connectionsRefused + 1);
    open.clear();

    // The notifier goes on serving once it has seen those connections end.
    std::string error;
    std::optional<std::int32_t> answer;
    // Retries for up to three seconds while the notifier notices that the ten connections closed.
    for (int i = 0; i < 300 && !answer; ++i) {
        answer = heraldo::callRemote(kLoopback, static_cast<std::uint16_t>(port_),
                                     heraldo::UnsubscribeCall{port_, "127.0.0.1", "6000"}, 3s, &error);
        if (!answer) std::this_thread::sleep_for(10ms);
    }
    // 0 is the refusal for an unsubscribe that matches nothing; getting any answer proves the
    // notifier serves again.
    EXPECT_EQ(answer, 0) << error;
}

TEST_F(RemoteNotifyTest, VanishedSubscriberIsHeldBackTenSecondsThenProbed)
{
    auto child = subscriber(event_);
    const std::string port = childPort_;
    // SIGKILL cannot be caught, so the probe exits without its unsubscribe call and the
    // subscription stays.
    child->signal(SIGKILL); // gone without unsubscribing
    child->wait();
    child.reset();

    notifier_->fire(event_, 1, 0, nullptr);
    // The ten-second hold-back is measured from this failed call.
    const auto failedAt = std::chrono::steady_clock::now();
    auto s = statistics(notifier_);
    EXPECT_EQ(s.remoteCallsMade, 1u);
    EXPECT_EQ(s.remoteCallsFailed, 1u);

    // The subscriber comes back on its port, but within ten seconds of the
    // failure it is not called.
    auto back = subscriber(event_, {"--no-subscribe", "--port", port});
    notifier_->fire(event_, 2, 0, nullptr);
    // This call falls within the hold-back, so it is skipped without being attempted.
    EXPECT_EQ(statistics(notifier_).remoteCallsSkipped, 1u);
    EXPECT_FALSE(back->readLine(300ms)) << back->transcript();

    // After ten seconds it is probed, answers, and is called again.
    std::this_thread::sleep_until(failedAt + std::chrono::seconds(10) + 100ms);
    notifier_->fire(event_, 3, 0, nullptr);
    EXPECT_EQ(back->readLine(), "notify message=" + std::to_string(event_) + " arg1=3 arg2=0 key=0");
    s = statistics(notifier_);
    // remoteCallsMade goes from 1 to 2 for the call after the hold-back, and no new failure is
    // counted.
    EXPECT_EQ(s.remoteCallsMade, 2u);
    EXPECT_EQ(s.remoteCallsFailed, 1u);
}

TEST_F(RemoteNotifyTest, ManyEventsToSeveralSubscribersArriveInOrder)
{
    constexpr int kSubscribers = 3;
    constexpr int kEvents = 500;
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int i = 0; i < kSubscribers; ++i)
        children.push_back(subscriber(event_, {"--count", std::to_string(2 * kEvents)}));
    for (int n = 0; n < kEvents; ++n) {
        notifier_->fire(event_, n, 0, nullptr);
        fireText(notifier_, event_, "epoch " + std::to_string(n), n);
    }
    for (auto& child : children) {
        // For each subscriber, events must arrive in firing order, with plain and data events
        // alternating.
        for (int n = 0; n < kEvents; ++n) {
            ASSERT_EQ(child->readLine(), "notify message=" + std::to_string(event_) + " arg1=" + std::to_string(n) +
                                             " arg2=0 key=0");
            std::optional<std::string> data = child->readLine();
            ASSERT_TRUE(data);
            ASSERT_NE(data->find("text=\"epoch " + std::to_string(n) + "\""), std::string::npos) << *data;
        }
        EXPECT_TRUE(child->waitFor("unsubscribed"));
        EXPECT_EQ(child->wait(), 0);
    }
    EXPECT_EQ(statistics(notifier_).remoteCallsFailed, 0u);
}

TEST(ProbeServe, FiresEventsTypedOnItsInput)
{
    // The probe serves its own notifier here, without compression; this test uses neither the
    // fixture nor the module manager.
    ChildProcess server(kProbe, {"serve", "--port", "0", "--no-compression"});
    std::optional<std::string> serving = server.waitFor("serving on port ");
    ASSERT_TRUE(serving) << server.transcript();
    // 16 is the length of "serving on port ", so the rest of the line is the port number.
    const auto port = static_cast<std::uint16_t>(std::stoi(serving->substr(16)));

    std::mutex lock;
    std::vector<heraldo::ReceivedEvent> events;
    std::string error;
    // Port 0 gives the receiver a free port. The callback may run on another thread than the test,
    // hence the mutex around events.
    auto receiver = heraldo::NotifyReceiver::start(
        [&](const heraldo::ReceivedEvent& e) {
            std::lock_guard<std::mutex> guard(lock);
            events.push_back(e);
        },
        kLoopback, 0, &error);
    ASSERT_TRUE(receiver) << error;
    ASSERT_EQ(heraldo::callRemote(kLoopback, port,
                                  heraldo::SubscribeCall{port, "127.0.0.1", std::to_string(receiver->port()), 5, 50, 50, 0},
                                  3s, &error),
              1)
        << error;

    server.writeLine("fire 50 3 4");
    EXPECT_TRUE(server.waitFor("fired 50"));
    // The text after the argument 8 is the payload "GPS week 2300", 13 bytes, as the answer line
    // confirms.
    server.writeLine("data 50 8 GPS week 2300");
    EXPECT_TRUE(server.waitFor("fired 50 with 13 bytes"));
    // A bad command gets an error line but fires nothing and does not end serving, so exactly two
    // events arrive.
    server.writeLine("fire x");
    EXPECT_TRUE(server.waitFor("fire: 'x' is not a whole number"));
    server.writeLine("quit");
    EXPECT_EQ(server.wait(), 0) << server.transcript();

    std::lock_guard<std::mutex> guard(lock);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].arg1, 3);
    EXPECT_EQ(events[0].arg2, 4);
    EXPECT_EQ(events[0].remoteKey, 5);
    EXPECT_TRUE(events[1].withData);
    EXPECT_FALSE(events[1].compressed);
    EXPECT_EQ(std::string(events[1].data.begin(), events[1].data.end()), "GPS week 2300");
    EXPECT_EQ(events[1].arg1, 8);
}

} // namespace
