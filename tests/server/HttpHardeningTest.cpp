// What the server does with input no game would send: broken HTTP, broken or hostile JSON,
// oversized and deeply nested bodies, ids that try to leave their collection. Every case must
// get a 4xx (or a closed connection where no answer is possible), never a 5xx, and the server
// must go on serving. Logs must never show a token or the key.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <vector>

#include "ServerTestSupport.h"
#include "server/JsonLog.h"
#include "server/RefusalLog.h"

namespace plimsy::cloud {
namespace {

using nlohmann::json;
using test::HttpConnection;
using test::HttpReply;
using test::TestStack;

HttpReply SendRaw(int port, const std::string& bytes, bool finish = true) {
    HttpConnection connection(port);
    connection.Send(bytes);
    if (finish) connection.ShutdownWrite();
    return connection.Read();
}

void ExpectStillServing(TestStack& stack, const test::Session& s) {
    EXPECT_EQ(stack.Call("GET", "/healthz").status, 200);
    EXPECT_EQ(stack.Call("PUT", "/v1/documents/users/" + s.uid, s.idToken, test::Record(77).dump()).status, 200);
}

TEST(HttpHardening, MalformedRequestsGet4xx) {
    TestStack stack;
    const test::Session s = stack.SignUp();
    const std::string good = "/v1/documents/users/" + s.uid;
    const std::string auth = "Authorization: Bearer " + s.idToken + "\r\n";

    std::vector<std::string> requestLines = {
        "GET",
        "GET " + good,
        "GET  " + good + " HTTP/1.1",
        "GET " + good + "  HTTP/1.1",
        "GET " + good + " HTTP/2.0",
        "GET " + good + " HTTP/1.1x",
        "GET " + good + " http/1.1",
        "GET " + good + " HTTP/1",
        " GET " + good + " HTTP/1.1",
        "G ET " + good + " HTTP/1.1",
        "GET\x01 " + good + " HTTP/1.1",
        "GET nopath HTTP/1.1",
        "GET http://x/ HTTP/1.1",
        "GET * HTTP/1.1",
        "GET /\x7f HTTP/1.1",
        "GET /a\x00b HTTP/1.1",
        "GET /" + std::string(5000, 'a') + " HTTP/1.1",
        "FOO " + good + " HTTP/1.1",
        "",
        "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03",
    };
    requestLines[15] = std::string("GET /a\0b HTTP/1.1", 17);
    std::vector<std::string> headerBlocks = {
        "NoColon\r\n",
        " Leading: space\r\n",
        "\tFolded: header\r\n",
        "Bad Name: x\r\n",
        ": empty-name\r\n",
        "X: \x01\r\n",
        "Content-Length: -1\r\n",
        "Content-Length: abc\r\n",
        "Content-Length: 1 2\r\n",
        "Content-Length: 99999999999999999999\r\n",
        "Content-Length: 2\r\nContent-Length: 3\r\n",
        "Transfer-Encoding: chunked\r\n",
        "Transfer-Encoding: chunked\r\nContent-Length: 2\r\n",
        "Expect: something-else\r\n",
        "X-Long: " + std::string(9000, 'x') + "\r\n",
    };
    std::string many;
    for (int i = 0; i < 150; ++i) many += "X-H" + std::to_string(i) + ": v\r\n";
    headerBlocks.push_back(many);
    std::string wide;
    for (int i = 0; i < 5; ++i) wide += "X-W" + std::to_string(i) + ": " + std::string(4000, 'w') + "\r\n";
    headerBlocks.push_back(wide);

    int cases = 0;
    // Broken request lines, each with ordinary headers.
    for (const std::string& line : requestLines) {
        const HttpReply reply = SendRaw(stack.Port(), line + "\r\nHost: x\r\n" + auth + "\r\n");
        EXPECT_GE(reply.status, 400) << "request line [" << line.substr(0, 60) << "]";
        EXPECT_LT(reply.status, 500) << "request line [" << line.substr(0, 60) << "]";
        ++cases;
    }
    // Every broken header block, on every method and a few targets.
    for (const char* method : {"GET", "PUT", "POST", "DELETE"}) {
        for (const std::string& target :
             {good, std::string("/healthz"), good + "/arrayUnion", std::string("/v1/config")}) {
            for (const std::string& headers : headerBlocks) {
                const HttpReply reply = SendRaw(stack.Port(), std::string(method) + " " + target +
                                                                  " HTTP/1.1\r\nHost: x\r\n" + auth + headers +
                                                                  "\r\n{}");
                EXPECT_GE(reply.status, 400) << method << " " << target << " [" << headers.substr(0, 60) << "]";
                EXPECT_LT(reply.status, 500) << method << " " << target << " [" << headers.substr(0, 60) << "]";
                ++cases;
            }
        }
    }
    // Random damage to a valid request: whatever comes back is never a server error.
    const std::string valid = test::RequestText("PUT", good, s.idToken, test::Record(9).dump());
    std::mt19937 random(12345);
    for (int i = 0; i < 300; ++i) {
        std::string damaged = valid;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = random() % damaged.size();
            switch (random() % 3) {
                case 0: damaged[at] = static_cast<char>(random() % 256); break;
                case 1: damaged.erase(at, 1 + random() % 8); break;
                default: damaged.insert(at, 1, static_cast<char>(random() % 256)); break;
            }
            if (damaged.empty()) damaged = "x";
        }
        const HttpReply reply = SendRaw(stack.Port(), damaged);
        EXPECT_LT(reply.status, 500) << "damaged request " << i;
        ++cases;
    }
    EXPECT_GT(cases, 500);
    ExpectStillServing(stack, s);
}

// Every refusal is the documented JSON error; after one the server could not parse or does not
// serve, the connection is closed rather than read on from an unknown position.
TEST(HttpHardening, RefusalsAreJsonErrorsAndMalformedRequestsCloseTheConnection) {
    TestStack stack;
    const test::Session s = stack.SignUp();
    const std::string auth = "Authorization: Bearer " + s.idToken + "\r\n";
    const std::string users = "/v1/documents/users/";
    struct Case {
        std::string request;
        int status;
        std::string code;
        bool closes;
    };
    const Case cases[] = {
        {"get /healthz HTTP/1.1\r\nHost: x\r\n\r\n", 405, "method-not-allowed", true},
        {"TRACE /healthz HTTP/1.1\r\nHost: x\r\n\r\n", 405, "method-not-allowed", true},
        {"FOO " + users + s.uid + " HTTP/1.1\r\nHost: x\r\n" + auth + "\r\n", 405, "method-not-allowed", true},
        {"GET " + users + s.uid + "%0d%0a HTTP/1.1\r\nHost: x\r\n" + auth + "\r\n", 400, "invalid-argument", false},
        {"GET " + users + "ab%0acd HTTP/1.1\r\nHost: x\r\n" + auth + "\r\n", 400, "invalid-argument", false},
        {"GET /nowhere%0a HTTP/1.1\r\nHost: x\r\n\r\n", 404, "not-found", false},
        {"GET /healthz HTTP/2.0\r\nHost: x\r\n\r\n", 400, "invalid-argument", true},
        {"GET /healthz HTTP/1.1\r\nHost: x\r\nX: \x01\r\n\r\n", 400, "invalid-argument", true},
        {"GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\n", 400, "invalid-argument", true},
        {"PATCH /healthz HTTP/1.1\r\nHost: x\r\n\r\n", 405, "method-not-allowed", false},
        {"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n", 200, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.substr(0, c.request.find("\r\n")));
        HttpConnection connection(stack.Port());
        connection.Send(c.request);
        const HttpReply reply = connection.Read();
        EXPECT_EQ(reply.status, c.status);
        if (c.status >= 400) {
            EXPECT_EQ(reply.Json().value("error", ""), c.code) << reply.body;
            EXPECT_EQ(reply.Header("content-type"), "application/json");
        }
        if (c.status == 405) {
            EXPECT_FALSE(reply.Header("allow").empty());
        }
        if (c.closes) {
            EXPECT_EQ(reply.Header("connection"), "close");
            EXPECT_TRUE(connection.ClosedByServer());
        } else {
            // Still usable: the next request on the same connection is answered.
            connection.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
            EXPECT_EQ(connection.Read().status, 200);
        }
    }
}

TEST(HttpHardening, BrokenAndHostileJsonGets400) {
    TestStack stack;
    const test::Session s = stack.SignUp();
    const std::string target = "/v1/documents/users/" + s.uid;
    const std::string valid = test::Record(3, 4, test::Completed(3, 5), {"friend1"}).dump();
    std::vector<std::string> bodies;
    for (size_t length = 0; length < valid.size(); ++length) bodies.push_back(valid.substr(0, length));
    for (const char* body : {
             R"({"Version":1,})",
             R"({"Version":1 /* note */})",
             R"({'Version':1})",
             R"({"Version":NaN})",
             R"({"Version":Infinity})",
             R"({"Version":01})",
             R"({"Version":1}{"Version":2})",
             R"({"Version":1}])",
             R"({"Version":"\ud800"})",
             "{\"Version\":1,\"x\":\"\xff\xfe\"}",
             "{\"Version\":1,\"x\":\"\xc0\xaf\"}",
             R"({"Version":1,"x":"\u00"})",
             "{\"Version\":1,\"x\":\"a\x01\"}",
         })
        bodies.emplace_back(body);
    for (const std::string& body : bodies) {
        const HttpReply reply = stack.Call("PUT", target, s.idToken, body);
        EXPECT_EQ(reply.status, 400) << "[" << body << "]";
    }
    EXPECT_FALSE(stack.Stored("users", s.uid));
    // The other endpoints that read JSON refuse it the same way.
    const std::vector<std::string> paths = {"/v1/auth/signInWithCredential",
                                            "/v1/auth/refresh",
                                            "/v1/auth/link",
                                            "/v1/auth/profile",
                                            target + "/arrayUnion",
                                            "/v1/test-identity/google/token"};
    const std::vector<std::string> hostile = {"{", "[]", "nul", std::string(50000, '[')};
    for (const std::string& path : paths) {
        for (const std::string& body : hostile) {
            const HttpReply reply = stack.Call("POST", path, s.idToken, body);
            EXPECT_GE(reply.status, 400) << path << " [" << body.substr(0, 20) << "]";
            EXPECT_LT(reply.status, 500) << path << " [" << body.substr(0, 20) << "]";
        }
    }
    ExpectStillServing(stack, s);
}

TEST(HttpHardening, DeepNestingIsRefusedWithoutRecursing) {
    TestStack stack;
    const test::Session s = stack.SignUp();
    const std::string target = "/v1/documents/users/" + s.uid;
    auto nested = [](int depth) {
        // {"Version":1,"x": [[...]]} with `depth` levels counting the outer object.
        return R"({"Version":1,"x":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    EXPECT_EQ(stack.Call("PUT", target, s.idToken, nested(32)).status, 200);
    EXPECT_EQ(stack.Call("PUT", target, s.idToken, nested(33)).status, 400);
    // Deep enough to overflow a recursive parser's stack, and still under the size cap.
    EXPECT_EQ(stack.Call("PUT", target, s.idToken, std::string(900000, '[')).status, 400);
    EXPECT_EQ(stack.Call("PUT", target, s.idToken, R"({"Version":1,"x":")" + std::string(100000, '[') + R"("})").status,
              200);  // brackets inside a string are text
    ExpectStillServing(stack, s);
}

TEST(HttpHardening, OversizedRequestsAreRefusedAtOnce) {
    TestStack stack;
    const test::Session s = stack.SignUp();
    const std::string target = "/v1/documents/users/" + s.uid;
    const std::string auth = "Authorization: Bearer " + s.idToken + "\r\n";
    {
        // Announced, never sent: the answer comes without waiting for 100 MB.
        HttpConnection connection(stack.Port());
        connection.Send("PUT " + target + " HTTP/1.1\r\nHost: x\r\n" + auth + "Content-Length: 100000000\r\n\r\n");
        const HttpReply reply = connection.Read();
        EXPECT_EQ(reply.status, 413);
        EXPECT_EQ(reply.Header("connection"), "close");
    }
    {
        // The same with Expect: 100-continue — refused instead of invited.
        HttpConnection connection(stack.Port());
        connection.Send("PUT " + target + " HTTP/1.1\r\nHost: x\r\n" + auth +
                        "Expect: 100-continue\r\nContent-Length: 100000000\r\n\r\n");
        EXPECT_EQ(connection.Read().status, 413);
    }
    // A document over the document cap but within the transport limit.
    json big = test::Record(1);
    big["Padding"] = std::string((1 << 20) + 10, 'p');
    EXPECT_EQ(stack.Call("PUT", target, s.idToken, big.dump()).status, 413);
    // Heads: a long target, a long header line, too many headers, too much in all.
    EXPECT_EQ(SendRaw(stack.Port(), "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n\r\n").status, 414);
    EXPECT_EQ(SendRaw(stack.Port(), "GET /healthz HTTP/1.1\r\nX: " + std::string(20000, 'x') + "\r\n\r\n").status, 431);
    {
        // Refused before the head is complete.
        HttpConnection connection(stack.Port());
        connection.Send("GET /healthz HTTP/1.1\r\nX: " + std::string(40000, 'x'));
        EXPECT_EQ(connection.Read().status, 431);
    }
    EXPECT_FALSE(stack.Stored("users", s.uid));
    ExpectStillServing(stack, s);
}

TEST(HttpHardening, IdsCannotLeaveTheirCollection) {
    TestStack stack;
    const test::Session s = stack.SignUp();
    ASSERT_EQ(stack.Call("PUT", "/v1/documents/users/" + s.uid, s.idToken, test::Record(1).dump()).status, 200);
    const std::string before = *stack.Stored("users", s.uid);
    const std::string body = test::Record(2).dump();
    const std::string targets[] = {
        "/v1/documents/users/..",
        "/v1/documents/users/.",
        "/v1/documents/users/%2e%2e",
        "/v1/documents/users/" + s.uid + "/..",
        "/v1/documents/users/../users/" + s.uid,
        "/v1/documents/users/" + s.uid + "%2f..%2f" + s.uid,
        "/v1/documents/users/" + s.uid + "%00",
        "/v1/documents/users/%00" + s.uid,
        "/v1/documents/users/" + s.uid + ".json",
        "/v1/documents/users/" + s.uid + "%20",
        "/v1/documents/users/" + s.uid + "%0a",
        "/v1/documents/users/" + std::string(200, 'a'),
        "/v1/documents/users/",
        "/v1/documents/users//" + s.uid,
        "/v1/documents//users/" + s.uid,
        "/v1/documents/../documents/users/" + s.uid,
        "/v1/documents/us%65rs/" + s.uid + "x",
        "/v1/documents/users/%C3%A9",
    };
    for (const std::string& target : targets) {
        for (const char* method : {"GET", "PUT"}) {
            const HttpReply reply = stack.Call(method, target, s.idToken, std::string(method) == "PUT" ? body : "");
            EXPECT_GE(reply.status, 400) << method << " " << target;
            EXPECT_LT(reply.status, 500) << method << " " << target;
        }
    }
    EXPECT_EQ(*stack.Stored("users", s.uid), before);
    for (const char* id : {"..", ".", "", "%2e%2e"}) EXPECT_FALSE(stack.Stored("users", id)) << id;
}

TEST(HttpHardening, KeepAlivePipeliningAndSlowClients) {
    TestStack stack;
    const test::Session s = stack.SignUp();
    {
        HttpConnection connection(stack.Port());
        const std::string get = "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n";
        connection.Send(get + get + get);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(connection.Read().status, 200) << i;
        connection.Send(test::RequestText("PUT", "/v1/documents/users/" + s.uid, s.idToken, test::Record(4).dump()));
        EXPECT_EQ(connection.Read().status, 200);
    }
    {
        // The body follows only after the server's 100 Continue.
        HttpConnection connection(stack.Port());
        const std::string record = test::Record(5).dump();
        connection.Send("PUT /v1/documents/users/" + s.uid + " HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                        s.idToken + "\r\nExpect: 100-continue\r\nContent-Length: " + std::to_string(record.size()) +
                        "\r\n\r\n");
        EXPECT_EQ(connection.ReadAny().status, 100);
        connection.Send(record);
        EXPECT_EQ(connection.Read().status, 200);
        EXPECT_EQ(json::parse(*stack.Stored("users", s.uid))["Version"], 5);
    }
    // Many clients stuck half-way through a request hold no worker: others are still served.
    std::vector<std::unique_ptr<HttpConnection>> stalled;
    for (int i = 0; i < 64; ++i) {
        stalled.push_back(std::make_unique<HttpConnection>(stack.Port()));
        stalled.back()->Send("PUT /v1/documents/users/" + s.uid + " HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"Ver");
    }
    ExpectStillServing(stack, s);
}

TEST(HttpHardening, ConnectionAndMemoryCapsAnswer503) {
    test::StackSettings settings;
    settings.http.maxConnections = 2;
    TestStack stack(settings);
    {
        // Both connections are in the middle of a request, so none can be shed for a newcomer.
        HttpConnection first(stack.Port());
        HttpConnection second(stack.Port());
        first.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        second.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_EQ(first.Read().status, 200);
        EXPECT_EQ(second.Read().status, 200);
        first.Send("GET /healthz HTTP/1.1\r\n");
        second.Send("GET /healthz HTTP/1.1\r\n");
        HttpConnection third(stack.Port());
        third.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        const HttpReply refused = third.Read();
        EXPECT_EQ(refused.status, 503);
        EXPECT_EQ(refused.Json().value("error", ""), "unavailable");
        // An idle connection is shed instead: the newcomer is served, the idle one closed. The
        // server parks `first` again only just after answering it, so a newcomer arriving in
        // that moment finds none idle and is refused; a few tries cover that.
        first.Send("Host: x\r\n\r\n");
        EXPECT_EQ(first.Read().status, 200);
        int status = 0;
        for (int attempt = 0; attempt < 50 && status != 200; ++attempt) {
            HttpConnection fourth(stack.Port());
            fourth.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
            status = fourth.Read().status;
        }
        EXPECT_EQ(status, 200);
        EXPECT_TRUE(first.ClosedByServer());
    }
    test::StackSettings small;
    small.http.maxBufferedBytes = 64 * 1024;
    TestStack tight(small);
    {
        // A body larger than all the memory requests may hold is refused while it arrives.
        HttpConnection upload(tight.Port());
        upload.Send("PUT /v1/documents/users/x HTTP/1.1\r\nHost: x\r\nContent-Length: 500000\r\n\r\n");
        upload.Send(std::string(100000, ' '));
        EXPECT_EQ(upload.Read().status, 503);
    }
}

// Captures the JSON log while alive, at the given level.
class CapturedLog {
public:
    explicit CapturedLog(JsonLog::Level level) {
        JsonLog::SetLevel(level);
        JsonLog::SetSink([this](std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~CapturedLog() {
        JsonLog::SetSink({});
        JsonLog::SetLevel(JsonLog::Level::Error);
    }
    std::vector<json> Events(const std::string& event) {
        std::lock_guard lock(mutex_);
        std::vector<json> out;
        for (const std::string& line : lines_) {
            json entry = json::parse(line, nullptr, false);
            if (entry.is_object() && entry.value("event", "") == event) out.push_back(std::move(entry));
        }
        return out;
    }
    size_t Size() {
        std::lock_guard lock(mutex_);
        return lines_.size();
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

TEST(HttpHardening, RefusalsAreSummedUpPerAddressAndInterval) {
    CapturedLog log(JsonLog::Level::Info);
    std::atomic<int64_t> seconds{0};
    test::StackSettings settings;
    settings.rates.requestsPerSecondPerAddress = 1;
    settings.rates.requestBurstPerAddress = 2;
    settings.http.clock = [&] { return std::chrono::steady_clock::time_point(std::chrono::seconds(seconds.load())); };
    TestStack stack(settings);
    HttpConnection flood(stack.Port());
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        flood.Send("GET /v1/config HTTP/1.1\r\nHost: x\r\n\r\n");
        if (flood.Read().status == 429) ++refused;
    }
    ASSERT_GT(refused, 290);
    EXPECT_TRUE(log.Events("request").empty()) << "a line per refused request";
    EXPECT_TRUE(log.Events("requests-refused").empty()) << "summed up before the interval ended";
    // A malformed request is refused by the front; it joins the same summary.
    EXPECT_EQ(SendRaw(stack.Port(), "GET /healthz HTTP/2.0\r\n\r\n").status, 400);

    seconds = 10;
    flood.Send("GET /v1/config HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(flood.Read().status, 429);
    const std::vector<json> summary = log.Events("requests-refused");
    ASSERT_EQ(summary.size(), 2u) << log.Size();
    std::map<int, json> byStatus;
    for (const json& line : summary) byStatus[line.value("status", 0)] = line;
    EXPECT_EQ(byStatus[429].value("count", 0), refused);
    EXPECT_EQ(byStatus[429].value("remote", ""), "127.0.0.1");
    EXPECT_EQ(byStatus[429].value("seconds", 0), 10);
    EXPECT_EQ(byStatus[400].value("count", 0), 1);
}

TEST(HttpHardening, RefusalSummaryNamesTheBusiestAddressesAndSumsTheRest) {
    CapturedLog log(JsonLog::Level::Info);
    RefusalLog refusals(std::chrono::seconds(10), 2);
    const auto start = std::chrono::steady_clock::time_point(std::chrono::seconds(100));
    struct Source {
        std::string address;
        int requests;
    };
    const Source sources[] = {{"10.0.0.1", 500}, {"10.0.0.2", 3}, {"10.0.0.3", 40}, {"10.0.0.4", 1}};
    for (const Source& source : sources)
        for (int i = 0; i < source.requests; ++i)
            refusals.Note(source.address, 429, start + std::chrono::seconds(i % 9));
    refusals.Flush(start + std::chrono::seconds(9));
    EXPECT_TRUE(log.Events("requests-refused").empty());
    refusals.Flush(start + std::chrono::seconds(10));
    const std::vector<json> lines = log.Events("requests-refused");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].value("remote", ""), "10.0.0.1");
    EXPECT_EQ(lines[0].value("count", 0), 500);
    EXPECT_EQ(lines[1].value("remote", ""), "10.0.0.3");
    EXPECT_EQ(lines[2].value("remote", ""), "others");
    EXPECT_EQ(lines[2].value("addresses", 0), 2);
    EXPECT_EQ(lines[2].value("count", 0), 4);
    // Nothing left over: a quiet interval writes nothing.
    refusals.Flush(start + std::chrono::seconds(30));
    EXPECT_EQ(log.Events("requests-refused").size(), 3u);
    // What was counted when the server stops is written at once.
    refusals.Note("10.0.0.9", 400, start + std::chrono::seconds(31));
    refusals.Flush(start + std::chrono::seconds(32), true);
    ASSERT_EQ(log.Events("requests-refused").size(), 4u);
    EXPECT_EQ(log.Events("requests-refused")[3].value("seconds", -1), 1);
}

// Idle connections from one address, then from several, must not lock others out: one address
// is capped (503 it can read, not a reset), and at the global cap the longest idle connection
// makes room. Addresses of 127.0.0.0/8 stand for distinct clients.
TEST(HttpHardening, IdleConnectionsFromFewAddressesDoNotLockOthersOut) {
    test::StackSettings settings;
    settings.http.maxConnections = 100;
    settings.http.maxConnectionsPerAddress = 20;
    TestStack stack(settings);
    std::vector<std::unique_ptr<HttpConnection>> hog;
    for (int i = 0; i < 60; ++i) hog.push_back(std::make_unique<HttpConnection>(stack.Port(), "127.0.0.2"));
    int refused = 0;
    for (size_t i = 20; i < hog.size(); ++i) {
        const HttpReply reply = hog[i]->Read();
        EXPECT_EQ(reply.status, 503) << "connection " << i;
        EXPECT_EQ(reply.Json().value("error", ""), "unavailable");
        refused += reply.status == 503;
    }
    EXPECT_EQ(refused, 40);
    // Six more addresses fill the rest and more: 20 + 6 x 20 idle connections for 100 places.
    std::vector<std::unique_ptr<HttpConnection>> others;
    for (int a = 3; a <= 8; ++a) {
        const std::string source = "127.0.0." + std::to_string(a);
        for (int i = 0; i < 20; ++i) others.push_back(std::make_unique<HttpConnection>(stack.Port(), source.c_str()));
    }
    std::vector<double> ms;
    for (int i = 0; i < 200; ++i) {
        const auto started = std::chrono::steady_clock::now();
        HttpConnection client(stack.Port(), "127.0.0.1");
        client.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_EQ(client.Read().status, 200) << "request " << i;
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    }
    // The oldest idle connections were the ones shed.
    EXPECT_TRUE(hog[0]->ClosedByServer());
    std::sort(ms.begin(), ms.end());
    std::cout << "127.0.0.1 beside idle hogs: median " << ms[ms.size() / 2] << " ms, max " << ms.back() << " ms\n";
}

TEST(HttpHardening, LogsNeverShowTokensOrTheKey) {
    std::mutex mutex;
    std::vector<std::string> lines;
    JsonLog::SetLevel(JsonLog::Level::Debug);
    JsonLog::SetSink([&](std::string_view line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    });
    std::vector<std::string> secrets = {test::kTestKey};
    {
        TestStack stack;
        const test::Session s = stack.SignUp();
        const std::string provider = stack.ProviderToken("google", "dee@example.com");
        secrets.insert(secrets.end(), {s.idToken, s.refreshToken, provider});
        stack.Call("POST", "/v1/auth/link", s.idToken,
                   json({{"credential", {{"providerId", "google"}, {"idToken", provider}}}}).dump());
        stack.Call("POST", "/v1/auth/refresh", "", json({{"refreshToken", s.refreshToken}}).dump());
        stack.Call("GET", "/v1/documents/users/" + s.uid, s.idToken + "tampered");
        stack.Call("GET", "/v1/documents/users/" + s.uid + "?token=" + s.idToken, s.idToken);
        stack.Call("PUT", "/v1/documents/users/" + s.uid, s.idToken, "{\"broken\":");
        SendRaw(stack.Port(), "GET /healthz HTTP/1.1\r\nAuthorization: Bearer " + s.idToken +
                                  "\r\nX: " + std::string(20000, 'x') + "\r\n\r\n");
    }
    JsonLog::SetSink({});
    JsonLog::SetLevel(JsonLog::Level::Error);
    ASSERT_GT(lines.size(), 5u);
    for (const std::string& line : lines) {
        EXPECT_TRUE(json::accept(line)) << line;
        for (const std::string& secret : secrets) {
            // Any signature part, too: the last segment of a token is what makes it usable.
            const std::string tail = secret.substr(secret.rfind('.') == std::string::npos ? 0 : secret.rfind('.') + 1);
            EXPECT_EQ(line.find(tail), std::string::npos) << line;
        }
    }
}

}  // namespace
}  // namespace plimsy::cloud
