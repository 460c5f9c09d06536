/*
 * Makes record names from OpenSSL's random generator and checks that incoming text has the same
 * shape.
 */
#include "token.h"

#include <array>
#include <stdexcept>

#include <openssl/rand.h>

namespace tq {

std::string NewToken() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("no random bytes for a token");
    }
    constexpr char kDigits[] = "0123456789abcdef";
    std::string token;
    for (const unsigned char b : bytes) {
        // High half first, so byte 0xA7 becomes "a7" and 16 bytes give the 32 characters that
        // IsWellFormedToken requires.
        token += kDigits[b >> 4];
        token += kDigits[b & 0x0F];
    }
    return token;
}

bool IsWellFormedToken(std::string_view text) {
    if (text.size() != 32) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

} // namespace tq
