/*
 * Decides whether calls to a server may go ahead and probes whether a host answers. LivenessRule
 * blocks calls after an unavailable status until kRetryWindow has passed and a probe succeeds. The
 * probe is either an ICMP echo over an unprivileged datagram ping socket or, when such a socket
 * cannot be opened, a non-blocking TCP connect. Both probes stop at a deadline, and Socket closes
 * their descriptor on every return path.
 */
#include "heraldo/liveness.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace heraldo {

// Probes only when the last status was unavailable and the retry window has elapsed. A missing
// probe counts as a failure. A failed probe restarts the window from now, and a successful one
// clears the status so that later calls pass without probing.
bool LivenessRule::mayCall(Clock::time_point now, const Probe& probe)
{
    if (status_ != kServerUnavailable) return true;
    if (now - lastFailure_ < kRetryWindow) return false;
    if (!probe || !probe()) {
        lastFailure_ = now;
        return false;
    }
    status_ = kCallOk;
    return true;
}

void LivenessRule::callEnded(int status, Clock::time_point now)
{
    status_ = status;
    // Any other status leaves lastFailure_ alone; it only matters while the status is unavailable.
    if (status == kServerUnavailable) lastFailure_ = now;
}

namespace {

/// A socket closed when it goes out of scope.
struct Socket {
    int fd;
    explicit Socket(int f) : fd(f) {}
    ~Socket()
    {
        if (fd >= 0) ::close(fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
};

sockaddr_in socketAddress(std::uint32_t address, std::uint16_t port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    return sa;
}

/// Waits for `events` on `fd` until `deadline`; false on time-out or error.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        // The remaining time is recomputed on every pass, so retries after EINTR never run past
        // the deadline.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, events, 0};
        int n = ::poll(&p, 1, static_cast<int>(left.count()));
        // poll may report only POLLERR or POLLHUP, which do not count as the requested event.
        if (n > 0) return (p.revents & events) != 0;
        if (n == 0 || errno != EINTR) return false;
    }
}

bool icmpEcho(std::uint32_t address, std::chrono::milliseconds timeout)
{
    Socket s(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (s.fd < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // On a ping socket the kernel fills in the identifier and the checksum.
    icmphdr request{};
    request.type = ICMP_ECHO;
    static std::atomic<std::uint16_t> sequence{0};
    // Every probe in the process gets a new sequence number. Replies with a different number are
    // read and dropped until the deadline.
    const std::uint16_t seq = ++sequence;
    request.un.echo.sequence = htons(seq);
    sockaddr_in to = socketAddress(address, 0);
    if (::sendto(s.fd, &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) return false;
    for (;;) {
        if (!waitFor(s.fd, POLLIN, deadline)) return false;
        unsigned char reply[192];
        ssize_t n = ::recv(s.fd, reply, sizeof reply, 0);
        // Replies shorter than an ICMP header are skipped, and a receive error other than EINTR or
        // EAGAIN ends the probe.
        if (n < static_cast<ssize_t>(sizeof(icmphdr))) {
            if (n < 0 && errno != EINTR && errno != EAGAIN) return false;
            continue;
        }
        icmphdr header;
        std::memcpy(&header, reply, sizeof header);
        if (header.type == ICMP_ECHOREPLY && ntohs(header.un.echo.sequence) == seq) return true;
    }
}

bool tcpConnect(std::uint32_t address, std::uint16_t port, std::chrono::milliseconds timeout)
{
    Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (s.fd < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    sockaddr_in to = socketAddress(address, port);
    // A non-blocking connect can finish at once, as it often does for a local address.
    if (::connect(s.fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return true;
    if (errno != EINPROGRESS) return false;
    if (!waitFor(s.fd, POLLOUT, deadline)) return false;
    int error = 0;
    socklen_t length = sizeof error;
    // Once the socket is writable, SO_ERROR holds the connect's result; 0 means connected.
    return ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

} // namespace

ProbeMethod availableProbeMethod()
{
    // Opens a ping socket and closes it again, only to learn whether this process may create one.
    Socket s(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
    return s.fd >= 0 ? ProbeMethod::IcmpEcho : ProbeMethod::TcpConnect;
}

bool probeHost(ProbeMethod method, std::uint32_t address, std::uint16_t port, std::chrono::milliseconds timeout)
{
    return method == ProbeMethod::IcmpEcho ? icmpEcho(address, timeout) : tcpConnect(address, port, timeout);
}

} // namespace heraldo
