#pragma once
// Web downloads over HTTPS that never hold up a frame: the transfer runs on the download thread
// and its result comes back on the main thread, through the dispatch queue.
//
//   WebRequestOptions options;
//   options.caFile = Settings::Get("SOME_CA_FILE");
//   request = WebRequest::Get(url, options, [this](const WebResponse& r) {
//       if (r.ok()) Use(r.body); else Log::Error("... " + r.error);
//   });
//
// - Only https addresses are fetched, redirects included (at most `maxRedirects` of them). The
//   server's certificate and host name are always verified: against `caFile` alone when it is
//   set, otherwise against the system's certificates. Proxies are the system's (its proxy
//   environment variables); nothing else chooses one.
// - Only a 2xx status gives a body. A body past `maxBytes` is refused: at once when the server
//   declares its size, otherwise the moment the received bytes pass the cap. The whole transfer
//   ends after `timeout`, connecting after `connectTimeout`. The body is taken as sent (no
//   compression is asked for).
// - `done` runs once, on the main thread, in Dispatch::Drain of a later frame; never from inside
//   Get. A request cancelled first (Cancel, or its handle destroyed) never calls it.
// - The download thread starts with the first request and ends with the process, stopping
//   whatever is still running. From then on a broken connection never raises SIGPIPE (its
//   default action, ending the process, is turned off).

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct WebRequestOptions {
    std::size_t maxBytes = std::size_t{64} << 10;
    std::chrono::milliseconds timeout{10000};
    std::chrono::milliseconds connectTimeout{5000};
    int maxRedirects = 3;
    // A PEM file of the certificates to trust instead of the system's (empty: the system's).
    std::string caFile;
};

struct WebResponse {
    enum class Result {
        Ok,          // a 2xx status and the whole body
        NotHttps,    // the address, or a redirect, is not an https address
        HttpError,   // the server answered with a status outside 2xx
        TooLarge,    // the body would pass maxBytes
        TimedOut,    // connecting or the whole transfer took too long
        Failed,      // anything else: no connection, a refused certificate, a broken reply
    };
    Result result = Result::Failed;
    long status = 0;    // the HTTP status, when one arrived
    std::string body;   // Ok only
    std::string error;  // what went wrong, for a log line (not escaped: it may quote the server)
    bool ok() const { return result == Result::Ok; }
};

class WebRequest {
public:
    using Done = std::function<void(const WebResponse&)>;

    // Starts a GET of `url` and returns at once.
    static WebRequest Get(const std::string& url, const WebRequestOptions& options, Done done);

    // An empty handle: nothing pending.
    WebRequest() = default;
    WebRequest(WebRequest&& other) noexcept = default;
    WebRequest& operator=(WebRequest&& other) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    // Cancels a request still pending.
    ~WebRequest();

    // Stops the transfer; `done` will not run. Nothing happens when it already ran.
    void Cancel();
    // True until `done` has run or the request was cancelled. Main thread.
    bool Pending() const;

    // Transfers started and not yet ended on the download thread (tests).
    static int TransfersInFlight();

    struct Transfer;

private:
    explicit WebRequest(std::shared_ptr<Transfer> transfer) : transfer(std::move(transfer)) {}
    std::shared_ptr<Transfer> transfer;
};

}  // namespace engine
