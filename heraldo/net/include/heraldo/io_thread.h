#pragma once
// One asio I/O context run by a thread of its own. The notification service
// runs its listeners and outgoing calls on one; a subscribing process runs its
// receiver on another.
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <functional>
#include <thread>

namespace heraldo {

class IoThread {
public:
    IoThread();
    /// @brief Stops the context and joins the thread.
    ~IoThread();
    IoThread(const IoThread&) = delete;
    IoThread& operator=(const IoThread&) = delete;

    asio::io_context& context() { return context_; }

    /// @brief Runs `work` on the I/O thread and waits for it (runs it at once
    /// when called on that thread).
    void runAndWait(const std::function<void()>& work);

private:
    asio::io_context context_;
    asio::executor_work_guard<asio::io_context::executor_type> guard_;
    std::thread thread_;
};

} // namespace heraldo
