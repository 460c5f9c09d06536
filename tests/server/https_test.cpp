/*
 * Checks the service over TLS from outside, with libcurl as the client that verifies certificates.
 * The fixture makes a fresh self-signed certificate and starts the service with it, and CurlSend
 * then trusts either that file or just the system's store. A failed handshake shows up as a Reply
 * with status 0, so refusals are tested like ordinary answers. The start-up test needs no running
 * service: it builds an expired certificate through OpenSSL, runs the binary to its end and reads
 * what it printed.
 */
#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <fstream>

#include "run_program.h"
#include "service_test.h"
#include "temp_dir.h"

namespace tq::test {
namespace {

using Json = nlohmann::json;

// curl may call this several times for one body, so each piece is appended. Returning anything
// other than the full byte count would make curl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// One request with curl, verifying the server against caFile (or the system's trust store).
Reply CurlSend(int port, const std::string& path, const std::string& body, const std::string& caFile) {
    CURL* curl = curl_easy_init();
    std::string received;
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + path;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    // Peer verification is on by default in curl, so leaving this out does not turn it off; a
    // self-signed certificate then fails.
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    if (!body.empty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // Setting the fields also turns the request into a POST; with an empty body it stays a
        // GET. curl keeps only the pointer, so body must live until the transfer is over, and so
        // must the header list.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    }
    Reply reply;
    // An HTTP error such as 404 is still CURLE_OK and keeps its status. Only a failed transfer,
    // for example a refused certificate or a timeout, leaves status 0.
    if (curl_easy_perform(curl) == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        reply.status = static_cast<int>(status);
        reply.body = received;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

// A self-signed certificate for 127.0.0.1 that expired an hour ago (the openssl tool cannot
// make one in the past).
void WriteExpiredCertificate(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // The version field counts from zero, so 2 means X.509 v3.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Offsets are in seconds from now: valid from 24 hours ago until one hour ago. The start lies
    // in the past too, so expiry is the only thing wrong with the dates.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -86400);
    X509_gmtime_adj(X509_getm_notAfter(certificate), -3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // Issuer and subject are the same name, as self-signing requires. The signature covers all the
    // fields, so it has to come after the last of them is set.
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());
    FILE* certFile = std::fopen(certPath.c_str(), "w");
    PEM_write_X509(certFile, certificate);
    std::fclose(certFile);
    FILE* keyFile = std::fopen(keyPath.c_str(), "w");
    // No cipher is given, so the key is written unencrypted and loading it needs no passphrase.
    PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(keyFile);
    X509_free(certificate);
    EVP_PKEY_free(key);
}

class HttpsTest : public ServiceTest {
protected:
    void SetUp() override {
        cert = (folder.Path() / "cert.pem").string();
        key = (folder.Path() / "key.pem").string();
        // The subjectAltName entry names the IP address that CurlSend puts in its URL, so the host
        // check passes. The files must exist before the service starts, and a failed assertion
        // here returns before that.
        ASSERT_EQ(RunProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                              "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert}),
                  0);
        StartService({"--tls-cert", cert, "--tls-key", key});
    }

    TempDir folder;
    // Used twice: the service presents it, and the tests give it to curl as the authority to
    // trust, which works because it signed itself.
    std::string cert;
    std::string key;
};

// The body of the save reply is the token that goes into the ranking path. The Thai name shows
// that UTF-8 text survives the trip both ways.
TEST_F(HttpsTest, TheExchangeWorksOverVerifiedTls) {
    const Reply saved = CurlSend(server.Port(), "/Services/saveScore", ScoreBody("ปลอดภัย", "400"), cert);
    ASSERT_EQ(saved.status, 200);
    const Reply ranking = CurlSend(server.Port(), "/Services/genTopTenData/" + saved.body, "", cert);
    ASSERT_EQ(ranking.status, 200);
    EXPECT_EQ(Json::parse(ranking.body).at("topten_data").at(0).at("name"), "ปลอดภัย");
}

// The last request, with the right certificate, shows that the two failures come from how the
// client connected.
TEST_F(HttpsTest, PlainHttpGetsNoAnswerAndAnUntrustedCertificateIsRefused) {
    auto plain = server.Client();
    EXPECT_EQ(Send(plain, "GET", "/healthz").status, 0);
    EXPECT_EQ(CurlSend(server.Port(), "/healthz", "", "").status, 0); // the system's trust store only
    // Neither left the service unable to serve.
    EXPECT_EQ(CurlSend(server.Port(), "/healthz", "", cert).status, 200);
}

TEST(HttpsStartTest, AnExpiredCertificateRefusesToStartWithAClearLine) {
    TempDir folder;
    const std::string cert = (folder.Path() / "old.pem").string();
    const std::string key = (folder.Path() / "old-key.pem").string();
    WriteExpiredCertificate(cert, key);
    const std::string out = (folder.Path() / "out.txt").string();
    EXPECT_EQ(RunProgram({TQ_SCORES_BINARY, "--port", "0", "--sqlite", (folder.Path() / "s.sqlite").string(),
                          "--tls-cert", cert, "--tls-key", key},
                         out),
              1);
    std::ifstream file(out);
    const std::string said((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("expired"), std::string::npos) << said;
    // Finding "expired" alone would not prove a refusal; the service must also not have reported
    // that it was listening.
    EXPECT_EQ(said.find("listening"), std::string::npos) << said;
}

} // namespace
} // namespace tq::test
