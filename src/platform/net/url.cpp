/*
 * Decides which URLs the HTTP client may open, and encodes text for use in a path. CheckUrlAllowed
 * lets libcurl split the URL, so the host judged is the one libcurl's own parser finds, and asks
 * IsLoopbackHost about plain http. An empty result means allowed; any text is the reason for
 * refusal.
 */
#include "platform/net/url.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace tq {

namespace {

bool KeptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '~';
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// One part of a parsed URL, or "" when it is absent.
std::string UrlPart(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK || !value) return {};
    std::string out(value);
    curl_free(value);
    return out;
}

} // namespace

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // As a signed char, a byte above 0x7F could be negative and index outside kHex. The byte
        // 0xC3 becomes "%C3".
        auto c = static_cast<unsigned char>(ch);
        if (KeptAsIs(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

bool IsLoopbackHost(std::string_view host) {
    const std::string name = AsciiLower(host);
    if (name == "localhost") return true;
    // IPv6 hosts come in brackets, which inet_pton does not accept; the size check turns away an
    // empty "[]".
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
        in6_addr v6{};
        const std::string bare = name.substr(1, name.size() - 2);
        return inet_pton(AF_INET6, bare.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
    }
    in_addr v4{};
    // Names other than localhost are not resolved, so one that points to this machine still counts
    // as remote.
    if (inet_pton(AF_INET, name.c_str(), &v4) != 1) return false;
    return (ntohl(v4.s_addr) >> 24) == 127;
}

std::string CheckUrlAllowed(std::string_view text) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) return "out of memory";
    // A string_view need not end in a zero byte, which curl_url_set relies on.
    const std::string copy(text);
    // Only absolute URLs with a scheme the client speaks; no guessing of a missing scheme.
    if (curl_url_set(url.get(), CURLUPART_URL, copy.c_str(), 0) != CURLUE_OK) return "'" + copy + "' is not a URL";
    const std::string scheme = AsciiLower(UrlPart(url.get(), CURLUPART_SCHEME));
    const std::string host = UrlPart(url.get(), CURLUPART_HOST);
    if (host.empty()) return "'" + copy + "' names no host";
    if (scheme == "https") return {};
    if (scheme == "http") {
        if (IsLoopbackHost(host)) return {};
        return "'" + copy + "' is plain http to another machine; use https";
    }
    return "'" + copy + "' is neither http nor https";
}

} // namespace tq
