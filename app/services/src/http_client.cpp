/*
 * Runs https requests on one background thread with a libcurl multi handle and brings the results
 * to the main thread. start checks and configures a transfer on the calling thread, files its
 * completion under pending and queues the transfer for the loop, which drives it and passes the
 * outcome to deliver. A completion runs only if its pending entry is still there, so cancel and
 * shutdown silence a request by removing that entry. The core's mutex guards the maps, the queue,
 * the multi pointer and the closed flag.
 */
#include "pqservices/http_client.h"

#include <curl/curl.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "curl_url.h"
#include "main_thread_post.h"
#include "pqservices/PQServiceEndpoints.h"

namespace pq {

namespace {

// libcurl's set-up also starts OpenSSL, which registers its own clean-up at exit.
void init_curl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Shared by the pending entry and the transfer. The flag is atomic because the I/O thread reads it
// without the mutex.
struct Ticket {
  std::atomic<bool> cancelled{false};
};

// What the I/O thread holds of one request; the completion stays with the client.
struct Transfer {
  HttpClient::RequestId id = 0;
  HttpRequest request;
  std::shared_ptr<Ticket> ticket;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  HttpResponse response;
  bool overCap = false;
  char error[CURL_ERROR_SIZE] = {};

  Transfer() = default;
  // libcurl keeps pointers to this object and its error buffer, so it must stay at one address; it
  // is passed around by unique_ptr.
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    // The easy handle goes first because it still refers to the header list. It must have left the
    // multi handle before this runs.
    if (easy != nullptr) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

bool has_line_break(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

bool equals_ignoring_case(const std::string& a, const char* b) {
  const std::string other(b);
  return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Why the request may not go out, or empty.
std::string refusal(const HttpRequest& request) {
  if (request.method != "GET" && request.method != "POST") return "only GET and POST requests are made";
  if (!services::is_https_url(request.url)) return "only absolute https URLs are fetched";
  if (has_line_break(request.userAgent)) return "a header value holds a line break";
  for (const auto& [name, value] : request.headers) {
    if (name.empty() || name.find(':') != std::string::npos || has_line_break(name))
      return "a header name is not a name";
    if (has_line_break(value)) return "a header value holds a line break";
  }
  return {};
}

// Without a cap the bytes are counted but not kept. With a cap of 10 and 8 bytes held, a block of
// 4 would make 12, so the transfer stops and none of that block is stored.
size_t write_body(char* data, size_t size, size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const size_t bytes = size * count;
  transfer.response.bodyBytes += bytes;
  if (const auto cap = transfer.request.bodyCap) {
    if (transfer.response.body.size() + bytes > *cap) {
      transfer.overCap = true;
      return 0;  // anything but the byte count stops the transfer
    }
    transfer.response.body.append(data, bytes);
  }
  return bytes;
}

// At least 1, because libcurl reads 0 as "no limit" for the whole transfer and as its own default
// for connecting.
long milliseconds(double seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0)); }

// May fail halfway; what was set up by then belongs to the transfer and is freed with it.
bool configure(Transfer& transfer, const std::string& ca_file) {
  CURL* easy = curl_easy_init();
  if (easy == nullptr) return false;
  transfer.easy = easy;
  const HttpRequest& request = transfer.request;
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  // A redirect is not followed but handed to the caller as an ordinary response with its 3xx
  // status.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for time-outs, which does not go together with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca_file.empty()) {
    // The file replaces the system's store rather than adding to it.
    curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file.c_str());
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
  }
  // A proxy variable in the environment never takes a loopback request elsewhere.
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(HttpClient::kConnectTimeout));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(request.totalTimeout));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
  // Lets the loop find the transfer again from the bare easy handle.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
  // Ends the transfer early when the server announces a longer body; write_body catches bodies
  // whose length is not known beforehand.
  if (request.bodyCap) curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(*request.bodyCap));
  if (!request.userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, request.userAgent.c_str());

  // No "Expect: 100-continue" round trip before a body.
  transfer.headers = curl_slist_append(transfer.headers, "Expect:");
  for (const auto& [name, value] : request.headers) {
    // libcurl derives the length from the body size set below, so a second value from the caller
    // could contradict it.
    if (equals_ignoring_case(name, "Content-Length")) continue;
    const std::string line = name + ": " + value;
    // A failed append returns null and leaves the old list intact, so the list is replaced only on
    // success and the destructor can still free it.
    curl_slist* grown = curl_slist_append(transfer.headers, line.c_str());
    if (grown == nullptr) return false;
    transfer.headers = grown;
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);

  if (request.method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    // libcurl does not copy these bytes; they live in the transfer's own request. The explicit
    // size lets the body contain zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  return true;
}

// A received response means that HTTP completed, so a 404 also counts. On failure the partial body
// is dropped, while the byte count stays.
void finish(Transfer& transfer, CURLcode result) {
  HttpResponse& response = transfer.response;
  if (result == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    response.received = true;
    response.status = status;
    return;
  }
  response.received = false;
  response.status = 0;
  response.body.clear();
  // Both cases need a body cap to be set, so reading its value is valid here.
  if (transfer.overCap || result == CURLE_FILESIZE_EXCEEDED)
    response.error = "the response body is longer than " + std::to_string(*transfer.request.bodyCap) + " bytes";
  else
    response.error = transfer.error[0] != '\0' ? transfer.error : curl_easy_strerror(result);
}

}  // namespace

struct HttpClient::Core {
  struct Pending {
    std::shared_ptr<Ticket> ticket;
    Completion completion;
  };

  // The loop runs on a bare pointer; this gives it a shared owner to pass to posted work without
  // the core owning itself.
  std::weak_ptr<Core> self;
  std::mutex mutex;
  std::thread thread;
  CURLM* multi = nullptr;  // while the I/O thread runs
  bool closed = false;  // by shutdown(): nothing starts or completes afterwards
  RequestId nextId = 1;
  // Completions still due, kept here so they are called and destroyed on the main
  // thread (or the cancelling one), never on the I/O thread.
  std::map<RequestId, Pending> pending;
  std::vector<std::unique_ptr<Transfer>> added;

  void loop();
  void wake();  // under mutex
  static void deliver(const std::shared_ptr<Core>& core, RequestId id, HttpResponse response);
};

void HttpClient::Core::wake() {
  // Null before the thread starts and after the loop has ended. Holding the mutex keeps the handle
  // from being cleaned up during the call.
  if (multi != nullptr) curl_multi_wakeup(multi);
}

void HttpClient::Core::deliver(const std::shared_ptr<Core>& core, RequestId id, HttpResponse response) {
  services::post_to_main(
      [core, id, response = std::move(response)] {
        // Looked up here, on the main thread, so a cancel made before this call always wins.
        Completion completion;
        {
          std::lock_guard lock(core->mutex);
          const auto found = core->pending.find(id);
          if (found == core->pending.end() || core->closed) return;
          completion = std::move(found->second.completion);
          core->pending.erase(found);
        }
        // Called after the lock is released, so a completion may itself start or cancel requests.
        if (completion) completion(response);
      },
      "the completion of a network request");
}

void HttpClient::Core::loop() {
  pthread_setname_np(pthread_self(), "pq.http");
  std::map<RequestId, std::unique_ptr<Transfer>> running;
  // Set before the thread was created and cleared only by this loop, so it can be read without the
  // lock.
  CURLM* const handle = multi;
  for (;;) {
    std::vector<std::unique_ptr<Transfer>> adding;
    {
      std::lock_guard lock(mutex);
      if (closed) break;
      // Taken over in one swap, so callers of start do not wait while libcurl works.
      adding.swap(added);
    }
    for (auto it = running.begin(); it != running.end();) {
      if (it->second->ticket->cancelled) {
        // Must come before the erase, which destroys the easy handle.
        curl_multi_remove_handle(handle, it->second->easy);
        it = running.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& transfer : adding) {
      // Cancelled before the loop picked it up; the transfer is freed along with the local list.
      if (transfer->ticket->cancelled) continue;
      curl_multi_add_handle(handle, transfer->easy);
      const RequestId id = transfer->id;
      running.emplace(id, std::move(transfer));
    }

    int active = 0;
    curl_multi_perform(handle, &active);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(handle, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      // Handle and result are copied out first, since removing the handle invalidates the message.
      CURL* easy = message->easy_handle;
      const CURLcode result = message->data.result;
      Transfer* done = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &done);
      curl_multi_remove_handle(handle, easy);
      const auto found = running.find(done->id);
      if (found == running.end()) continue;
      std::unique_ptr<Transfer> transfer = std::move(found->second);
      running.erase(found);
      finish(*transfer, result);
      // The core outlives this thread, which shutdown() joins; the posted work holds it further.
      deliver(self.lock(), transfer->id, std::move(transfer->response));
    }
    // Waits for network activity for at most a second. A wake that arrives before the wait begins
    // still ends it, so a transfer queued in between is not delayed.
    curl_multi_poll(handle, nullptr, 0, 1000, nullptr);
  }
  // Transfers still running at shutdown end here without a completion.
  for (auto& [id, transfer] : running) curl_multi_remove_handle(handle, transfer->easy);
  running.clear();
  {
    std::lock_guard lock(mutex);
    // Cleared under the lock before the clean-up below, so a later wake cannot reach a freed
    // handle.
    multi = nullptr;
    added.clear();
  }
  curl_multi_cleanup(handle);
}

HttpClient::HttpClient() : core_(std::make_shared<Core>()) {
  init_curl();
  core_->self = core_;
}

HttpClient::~HttpClient() { shutdown(); }

HttpClient& HttpClient::shared() {
  // The client is not deleted; at exit its thread is stopped through shutdown instead.
  static HttpClient* const client = [] {
    init_curl();  // first, so this clean-up runs before OpenSSL's
    auto* made = new HttpClient;
    std::atexit([] { HttpClient::shared().shutdown(); });
    return made;
  }();
  return *client;
}

// Hands back an id even when the request is turned down; such failures reach the completion as a
// response with an error. After shutdown the id is still returned, but the completion is never
// called.
HttpClient::RequestId HttpClient::start(HttpRequest request, Completion completion) {
  auto ticket = std::make_shared<Ticket>();
  RequestId id = 0;
  {
    std::lock_guard lock(core_->mutex);
    id = core_->nextId++;
    if (core_->closed) return id;
    // Filed before the checks below, because deliver finds the completion only through this entry.
    core_->pending.emplace(id, Core::Pending{ticket, std::move(completion)});
  }
  auto fail = [&](std::string why) {
    HttpResponse failed;
    failed.error = std::move(why);
    Core::deliver(core_, id, std::move(failed));
    return id;
  };
  if (const std::string why = refusal(request); !why.empty()) return fail(why);
  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  transfer->request = std::move(request);
  transfer->ticket = ticket;
  if (!configure(*transfer, PQServiceEndpoints::caFile())) return fail("the request could not be set up");

  std::lock_guard lock(core_->mutex);
  // Asked again, because shutdown may have run while the lock was released for the set-up.
  if (core_->closed) return id;
  // The thread starts with the first request that passes the checks, and not with the client.
  if (!core_->thread.joinable()) {
    core_->multi = curl_multi_init();
    if (core_->multi == nullptr) return fail("no transfer handle");
    // A bare pointer is enough, since shutdown joins the thread before the client lets go of the
    // core.
    core_->thread = std::thread([core = core_.get()] { core->loop(); });
  }
  core_->added.push_back(std::move(transfer));
  core_->wake();
  return id;
}

void HttpClient::cancel(RequestId id) {
  Completion dropped;  // destroyed outside the lock, on this thread
  std::lock_guard lock(core_->mutex);
  const auto found = core_->pending.find(id);
  // Already completed, cancelled before or unknown: nothing to do.
  if (found == core_->pending.end()) return;
  // The entry goes at once, but the transfer belongs to the I/O thread, which sees this flag on
  // its next round.
  found->second.ticket->cancelled = true;
  dropped = std::move(found->second.completion);
  core_->pending.erase(found);
  core_->wake();
}

void HttpClient::shutdown() {
  std::thread thread;
  std::map<RequestId, Core::Pending> dropped;
  {
    std::lock_guard lock(core_->mutex);
    core_->closed = true;
    core_->wake();
    // Moved out under the lock, so a second call finds no thread to join.
    thread = std::move(core_->thread);
    dropped.swap(core_->pending);
  }
  // Joined without the lock, because the loop needs the mutex to see the closed flag and to leave.
  // The dropped completions are destroyed after that, uncalled.
  if (thread.joinable()) thread.join();
}

}  // namespace pq
