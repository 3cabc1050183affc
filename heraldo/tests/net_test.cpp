// The protocol pieces on loopback within one process: a listener with its
// limits, the subscribing side's receiver and the outgoing channel.
#include "compello/codec.h"
#include "heraldo/io_thread.h"
#include "heraldo/listener.h"
#include "heraldo/outgoing_channel.h"
#include "heraldo/receiver.h"

#include <gtest/gtest.h>

#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace {

using namespace heraldo;
using namespace std::chrono_literals;
using asio::ip::tcp;

constexpr std::uint32_t kLoopback = 0x7F000001;
// Equals the listener's default connection limit, which the listener test fills and then exceeds
// by one.
constexpr int kMaxTestConnections = kDefaultConnectionLimit;

/// Events a receiver got, waited for by the test.
class Inbox {
public:
    // Called on the receiver's thread. notify_all wakes any test thread blocked in waitFor.
    void add(const ReceivedEvent& e)
    {
        std::lock_guard<std::mutex> lock(m_);
        events_.push_back(e);
        cv_.notify_all();
    }
    // Returns true once at least `count` events have arrived, or false on time-out. The predicate
    // is checked under the lock, so events added before the wait are not missed.
    bool waitFor(std::size_t count, std::chrono::milliseconds timeout = 5s)
    {
        std::unique_lock<std::mutex> lock(m_);
        return cv_.wait_for(lock, timeout, [&] { return events_.size() >= count; });
    }
    // Returns a copy, so the caller can read the events without holding the lock.
    std::vector<ReceivedEvent> events()
    {
        std::lock_guard<std::mutex> lock(m_);
        return events_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<ReceivedEvent> events_;
};

// Port 0 lets the system choose a free port. A failed start only records a non-fatal expectation
// with the error text and returns null.
std::unique_ptr<NotifyReceiver> startReceiver(Inbox& inbox, std::uint16_t port = 0)
{
    std::string error;
    auto r = NotifyReceiver::start([&inbox](const ReceivedEvent& e) { inbox.add(e); }, kLoopback, port, &error);
    EXPECT_TRUE(r) << error;
    return r;
}

/// A plain client socket for sending raw bytes.
struct RawClient {
    asio::io_context context;
    tcp::socket socket{context};
    // Connects in the constructor with a blocking call on its own io_context. The synchronous
    // reads and writes need no thread running that context.
    explicit RawClient(std::uint16_t port) { socket.connect({asio::ip::address_v4::loopback(), port}); }
    void send(const Bytes& bytes) { asio::write(socket, asio::buffer(bytes)); }
    /// True when the other side closes the connection within `timeout`.
    bool closedByPeer(std::chrono::milliseconds timeout = 3s)
    {
        // Polls a non-blocking read every 10 ms and discards whatever data arrives. EOF, a reset
        // or any error other than would_block counts as closed; only reaching the time-out returns
        // false.
        socket.non_blocking(true);
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            std::uint8_t b[64];
            std::error_code ec;
            socket.read_some(asio::buffer(b), ec);
            if (ec == asio::error::eof || ec == asio::error::connection_reset) return true;
            if (ec && ec != asio::error::would_block) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
};

// Blocks on a promise that the channel's completion handler fulfils from its I/O thread.
// expectsAnswer(m) tells the channel whether to wait for an Answer frame; `answer` is filled only
// when given.
OutgoingChannel::Outcome sendAndWait(OutgoingChannel& channel, const Message& m, std::int32_t* answer = nullptr)
{
    std::promise<std::pair<OutgoingChannel::Outcome, std::int32_t>> done;
    channel.send(encodeFrame(m), expectsAnswer(m),
                 [&done](OutgoingChannel::Outcome o, std::int32_t a) { done.set_value({o, a}); });
    auto result = done.get_future().get();
    if (answer != nullptr) *answer = result.second;
    return result.first;
}

TEST(Receiver, TakesNotifyAndDataCallsInOrder)
{
    Inbox inbox;
    auto receiver = startReceiver(inbox);
    IoThread io;
    auto channel = OutgoingChannel::create(io.context(), kLoopback, receiver->port());

    // This text is sent once compressed with compello and once raw. The receiver hands both over
    // expanded, so `data` equals `raw`, while wireSize records the compressed size.
    const std::string text = "GPS almanac week 2300 imported";
    Bytes raw(text.begin(), text.end());
    Bytes packed = compello::compress(raw.data(), raw.size());
    std::int32_t answer = -1;
    // The receiver answers a NotifyCall with 0.
    EXPECT_EQ(sendAndWait(*channel, NotifyCall{40, 1, -2, 7}, &answer), OutgoingChannel::Outcome::Delivered);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(sendAndWait(*channel, NotifyDataCall{41, packed, 5, 7, true}), OutgoingChannel::Outcome::Delivered);
    EXPECT_EQ(sendAndWait(*channel, NotifyDataCall{42, raw, 6, 7, false}), OutgoingChannel::Outcome::Delivered);
    // All three calls go over one channel, so the events are checked by position in the order they
    // were sent.
    ASSERT_TRUE(inbox.waitFor(3));
    auto events = inbox.events();
    EXPECT_FALSE(events[0].withData);
    EXPECT_EQ(events[0].messageId, 40);
    EXPECT_EQ(events[0].arg1, 1);
    EXPECT_EQ(events[0].arg2, -2);
    EXPECT_EQ(events[0].remoteKey, 7);
    EXPECT_TRUE(events[1].withData);
    EXPECT_TRUE(events[1].compressed);
    EXPECT_EQ(events[1].data, raw);
    EXPECT_EQ(events[1].wireSize, packed.size());
    EXPECT_EQ(events[1].arg1, 5);
    EXPECT_FALSE(events[2].compressed);
    EXPECT_EQ(events[2].data, raw);
    EXPECT_EQ(receiver->counters().malformed.load(), 0u);
}

TEST(Receiver, MalformedFramesCloseTheConnectionAndAreCounted)
{
    Inbox inbox;
    auto receiver = startReceiver(inbox);

    // A payload that claims to expand beyond the limit, and one that lies about
    // its length: refused before expanding.
    Bytes zeros(4096, 0);
    // The test treats the first four bytes of compressed output as a size, most significant byte
    // first, and overwrites them with kMaxPayloadSize + 1.
    Bytes bomb = compello::compress(zeros.data(), zeros.size());
    const std::uint32_t huge = kMaxPayloadSize + 1;
    for (int i = 0; i < 4; ++i) bomb[i] = static_cast<std::uint8_t>(huge >> (24 - 8 * i));
    // The size of 4096 bytes is 00 00 10 00. Setting bytes 2 and 3 to 0 and 16 makes it claim 16,
    // while the data expands to 4096.
    Bytes liar = compello::compress(zeros.data(), zeros.size());
    liar[2] = 0;
    liar[3] = 16;

    // Each case must close the connection and add exactly one to the malformed counter. The cases
    // are bytes that are not a frame, a header whose length is over the limit, a call kind a
    // receiver does not take, and two payloads whose claimed size is wrong.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"garbage", Bytes{'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P'}},
        {"header over the size limit", Bytes{0x48, 0x4E, 1, 4, 0x7F, 0xFF, 0xFF, 0xFF}},
        {"subscribe sent to a subscriber", encodeFrame(SubscribeCall{1, "127.0.0.1", "1", 0, 1, 0, 0})},
        {"compressed payload over the limit", encodeFrame(NotifyDataCall{1, bomb, 0, 0, true})},
        {"compressed payload longer than it says", encodeFrame(NotifyDataCall{1, liar, 0, 0, true})},
    };
    std::uint64_t expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new connection for each case, because each bad case closes the one it arrived on.
        RawClient client(receiver->port());
        client.send(c.bytes);
        EXPECT_TRUE(client.closedByPeer());
        EXPECT_EQ(receiver->counters().malformed.load(), ++expected);
    }
    EXPECT_TRUE(inbox.events().empty());

    // The receiver goes on serving.
    std::string error;
    // After five refused connections, an ordinary call still gets 0 and delivers an event.
    // Refusing a connection does not stop the receiver.
    EXPECT_EQ(callRemote(kLoopback, receiver->port(), NotifyCall{1, 2, 3, 4}, 3s, &error), 0) << error;
    EXPECT_TRUE(inbox.waitFor(1));
}

/// A listener answering 1 to every call, on the test's I/O thread.
struct TestListener {
    // One I/O thread runs the listener. The counters are shared with the listener, and refusedPeer
    // is atomic because the listener's thread reads it inside admits.
    IoThread io;
    std::shared_ptr<ListenerCounters> counters = std::make_shared<ListenerCounters>();
    std::shared_ptr<Listener> listener;
    std::atomic<std::uint32_t> refusedPeer{0};

    explicit TestListener(std::chrono::milliseconds idleTimeout)
    {
        ListenerOptions options;
        options.idleTimeout = idleTimeout;
        // Admits every peer except refusedPeer. Its initial value, 0, matches no loopback peer, so
        // all test connections are admitted until it is changed.
        options.admits = [this](std::uint32_t peer) { return peer != refusedPeer.load(); };
        std::string error;
        listener = Listener::open(io.context(), options,
                                  [](const Message&, std::uint32_t) { return Reaction::answerWith(1); }, counters, &error);
        EXPECT_TRUE(listener) << error;
        // start and close run on the listener's I/O thread; runAndWait returns only after they
        // have run.
        if (listener) io.runAndWait([this] { listener->start(); });
    }
    ~TestListener()
    {
        if (listener) io.runAndWait([this] { listener->close(); });
    }
    std::uint16_t port() const { return listener->port(); }
};

TEST(Listener, TakesTenConnectionsAndRefusesTheEleventh)
{
    TestListener t(0ms);
    ASSERT_TRUE(t.listener);
    std::vector<std::unique_ptr<RawClient>> ten;
    // Opens ten connections, then polls for up to about 3 s until all ten are counted as accepted,
    // so the eleventh arrives only after them.
    for (int i = 0; i < kMaxTestConnections; ++i) ten.push_back(std::make_unique<RawClient>(t.port()));
    for (int i = 0; i < 300 && t.counters->accepted.load() < std::uint64_t{kMaxTestConnections}; ++i) std::this_thread::sleep_for(10ms);
    RawClient eleventh(t.port());
    EXPECT_TRUE(eleventh.closedByPeer());
    EXPECT_EQ(t.counters->refused.load(), 1u);

    // Room again once one of them has gone.
    ten.pop_back();
    std::string why;
    for (int i = 0; i < 300 && t.counters->open.load() >= kMaxTestConnections; ++i) std::this_thread::sleep_for(10ms);
    // The handler answers every call with 1, and callRemote returns that answer.
    EXPECT_EQ(callRemote(kLoopback, t.port(), UnsubscribeCall{1, "127.0.0.1", "1"}, 3s, &why), 1) << why;

    // A peer the policy does not admit is closed at once.
    t.refusedPeer = kLoopback;
    RawClient stranger(t.port());
    EXPECT_TRUE(stranger.closedByPeer());
    EXPECT_EQ(t.counters->refused.load(), 2u);

    // Port taken: a second listener says why.
    ListenerOptions same;
    // Opening a second listener on a port already in use fails, and the error text must name that
    // port.
    same.port = t.port();
    EXPECT_FALSE(Listener::open(t.io.context(), same, nullptr, t.counters, &why));
    EXPECT_NE(why.find(std::to_string(t.port())), std::string::npos);
}

TEST(Listener, ClosesConnectionsThatSendNoWholeFrameInTime)
{
    // With a 200 ms idle time-out, three header bytes that never complete lead to the connection
    // being closed. The malformed counter stays 0, so a time-out is not counted as a malformed
    // frame.
    TestListener t(200ms);
    ASSERT_TRUE(t.listener);
    RawClient slow(t.port());
    slow.send(Bytes{0x48, 0x4E, 1}); // a header begun, never finished
    EXPECT_TRUE(slow.closedByPeer());
    EXPECT_EQ(t.counters->malformed.load(), 0u);
}

TEST(OutgoingChannel, ReportsAbsentAndBrokenSubscribersAndReconnects)
{
    IoThread io;
    asio::io_context probe;
    // Binds an acceptor to get a free port, then closes it, so at first nothing listens on that
    // port.
    tcp::acceptor spare(probe, {asio::ip::address_v4::loopback(), 0});
    const std::uint16_t port = spare.local_endpoint().port();
    spare.close();

    // Nobody listens.
    auto channel = OutgoingChannel::create(io.context(), kLoopback, port);
    // Both call kinds report Unavailable when nothing listens, and no bytes stay queued
    // afterwards.
    EXPECT_EQ(sendAndWait(*channel, NotifyCall{1, 0, 0, 0}), OutgoingChannel::Outcome::Unavailable);
    EXPECT_EQ(sendAndWait(*channel, NotifyDataCall{1, {}, 0, 0, false}), OutgoingChannel::Outcome::Unavailable);
    EXPECT_EQ(channel->queuedBytes(), 0u);

    // A subscriber that answers with something else than an answer.
    {
        auto counters = std::make_shared<ListenerCounters>();
        ListenerOptions options;
        options.port = port;
        std::string error;
        IoThread serverIo;
        auto wrong = Listener::open(serverIo.context(), options,
                                    [](const Message&, std::uint32_t) { return Reaction::silent(); }, counters, &error);
        ASSERT_TRUE(wrong) << error;
        serverIo.runAndWait([&] { wrong->start(); });
        std::promise<OutgoingChannel::Outcome> done;
        channel->send(encodeFrame(NotifyCall{1, 0, 0, 0}), true,
                      [&done](OutgoingChannel::Outcome o, std::int32_t) { done.set_value(o); });
        // No answer arrives: after the answer time-out the call is unavailable.
        EXPECT_EQ(done.get_future().get(), OutgoingChannel::Outcome::Unavailable);
        // Closing this listener frees the port for the receiver started next.
        serverIo.runAndWait([&] { wrong->close(); });
    }

    // The subscriber comes back on its port: the channel connects again.
    Inbox inbox;
    // The same channel object, after earlier failures, connects again to a receiver now on the old
    // port.
    auto receiver = startReceiver(inbox, port);
    ASSERT_TRUE(receiver);
    EXPECT_EQ(sendAndWait(*channel, NotifyCall{2, 0, 0, 0}), OutgoingChannel::Outcome::Delivered);
    // Resetting stops the receiver, so the next call finds no one and is Unavailable.
    receiver.reset();
    EXPECT_EQ(sendAndWait(*channel, NotifyCall{3, 0, 0, 0}), OutgoingChannel::Outcome::Unavailable);
}

} // namespace
