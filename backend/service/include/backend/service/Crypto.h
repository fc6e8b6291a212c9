#pragma once
// The two cryptographic pieces of sessions: random tickets and the hash they are kept as.

#include <cstddef>
#include <string>
#include <string_view>

namespace backend::service {

// `bytes` bytes from the kernel's cryptographic source, as lower-case hex. Throws
// std::runtime_error when the source fails.
std::string randomHex(std::size_t bytes);

// SHA-256 of `data`, as lower-case hex.
std::string sha256Hex(std::string_view data);

}  // namespace backend::service
