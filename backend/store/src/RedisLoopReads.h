#pragma once
// The PostgreSQL store's board reads on an event loop: the rank index's read scripts over the
// loop's own Redis connection. Whatever the index cannot answer whole (a board whose index is
// not complete, a row without its name, a Redis that is down, slow or refusing) is left to the
// store's blocking calls, which rebuild the index or ask PostgreSQL.

#include <boost/asio/io_context.hpp>

#include "RedisLoopConnection.h"
#include "backend/service/LoopReads.h"
#include "backend/store/RedisRankIndex.h"

namespace backend::store {

class RedisLoopReads final : public service::LoopReads {
public:
    RedisLoopReads(boost::asio::io_context& loop, const RedisRankIndex& index)
        : index_(index), redis_(loop, index.address(), index.readScriptLoads()) {}

    void boardFrom(const std::string& statistic, std::int64_t start, int count,
                   Rows done) override {
        read(index_.rangeCommand(statistic, start, count), std::move(done));
    }
    void boardAround(const std::string& statistic, service::AccountId account, int count,
                     Rows done) override {
        read(index_.aroundCommand(statistic, account, count), std::move(done));
    }

private:
    void read(const std::vector<std::string>& command, Rows done) {
        redis_.send(command,
                    [done = std::move(done)](const redisReply* reply) { done(rowsOf(reply)); });
    }

    static std::optional<std::vector<service::BoardRow>> rowsOf(const redisReply* reply) {
        if (!reply) return std::nullopt;
        try {
            const std::optional<RankSlice> slice = RedisRankIndex::sliceOf(reply);
            if (!slice || !slice->namesComplete) return std::nullopt;
            return boardRowsOf(*slice);
        } catch (const service::StoreError&) {
            return std::nullopt;  // an error answer (a lost script, a refused password)
        }
    }

    const RedisRankIndex& index_;
    RedisLoopConnection redis_;
};

}  // namespace backend::store
