/*
 * Keeps idle connections in a list; Take waits for one and wraps it in a Lease, whose destructor
 * puts it back. The pool must outlive its leases, since each refers to it.
 */
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace tq {

// Hands each worker thread a connection of its own for the span of one call.
template <typename Connection>
class ConnectionPool {
public:
    class Lease {
    public:
        Lease(ConnectionPool& owner, std::unique_ptr<Connection> taken) : pool(owner), connection(std::move(taken)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { pool.Return(std::move(connection)); }

        Connection& operator*() { return *connection; }
        Connection* operator->() { return connection.get(); }

    private:
        ConnectionPool& pool;
        std::unique_ptr<Connection> connection;
    };

    void Add(std::unique_ptr<Connection> connection) { Return(std::move(connection)); }

    Lease Take() {
        std::unique_lock lock(mutex);
        // There is no timeout, so a thread holding the only connection must not take a second.
        available.wait(lock, [this] { return !idle.empty(); });
        auto connection = std::move(idle.back());
        idle.pop_back();
        // Built directly in the caller's object, as a Lease cannot be copied or moved.
        return Lease(*this, std::move(connection));
    }

private:
    void Return(std::unique_ptr<Connection> connection) {
        {
            std::lock_guard lock(mutex);
            idle.push_back(std::move(connection));
        }
        // Notified after unlocking, so the woken thread can take the mutex at once.
        available.notify_one();
    }

    std::mutex mutex;
    std::condition_variable available;
    std::vector<std::unique_ptr<Connection>> idle;
};

} // namespace tq
