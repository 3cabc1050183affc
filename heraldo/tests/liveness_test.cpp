// The liveness rule of remote delivery, on a clock the test moves, and the
// probe that decides whether an unavailable subscriber is called again.
#include "heraldo/liveness.h"

#include <gtest/gtest.h>

#include <asio/ip/tcp.hpp>

namespace {

using namespace heraldo;
using namespace std::chrono_literals;

TEST(LivenessRule, UnavailableSubscriberWaitsTenSecondsThenIsProbed)
{
    LivenessRule rule;
    const auto t0 = LivenessRule::Clock::time_point{} + 1000s;
    int probes = 0;
    bool answers = false;
    auto probe = [&] {
        ++probes;
        return answers;
    };

    EXPECT_TRUE(rule.mayCall(t0, probe)); // no failure yet: called, not probed
    rule.callEnded(kServerUnavailable, t0);
    EXPECT_FALSE(rule.mayCall(t0 + 1s, probe));
    EXPECT_FALSE(rule.mayCall(t0 + 9999ms, probe));
    EXPECT_EQ(probes, 0);

    // After the window: probed; no answer renews the failure time.
    EXPECT_FALSE(rule.mayCall(t0 + 10s, probe));
    EXPECT_EQ(probes, 1);
    EXPECT_FALSE(rule.mayCall(t0 + 15s, probe));
    EXPECT_EQ(probes, 1);

    // An answer clears the status and the call is made.
    answers = true;
    EXPECT_TRUE(rule.mayCall(t0 + 20s, probe));
    EXPECT_EQ(probes, 2);
    EXPECT_EQ(rule.status(), kCallOk);
    EXPECT_TRUE(rule.mayCall(t0 + 20s, probe));
    EXPECT_EQ(probes, 2);

    // Other failures do not hold calls back.
    rule.callEnded(kCallFailed, t0 + 21s);
    EXPECT_TRUE(rule.mayCall(t0 + 21s, probe));
}

TEST(LivenessProbe, TcpConnectFindsAListeningPort)
{
    asio::io_context context;
    asio::ip::tcp::acceptor open(context, {asio::ip::address_v4::loopback(), 0});
    const std::uint16_t openPort = open.local_endpoint().port();
    asio::ip::tcp::acceptor closed(context, {asio::ip::address_v4::loopback(), 0});
    const std::uint16_t closedPort = closed.local_endpoint().port();
    closed.close();

    EXPECT_TRUE(probeHost(ProbeMethod::TcpConnect, 0x7F000001, openPort));
    EXPECT_FALSE(probeHost(ProbeMethod::TcpConnect, 0x7F000001, closedPort));
}

TEST(LivenessProbe, IcmpEchoWhereThisProcessMaySendIt)
{
    if (availableProbeMethod() != ProbeMethod::IcmpEcho)
        GTEST_SKIP() << "no unprivileged ping socket here (net.ipv4.ping_group_range): probes use TCP";
    EXPECT_TRUE(probeHost(ProbeMethod::IcmpEcho, 0x7F000001, 0));
    // TEST-NET-1 never answers.
    EXPECT_FALSE(probeHost(ProbeMethod::IcmpEcho, 0xC0000201, 0, 200ms));
}

} // namespace
