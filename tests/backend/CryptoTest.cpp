// SHA-256 against published test vectors, and the ticket source.

#include <gtest/gtest.h>

#include <set>

#include "backend/service/Crypto.h"

namespace {

using backend::service::randomHex;
using backend::service::sha256Hex;

TEST(CryptoTest, Sha256MatchesKnownDigests) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes fit one 64-byte block, but the padding's marker byte and 8-byte length no
    // longer do, so this takes a second block.
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Fills 15625 blocks exactly, so the padding gets a block of its own.
    EXPECT_EQ(sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(CryptoTest, RandomHexHasTheAskedLengthAndDoesNotRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string t = randomHex(32);
        // The argument counts bytes: 32 of them give 64 hex digits.
        ASSERT_EQ(t.size(), 64u);
        ASSERT_EQ(t.find_first_not_of("0123456789abcdef"), std::string::npos);
        seen.insert(t);
    }
    // The set drops duplicates, so a single repeat would leave 999.
    EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
