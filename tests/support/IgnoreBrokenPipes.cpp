// Linked into every test program: its services and clients meet peers that hang up mid-request
// on purpose, as the programs do (engine/BrokenPipes.h).

#include "engine/BrokenPipes.h"

namespace {

const bool ignoringBrokenPipes = [] {
    engine::ignoreBrokenPipes();
    return true;
}();

}  // namespace
