#pragma once
// A fixed set of connections that threads borrow one at a time: libpq and hiredis connections
// are not thread-safe, so each call holds one for its duration.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace backend::store {

template <class Connection>
class Pool {
public:
    Pool(int size, std::function<std::unique_ptr<Connection>()> make) : make_(std::move(make)) {
        for (int i = 0; i < size; ++i) idle_.push_back(make_());
    }

    // A borrowed connection, given back when it goes out of scope.
    class Lease {
    public:
        Lease(Pool& pool, std::unique_ptr<Connection> c) : pool_(pool), c_(std::move(c)) {}
        ~Lease() { pool_.giveBack(std::move(c_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Connection& operator*() { return *c_; }
        Connection* operator->() { return c_.get(); }

    private:
        Pool& pool_;
        std::unique_ptr<Connection> c_;
    };

    Lease take() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !idle_.empty(); });
        std::unique_ptr<Connection> c = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(c));
    }

private:
    void giveBack(std::unique_ptr<Connection> c) {
        {
            std::lock_guard lock(mutex_);
            idle_.push_back(std::move(c));
        }
        ready_.notify_one();
    }

    std::function<std::unique_ptr<Connection>()> make_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace backend::store
