/*
 * Runs a real HTTPS server inside the test process, with a certificate made on the spot. The
 * constructor writes the key and certificate and loads them into the server; handlers are added
 * next, then start() binds a free port and listens on a second thread. A logger copies requests
 * into a list that the mutex shares between the server's threads and the test. The destructor
 * undoes this in reverse, ending with the folder.
 */
#include "tls_test_server.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdlib.h>
#include <strings.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "pqplatform/user_defaults.h"
#include "pqservices/PQServiceEndpoints.h"

namespace {

// unique_ptr does not call its deleter on null, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Builds an extension from its text form and appends it; false when OpenSSL rejects the text. The
// certificate is passed as both issuer and subject because it signs itself. X509_add_ext stores a
// copy, so the extension is freed here whether or not it was added.
bool add_extension(X509* certificate, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (extension == nullptr) return false;
  const bool added = X509_add_ext(certificate, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return added;
}

}  // namespace

bool make_self_signed_certificate(const std::string& certificate_file, const std::string& key_file) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
  if (!key || !certificate) return false;
  X509* cert = certificate.get();
  unsigned char serial[8];
  RAND_bytes(serial, sizeof serial);
  // Clearing the top bit keeps the number below 2^63, so the serial is positive and fits in eight
  // bytes.
  serial[0] &= 0x7f;
  uint64_t number = 0;
  for (const unsigned char byte : serial) number = number << 8 | byte;
  // Version numbers count from zero: 2 means X.509 v3, which the extensions below require.
  if (X509_set_version(cert, 2) != 1 || ASN1_INTEGER_set_uint64(X509_get_serialNumber(cert), number) != 1) return false;
  // Valid from an hour ago, which tolerates a small clock difference, until seven days ahead.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 24 * 3600);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Pressola test server"),
                             -1, -1, 0);
  if (X509_set_issuer_name(cert, name) != 1 || X509_set_pubkey(cert, key.get()) != 1) return false;
  if (!add_extension(cert, NID_subject_alt_name, "IP:127.0.0.1") ||
      !add_extension(cert, NID_basic_constraints, "critical,CA:TRUE"))
    return false;
  // The signature covers the fields set above, so signing comes last.
  if (X509_sign(cert, key.get(), EVP_sha256()) == 0) return false;

  File out(std::fopen(certificate_file.c_str(), "w"));
  if (!out || PEM_write_X509(out.get(), cert) != 1) return false;
  // reset() closes the certificate file before the key is written. The key has no passphrase, so
  // the server can load it unattended.
  out.reset(std::fopen(key_file.c_str(), "w"));
  return out && PEM_write_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
}

size_t TlsTestServer::SeenRequest::headerCount(const std::string& name) const {
  size_t count = 0;
  for (const auto& [key, value] : headers)
    if (strcasecmp(key.c_str(), name.c_str()) == 0) ++count;
  return count;
}

// Header names compare without regard to case. An absent header and an empty one both give "";
// headerCount tells them apart.
std::string TlsTestServer::SeenRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  return {};
}

TlsTestServer::TlsTestServer() {
  char pattern[] = "/tmp/pq-tls-test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
  folder_ = pattern;
  certificateFile_ = folder_ + "/certificate.pem";
  keyFile_ = folder_ + "/key.pem";
  if (!make_self_signed_certificate(certificateFile_, keyFile_)) throw std::runtime_error("no test certificate");
  server_ = std::make_unique<httplib::SSLServer>(certificateFile_.c_str(), keyFile_.c_str());
  if (!server_->is_valid()) throw std::runtime_error("the TLS server did not take its certificate");
  // One request per connection, so stopping never waits on an idle kept-alive one.
  server_->set_keep_alive_max_count(1);
  // Called on the server's threads. The copy is built before taking the lock, so the lock is held
  // only for the move into the list.
  server_->set_logger([this](const httplib::Request& request, const httplib::Response&) {
    SeenRequest seen{request.method, request.path, {}, request.body};
    for (const auto& [key, value] : request.headers) seen.headers.emplace(key, value);
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(seen));
  });
}

// The thread is joinable only once start() has launched it. stop() must come before join(), which
// would otherwise wait on the accept loop.
TlsTestServer::~TlsTestServer() {
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
  server_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void TlsTestServer::start() {
  // Binding on the caller's thread makes port_ known before the listening thread exists, so host()
  // and url() are valid once start() returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the TLS server could not bind");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only reaches a server that is already listening: one stopped before its thread
  // began would wait in accept for ever.
  for (int waited = 0; !server_->is_running(); ++waited) {
    // 10000 waits of at least 1 ms each give the thread some ten seconds.
    if (waited == 10000) throw std::runtime_error("the TLS server did not start listening");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::string TlsTestServer::host() const { return "127.0.0.1:" + std::to_string(port_); }

std::string TlsTestServer::url(const std::string& path) const { return "https://" + host() + path; }

void TlsTestServer::trust() const {
  pq::UserDefaults::standard()->setString(PQServiceEndpoints::kCAFileKey, certificateFile_);
}

std::vector<TlsTestServer::SeenRequest> TlsTestServer::requests() const {
  // Returns a copy, so the caller can go through it while the server keeps adding requests.
  std::lock_guard lock(mutex_);
  return requests_;
}
