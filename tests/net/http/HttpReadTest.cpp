// The HTTP reader against a real server on the loopback address.
#include "net/HttpRead.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "net/HttpUrl.h"
#include "runtime/Dispatch.h"
#include "runtime/Heap.h"
#include "runtime/Text.h"
#include "LoopbackServer.h"

namespace {

using nettest::LoopbackServer;
using Clock = std::chrono::steady_clock;

// A body whose bytes tell their position, so a cut or a reordering shows.
std::string patterned(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char('a' + (i * 7 + i / 251) % 26);
    return s;
}

LoopbackServer::Handler answer(std::string status, std::string headers, std::string body) {
    return [=](const LoopbackServer::Connection& c) { c.send(LoopbackServer::response(status, headers, body)); };
}

TEST(HttpRead, SendsTheFixedRequestWithoutTheFragment) {
    LoopbackServer server(answer("200 OK", "Content-Length: 5\r\n", "hello"));
    net::InternetContext context;
    net::HttpReadResult r = context.read(server.url("/qt/yz/pb/1.php?v=1&x=%41#part#two"));
    EXPECT_EQ(r.outcome, net::HttpOutcome::Complete);
    EXPECT_EQ(r.body, "hello");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0],
              "GET /qt/yz/pb/1.php?v=1&x=%41 HTTP/1.0\r\n"
              "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"
              "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"
              "Accept: */*\r\n"
              "Pragma: no-cache\r\n"
              "Cache-Control: no-cache\r\n"
              "\r\n");
}

TEST(HttpRead, HostOnlyUrlRequestsTheRootAndBlanksTravelEncoded) {
    LoopbackServer server(answer("200 OK", "", "x"));
    net::InternetContext context;
    EXPECT_EQ(context.read(server.url("")).body, "x");
    EXPECT_EQ(context.read(server.url("/a b/c")).body, "x");
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[0].substr(0, 16), "GET / HTTP/1.0\r\n");
    EXPECT_EQ(server.requests()[1].substr(0, 23), "GET /a%20b/c HTTP/1.0\r\n");
}

// A proxy named in the environment must not divert a direct request.
TEST(HttpRead, IgnoresProxyEnvironment) {
    LoopbackServer server(answer("200 OK", "", "direct"));
    ::setenv("http_proxy", "http://127.0.0.1:1", 1);
    net::InternetContext context;
    net::HttpReadResult r = context.read(server.url("/"));
    ::unsetenv("http_proxy");
    EXPECT_EQ(r.body, "direct");
}

TEST(HttpRead, ReadsBodiesWholeWithTheChunkSizeOfTheirLength) {
    struct Case {
        const char* name;
        std::string headers;
        size_t bodySize;
        size_t chunk;
    } cases[] = {
        {"short with length", "Content-Length: 500\r\n", 500, 501},
        {"length over the largest chunk", "Content-Length: 1000000\r\n", 1000000, 102400},
        {"no length, closed by the server", "", 300000, 10240},
        {"length zero", "Content-Length: 0\r\n", 0, 10240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body = patterned(c.bodySize);
        LoopbackServer server(answer("200 OK", c.headers, body));
        net::InternetContext context;
        net::HttpReadResult r = context.read(server.url("/doc"));
        EXPECT_EQ(r.outcome, net::HttpOutcome::Complete);
        EXPECT_EQ(r.chunkSize, c.chunk);
        EXPECT_TRUE(r.body == body) << r.body.size() << " bytes instead of " << body.size();
    }
}

// The transfer library refused a Content-Length that was negative or not a
// number and dropped the body; the reader applies its own rule instead: a
// positive length ends the body there, any other value counts as none.
TEST(HttpRead, ContentLengthFollowsTheReadersRule) {
    struct Case {
        const char* name;
        std::string status;
        std::string headers;
        std::string sent;
        std::string body;
        net::HttpOutcome outcome;
        size_t chunk;
    } cases[] = {
        {"minus one", "200 OK", "Content-Length: -1\r\n", "hello", "hello", net::HttpOutcome::Complete, 10240},
        {"not a number", "200 OK", "Content-Length: abc\r\n", "hello", "hello", net::HttpOutcome::Complete, 10240},
        {"zero, bytes after all", "200 OK", "Content-Length: 0\r\n", "late", "late", net::HttpOutcome::Complete, 10240},
        {"digits then junk", "200 OK", "Content-Length: 4 bytes\r\n", "hello", "hell", net::HttpOutcome::Complete, 5},
        {"shorter than sent", "200 OK", "Content-Length: 3\r\n", "hello", "hel", net::HttpOutcome::Complete, 4},
        {"longer than sent", "200 OK", "Content-Length: 9\r\n", "hello", "hello", net::HttpOutcome::Partial, 10},
        {"longer, nothing sent", "200 OK", "Content-Length: 9\r\n", "", "", net::HttpOutcome::Failed, 10},
        {"twice, the last counts", "200 OK", "Content-Length: 3\r\nContent-Length: 5\r\n", "hello!", "hello",
         net::HttpOutcome::Complete, 6},
        {"twice, the last not a number", "200 OK", "Content-Length: 3\r\nContent-Length: x\r\n", "hello", "hello",
         net::HttpOutcome::Complete, 10240},
        {"no body after 304", "304 Not Modified", "Content-Length: 100\r\n", "", "", net::HttpOutcome::Complete, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(answer(c.status, c.headers, c.sent));
        net::InternetContext context;
        net::HttpReadResult r = context.read(server.url("/doc"));
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.chunkSize, c.chunk);
    }
}

// A server that keeps the connection open once its declared body is sent
// must not hold the read until the time-out; neither must a chunked body.
TEST(HttpRead, BodyEndsWhereItsFramingSays) {
    net::HttpOptions patient;
    patient.transferTimeout = std::chrono::milliseconds(10000);
    struct Case {
        const char* name;
        std::string response;
        std::string body;
    } cases[] = {
        {"declared length", LoopbackServer::response("200 OK", "Content-Length: 5\r\n", "hello"), "hello"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
         "hello world"},
        // The chunks frame the body; a Content-Length beside them is not its length.
        {"chunked with a length", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n"
                                  "5\r\nhello\r\n0\r\nContent-Length: 1\r\n\r\n",
         "hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server([&](const LoopbackServer::Connection& connection) {
            connection.send(c.response);
            connection.stall();
        });
        net::InternetContext context;
        auto start = Clock::now();
        net::HttpReadResult r = context.read(server.url("/open"), patient);
        EXPECT_LT(Clock::now() - start, patient.transferTimeout / 4);
        EXPECT_EQ(r.outcome, net::HttpOutcome::Complete);
        EXPECT_EQ(r.body, c.body);
    }
    // A chunked body the server closes after is read whole too.
    LoopbackServer closing([](const LoopbackServer::Connection& c) {
        c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n");
    });
    net::InternetContext context;
    net::HttpReadResult r = context.read(closing.url("/"));
    EXPECT_EQ(r.outcome, net::HttpOutcome::Complete);
    EXPECT_EQ(r.body, "abc");
    EXPECT_EQ(r.chunkSize, 10240u);
}

TEST(HttpRead, ErrorStatusStillReturnsTheBody) {
    LoopbackServer server(answer("404 Not Found", "Content-Type: text/html\r\n", "<p>missing</p>"));
    net::InternetContext context;
    net::HttpReadResult r = context.read(server.url("/gone"));
    EXPECT_EQ(r.outcome, net::HttpOutcome::Complete);
    EXPECT_EQ(r.body, "<p>missing</p>");
}

TEST(HttpRead, ServerClosingMidBodyKeepsWhatArrived) {
    std::string first = patterned(4000);
    LoopbackServer server(answer("200 OK", "Content-Length: 10000\r\n", first));
    net::InternetContext context;
    net::HttpReadResult r = context.read(server.url("/cut"));
    EXPECT_EQ(r.outcome, net::HttpOutcome::Partial);
    EXPECT_TRUE(r.body == first) << r.body.size();
}

TEST(HttpRead, UnreachablePortFailsEmpty) {
    net::InternetContext context;
    net::HttpReadResult r = context.read("http://127.0.0.1:" + std::to_string(nettest::closedPort()) + "/");
    EXPECT_EQ(r.outcome, net::HttpOutcome::Failed);
    EXPECT_TRUE(r.body.empty());
}

// A server streaming without end must not exhaust memory: the first 16 MiB are kept.
TEST(HttpRead, BodyIsCappedAtSixteenMebibytes) {
    std::string big = patterned(net::kBodyCap + 70000);
    LoopbackServer server(answer("200 OK", "", big));
    net::InternetContext context;
    net::HttpReadResult r = context.read(server.url("/big"));
    EXPECT_EQ(r.outcome, net::HttpOutcome::Capped);
    ASSERT_EQ(r.body.size(), net::kBodyCap);
    EXPECT_TRUE(r.body == std::string_view(big).substr(0, net::kBodyCap));

    std::string exact = patterned(net::kBodyCap);
    LoopbackServer exactServer(answer("200 OK", "", exact));
    net::HttpReadResult whole = context.read(exactServer.url("/exact"));
    EXPECT_EQ(whole.outcome, net::HttpOutcome::Complete);
    EXPECT_EQ(whole.body.size(), net::kBodyCap);
}

// A server that accepts and never answers must not hold the reading thread forever.
TEST(HttpRead, SilentServerTimesOut) {
    LoopbackServer silent([](const LoopbackServer::Connection& c) { c.stall(); });
    LoopbackServer stalling([](const LoopbackServer::Connection& c) {
        c.send(LoopbackServer::response("200 OK", "Content-Length: 100\r\n", "first"));
        c.stall();
    });
    net::HttpOptions quick;
    quick.transferTimeout = std::chrono::milliseconds(300);
    net::InternetContext context;
    auto start = Clock::now();
    net::HttpReadResult none = context.read(silent.url("/"), quick);
    net::HttpReadResult some = context.read(stalling.url("/"), quick);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(none.outcome, net::HttpOutcome::Failed);
    EXPECT_TRUE(none.body.empty());
    EXPECT_EQ(some.outcome, net::HttpOutcome::Partial);
    EXPECT_EQ(some.body, "first");
}

TEST(HttpRead, FollowsRedirectsToHttpTargets) {
    LoopbackServer target(answer("200 OK", "", "final"));
    std::string absolute = target.url("/end");
    LoopbackServer server([&](const LoopbackServer::Connection& c) {
        if (c.request.rfind("GET /relative ", 0) == 0)
            c.send(LoopbackServer::response("302 Found", "Location: next?q=1\r\n", "moved"));
        else if (c.request.rfind("GET /next?q=1 ", 0) == 0)
            c.send(LoopbackServer::response("301 Moved", "Location: " + absolute + "\r\n", "moved"));
        else
            c.send(LoopbackServer::response("302 Found", "Location: ftp://127.0.0.1/x\r\n", "stay here"));
    });
    net::InternetContext context;
    EXPECT_EQ(context.read(server.url("/relative")).body, "final");
    ASSERT_EQ(target.requests().size(), 1u);
    EXPECT_EQ(target.requests()[0].substr(0, 19), "GET /end HTTP/1.0\r\n");
    // A target that is not a web address is not followed; the redirect's own body is the answer.
    EXPECT_EQ(context.read(server.url("/elsewhere")).body, "stay here");
}

TEST(HttpRead, RedirectsWhateverTheirContentLength) {
    LoopbackServer target(answer("200 OK", "Content-Length: 5\r\n", "final"));
    std::string location = "Location: " + target.url("/end") + "\r\n";
    LoopbackServer server([&](const LoopbackServer::Connection& c) {
        if (c.request.rfind("GET /negative ", 0) == 0) {
            c.send(LoopbackServer::response("302 Found", "Content-Length: -1\r\nLocation: /declared\r\n", "moved"));
        } else {
            // The declared body is whole while the connection stays open.
            c.send(LoopbackServer::response("301 Moved", "Content-Length: 5\r\n" + location, "moved"));
            c.stall();
        }
    });
    net::HttpOptions patient;
    patient.transferTimeout = std::chrono::milliseconds(10000);
    net::InternetContext context;
    auto start = Clock::now();
    net::HttpReadResult r = context.read(server.url("/negative"), patient);
    EXPECT_LT(Clock::now() - start, patient.transferTimeout / 4);
    EXPECT_EQ(r.outcome, net::HttpOutcome::Complete);
    EXPECT_EQ(r.body, "final");
    EXPECT_EQ(r.chunkSize, 6u);
}

// Guards the read's time limit: each redirect hop once got the whole transfer
// time-out afresh, so a chain of slow hops could last hops times as long.
TEST(HttpRead, RedirectChainSharesOneTimeOut) {
    constexpr auto kTimeOut = std::chrono::milliseconds(400);
    constexpr auto kHopDelay = std::chrono::milliseconds(250);
    std::atomic<int> hops{0};
    LoopbackServer slowRedirects([&](const LoopbackServer::Connection& c) {
        std::this_thread::sleep_for(kHopDelay);
        c.send(LoopbackServer::response("302 Found", "Location: /hop" + std::to_string(++hops) + "\r\n", ""));
    });
    net::HttpOptions quick;
    quick.transferTimeout = kTimeOut;
    net::InternetContext context;
    auto start = Clock::now();
    net::HttpReadResult r = context.read(slowRedirects.url("/hop0"), quick);
    auto took = Clock::now() - start;
    EXPECT_LT(took, 3 * kTimeOut);  // far below the 11 hops the chain would take
    EXPECT_GE(took, kTimeOut - std::chrono::milliseconds(50));
    EXPECT_EQ(r.outcome, net::HttpOutcome::Failed);
    EXPECT_EQ(r.transferCode, CURLE_OPERATION_TIMEDOUT);
    EXPECT_TRUE(r.body.empty());

    // A body cut off by the shared time-out keeps what arrived.
    LoopbackServer stalling([=](const LoopbackServer::Connection& c) {
        if (c.request.rfind("GET /start ", 0) == 0) {
            std::this_thread::sleep_for(kHopDelay);
            c.send(LoopbackServer::response("302 Found", "Location: /body\r\n", ""));
            return;
        }
        c.send(LoopbackServer::response("200 OK", "Content-Length: 100\r\n", "first"));
        c.stall();
    });
    start = Clock::now();
    net::HttpReadResult some = context.read(stalling.url("/start"), quick);
    took = Clock::now() - start;
    EXPECT_LT(took, 3 * kTimeOut);
    EXPECT_EQ(some.outcome, net::HttpOutcome::Partial);
    EXPECT_EQ(some.body, "first");
}

TEST(HttpRead, CredentialsFromTheUrlAnswerAChallenge) {
    LoopbackServer server([](const LoopbackServer::Connection& c) {
        if (c.request.find("Authorization: Basic dXNlcjpwYXNz\r\n") != std::string::npos)
            c.send(LoopbackServer::response("200 OK", "", "welcome"));
        else
            c.send(LoopbackServer::response("401 Unauthorized", "WWW-Authenticate: Basic realm=\"r\"\r\n", "no"));
    });
    net::InternetContext context;
    std::string url = "http://user:pass@127.0.0.1:" + std::to_string(server.port()) + "/private";
    EXPECT_EQ(context.read(url).body, "welcome");

    // The challenge's own body, framed by its length, does not end the read.
    LoopbackServer framed([](const LoopbackServer::Connection& c) {
        if (c.request.find("Authorization: Basic dXNlcjpwYXNz\r\n") != std::string::npos) {
            c.send(LoopbackServer::response("200 OK", "Content-Length: 7\r\n", "welcome"));
        } else {
            c.send(LoopbackServer::response("401 Unauthorized",
                                            "WWW-Authenticate: Basic realm=\"r\"\r\nContent-Length: 2\r\n", "no"));
        }
    });
    net::HttpReadResult r = context.read("http://user:pass@127.0.0.1:" + std::to_string(framed.port()) + "/private");
    EXPECT_EQ(r.outcome, net::HttpOutcome::Complete);
    EXPECT_EQ(r.body, "welcome");
}

// The secure scheme speaks TLS on its port: a plain server sees a TLS
// handshake record and the read fails without a body.
TEST(HttpRead, HttpsConnectsOverTls) {
    LoopbackServer server(answer("200 OK", "", "plain text"));
    net::InternetContext context;
    net::HttpReadResult r = context.read("https://127.0.0.1:" + std::to_string(server.port()) + "/secure");
    EXPECT_EQ(r.outcome, net::HttpOutcome::Failed);
    EXPECT_TRUE(r.body.empty());
    ASSERT_EQ(server.requests().size(), 1u);
    ASSERT_FALSE(server.requests()[0].empty());
    EXPECT_EQ(static_cast<unsigned char>(server.requests()[0][0]), 0x16);
}

TEST(HttpRead, RootHandleOpensOnFirstRequestAndIsReused) {
    LoopbackServer server(answer("200 OK", "", "x"));
    net::InternetContext context;
    EXPECT_EQ(context.read("").outcome, net::HttpOutcome::EmptyUrl);
    EXPECT_EQ(context.read("ftp://127.0.0.1/file").outcome, net::HttpOutcome::BadUrl);
    EXPECT_FALSE(context.isOpen());
    EXPECT_EQ(server.requests().size(), 0u);
    EXPECT_EQ(context.read(server.url("/1")).body, "x");
    EXPECT_EQ(context.read(server.url("/2")).body, "x");
    EXPECT_EQ(context.openCount(), 1);
    context.close();
    EXPECT_FALSE(context.isOpen());
    EXPECT_EQ(context.read(server.url("/3")).body, "x");
    EXPECT_EQ(context.openCount(), 2);
}

// Program end closes the context while the update thread may be reading:
// the read stops soon, long before its own time-out.
TEST(HttpRead, ClosingStopsARequestInProgress) {
    LoopbackServer silent([](const LoopbackServer::Connection& c) { c.stall(); });
    net::InternetContext context;
    net::HttpReadResult r;
    std::thread reader([&] { r = context.read(silent.url("/"), net::HttpOptions{}); });
    while (silent.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto start = Clock::now();
    context.close(std::chrono::milliseconds(5000));
    reader.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(r.outcome, net::HttpOutcome::Failed);
}

TEST(HttpRead, CommandReturnsAByteSetOwnedByTheCaller) {
    LoopbackServer server(answer("200 OK", "", std::string("a\0b", 3)));
    std::string url = server.url("/bytes");
    rt::TaggedArg args[] = {rt::TaggedArg::ofText(url.c_str())};
    rt::TaggedArg result = rt::CallMethod(&net::command::HttpReadUrl, 1, args);
    EXPECT_EQ(result.tag, rt::tag::ByteSet);
    EXPECT_EQ(rt::byteSetView(result.pointer<void>()), std::string_view("a\0b", 3));
    rt::FreeBlock(result.pointer<void>());

    rt::TaggedArg empty[] = {rt::TaggedArg::ofText(nullptr)};
    rt::TaggedArg none = rt::CallMethod(&net::command::HttpReadUrl, 1, empty);
    EXPECT_EQ(none.tag, rt::tag::ByteSet);
    EXPECT_EQ(none.pointer<void>(), nullptr);
    EXPECT_EQ(net::httpReadUrl(("http://127.0.0.1:" + std::to_string(nettest::closedPort()) + "/").c_str()), nullptr);
}

}  // namespace
