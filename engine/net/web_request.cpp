/*
 * Fetches https documents on a background thread and reports each result through Dispatch, so the
 * callback runs where that queue is drained. Get refuses other addresses; the rest go as a shared
 * Transfer to the Downloader, whose thread drives them through curl, gathers the body and maps the
 * outcome to a WebResponse. After the hand-off each thread keeps to its own fields of the
 * Transfer, and the atomic `cancelled` flag is the signal between them. Cancelling sets that flag
 * and wakes the thread, which does the curl clean-up itself.
 */
#include "engine/net/web_request.h"

#include <curl/curl.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/jobs/dispatch.h"

namespace engine {

struct WebRequest::Transfer {
    std::string url;
    WebRequestOptions options;
    std::atomic<bool> cancelled{false};
    bool onThread = false;  // handed to the download thread

    // Main thread.
    Done done;
    bool finished = false;
    WebResponse response;

    // Download thread.
    CURL* easy = nullptr;
    std::string body;
    bool tooLarge = false;
    bool refusedStatus = false;
    // curl writes here while the transfer runs, so the buffer must live as long as the easy
    // handle.
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

using Transfer = WebRequest::Transfer;

bool IsHttpsAddress(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

// Runs `done` on the main thread in a later frame, unless the request is cancelled first.
void Deliver(std::shared_ptr<Transfer> t, WebResponse response) {
    Dispatch::Post([t = std::move(t), response = std::move(response)]() mutable {
        // Tested when the callback runs, not when it is posted, because Cancel may come in
        // between.
        if (t->cancelled || t->finished) return;
        // Set before the callback runs, so that cancelling or destroying the request from inside
        // it does nothing.
        t->finished = true;
        t->response = std::move(response);
        WebRequest::Done done = std::move(t->done);
        if (done) done(t->response);
    });
}

bool Is2xx(long status) { return status >= 200 && status <= 299; }

long StatusOf(CURL* easy) {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// Returning fewer bytes than were offered makes curl end the transfer with CURLE_WRITE_ERROR.
// ResponseOf then finds the reason from the status and `tooLarge`.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (!Is2xx(StatusOf(t->easy))) {
        // Nothing of an error reply is wanted: end the transfer here.
        t->refusedStatus = true;
        return 0;
    }
    // Checked before appending, so the body never grows past maxBytes: with a limit of 1000 and
    // 900 held, a chunk of 100 fits and one of 200 ends the transfer.
    if (t->body.size() + bytes > t->options.maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, bytes);
    return bytes;
}

std::string CurlText(CURLcode code, const char* detail) {
    std::string text = curl_easy_strerror(code);
    if (detail && *detail) text += std::string(" (") + detail + ")";
    return text;
}

// Must run before End, since the status is read from the easy handle that End frees.
WebResponse ResponseOf(Transfer& t, CURLcode code) {
    WebResponse r;
    r.status = StatusOf(t.easy);
    const bool replied = code == CURLE_OK || code == CURLE_WRITE_ERROR || code == CURLE_FILESIZE_EXCEEDED;
    // The status is judged before the curl code: a 404 whose body OnBody cut short arrives as
    // CURLE_WRITE_ERROR but is an HttpError. A timeout or lost connection is not in `replied`, so
    // it keeps its own result whatever the status.
    if (replied && r.status > 0 && !Is2xx(r.status)) {
        r.result = WebResponse::Result::HttpError;
        r.error = "the server answered HTTP " + std::to_string(r.status);
    } else if (code == CURLE_OK) {
        r.result = WebResponse::Result::Ok;
        r.body = std::move(t.body);
    } else if ((code == CURLE_WRITE_ERROR && t.tooLarge) || code == CURLE_FILESIZE_EXCEEDED) {
        r.result = WebResponse::Result::TooLarge;
        r.error = "the document is larger than " + std::to_string(t.options.maxBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.result = WebResponse::Result::TimedOut;
        r.error = "no complete answer in time: " + CurlText(code, t.errorText);
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        r.result = WebResponse::Result::NotHttps;
        r.error = "a redirect leads to an address that is not https: " + CurlText(code, t.errorText);
    } else {
        r.result = WebResponse::Result::Failed;
        r.error = CurlText(code, t.errorText);
    }
    return r;
}

// One thread runs every transfer through one multi handle; the main thread hands it new
// transfers and cancellations and wakes it.
class Downloader {
public:
    static Downloader& Instance() {
        // The first call starts the download thread; static destruction stops and joins it.
        static Downloader downloader;
        return downloader;
    }

    void Add(std::shared_ptr<Transfer> t) {
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(t));
            // Counted from here, so transfers still waiting to start are included.
            ++inFlight;
        }
        // Ends the thread's curl_multi_poll early. It is the one multi call curl allows from
        // another thread while a poll is under way.
        curl_multi_wakeup(multi);
    }
    void Wake() { curl_multi_wakeup(multi); }
    int InFlight() const { return inFlight.load(); }

    ~Downloader() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        // The join comes before the clean-up because Run uses the multi handle until it returns.
        // Transfers still active then are ended without a response.
        if (thread.joinable()) thread.join();
        curl_multi_cleanup(multi);
    }

private:
    Downloader() {
        // A server that hangs up while a request is being sent must not end the game: the
        // transfer fails instead. Only the default action is replaced, never a handler of the game's.
        struct sigaction current {};
        if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) ::signal(SIGPIPE, SIG_IGN);
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        // Started last, as Run needs the multi handle; the members declared after `thread` are
        // already initialised once the constructor body runs.
        thread = std::thread([this] { Run(); });
    }

    void Start(const std::shared_ptr<Transfer>& t) {
        CURL* easy = curl_easy_init();
        t->easy = easy;
        const WebRequestOptions& o = t->options;
        curl_easy_setopt(easy, CURLOPT_URL, t->url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
        // The protocol limit is set for redirects too, so an https address cannot lead on to a
        // plain http one.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        // With no redirects allowed, a 3xx reply is final and becomes an HttpError; going over a
        // positive limit is a curl error and becomes Failed.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, o.maxRedirects > 0 ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, o.maxRedirects)));
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        if (!o.caFile.empty()) {
            curl_easy_setopt(easy, CURLOPT_CAINFO, o.caFile.c_str());
            // Without this, curl's default certificate directory could be consulted beside the
            // given file.
            curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        }
        // curl reads 0 here as no time limit, and 0 for the connect timeout as its own default.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(o.timeout.count()));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
        // Keeps curl from using signals for timeouts, which act on the whole process and do not
        // suit a worker thread.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "quarn");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
        // curl holds plain pointers into the Transfer; the shared_ptr in `active` keeps it alive
        // until End.
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
        curl_multi_add_handle(multi, easy);
        active.push_back(t);
    }

    // Detaches the handle from the multi handle before freeing it, as curl requires. The erase
    // invalidates iterators into `active` and may drop the last reference to the Transfer.
    void End(std::vector<std::shared_ptr<Transfer>>::iterator it) {
        curl_multi_remove_handle(multi, (*it)->easy);
        curl_easy_cleanup((*it)->easy);
        (*it)->easy = nullptr;
        active.erase(it);
        --inFlight;
    }

    void Finish(CURL* easy, CURLcode code) {
        auto it = std::find_if(active.begin(), active.end(), [easy](const auto& t) { return t->easy == easy; });
        if (it == active.end()) return;
        // This copy keeps the transfer alive past End, which erases the one in `active`.
        std::shared_ptr<Transfer> t = *it;
        WebResponse response = ResponseOf(*t, code);
        End(it);
        if (!t->cancelled) Deliver(std::move(t), std::move(response));
    }

    void Run() {
        while (true) {
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                for (auto& t : incoming) {
                    // Cancelled before it started: it has no easy handle for End to free, so only
                    // the count is put right.
                    if (t->cancelled) {
                        --inFlight;
                        continue;
                    }
                    Start(t);
                }
                incoming.clear();
            }
            for (auto it = active.begin(); it != active.end();) {
                if ((*it)->cancelled) {
                    End(it);
                    // End invalidated the iterator, so the scan starts over.
                    it = active.begin();
                } else {
                    ++it;
                }
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            // Finish gets the handle and result by value, since removing the handle makes the
            // message invalid.
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued))
                if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
            // Sleeps until there is socket activity, a curl timer, a wakeup or one second has
            // passed.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        while (!active.empty()) End(active.begin());
    }

    CURLM* multi = nullptr;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::shared_ptr<Transfer>> incoming;  // guarded by mutex
    bool stopping = false;                            // guarded by mutex
    std::vector<std::shared_ptr<Transfer>> active;    // download thread
    std::atomic<int> inFlight{0};
};

}  // namespace

WebRequest WebRequest::Get(const std::string& url, const WebRequestOptions& options, Done done) {
    auto t = std::make_shared<Transfer>();
    t->url = url;
    t->options = options;
    t->done = std::move(done);
    if (!IsHttpsAddress(url)) {
        WebResponse refused;
        refused.result = WebResponse::Result::NotHttps;
        refused.error = "not an https address";
        // A refusal is posted as well, so `done` does not run inside Get. `onThread` stays false,
        // and cancelling it does not start the Downloader.
        Deliver(t, std::move(refused));
        return WebRequest(t);
    }
    t->onThread = true;
    Downloader::Instance().Add(t);
    return WebRequest(t);
}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
        // The request held until now would lose its handle, so it is cancelled. The moved-from one
        // is left empty, and its destructor cancels nothing.
        Cancel();
        transfer = std::move(other.transfer);
    }
    return *this;
}

WebRequest::~WebRequest() { Cancel(); }

void WebRequest::Cancel() {
    if (!transfer || transfer->finished || transfer->cancelled) return;
    transfer->cancelled = true;
    // Frees what the callback captured now, on this thread, instead of when the download thread
    // lets go of the transfer.
    transfer->done = nullptr;
    if (transfer->onThread) Downloader::Instance().Wake();
}

bool WebRequest::Pending() const { return transfer && !transfer->finished && !transfer->cancelled; }

// A cancelled transfer still counts until the download thread has ended it.
int WebRequest::TransfersInFlight() { return Downloader::Instance().InFlight(); }

}  // namespace engine
