#include "backend/service/Crypto.h"

#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <sys/random.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <vector>

namespace backend::service {

namespace {

std::string toHex(const unsigned char* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        out[2 * i] = kDigits[data[i] >> 4];
        out[2 * i + 1] = kDigits[data[i] & 0xf];
    }
    return out;
}

#define VANTOR_TEXT_OF(x) #x
#define VANTOR_TEXT(x) VANTOR_TEXT_OF(x)

// libcrypto's digest, loaded on the first hash rather than with the program: the game runs
// this service in its own process, and the library (its relocations and its start-up) would
// otherwise sit on the way to the first frame. A program that links OpenSSL gets the copy it
// has loaded already.
struct Digest {
    decltype(&EVP_Digest) digest = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
};

Digest loadDigest() {
    Digest d;
    void* library =
        dlopen("libcrypto.so." VANTOR_TEXT(OPENSSL_SHLIB_VERSION), RTLD_NOW | RTLD_LOCAL);
    if (!library) return d;
    d.digest = reinterpret_cast<decltype(&EVP_Digest)>(dlsym(library, "EVP_Digest"));
    d.sha256 = reinterpret_cast<decltype(&EVP_sha256)>(dlsym(library, "EVP_sha256"));
    return d;
}

}  // namespace

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    std::size_t filled = 0;
    while (filled < bytes) {
        ssize_t got = ::getrandom(buffer.data() + filled, bytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("getrandom failed");
        }
        filled += static_cast<std::size_t>(got);
    }
    return toHex(buffer.data(), bytes);
}

std::string sha256Hex(std::string_view data) {
    static const Digest crypto = loadDigest();
    if (!crypto.digest || !crypto.sha256)
        throw std::runtime_error("SHA-256 failed: libcrypto cannot be loaded");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (crypto.digest(data.data(), data.size(), digest, &size, crypto.sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return toHex(digest, size);
}

}  // namespace backend::service
