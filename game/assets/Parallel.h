#pragma once
// Runs independent pieces of asset synthesis on several threads at once.

#include <functional>

namespace vantor::assets {

// Calls job(0) .. job(count - 1), spread over a few threads, and returns when all are done.
// Each call must write only its own part of the result, so the outcome is the same whichever
// thread runs which piece and in what order. Without threads to be had, it runs them here.
// `mostThreads` bounds how many pieces are worked on at once (and so the memory they hold).
void forEachInParallel(int count, const std::function<void(int)>& job, int mostThreads = 8);

}  // namespace vantor::assets
