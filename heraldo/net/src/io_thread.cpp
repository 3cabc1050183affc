/*
 * Runs an asio io_context on a thread of its own, kept busy by a work guard until destruction.
 * runAndWait lets any thread run work on that thread, block until it ends and get back any
 * exception it threw.
 */
#include "heraldo/io_thread.h"

#include <asio/post.hpp>

#include <future>

namespace heraldo {

IoThread::IoThread() : guard_(asio::make_work_guard(context_))
{
    thread_ = std::thread([this] {
        for (;;) {
            try {
                context_.run();
                return;
            } catch (...) {
                // A handler that threw must not end the service: carry on.
            }
        }
    });
}

IoThread::~IoThread()
{
    guard_.reset();
    context_.stop();
    if (thread_.joinable()) thread_.join();
}

void IoThread::runAndWait(const std::function<void()>& work)
{
    // On the io thread itself, posting and then waiting would block forever, so the work runs
    // inline.
    if (context_.get_executor().running_in_this_thread()) {
        work();
        return;
    }
    std::promise<void> done;
    asio::post(context_, [&] {
        try {
            work();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    done.get_future().get();
}

} // namespace heraldo
