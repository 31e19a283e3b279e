#pragma once

#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An HTTPS server on 127.0.0.1 for the online-services tests. Each server makes
// its own EC key and self-signed certificate (subjectAltName IP:127.0.0.1) in a
// temporary folder; trust() names that certificate in the setting
// "services-ca-file", so requests to this server pass their certificate checks
// and requests to any other server fail them.
class TlsTestServer {
 public:
  struct SeenRequest {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> headers;  // names as sent
    std::string body;

    size_t headerCount(const std::string& name) const;
    std::string header(const std::string& name) const;  // the first, or ""
  };

  TlsTestServer();
  ~TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  // Handlers are added before start(); unknown paths answer 404.
  httplib::SSLServer& http() { return *server_; }
  void start();

  int port() const { return port_; }
  std::string host() const;                         // "127.0.0.1:PORT"
  std::string url(const std::string& path) const;  // "https://127.0.0.1:PORT" + path
  const std::string& certificateFile() const { return certificateFile_; }
  void trust() const;

  // Every request answered so far, in order.
  std::vector<SeenRequest> requests() const;

 private:
  std::string folder_;
  std::string certificateFile_;
  std::string keyFile_;
  std::unique_ptr<httplib::SSLServer> server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<SeenRequest> requests_;
};

// Writes a new self-signed EC certificate for IP 127.0.0.1 and its key as PEM files.
bool make_self_signed_certificate(const std::string& certificate_file, const std::string& key_file);
