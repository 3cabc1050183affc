// Who may connect to a serving notifier and for whom it may subscribe.
#include "heraldo/peer_policy.h"

#include "platform/registry.h"

#include <gtest/gtest.h>

namespace {

using namespace heraldo;

// Dereferences the parse result without a check, so it is used only for texts that are valid
// addresses.
std::uint32_t ip(const char* text) { return *parseIPv4(text); }

TEST(PeerPolicy, AddressTextsAreStrictDottedIPv4)
{
    // Strict means exactly four decimal parts, each 255 or less and without leading zeros.
    // Shorthand, surrounding whitespace, names, IPv6 and extra parts are all refused.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"127.0.0.1", true}, {"192.168.10.254", true}, {"0.0.0.0", true},
        {"", false}, {"localhost", false}, {"127.1", false}, {"256.0.0.1", false},
        {"010.0.0.1", false}, {" 10.0.0.1", false}, {"10.0.0.1 ", false}, {"10.0.0.1\n", false},
        {"::1", false}, {"10.0.0.1.5", false},
    };
    for (const auto& c : cases) EXPECT_EQ(parseIPv4(c.text).has_value(), c.valid) << '"' << c.text << '"';
    // Formatting a parsed address gives back the same dotted text.
    EXPECT_EQ(formatIPv4(ip("192.168.10.254")), "192.168.10.254");
}

TEST(PeerPolicy, WithoutSettingsOnlyLoopbackAndOnlyForOneself)
{
    std::string error;
    std::optional<PeerPolicy> p = PeerPolicy::fromSettings(&error);
    ASSERT_TRUE(p) << error;
    EXPECT_TRUE(p->loopbackOnly());
    EXPECT_EQ(p->listenAddress(), ip("127.0.0.1"));
    EXPECT_TRUE(p->admits(ip("127.0.0.1")));
    EXPECT_TRUE(p->admits(ip("127.8.9.10")));
    EXPECT_FALSE(p->admits(ip("192.168.1.2")));

    // The subscriber's address must be the caller's own.
    EXPECT_TRUE(p->maySubscribeFor(ip("127.0.0.1"), "127.0.0.1"));
    EXPECT_FALSE(p->maySubscribeFor(ip("127.0.0.1"), "192.0.2.44"));
    EXPECT_FALSE(p->maySubscribeFor(ip("127.0.0.1"), "127.0.0.2"));
    EXPECT_FALSE(p->maySubscribeFor(ip("127.0.0.1"), "localhost"));
}

TEST(PeerPolicy, AllowListOpensTheNetworksItNames)
{
    // Writes an allow list that mixes semicolons, commas and runs of spaces as separators, reads
    // the policy from it, and then deletes the value before checking.
    ASSERT_TRUE(platform::registryWrite(platform::Hive::CurrentUser, kSettingsKey, kAllowedPeersValue,
                                        "192.168.10.0/24; 10.0.0.7,  172.16.0.0/12"));
    std::string error;
    std::optional<PeerPolicy> p = PeerPolicy::fromSettings(&error);
    ASSERT_TRUE(p) << error;
    ASSERT_TRUE(platform::registryDelete(platform::Hive::CurrentUser, kSettingsKey, kAllowedPeersValue));
    EXPECT_FALSE(p->loopbackOnly());
    // With an allow list the listen address becomes 0, meaning all interfaces.
    EXPECT_EQ(p->listenAddress(), 0u);

    const struct {
        const char* peer;
        bool admitted;
    } peers[] = {
        {"127.0.0.1", true}, {"192.168.10.1", true}, {"192.168.11.1", false}, {"10.0.0.7", true},
        {"10.0.0.8", false}, {"172.31.255.255", true}, {"172.32.0.0", false},
    };
    for (const auto& c : peers) EXPECT_EQ(p->admits(ip(c.peer)), c.admitted) << c.peer;

    // A listed peer may subscribe others; loopback, not being listed, only itself.
    EXPECT_TRUE(p->maySubscribeFor(ip("192.168.10.9"), "192.168.10.50"));
    EXPECT_TRUE(p->maySubscribeFor(ip("10.0.0.7"), "8.8.8.8"));
    EXPECT_FALSE(p->maySubscribeFor(ip("127.0.0.1"), "192.168.10.50"));
    EXPECT_FALSE(p->maySubscribeFor(ip("10.0.0.7"), "not an address"));
}

TEST(PeerPolicy, BadAllowListsAreRefusedWithTheReason)
{
    // The cases are a prefix over 32, an empty prefix, trailing letters, a host name and a
    // negative prefix. Each refusal's error text must quote the offending item.
    const char* bad[] = {"192.168.10.0/33", "192.168.10.0/", "192.168.10.0/8x", "example.org", "10.0.0.1/-1"};
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(PeerPolicy::parse(text, &error)) << text;
        EXPECT_NE(error.find(text), std::string::npos) << error;
    }
    std::string many;
    // Since i runs from 0 to kMaxAllowedNetworks inclusive, the list has one entry more than the
    // limit, so parse must refuse it.
    for (int i = 0; i <= static_cast<int>(kMaxAllowedNetworks); ++i) many += "10.0.0." + std::to_string(i) + " ";
    std::string error;
    EXPECT_FALSE(PeerPolicy::parse(many, &error));
    // A prefix of length 0 matches every address.
    EXPECT_TRUE(PeerPolicy::parse("0.0.0.0/0", &error)->allows(ip("8.8.8.8")));
}

} // namespace
