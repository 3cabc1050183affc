#pragma once
// Who may reach a serving notifier, and for whom it may send notifications.
//
// Without settings a notifier serves on the loopback address only, and a
// remote subscription is accepted only for the address the call comes from:
// nobody can direct notifications at a third party. The user may name peer
// networks in the settings (key "Software\Korvex\Heraldo", value
// "AllowedPeers", e.g. "192.168.10.0/24, 10.0.0.7"): the notifier then
// listens on every IPv4 address, accepts connections from loopback and from
// those networks, and a peer of those networks may subscribe any address.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace heraldo {

/// Registry key and value of the allow-list.
inline constexpr const char* kSettingsKey = "Software\\Korvex\\Heraldo";
inline constexpr const char* kAllowedPeersValue = "AllowedPeers";
/// The most networks an allow-list may name.
inline constexpr std::size_t kMaxAllowedNetworks = 64;

/// @brief A dotted IPv4 address ("192.168.1.20") in host order; nothing for
/// any other text (names, shortened forms, leading zeros, spaces).
std::optional<std::uint32_t> parseIPv4(const std::string& text);

/// @brief The dotted form of an address in host order.
std::string formatIPv4(std::uint32_t address);

/// @brief True for 127.0.0.0/8.
bool isLoopback(std::uint32_t address);

/// An IPv4 network: address and prefix length (0..32), host order.
struct Network {
    std::uint32_t address = 0;
    int prefixLength = 32;
    bool contains(std::uint32_t a) const;
};

class PeerPolicy {
public:
    /// @brief The policy of an allow-list text ("a.b.c.d[/n]" entries separated by
    /// commas, semicolons or spaces; empty: loopback only). Nothing, with the
    /// reason in *error, when an entry is not a network.
    static std::optional<PeerPolicy> parse(const std::string& allowList, std::string* error);

    /// @brief The policy of the user's settings (loopback only when none are set).
    static std::optional<PeerPolicy> fromSettings(std::string* error);

    /// @brief True when no network is allowed: serve on loopback only.
    bool loopbackOnly() const { return networks_.empty(); }
    /// @brief The address to listen on: 127.0.0.1, or 0.0.0.0 with an allow-list.
    std::uint32_t listenAddress() const;
    /// @brief A peer on the allow-list.
    bool allows(std::uint32_t peer) const;
    /// @brief A peer may connect: loopback or on the allow-list.
    bool admits(std::uint32_t peer) const { return isLoopback(peer) || allows(peer); }
    /// @brief `peer` may (un)subscribe the subscriber at `addressText`: the text
    /// is a dotted IPv4 address equal to the peer's, or the peer is allowed.
    bool maySubscribeFor(std::uint32_t peer, const std::string& addressText) const;

    const std::vector<Network>& networks() const { return networks_; }

private:
    std::vector<Network> networks_;
};

} // namespace heraldo
