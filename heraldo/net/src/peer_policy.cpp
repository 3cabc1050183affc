/*
 * Parses and applies the list of IPv4 networks whose peers may use the notification service.
 * Addresses are kept as host-order 32-bit numbers. The list is read from the current user's
 * registry settings; entries are split on commas, semicolons, spaces and tabs, and each is an
 * address with an optional prefix length. allows checks a peer against every network, and
 * maySubscribeFor also lets a peer subscribe for its own address.
 */
#include "heraldo/peer_policy.h"

#include "platform/c_numbers.h"
#include "platform/registry.h"

#include <arpa/inet.h>


namespace heraldo {

std::optional<std::uint32_t> parseIPv4(const std::string& text)
{
    in_addr a{};
    // inet_pton takes exactly four decimal parts and refuses leading zeros.
    if (text.empty() || text.size() > 15 || ::inet_pton(AF_INET, text.c_str(), &a) != 1) return std::nullopt;
    return ntohl(a.s_addr);
}

std::string formatIPv4(std::uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

bool isLoopback(std::uint32_t address)
{
    return (address >> 24) == 127;
}

bool Network::contains(std::uint32_t a) const
{
    // Prefix length 0 is handled here because shifting a 32-bit value by 32 is undefined. For /24
    // the mask is 0xFFFFFF00.
    if (prefixLength == 0) return true;
    const std::uint32_t mask = ~std::uint32_t{0} << (32 - prefixLength);
    return (a & mask) == (address & mask);
}

std::optional<PeerPolicy> PeerPolicy::parse(const std::string& allowList, std::string* error)
{
    auto fail = [error](const std::string& why) -> std::optional<PeerPolicy> {
        if (error != nullptr) *error = why;
        return std::nullopt;
    };
    PeerPolicy policy;
    std::size_t at = 0;
    while (at < allowList.size()) {
        const std::size_t end = allowList.find_first_of(",; \t", at);
        const std::string entry = allowList.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? allowList.size() : end + 1;
        // Runs of separators produce empty entries, which are skipped.
        if (entry.empty()) continue;

        Network network;
        const std::size_t slash = entry.find('/');
        // Without a slash the whole entry is the address and prefixLength keeps its default.
        std::optional<std::uint32_t> address = parseIPv4(entry.substr(0, slash));
        if (!address) return fail("\"" + entry + "\" is not an IPv4 address or network");
        network.address = *address;
        if (slash != std::string::npos) {
            long long prefix = -1;
            if (!platform::parseInteger(std::string_view(entry).substr(slash + 1), prefix) || prefix < 0 || prefix > 32)
                return fail("\"" + entry + "\" has no prefix length between 0 and 32");
            network.prefixLength = static_cast<int>(prefix);
        }
        // The limit check comes before the push, so at most kMaxAllowedNetworks networks are kept.
        if (policy.networks_.size() == kMaxAllowedNetworks)
            return fail("more than " + std::to_string(kMaxAllowedNetworks) + " allowed networks");
        policy.networks_.push_back(network);
    }
    return policy;
}

std::optional<PeerPolicy> PeerPolicy::fromSettings(std::string* error)
{
    std::optional<std::string> text = platform::registryRead(platform::Hive::CurrentUser, kSettingsKey, kAllowedPeersValue);
    // A missing value is parsed as empty text, which yields a policy with no networks.
    std::optional<PeerPolicy> policy = parse(text.value_or(""), error);
    // The error is prefixed with the settings key and value name, so the message says where the
    // bad text came from.
    if (!policy && error != nullptr) *error = std::string(kSettingsKey) + "\\" + kAllowedPeersValue + ": " + *error;
    return policy;
}

std::uint32_t PeerPolicy::listenAddress() const
{
    return loopbackOnly() ? 0x7F000001u : 0u;
}

bool PeerPolicy::allows(std::uint32_t peer) const
{
    for (const Network& n : networks_)
        if (n.contains(peer)) return true;
    return false;
}

bool PeerPolicy::maySubscribeFor(std::uint32_t peer, const std::string& addressText) const
{
    std::optional<std::uint32_t> address = parseIPv4(addressText);
    if (!address) return false;
    // A peer may always subscribe for its own address, and for any address if the policy allows
    // the peer. An unparsable address is refused.
    return *address == peer || allows(peer);
}

} // namespace heraldo
