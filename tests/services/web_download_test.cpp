// The download thread against a loopback HTTPS server: what each kind of reply gives, what is
// refused before or during the transfer, and that nothing arrives outside Dispatch::Drain.

#include <optional>

#include "engine/net/web_request.h"
#include "net_fixture.h"

using engine::WebRequest;
using engine::WebRequestOptions;
using engine::WebResponse;
using Result = WebResponse::Result;
using Reply = HttpsTestServer::Reply;
// Sends single requests through WebRequest and checks the result, status, body and error text of
// each answer. The transfer runs on another thread, while the answer is delivered on the test's
// thread when the dispatch queue is drained, so every wait has to pump that queue. A request lives
// as long as its handle, which the tests therefore keep until the answer is in. Server and options
// belong to the fixture and are made anew for each test.
constexpr auto Doc = HttpsTestServer::Doc;

namespace {

class WebDownloadTest : public NetTest {
protected:
    std::optional<HttpsTestServer> server;
    WebRequestOptions options;

    void SetUp() override {
        NetTest::SetUp();
        server.emplace(ServerCertificate());
        // The loopback certificate is trusted through this file alone, so a test that changes the
        // path changes whom the client trusts.
        options.caFile = caFile;
    }
    void TearDown() override {
        // The server goes first, before the base class deletes the folder and clears the queue.
        server.reset();
        NetTest::TearDown();
    }

    // Fetches `url` and waits for the answer.
    WebResponse Fetch(const std::string& url) {
        // The callback writes to this local by reference. That works because `request` is declared
        // after it and so is destroyed, and with it cancelled, first.
        std::optional<WebResponse> answer;
        WebRequest request = WebRequest::Get(url, options, [&answer](const WebResponse& r) { answer = r; });
        // Checked before the first drain: even an address refused at once must answer through the
        // queue.
        EXPECT_FALSE(answer.has_value()) << "the answer came from inside Get";
        EXPECT_TRUE(DrainUntil([&] { return answer.has_value(); }));
        EXPECT_FALSE(request.Pending());
        // If no answer came, a default response lets the caller's checks go on without an
        // exception from the empty optional.
        return answer.value_or(WebResponse{});
    }
};

TEST_F(WebDownloadTest, EachKindOfReplyGivesItsResult) {
    const std::string exact(std::size_t{64} << 10, ' ');
    const std::string over = exact + " ";
    struct Case {
        const char* name;
        HttpsTestServer::Reply reply;
        Result result;
        long status;
        std::string body;
    };
    // The 64 KiB limit is the default of the options, which the fixture leaves alone. It must hold
    // with a declared size and with chunks, where the excess shows only during the transfer. The
    // status decides before the size: a 500 with an oversized body is an HttpError, and its body
    // is dropped.
    const Case cases[] = {
        {"a document", Doc(R"({"a":1})"), Result::Ok, 200, R"({"a":1})"},
        {"an empty document", Doc(""), Result::Ok, 200, ""},
        {"another 2xx status", Doc("x").Status(203), Result::Ok, 203, "x"},
        {"exactly 64 KiB", Doc(exact), Result::Ok, 200, exact},
        {"exactly 64 KiB in chunks", Doc(exact).Chunked(), Result::Ok, 200, exact},
        {"one byte past 64 KiB, size declared", Doc(over), Result::TooLarge, 200, ""},
        {"one byte past 64 KiB in chunks", Doc(over).Chunked(), Result::TooLarge, 200, ""},
        {"not found", Doc("nothing here").Status(404), Result::HttpError, 404, ""},
        {"a server error with a large body", Doc(over).Status(500), Result::HttpError, 500, ""},
        {"a redirect without a Location", Doc("").Status(302), Result::HttpError, 302, ""},
        {"slow but in time", Doc("late").Delay(300), Result::Ok, 200, "late"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->Route("/doc", c.reply);
        const WebResponse r = Fetch(server->Url("/doc"));
        EXPECT_EQ(r.result, c.result) << r.error;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        // The error text is empty exactly when the result is Ok.
        EXPECT_EQ(r.error.empty(), c.result == Result::Ok);
    }
    // Polled and not checked once, because an answer may arrive a moment before the thread counts
    // its transfer as ended.
    EXPECT_TRUE(DrainUntil([] { return WebRequest::TransfersInFlight() == 0; }));
}

TEST_F(WebDownloadTest, RedirectsAreFollowedOnlyToHttpsAndOnlyAFewTimes) {
    server->Route("/doc", Doc("here"));
    server->Route("/moved", Doc("").Status(301).Header("Location: " + server->Url("/doc")));
    server->Route("/to-http", Doc("").Status(302).Header("Location: http://127.0.0.1:" + std::to_string(server->Port()) + "/doc"));
    server->Route("/loop", Doc("").Status(302).Header("Location: " + server->Url("/loop")));

    WebResponse r = Fetch(server->Url("/moved"));
    EXPECT_EQ(r.result, Result::Ok) << r.error;
    EXPECT_EQ(r.body, "here");

    r = Fetch(server->Url("/to-http"));
    // A redirect to http gives the same result as an http address asked for directly.
    EXPECT_EQ(r.result, Result::NotHttps) << r.error;
    EXPECT_EQ(server->Requests("/doc"), 1);  // only the https redirect reached it

    r = Fetch(server->Url("/loop"));
    EXPECT_EQ(r.result, Result::Failed);
    // The first request and three redirects.
    EXPECT_EQ(server->Requests("/loop"), 4);
}

TEST_F(WebDownloadTest, OnlyHttpsAddressesAreFetched) {
    // The wrapped strings give the braced list one element type, which the range-based loop needs.
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(server->Port()) + "/doc",
                                  std::string("ftp://127.0.0.1/doc"), std::string("file:///etc/hostname"),
                                  std::string("https://"), std::string(""), std::string("127.0.0.1/doc")}) {
        SCOPED_TRACE(url);
        const WebResponse r = Fetch(url);
        EXPECT_EQ(r.result, Result::NotHttps);
    }
    EXPECT_EQ(server->Requests("/doc"), 0);
    // The scheme is read without regard to case.
    server->Route("/doc", Doc("ok"));
    // Proves that the refusals above came from the address, since the same server and path answer
    // over https.
    EXPECT_EQ(Fetch("HTTPS://127.0.0.1:" + std::to_string(server->Port()) + "/doc").body, "ok");
}

// Each row breaks one condition only. The stranger's certificate names the right address but did
// not sign the server's, and the last row trusts the server but calls it `localhost`, while the
// certificate names 127.0.0.1.
TEST_F(WebDownloadTest, ACertificateNotTrustedOrNotNamingTheHostIsRefused) {
    server->Route("/doc", Doc("secret"));
    struct Case {
        const char* name;
        std::string caFile;
        std::string host;
    };
    const Case cases[] = {
        {"trusted through another certificate only", StrangerCertificate().WritePem(dir / "stranger.pem"), "127.0.0.1"},
        {"the system's certificates", "", "127.0.0.1"},
        {"trusted, but made for another name", caFile, "localhost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.caFile = c.caFile;
        const WebResponse r = Fetch(server->Url("/doc", c.host));
        EXPECT_EQ(r.result, Result::Failed);
        EXPECT_TRUE(r.body.empty());
        EXPECT_FALSE(r.error.empty());
    }
    // The connection must fail before the request is sent, so the server never sees the path.
    EXPECT_EQ(server->Requests("/doc"), 0);
    // A lower bound over the three rows, not an exact count.
    EXPECT_GE(server->RefusedHandshakes(), 2);
    // The last row changed only the host, but the path is set again so that this check does not
    // depend on the order of the rows.
    options.caFile = caFile;
    EXPECT_EQ(Fetch(server->Url("/doc")).body, "secret");
}

TEST_F(WebDownloadTest, AServerThatNeverAnswersTimesOut) {
    server->Route("/doc", Doc("never").Hold());
    // Far below the 30 seconds or so that DrainUntil waits, so the request's own limit is what
    // ends the wait.
    options.timeout = std::chrono::milliseconds(400);
    const WebResponse r = Fetch(server->Url("/doc"));
    EXPECT_EQ(r.result, Result::TimedOut) << r.error;
    server->Release();
}

TEST_F(WebDownloadTest, ACancelledRequestNeverAnswersAndItsTransferEnds) {
    server->Route("/doc", Doc("late").Hold());
    // Outlives both handles, as both callbacks refer to it and the last check covers them
    // together.
    bool answered = false;
    {
        WebRequest request = WebRequest::Get(server->Url("/doc"), options, [&](const WebResponse&) { answered = true; });
        // Waits until the server has seen the request, so that Cancel meets a transfer under way
        // and not one still to begin.
        ASSERT_TRUE(DrainUntil([&] { return server->Requests("/doc") == 1; }));
        EXPECT_TRUE(request.Pending());
        request.Cancel();
        EXPECT_FALSE(request.Pending());
    }
    // The reply is still held at this point, so the transfer can only have ended through the
    // cancellation. Releasing it earlier would let it end by itself.
    EXPECT_TRUE(DrainUntil([] { return WebRequest::TransfersInFlight() == 0; }));
    server->Release();

    // A handle that goes out of scope cancels too, even when its answer already waits in the queue.
    server->Route("/doc", Doc("quick"));
    {
        WebRequest request = WebRequest::Get(server->Url("/doc"), options, [&](const WebResponse&) { answered = true; });
        // Waits without draining, so the answer is posted but not yet delivered.
        for (int i = 0; i < 30000 && WebRequest::TransfersInFlight() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // No transfer is left while the request is still pending: the answer sits in the queue,
        // which is the moment this block is after.
        ASSERT_EQ(WebRequest::TransfersInFlight(), 0);
        EXPECT_TRUE(request.Pending());
    }
    // Runs after the handle is gone, so the queued answer must be dropped and not passed to the
    // callback.
    engine::Dispatch::Drain();
    EXPECT_FALSE(answered);
}

}  // namespace
