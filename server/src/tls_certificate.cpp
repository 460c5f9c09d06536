/*
 * Reads one certificate from a PEM file with OpenSSL and compares its end date with the current
 * time. Each OpenSSL object is held by a unique_ptr with its matching free function, so every
 * early return releases it.
 */
#include "tls_certificate.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace tq {
namespace {

std::string TimeText(const ASN1_TIME* time) {
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
    ASN1_TIME_print(out.get(), time);
    char* data = nullptr;
    // The BIO keeps owning data and adds no terminating zero, so the text is copied by its length.
    const long size = BIO_get_mem_data(out.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

} // namespace

std::string CheckCertificate(const std::string& path, std::string& warning) {
    std::unique_ptr<BIO, decltype(&BIO_free)> file(BIO_new_file(path.c_str(), "r"), BIO_free);
    if (!file) return "cannot read the TLS certificate " + path;
    std::unique_ptr<X509, decltype(&X509_free)> certificate(PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr),
                                                            X509_free);
    if (!certificate) return path + " holds no PEM certificate";
    const ASN1_TIME* notAfter = X509_get0_notAfter(certificate.get());
    // The comparison yields 0 for a date it cannot interpret, so such a certificate is refused
    // too.
    if (X509_cmp_current_time(notAfter) <= 0) {
        return "the TLS certificate " + path + " expired on " + TimeText(notAfter) + "; renew it before starting";
    }
    int days = 0;
    int seconds = 0;
    // A null start means now. Only whole days count: 29 days and 23 hours warns, 30 days does not.
    if (ASN1_TIME_diff(&days, &seconds, nullptr, notAfter) == 1 && days < 30) {
        warning = "the TLS certificate " + path + " expires on " + TimeText(notAfter) + ", in " + std::to_string(days) +
                  " days";
    }
    return "";
}

} // namespace tq
