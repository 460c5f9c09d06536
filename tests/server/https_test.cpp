#include "run_program.h"
#include "service_test.h"
#include "temp_dir.h"

namespace tq::test {
namespace {

using Json = nlohmann::json;

class HttpsTest : public ServiceTest {
protected:
  void SetUp() override {
    cert_ = (folder_.Path() / "cert.pem").string();
    key_ = (folder_.Path() / "key.pem").string();
    ASSERT_EQ(RunProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                          "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                          "-keyout", key_, "-out", cert_}),
              0);
    StartService({"--tls-cert", cert_, "--tls-key", key_});
  }

  std::unique_ptr<httplib::SSLClient> TrustingClient() const {
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", server_.Port());
    client->set_ca_cert_path(cert_.c_str());
    client->enable_server_certificate_verification(true);
    client->set_connection_timeout(std::chrono::seconds(10));
    return client;
  }

  TempDir folder_;
  std::string cert_;
  std::string key_;
};

TEST_F(HttpsTest, TheExchangeWorksOverVerifiedTls) {
  auto client = TrustingClient();
  const auto saved = client->Post("/Services/saveScore", ScoreBody("ปลอดภัย", "400"), "application/json");
  ASSERT_TRUE(saved) << httplib::to_string(saved.error());
  ASSERT_EQ(saved->status, 200);
  const auto ranking = client->Get(("/Services/genTopTenData/" + saved->body).c_str());
  ASSERT_TRUE(ranking);
  EXPECT_EQ(Json::parse(ranking->body).at("topten_data").at(0).at("name"), "ปลอดภัย");
}

TEST_F(HttpsTest, PlainHttpGetsNoAnswerAndAnUntrustedCertificateIsRefused) {
  auto plain = server_.Client();
  EXPECT_FALSE(plain.Get("/healthz"));
  httplib::SSLClient stranger("127.0.0.1", server_.Port());
  stranger.enable_server_certificate_verification(true);  // the system's trust store only
  EXPECT_FALSE(stranger.Get("/healthz"));
}

}  // namespace
}  // namespace tq::test
