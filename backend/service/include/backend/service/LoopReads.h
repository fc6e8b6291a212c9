#pragma once
// Board reads that an event loop starts and that answer later on that loop's own thread,
// without ever blocking it: for a store whose ranks live across a network, the loop sends the
// question and serves its other connections until the answer comes. Used by one loop only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/service/Store.h"

namespace backend::service {

class LoopReads {
public:
    // The rows; nullopt when this path cannot answer now (the index is missing or incomplete,
    // the link is down or too busy): the caller asks the store's blocking call instead, which
    // knows how to fall back. May run before the call that started the read returns.
    using Rows = std::function<void(std::optional<std::vector<BoardRow>>)>;

    virtual ~LoopReads() = default;
    // As Store::boardFrom and Store::boardAround.
    virtual void boardFrom(const std::string& statistic, std::int64_t start, int count,
                           Rows done) = 0;
    virtual void boardAround(const std::string& statistic, AccountId account, int count,
                             Rows done) = 0;
};

}  // namespace backend::service
