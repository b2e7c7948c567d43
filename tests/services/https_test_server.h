/*
 * Lets a test play the server side of an HTTPS download and then ask what reached it. The test
 * certificate is handed to the server, whose constructor binds the socket and starts an accept
 * thread; from there each connection runs through handshake, request head and routed reply.
 * Routes, request counts, the stop flag and the release counter are shared between the test and
 * these threads under one mutex, and a condition variable wakes replies that wait. Routes can be
 * set or replaced while the server runs.
 */
#pragma once
// A loopback HTTPS server for the tests, with a self-signed certificate made by the test itself.
//
//   TestCertificate cert = TestCertificate::Make({"IP:127.0.0.1"});
//   HttpsTestServer server(cert);                  // listens on 127.0.0.1, a port the system picks
//   server.Route("/Adc/quarn_android.json", HttpsTestServer::Doc(R"({"ads_show_banner":0})"));
//   client.caFile = cert.WritePem(dir / "ca.pem");  // trusted only there
//   ... server.Url("/Adc/quarn_android.json") ...
//
// Each connection gets its own thread and one reply, then the connection is closed. A reply can
// wait before it is sent, be held until Release(), come in chunks with no declared length, or
// carry extra header lines (a redirect's Location). Unknown paths get 404. The destructor
// releases held replies and joins every thread.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// A key and a self-signed certificate naming `altNames` ("IP:127.0.0.1", "DNS:localhost").
class TestCertificate {
public:
    // Subject and issuer are the same name and the certificate is signed with its own key, so a
    // client that loads it as its CA file can verify the server with nothing else.
    static TestCertificate Make(const std::vector<std::string>& altNames) {
        TestCertificate c;
        c.key = std::shared_ptr<EVP_PKEY>(EVP_EC_gen("P-256"), KeyFree{});
        X509* x = X509_new();
        // Ownership is taken before anything can throw, so a failure further down still frees the
        // certificate.
        c.cert = std::shared_ptr<X509>(x, CertFree{});
        if (!c.key || !x) throw std::runtime_error("cannot make a test key");
        // The field counts from zero: 2 means X.509 version 3, the version that allows the
        // extensions added below.
        X509_set_version(x, 2);
        // Every certificate has the same name, so a fresh serial number keeps those made in one
        // process distinct.
        static std::atomic<long> serial{1};
        ASN1_INTEGER_set(X509_get_serialNumber(x), serial++);
        // Starts an hour in the past, so that a small clock difference does not make the
        // certificate not yet valid.
        X509_gmtime_adj(X509_getm_notBefore(x), -3600);
        X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
        X509_set_pubkey(x, c.key.get());
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("quarn test"), -1, -1, 0);
        // The name is copied, so the subject has to be complete by now.
        X509_set_issuer_name(x, name);
        std::string alt;
        for (const auto& a : altNames) alt += (alt.empty() ? "" : ",") + a;
        AddExtension(x, NID_subject_alt_name, alt);
        // CA:TRUE and keyCertSign let the certificate stand as its own issuer; digitalSignature is
        // needed for the handshake with an EC key.
        AddExtension(x, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(x, NID_key_usage, "critical,digitalSignature,keyCertSign");
        // Must come last, because the signature covers everything set above.
        if (X509_sign(x, c.key.get(), EVP_sha256()) == 0) throw std::runtime_error("cannot sign the test certificate");
        return c;
    }

    // Writes the certificate as PEM and returns the path.
    std::string WritePem(const std::filesystem::path& path) const {
        std::filesystem::create_directories(path.parent_path());
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert.get());
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        // `data` points into the BIO, so it is written out before the BIO is freed. The temporary
        // stream closes here, which makes the file complete when the path is returned.
        std::ofstream(path, std::ios::binary).write(data, n);
        BIO_free(bio);
        return path.string();
    }

    // Both getters lend their pointer; it stays valid while this object or a copy of it lives.
    EVP_PKEY* Key() const { return key.get(); }
    X509* Cert() const { return cert.get(); }

private:
    static void AddExtension(X509* x, int nid, const std::string& value) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        // The certificate is passed as both issuer and subject, as it signs itself.
        X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
        if (!ext) throw std::runtime_error("cannot add a certificate extension");
        // Stores a copy at the end of the list, which is why the extension is freed here.
        X509_add_ext(x, ext, -1);
        X509_EXTENSION_free(ext);
    }

    struct KeyFree {
        void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    };
    struct CertFree {
        void operator()(X509* c) const { X509_free(c); }
    };
    // Shared, so copies of a TestCertificate use the same key and certificate and the last one
    // frees them.
    std::shared_ptr<EVP_PKEY> key{nullptr, KeyFree{}};
    std::shared_ptr<X509> cert{nullptr, CertFree{}};
};

class HttpsTestServer {
public:
    // What to send for a path. The setters return the reply itself, so they can be chained:
    // Doc(text).Delay(50).Hold() waits 50 ms and then for a release.
    struct Reply {
        int status = 200;
        std::string body;
        std::vector<std::string> headers;  // extra lines, "Location: https://..."
        bool chunked = false;              // no Content-Length, chunked transfer
        std::chrono::milliseconds delay{0};
        bool hold = false;  // sent at the next Release() (or at the server's end)

        Reply& Body(std::string text) { body = std::move(text); return *this; }
        Reply& Status(int code) { status = code; return *this; }
        Reply& Header(std::string line) { headers.push_back(std::move(line)); return *this; }
        Reply& Chunked() { chunked = true; return *this; }
        Reply& Delay(int ms) { delay = std::chrono::milliseconds(ms); return *this; }
        Reply& Hold() { hold = true; return *this; }
    };
    // A 200 reply with `body`.
    static Reply Doc(std::string body) { return Reply().Body(std::move(body)); }

    explicit HttpsTestServer(const TestCertificate& certificate) {
        // A client that hangs up mid-reply must not end the test program.
        ::signal(SIGPIPE, SIG_IGN);
        // The context takes its own references to certificate and key, so the TestCertificate need
        // not outlive the constructor.
        ctx = SSL_CTX_new(TLS_server_method());
        if (!ctx || SSL_CTX_use_certificate(ctx, certificate.Cert()) != 1 ||
            SSL_CTX_use_PrivateKey(ctx, certificate.Key()) != 1)
            throw std::runtime_error("cannot set up the test server's TLS");
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener, 16) != 0)
            throw std::runtime_error("cannot listen on the loopback address");
        // Port 0 was asked for, so the real number has to be read back from the socket.
        socklen_t len = sizeof addr;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        // Started last, since the thread uses the listener and the context at once.
        acceptor = std::thread([this] { AcceptLoop(); });
    }

    ~HttpsTestServer() {
        {
            // The flag is set under the mutex, so a waiting thread cannot check it and then miss
            // the wake-up.
            std::lock_guard lock(mutex);
            stopping = true;
        }
        released.notify_all();
        // The acceptor ends first; after that no thread is added to `connections` and the loop can
        // run without the lock. Socket and context go only when no thread uses them.
        acceptor.join();
        for (auto& t : connections) t.join();
        ::close(listener);
        SSL_CTX_free(ctx);
    }

    void Route(const std::string& path, Reply reply) {
        // A request already being answered works on its own copy and keeps the old reply.
        std::lock_guard lock(mutex);
        routes[path] = std::move(reply);
    }
    // `host` can be another name for the loopback address, for instance to test one that the
    // certificate does not list.
    std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const {
        return "https://" + host + ":" + std::to_string(port) + path;
    }
    int Port() const { return port; }
    // Requests that reached `path` (after a TLS handshake the client accepted).
    int Requests(const std::string& path) {
        std::lock_guard lock(mutex);
        // A path not yet asked for gives 0. A request counts as soon as its route is looked up, so
        // a held or delayed one is already included.
        return seen[path];
    }
    // Handshakes the client broke off (a certificate it did not trust).
    int RefusedHandshakes() const { return refused.load(); }
    // Sends the replies held now; later ones are held again.
    void Release() {
        {
            std::lock_guard lock(mutex);
            ++releases;
        }
        released.notify_all();
    }

private:
    // Polls in steps of 20 ms instead of blocking in accept, so that the stop flag is noticed
    // soon. A timeout and a poll error both lead back to the check.
    void AcceptLoop() {
        while (true) {
            {
                std::lock_guard lock(mutex);
                if (stopping) return;
            }
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            // Close-on-exec keeps the socket out of programs the test starts, which could
            // otherwise hold the connection open.
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::lock_guard lock(mutex);
            connections.emplace_back([this, fd] { Serve(fd); });
        }
    }

    void Serve(int fd) {
        // Limits each wait for the client to five seconds, in the handshake too; a silent client
        // would otherwise keep the destructor waiting in join.
        timeval tv{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        SSL* ssl = SSL_new(ctx);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            std::string request;
            char buf[2048];
            // Searches the whole text each time, because the blank line that ends the head may be
            // split over two reads. The size limit stops a head that never ends.
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
                const int n = SSL_read(ssl, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            // A head cut short gets no reply and is not counted in `seen`.
            if (request.find("\r\n\r\n") != std::string::npos) Answer(ssl, request);
            SSL_shutdown(ssl);
        } else {
            ++refused;
        }
        SSL_free(ssl);
        ::close(fd);
    }

    void Answer(SSL* ssl, const std::string& request) {
        // "GET /path HTTP/1.1"
        const std::size_t start = request.find(' ') + 1;
        // For "GET /a HTTP/1.1" the path starts at 4 and the next space is at 6, which gives "/a".
        // The method is ignored, and a query string would be part of the path looked up.
        const std::string path = request.substr(start, request.find(' ', start) - start);
        Reply reply;
        {
            // A unique_lock, because the waits below must let go of the mutex while they sleep.
            std::unique_lock lock(mutex);
            ++seen[path];
            auto it = routes.find(path);
            if (it != routes.end()) {
                reply = it->second;
            } else {
                reply.status = 404;
                reply.body = "not found";
            }
            // Only the server's end cuts the delay short; Release() wakes the thread, but the
            // condition sends it back to sleep for the rest.
            if (reply.delay.count() > 0) released.wait_for(lock, reply.delay, [this] { return stopping; });
            if (reply.hold) {
                // Remembers the count on arrival and waits for it to change: a reply held at 2
                // goes out when it becomes 3. A plain flag would also let later replies through.
                // The count is read after the delay, so a release during the delay does not free
                // this reply.
                const int generation = releases;
                released.wait(lock, [this, generation] { return stopping || releases != generation; });
            }
        }
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\nContent-Type: application/json\r\n" +
                           "Connection: close\r\n";
        if (reply.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else
            head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        for (const auto& h : reply.headers) head += h + "\r\n";
        head += "\r\n";
        // The lock is gone by now, so a slow client does not hold up other connections or the
        // test.
        if (!Write(ssl, head)) return;
        if (!reply.chunked) {
            Write(ssl, reply.body);
            return;
        }
        // A body of 5000 bytes goes out as 4096 and 904 bytes, with the sizes in hex, "1000" and
        // "388". An empty body skips the loop, as a chunk of size zero would mean the end.
        for (std::size_t at = 0; at < reply.body.size(); at += 4096) {
            const std::string part = reply.body.substr(at, 4096);
            char size[16];
            std::snprintf(size, sizeof size, "%zx\r\n", part.size());
            if (!Write(ssl, size + part + "\r\n")) return;
        }
        Write(ssl, "0\r\n\r\n");
    }

    // Returns false once the connection fails, so that Answer stops sending. Empty text succeeds
    // without a call to SSL_write.
    static bool Write(SSL* ssl, const std::string& bytes) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const int n = SSL_write(ssl, bytes.data() + at, static_cast<int>(bytes.size() - at));
            if (n <= 0) return false;
            at += static_cast<std::size_t>(n);
        }
        return true;
    }

    SSL_CTX* ctx = nullptr;
    int listener = -1;
    int port = 0;
    std::thread acceptor;
    std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
    // Only ever goes up; waiting replies compare it with the value they saw.
    int releases = 0;
    std::vector<std::thread> connections;  // guarded by mutex while the acceptor runs
    std::map<std::string, Reply> routes;
    std::map<std::string, int> seen;
    // Atomic because the connection threads raise it without taking the mutex.
    std::atomic<int> refused{0};
};
