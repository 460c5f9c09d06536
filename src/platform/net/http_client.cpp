/*
 * Runs HTTP requests on one libcurl multi handle and keeps each in a map under its id until it is
 * taken or cancelled. Start registers a transfer, Poll drives them all and marks the ended ones
 * done, and Take hands the response out. The awaiter wraps that cycle for a routine: suspending
 * starts the transfer, IsDone is the condition it waits on, and resuming takes the response.
 * Failures take the same route, as a done entry with status 0 and a reason. Nothing here locks the
 * map, so calls on one client must not overlap.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "platform/net/url.h"

namespace tq {

namespace {

// libcurl holds raw pointers to this object, its error buffer, header list and request body, so it
// must keep its address until Release. The map therefore owns it through a pointer, which
// rehashing does not move.
struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string requestBody;
    HttpResponse response;
    bool done = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

// Called once per received piece, so the body grows over several calls. Returning any other count
// would make libcurl abort the transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->response.body.append(data, size * count);
    return size * count;
}

bool IsPlainHttp(const std::string& url) {
    // Compares without regard to case; "https:" fails at its fifth character, where 's' stands
    // instead of ':'.
    return url.size() >= 5 && std::equal(url.begin(), url.begin() + 5, "http:", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    std::unordered_map<HttpTransferId, std::unique_ptr<Transfer>> transfers;
    HttpTransferId nextId = 1;

    // The easy handle leaves the multi handle before it is freed, and the headers go last because
    // the handle refers to them. Clearing both pointers makes a second call harmless, as when the
    // client's destructor meets a finished transfer.
    void Release(Transfer& t) {
        if (t.easy) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        curl_slist_free_all(t.headers);
        t.headers = nullptr;
    }

    // Replaces the whole response, so a body that arrived in part is dropped. The entry stays in
    // the map for Take to collect.
    void Fail(Transfer& t, std::string why) {
        Release(t);
        t.response = HttpResponse{0, {}, std::move(why)};
        t.done = true;
    }

    // An HTTP error such as 404 is still CURLE_OK here and ends with status 404 and an empty
    // error. The status has to be read before Release frees the handle.
    void Finish(Transfer& t, CURLcode result) {
        if (result != CURLE_OK) {
            Fail(t, t.errorText[0] ? std::string(t.errorText) : std::string(curl_easy_strerror(result)));
            return;
        }
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        t.response.status = static_cast<int>(status);
        Release(t);
        t.done = true;
    }
};

// ---------------------------------------------------------------------------- awaiter

HttpAwaiter::HttpAwaiter(HttpClient& owner, HttpRequest what) : client(&owner), request(std::move(what)) {}

HttpAwaiter::~HttpAwaiter() {
    // Still set: the routine was stopped while it waited.
    if (id != 0) client->Cancel(id);
}

// The condition captures the client and id by value, so it does not depend on this awaiter's
// address.
void HttpAwaiter::await_suspend(Routine::Handle handle) {
    id = client->Start(std::move(request));
    HttpClient* owner = client;
    HttpTransferId transfer = id;
    done.condition = [owner, transfer] { return owner->IsDone(transfer); };
    done.await_suspend(handle);
}

HttpResponse HttpAwaiter::await_resume() {
    std::optional<HttpResponse> response = client->Take(id);
    // Zero tells the destructor that there is nothing left to cancel.
    id = 0;
    if (!response) return HttpResponse{0, {}, "the transfer was lost"};
    return std::move(*response);
}

// ----------------------------------------------------------------------------- client

HttpClient::HttpClient() : impl(std::make_unique<Impl>()) {
    // The global setup must come before any other libcurl call.
    InitCurlOnce();
    impl->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Every easy handle must be out of the multi handle before that is cleaned up.
    for (auto& [id, transfer] : impl->transfers) impl->Release(*transfer);
    impl->transfers.clear();
    if (impl->multi) curl_multi_cleanup(impl->multi);
}

HttpAwaiter HttpClient::Get(std::string url, std::vector<std::string> headers) {
    return Send(HttpRequest{"GET", std::move(url), {}, std::move(headers), 0});
}

HttpAwaiter HttpClient::Post(std::string url, std::string body, std::vector<std::string> headers) {
    return Send(HttpRequest{"POST", std::move(url), std::move(body), std::move(headers), 0});
}

// The entry is stored before any check, so a refused request still gets an id whose error can be
// taken. Ids begin at 1, which leaves 0 free to mean none in the awaiter.
HttpTransferId HttpClient::Start(HttpRequest request) {
    const HttpTransferId id = impl->nextId++;
    auto made = std::make_unique<Transfer>();
    Transfer& t = *made;
    impl->transfers.emplace(id, std::move(made));

    if (std::string refused = CheckUrlAllowed(request.url); !refused.empty()) {
        impl->Fail(t, std::move(refused));
        return id;
    }
    t.easy = curl_easy_init();
    if (!t.easy || !impl->multi) {
        impl->Fail(t, "the HTTP client could not start a transfer");
        return id;
    }
    CURL* easy = t.easy;
    double seconds = request.timeoutSeconds > 0 ? request.timeoutSeconds : defaultTimeoutSeconds;
    // An infinite timeout falls back to 15 seconds, and the rest is held between a millisecond and
    // a day. Rounding up, 0.0015 s becomes 2 ms; the result is never 0, which libcurl reads as no
    // limit.
    seconds = std::clamp(std::isfinite(seconds) ? seconds : kDefaultTimeoutSeconds, 0.001, 86400.0);
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A 302 is returned as the response itself; following it could lead to an address
    // CheckUrlAllowed has not seen.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(seconds * 1000)));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
    // Loopback traffic never goes through a proxy from the environment.
    if (IsPlainHttp(request.url)) curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);

    for (const std::string& header : request.headers) t.headers = curl_slist_append(t.headers, header.c_str());
    // The body goes in the first round trip; no "Expect: 100-continue" pause.
    t.headers = curl_slist_append(t.headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);

    // libcurl does not copy POSTFIELDS, so the body is moved to its lasting place before its
    // pointer is handed over.
    t.requestBody = std::move(request.body);
    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        if (request.method == "POST" || !t.requestBody.empty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.requestBody.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.requestBody.size()));
        }
        // Setting the fields makes the request a POST; this replaces only the verb, so a PUT with
        // a body is sent like a POST named PUT.
        if (request.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    if (curl_multi_add_handle(impl->multi, easy) != CURLM_OK) {
        // The handle never joined the multi handle, so it is freed and cleared here, and Release,
        // called by Fail, will not try to remove it.
        curl_easy_cleanup(easy);
        t.easy = nullptr;
        impl->Fail(t, "the HTTP client could not start a transfer");
    }
    return id;
}

void HttpClient::Poll() {
    if (!impl->multi) return;
    int running = 0;
    curl_multi_perform(impl->multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(impl->multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
        // Read the result before Finish frees the handle the message belongs to.
        const CURLcode result = message->data.result;
        if (t) impl->Finish(*t, result);
    }
}

bool HttpClient::IsDone(HttpTransferId id) const {
    auto it = impl->transfers.find(id);
    // An unknown id counts as done so that a routine waiting on a cancelled transfer wakes up
    // instead of waiting forever.
    return it == impl->transfers.end() || it->second->done;
}

std::optional<HttpResponse> HttpClient::Take(HttpTransferId id) {
    auto it = impl->transfers.find(id);
    if (it == impl->transfers.end() || !it->second->done) return std::nullopt;
    // The response is moved out before erase destroys its owner. Finish or Fail has already
    // released the handle.
    HttpResponse response = std::move(it->second->response);
    impl->transfers.erase(it);
    return response;
}

void HttpClient::Cancel(HttpTransferId id) {
    auto it = impl->transfers.find(id);
    if (it == impl->transfers.end()) return;
    // Transfer has no destructor that frees its libcurl handles, so erasing alone would leak them
    // and leave the transfer running.
    impl->Release(*it->second);
    impl->transfers.erase(it);
}

size_t HttpClient::Count() const { return impl->transfers.size(); }

void HttpClient::WaitForActivity(int maxMilliseconds) {
    // Finished entries not yet taken do not count; curl_multi_poll would sleep the full time with
    // nothing to wait for.
    const bool anyRunning = std::any_of(impl->transfers.begin(), impl->transfers.end(),
                                        [](const auto& entry) { return !entry.second->done; });
    if (!anyRunning || !impl->multi) return;
    curl_multi_poll(impl->multi, nullptr, 0, maxMilliseconds, nullptr);
}

} // namespace tq
