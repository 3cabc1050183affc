/*
 * Receives notification calls on a listener run on an IoThread of its own and hands each
 * NotifyCall or NotifyDataCall to the handler as a ReceivedEvent. A plain call is answered with 0
 * and a data call gets no answer. Any other message, or a payload that does not decompress, closes
 * the connection as malformed. callRemote is a separate blocking client: it makes one call over a
 * new connection with a private io_context and returns the answer's result, or fills error and
 * returns nothing.
 */
#include "heraldo/receiver.h"

#include "compello/codec.h"
#include "heraldo/io_thread.h"

#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

namespace heraldo {
namespace {

/// Connections a receiver keeps open at once (one per notifier that calls it).
constexpr int kReceiverConnections = 64;

class TcpReceiver final : public NotifyReceiver {
public:
    explicit TcpReceiver(Handler handler) : handler_(std::move(handler)) {}

    ~TcpReceiver() override
    {
        // Runs before members are destroyed, and on the io thread, so the listener and its
        // sessions close there. runAndWait blocks until that is done.
        if (listener_) io_.runAndWait([this] { listener_->close(); });
    }

    bool open(std::uint32_t address, std::uint16_t port, std::string* error)
    {
        ListenerOptions options;
        options.address = address;
        options.port = port;
        options.maxConnections = kReceiverConnections;
        // Both caps are the same because the process-wide counter is this receiver's own counters_
        // object.
        options.processMaxConnections = kReceiverConnections;
        listener_ = Listener::open(io_.context(), options,
                                   [this](const Message& m, std::uint32_t) { return receive(m); }, counters_, error);
        if (!listener_) return false;
        io_.runAndWait([this] { listener_->start(); });
        return true;
    }

    // listener_ is set whenever a receiver exists, because start() returns nullptr when open
    // fails.
    std::uint16_t port() const override { return listener_->port(); }
    const ListenerCounters& counters() const override { return *counters_; }

private:
    Reaction receive(const Message& message)
    {
        ReceivedEvent event;
        if (const auto* call = std::get_if<NotifyCall>(&message)) {
            event.messageId = call->messageId;
            event.arg1 = call->arg1;
            event.arg2 = call->arg2;
            event.remoteKey = call->remoteKey;
            handler_(event);
            return Reaction::answerWith(0);
        }
        if (const auto* call = std::get_if<NotifyDataCall>(&message)) {
            event.withData = true;
            event.messageId = call->messageId;
            event.arg1 = call->argument;
            event.remoteKey = call->remoteKey;
            event.compressed = call->compressed;
            event.wireSize = call->data.size();
            if (call->compressed) {
                // Output is capped at kMaxPayloadSize. A payload that would expand past that, or
                // is corrupt, ends the connection as malformed.
                if (compello::decompress(call->data.data(), call->data.size(), kMaxPayloadSize, event.data) !=
                    compello::Expand::Ok)
                    return Reaction::malformed();
            } else {
                event.data = call->data;
            }
            handler_(event);
            // Data calls get no answer; the sender does not wait for one.
            return Reaction::silent();
        }
        return Reaction::malformed();
    }

    Handler handler_;
    std::shared_ptr<ListenerCounters> counters_ = std::make_shared<ListenerCounters>();
    IoThread io_;
    std::shared_ptr<Listener> listener_;
};

} // namespace

std::unique_ptr<NotifyReceiver> NotifyReceiver::start(Handler handler, std::uint32_t address, std::uint16_t port,
                                                      std::string* error)
{
    auto receiver = std::make_unique<TcpReceiver>(std::move(handler));
    if (!receiver->open(address, port, error)) return nullptr;
    return receiver;
}

std::optional<std::int32_t> callRemote(std::uint32_t address, std::uint16_t port, const Message& call,
                                       std::chrono::milliseconds timeout, std::string* error)
{
    using asio::ip::tcp;
    auto fail = [error](const std::string& why) -> std::optional<std::int32_t> {
        if (error != nullptr) *error = why;
        return std::nullopt;
    };
    const Bytes frame = encodeFrame(call);
    // An empty frame means encodeFrame refused the call as too large for the protocol.
    if (frame.empty()) return fail("the call exceeds the protocol's limits");

    asio::io_context context;
    tcp::socket socket(context);
    std::uint8_t header[kFrameHeaderSize] = {};
    Bytes body;
    std::optional<std::int32_t> result;
    // Kept when run_for runs out before any handler records another reason.
    std::string why = "no answer within " + std::to_string(timeout.count()) + " ms";

    // The handlers capture locals by reference and only run inside run_for below. result is set
    // only at the end of the chain.
    socket.async_connect(tcp::endpoint(asio::ip::address_v4(address), port), [&](std::error_code ec) {
        if (ec) {
            why = "cannot connect: " + ec.message();
            return;
        }
        asio::async_write(socket, asio::buffer(frame), [&](std::error_code ec2, std::size_t) {
            if (ec2) {
                why = "cannot send: " + ec2.message();
                return;
            }
            asio::async_read(socket, asio::buffer(header), [&](std::error_code ec3, std::size_t) {
                if (ec3) {
                    why = "the connection was closed without an answer";
                    return;
                }
                std::optional<FrameHeader> h = decodeHeader(std::span<const std::uint8_t, kFrameHeaderSize>(header));
                if (!h || h->type != FrameType::Answer) {
                    why = "the answer is malformed";
                    return;
                }
                body.resize(h->bodyLength);
                asio::async_read(socket, asio::buffer(body), [&](std::error_code ec4, std::size_t) {
                    // A failed body read is reported the same way as an undecodable body.
                    std::optional<Message> m = ec4 ? std::nullopt : decodeBody(FrameType::Answer, body);
                    if (!m) {
                        why = "the answer is malformed";
                        return;
                    }
                    result = std::get<Answer>(*m).result;
                });
            });
        });
    });
    // Returns when the chain has finished or the timeout has elapsed, whichever comes first.
    context.run_for(timeout);
    if (!result) return fail(why);
    return result;
}

} // namespace heraldo
