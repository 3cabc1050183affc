/*
 * Accepts TCP connections on one IPv4 address and serves each admitted connection as a Session. A
 * connection is admitted only if the peer filter allows it and both the listener's own limit and
 * the shared open-connection counter have room. A Session reads a fixed-size header and then the
 * body it announces, decodes a Message and passes it to the listener's handler. The Reaction then
 * decides what happens: the session writes an answer, reads the next frame, or closes as
 * malformed. The listener keeps raw Session pointers, and each Session holds a shared_ptr to its
 * listener and unregisters through ended() when it closes.
 */
#include "heraldo/listener.h"

#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <set>

namespace heraldo {
namespace {

using asio::ip::tcp;

class TcpListener;

/// One accepted connection: frames in, answers out, one at a time.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, std::uint32_t peer, std::shared_ptr<TcpListener> owner)
        : socket_(std::move(socket)), timer_(socket_.get_executor()), peer_(peer), owner_(std::move(owner))
    {
    }
    void start() { readHeader(); }
    void close();

private:
    void readHeader();
    void readBody(FrameHeader header);
    void handle(const Message& message);
    void malformed();
    void armTimer();

    tcp::socket socket_;
    asio::steady_timer timer_;
    std::uint32_t peer_;
    std::shared_ptr<TcpListener> owner_;
    // Filled by async_read with exactly kFrameHeaderSize bytes before decodeHeader sees it.
    std::uint8_t header_[kFrameHeaderSize] = {};
    Bytes body_;
    // Held as a member because the encoded answer must stay alive until async_write completes.
    Bytes answer_;
    // Makes close idempotent, so ended() runs once per session and the open counter drops once.
    bool closed_ = false;
};

class TcpListener final : public Listener, public std::enable_shared_from_this<TcpListener> {
public:
    TcpListener(asio::io_context& context, ListenerOptions options, MessageHandler handler,
                std::shared_ptr<ListenerCounters> counters)
        : acceptor_(context), retry_(context), options_(std::move(options)), handler_(std::move(handler)),
          counters_(std::move(counters))
    {
    }

    // Runs each step only if the previous one succeeded: open, reuse_address, bind, listen, then
    // read back the port. On failure the error names the address, port and system message.
    bool bind(std::string* error)
    {
        std::error_code ec;
        tcp::endpoint at(asio::ip::address_v4(options_.address), options_.port);
        acceptor_.open(at.protocol(), ec);
        if (!ec) acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
        if (!ec) acceptor_.bind(at, ec);
        if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
        // Reading the bound port back means a requested port of 0 reports the port the OS chose.
        if (!ec) port_ = acceptor_.local_endpoint(ec).port();
        if (ec) {
            if (error != nullptr)
                *error = "cannot listen on " + at.address().to_string() + ":" + std::to_string(options_.port) + ": " +
                         ec.message();
            return false;
        }
        return true;
    }

    std::uint16_t port() const override { return port_; }
    void start() override { acceptNext(); }

    void close() override
    {
        std::error_code ignored;
        acceptor_.close(ignored);
        retry_.cancel();
        // Copied first because each Session::close calls ended(), which erases from sessions_ and
        // would invalidate a loop over the set itself.
        const std::set<Session*> open = sessions_;
        for (Session* s : open) s->close();
    }

    void ended(Session* session)
    {
        // Only a session still registered lowers the open counter, so a repeated call cannot lower
        // it twice.
        if (sessions_.erase(session) > 0) --counters_->open;
    }

    const ListenerOptions& options() const { return options_; }
    ListenerCounters& counters() { return *counters_; }
    Reaction react(const Message& m, std::uint32_t peer) { return handler_(m, peer); }

private:
    void acceptNext()
    {
        auto self = shared_from_this();
        acceptor_.async_accept([self](std::error_code ec, tcp::socket socket) {
            // After close() the acceptor is shut and the pending accept completes with an error.
            // This check ends the accept loop instead of retrying it.
            if (!self->acceptor_.is_open()) return;
            if (ec) {
                // Out of descriptors or a similar passing failure: wait a little
                // instead of spinning on it.
                self->retry_.expires_after(std::chrono::milliseconds(100));
                self->retry_.async_wait([self](std::error_code e) {
                    if (!e) self->acceptNext();
                });
                return;
            }
            self->admit(std::move(socket));
            self->acceptNext();
        });
    }

    void admit(tcp::socket socket)
    {
        std::error_code ec;
        tcp::endpoint remote = socket.remote_endpoint(ec);
        // A remote endpoint that cannot be read or is not IPv4 gives peer 0, and the next line
        // refuses such a connection.
        std::uint32_t peer = !ec && remote.address().is_v4() ? remote.address().to_v4().to_uint() : 0;
        const bool admitted = !ec && remote.address().is_v4() && (!options_.admits || options_.admits(peer));
        // Two limits apply: this listener's own session count and the counters object's open
        // total, which any listener given the same counters also raises. With maxConnections 64
        // and 64 sessions, the 65th connection is refused.
        const bool room = static_cast<int>(sessions_.size()) < options_.maxConnections &&
                          counters_->open.load() < options_.processMaxConnections;
        if (!admitted || !room) {
            ++counters_->refused;
            socket.close(ec);
            return;
        }
        ++counters_->accepted;
        ++counters_->open;
        // Pending handlers that capture the session keep it alive. sessions_ holds only a raw
        // pointer, which is erased in ended().
        auto session = std::make_shared<Session>(std::move(socket), peer, shared_from_this());
        sessions_.insert(session.get());
        session->start();
    }

    tcp::acceptor acceptor_;
    asio::steady_timer retry_;
    ListenerOptions options_;
    MessageHandler handler_;
    std::shared_ptr<ListenerCounters> counters_;
    std::uint16_t port_ = 0;
    std::set<Session*> sessions_;
};

void Session::close()
{
    if (closed_) return;
    closed_ = true;
    std::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    timer_.cancel();
    owner_->ended(this);
}

void Session::armTimer()
{
    // A zero or negative idle timeout turns the timer off.
    const auto idle = owner_->options().idleTimeout;
    if (idle.count() <= 0) return;
    timer_.expires_after(idle);
    // A weak pointer keeps the armed timer from holding the session alive on its own.
    std::weak_ptr<Session> weak = weak_from_this();
    timer_.async_wait([weak](std::error_code ec) {
        // The wait ends with an error when it is cancelled, by re-arming, by a completed frame or
        // by close.
        if (ec) return;
        if (auto self = weak.lock()) self->close();
    });
}

void Session::readHeader()
{
    // The handler may already have closed the session, for example from inside a Reaction.
    if (closed_) return;
    armTimer();
    auto self = shared_from_this();
    asio::async_read(socket_, asio::buffer(header_), [self](std::error_code ec, std::size_t) {
        // EOF, reset and the cancellation caused by close() all end here.
        if (ec) return self->close();
        std::optional<FrameHeader> header = decodeHeader(std::span<const std::uint8_t, kFrameHeaderSize>(self->header_));
        if (!header) return self->malformed();
        self->readBody(*header);
    });
}

void Session::readBody(FrameHeader header)
{
    // The length was checked against kMaxFrameBody by decodeHeader.
    body_.resize(header.bodyLength);
    auto self = shared_from_this();
    asio::async_read(socket_, asio::buffer(body_), [self, header](std::error_code ec, std::size_t) {
        if (ec) return self->close();
        // The timer stops once a whole frame has arrived, so time spent in the handler does not
        // count as idle. readHeader re-arms it.
        self->timer_.cancel();
        std::optional<Message> message = decodeBody(header.type, self->body_);
        // Frees the body buffer between frames instead of keeping the largest size seen.
        self->body_ = Bytes();
        if (!message) return self->malformed();
        self->handle(*message);
    });
}

void Session::handle(const Message& message)
{
    if (closed_) return;
    ++owner_->counters().messages;
    // The handler runs synchronously on the context's thread, and the session reads nothing more
    // until the Reaction is carried out.
    Reaction reaction = owner_->react(message, peer_);
    switch (reaction.kind) {
    case Reaction::Kind::Malformed: return malformed();
    // No reply: go straight back to waiting for the next frame.
    case Reaction::Kind::Silent: return readHeader();
    case Reaction::Kind::Answer: break;
    }
    answer_ = encodeFrame(reaction.answer);
    auto self = shared_from_this();
    asio::async_write(socket_, asio::buffer(answer_), [self](std::error_code ec, std::size_t) {
        if (ec) return self->close();
        // The next frame is read only after the answer is fully written, so a session has one
        // exchange in flight at a time.
        self->readHeader();
    });
}

void Session::malformed()
{
    ++owner_->counters().malformed;
    close();
}

} // namespace

// Returns nullptr and fills error when binding fails. Accepting begins only when start() is
// called.
std::shared_ptr<Listener> Listener::open(asio::io_context& context, ListenerOptions options, MessageHandler handler,
                                         std::shared_ptr<ListenerCounters> counters, std::string* error)
{
    auto listener = std::make_shared<TcpListener>(context, std::move(options), std::move(handler), std::move(counters));
    if (!listener->bind(error)) return nullptr;
    return listener;
}

} // namespace heraldo
