/*
 * Delivers frames to one remote address over a TCP connection that is opened on demand. send may
 * be called from any thread. It adds the frame's size to an atomic byte count and posts the frame
 * to the io_context, so queue_, awaiting_, state_ and the socket are touched only inside posted
 * work and its completion handlers. Frames are written one at a time in order. Those that expect
 * an answer then wait in awaiting_, matched first in, first out by a read kept pending while the
 * connection is open. Any error, timeout or close() calls fail, which ends every pending call with
 * one outcome, and the next send reconnects.
 */
#include "heraldo/outgoing_channel.h"

#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace heraldo {
namespace {

using asio::ip::tcp;

class TcpChannel final : public OutgoingChannel, public std::enable_shared_from_this<TcpChannel> {
public:
    TcpChannel(asio::io_context& context, std::uint32_t address, std::uint16_t port)
        : context_(context), socket_(context), connectTimer_(context), answerTimer_(context),
          remote_(asio::ip::address_v4(address), port)
    {
    }

    void send(Bytes frame, bool expectsAnswer, Done done) override
    {
        // Counted before posting so waitForRoom and queuedBytes see the bytes at once. released()
        // takes them off after the frame is written or dropped.
        queued_ += frame.size();
        asio::post(context_, [self = shared_from_this(), frame = std::move(frame), expectsAnswer,
                              done = std::move(done)]() mutable {
            self->queue_.push_back({std::move(frame), expectsAnswer, std::move(done)});
            // While connecting, the frame just waits. The connect handler starts the writes, and
            // an active write chain picks up new frames as it goes.
            if (self->state_ == State::Closed) self->connect();
            else if (self->state_ == State::Open && !self->writing_) self->writeNext();
        });
    }

    bool waitForRoom(std::chrono::milliseconds timeout) override
    {
        std::unique_lock<std::mutex> lock(roomLock_);
        // queued_ only falls under roomLock_ before notify_all, so a waiter cannot miss the change
        // between checking the predicate and sleeping.
        return room_.wait_for(lock, timeout, [this] { return queued_.load() < kMaxQueuedBytes; });
    }

    std::size_t queuedBytes() const override { return queued_.load(); }

    void close() override
    {
        asio::post(context_, [self = shared_from_this()] { self->fail(Outcome::Unavailable); });
    }

private:
    enum class State { Closed, Connecting, Open };
    struct Pending {
        Bytes frame;
        bool expectsAnswer;
        Done done;
    };

    void connect()
    {
        state_ = State::Connecting;
        // Each attempt gets a new generation. Handlers from an earlier, failed connection compare
        // it and do nothing.
        const unsigned generation = ++generation_;
        // The socket closed by fail cannot be reused, so every attempt starts with a fresh one.
        socket_ = tcp::socket(context_);
        auto self = shared_from_this();
        connectTimer_.expires_after(kConnectTimeout);
        connectTimer_.async_wait([self, generation](std::error_code ec) {
            // Fails the attempt only if it is still the current one and still connecting when the
            // timer fires.
            if (!ec && self->current(generation) && self->state_ == State::Connecting) self->fail(Outcome::Unavailable);
        });
        socket_.async_connect(remote_, [self, generation](std::error_code ec) {
            if (!self->current(generation)) return;
            self->connectTimer_.cancel();
            if (ec) return self->fail(Outcome::Unavailable);
            std::error_code ignored;
            self->socket_.set_option(tcp::no_delay(true), ignored);
            self->state_ = State::Open;
            // The read starts before any write, so a peer that drops the connection is noticed
            // even when no answer is awaited.
            self->readAnswer();
            self->writeNext();
        });
    }

    void writeNext()
    {
        if (queue_.empty()) {
            writing_ = false;
            return;
        }
        writing_ = true;
        const unsigned generation = generation_;
        auto self = shared_from_this();
        // The frame stays at the queue's front while being written, because the buffer refers to
        // it. It is popped only in the completion handler.
        asio::async_write(socket_, asio::buffer(queue_.front().frame), [self, generation](std::error_code ec, std::size_t) {
            if (!self->current(generation)) return;
            if (ec) return self->fail(Outcome::Unavailable);
            Pending sent = std::move(self->queue_.front());
            self->queue_.pop_front();
            self->released(sent.frame.size());
            if (sent.expectsAnswer) {
                self->awaiting_.push_back(std::move(sent.done));
                // The timer is armed only when the first call starts waiting. Later it is re-armed
                // as each answer arrives, so it always times the oldest call still waiting.
                if (self->awaiting_.size() == 1) self->armAnswerTimer();
            } else {
                // A frame that expects no answer counts as delivered once it is fully written.
                sent.done(Outcome::Delivered, 0);
            }
            self->writeNext();
        });
    }

    // A read is always pending while the connection is open: it takes the
    // answers, and it notices at once when the subscriber goes away.
    void readAnswer()
    {
        const unsigned generation = generation_;
        auto self = shared_from_this();
        asio::async_read(socket_, asio::buffer(header_), [self, generation](std::error_code ec, std::size_t) {
            if (!self->current(generation)) return;
            if (ec) return self->fail(Outcome::Unavailable);
            std::optional<FrameHeader> h = decodeHeader(std::span<const std::uint8_t, kFrameHeaderSize>(self->header_));
            // An answer when no call is waiting, or a frame of another type, breaks the protocol
            // and fails the whole connection.
            if (!h || h->type != FrameType::Answer || self->awaiting_.empty()) return self->fail(Outcome::Failed);
            self->body_.resize(h->bodyLength);
            asio::async_read(self->socket_, asio::buffer(self->body_), [self, generation](std::error_code e, std::size_t) {
                if (!self->current(generation)) return;
                if (e) return self->fail(Outcome::Unavailable);
                std::optional<Message> m = decodeBody(FrameType::Answer, self->body_);
                if (!m) return self->fail(Outcome::Failed);
                Done done = std::move(self->awaiting_.front());
                self->awaiting_.pop_front();
                if (self->awaiting_.empty()) self->answerTimer_.cancel();
                else self->armAnswerTimer();
                // The answer fulfils the oldest waiting call. The read then restarts so the
                // connection keeps one read pending.
                done(Outcome::Delivered, std::get<Answer>(*m).result);
                self->readAnswer();
            });
        });
    }

    void armAnswerTimer()
    {
        const unsigned generation = generation_;
        auto self = shared_from_this();
        answerTimer_.expires_after(kAnswerTimeout);
        answerTimer_.async_wait([self, generation](std::error_code ec) {
            if (!ec && self->current(generation)) self->fail(Outcome::Unavailable);
        });
    }

    /// Ends the connection and every call still queued or waiting for its answer.
    void fail(Outcome outcome)
    {
        // The generation is bumped first, so the handlers woken by the close and cancels below
        // find themselves stale.
        ++generation_;
        state_ = State::Closed;
        writing_ = false;
        std::error_code ignored;
        socket_.close(ignored);
        connectTimer_.cancel();
        answerTimer_.cancel();
        std::deque<Done> awaiting;
        // The queues are moved out before any callback runs. A callback therefore sees the channel
        // already Closed, and frames it sends go into a fresh queue.
        awaiting.swap(awaiting_);
        std::deque<Pending> queue;
        queue.swap(queue_);
        for (Done& d : awaiting) d(outcome, 0);
        for (Pending& p : queue) {
            released(p.frame.size());
            p.done(outcome, 0);
        }
    }

    bool current(unsigned generation) const { return generation == generation_; }

    void released(std::size_t bytes)
    {
        {
            std::lock_guard<std::mutex> lock(roomLock_);
            // Lowered under the lock that waitForRoom's predicate uses, which pairs with the
            // notify below.
            queued_ -= bytes;
        }
        room_.notify_all();
    }

    asio::io_context& context_;
    tcp::socket socket_;
    asio::steady_timer connectTimer_;
    asio::steady_timer answerTimer_;
    tcp::endpoint remote_;
    State state_ = State::Closed;
    bool writing_ = false;
    // Compared by current(); raised by each connect and each fail.
    unsigned generation_ = 0;
    std::deque<Pending> queue_;
    std::deque<Done> awaiting_;
    std::uint8_t header_[kFrameHeaderSize] = {};
    Bytes body_;

    // The only state shared with other threads, together with roomLock_ and room_.
    std::atomic<std::size_t> queued_{0};
    std::mutex roomLock_;
    std::condition_variable room_;
};

} // namespace

// Opens no connection yet; the first send connects.
std::shared_ptr<OutgoingChannel> OutgoingChannel::create(asio::io_context& context, std::uint32_t address,
                                                         std::uint16_t port)
{
    return std::make_shared<TcpChannel>(context, address, port);
}

} // namespace heraldo
