// The preview server: the addresses it serves, the shell's answers for the same address, and
// its program's options.
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>
#include <thread>

#include "content_fixtures.h"
#include "core/bridge/bridge_names.h"
#include "core/config/product_identity.h"
#include "core/content/content_handler.h"
#include "core/content/embedded_content.h"
#include "preview_server.h"

namespace quivo {
namespace {

const std::string kContent(kContentWord);
const std::string kBridge(kBridgeWord);
const std::string kHost = kContent + ".localhost";

TEST(PreviewAddresses, HostAndTargetMakeTheAddressTheWebViewWouldSee) {
    EXPECT_EQ(preview_request_address(kHost + ":8080", "/a%20b?x=1&y", false),
              "http://" + kHost + ":8080/a%20b?x=1&y");
    EXPECT_EQ(preview_request_address(kHost, "/", true), "https://" + kHost + "/");
    EXPECT_EQ(preview_request_address("elsewhere.test", "http://" + kHost + "/p?q", false),
              "http://" + kHost + "/p?q");
    EXPECT_EQ(preview_request_address("", "/", false), "http:///");

    EXPECT_EQ(headers_of_block("a: 1\ncontent-type: text/html\n"),
              (HeaderList{{"a", "1"}, {"content-type", "text/html"}}));
    EXPECT_EQ(headers_of_block(""), HeaderList{});
}

// A site with more than one page, so that answers for different paths differ.
RuntimeFileTable site() {
    return testing::table_of(
        {{"/index.html", "<!DOCTYPE html><p>landing</p>"}, {"/docs.html", "<p>docs page</p>"}});
}

// The shell's two schemes over `content`, recording what the content handler is given.
HostRouter router_over(const ContentHandler& content, HttpRequest* seen) {
    HostRouter router;
    router.add(kContent, [&content, seen](const HttpRequest& request) {
        if (seen != nullptr) {
            *seen = request;
        }
        return content.answer(request);
    });
    // The call scheme's own answers are the bridge's business: a fixed one stands in for them.
    router.add(kBridge, [](const HttpRequest& request) {
        return HttpAnswer{
            request.method == "POST" ? 200 : 405, {{"access-control-allow-origin", "*"}}, {}};
    });
    return router;
}

// A server on a free loopback port, answering from `site()`, for one test.
class PreviewServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        port_ = server_.bind("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.serve(); });
    }
    void TearDown() override {
        server_.stop();
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    httplib::Result send(const std::string& method, const std::string& host,
                         const std::string& target, const std::string& body = {}) {
        httplib::Client client("127.0.0.1", port_);
        httplib::Request request;
        request.method = method;
        request.path = target;
        request.headers = {{"Host", host}};
        request.body = body;
        return client.send(request);
    }

    RuntimeFileTable files_ = site();
    ContentHandler content_{files_.table(), ContentSettings{}};
    HttpRequest seen_;
    PreviewServer server_{router_over(content_, &seen_)};
    int port_ = 0;
    std::thread thread_;
};

// Whatever the Host header and the target, the server answers exactly what the shell's router
// answers for the address they make: the same status, headers and body.
TEST_F(PreviewServerTest, AnswersWhatTheShellAnswersForTheSameAddress) {
    const HostRouter shell = router_over(content_, nullptr);
    const struct {
        std::string method;
        std::string host;
        std::string target;
        int status;
    } cases[] = {
        {"GET", kHost, "/", 200},
        {"GET", kHost, "/docs", 200},
        {"GET", kHost + ":8080", "/docs?x=1", 200},
        // Another host of the content scheme serves the root, not the path.
        {"GET", kContent + ".elsewhere.test", "/docs", 200},
        // Characters a browser leaves raw in paths and queries.
        {"GET", kHost, "/docs?q={x}|y^z`w\\v[0]", 200},
        {"GET", kHost, "/a[1]/%zz", 200},
        // A user name that looks like the local origin, in front of another host.
        {"GET", kHost + "@elsewhere.test", "/docs", 400},
        {"POST", kBridge + ".localhost", "/some%20call", 200},
        {"GET", kBridge + ".localhost", "/some%20call", 405},
        // Not the shell's: the web view would go to the network.
        {"GET", "localhost", "/", 404},
        {"GET", kContent + "x.localhost", "/", 404},
    };
    for (const auto& c : cases) {
        const std::string address = "http://" + c.host + c.target;
        SCOPED_TRACE(c.method + " " + address);
        const httplib::Result result = send(c.method, c.host, c.target);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        if (c.status == 404) {
            EXPECT_EQ(shell.scheme_for(address), nullptr);
            continue;
        }
        const HostRouter::Scheme* scheme = shell.scheme_for(address);
        ASSERT_NE(scheme, nullptr);
        const WebResourceAnswer expected = shell.answer(*scheme, {c.method, address, {}, {}});
        EXPECT_EQ(result->status, expected.status);
        for (const auto& [name, value] : headers_of_block(expected.header_block)) {
            EXPECT_EQ(result->get_header_value(name), value) << name;
        }
        EXPECT_EQ(result->body, std::string(expected.body.begin(), expected.body.end()));
    }
}

TEST_F(PreviewServerTest, TheHandlerGetsTheRequestInTheShellsForm) {
    const httplib::Result post = send("POST", kHost + ":8080", "/x?y=%20", "payload");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 200);
    EXPECT_EQ(seen_.method, "POST");
    EXPECT_EQ(seen_.address, kContent + "://localhost:8080/x?y=%20");
    EXPECT_EQ(std::string(seen_.body.begin(), seen_.body.end()), "payload");

    const httplib::Result other = send("GET", kContent + ".elsewhere.test", "/docs");
    ASSERT_TRUE(other);
    EXPECT_EQ(seen_.address, kContent + "://elsewhere.test/docs");

    const httplib::Result head = send("HEAD", kHost, "/");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("content-type"), "text/html");
    EXPECT_TRUE(head->body.empty());
}

// The command line as the browser tests use it: one line with the port, then it serves the
// landing page as the shell's configuration sets it up.
TEST(PreviewServerProgram, ReportsItsAddressAndServes) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(QUIVO_PREVIEW_SERVER, QUIVO_PREVIEW_SERVER, "--port", "0", "--bind", "127.0.0.1",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    close(out[0]);
    std::smatch match;
    const bool reported = std::regex_match(
        line, match, std::regex("listening on http://" + kContent + "\\.localhost:(\\d+)/"));
    const auto serves = [&match] {
        const auto landing = embedded_content().lookup("/index.html");
        ASSERT_TRUE(landing);
        httplib::Client client("127.0.0.1", std::stoi(match[1]));
        const httplib::Result page = client.Get("/index.html?x=1", {{"Host", kHost}});
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        EXPECT_EQ(page->get_header_value("access-control-allow-origin"), "http://" + kHost);
        EXPECT_EQ(page->body, std::string(landing->begin(), landing->end()));
        // The call scheme's pre-flight, which carries no key, is answered for any origin.
        const httplib::Result bridge = client.Options("/op", {{"Host", kBridge + ".localhost"}});
        ASSERT_TRUE(bridge);
        EXPECT_EQ(bridge->get_header_value("access-control-allow-origin"), "*");
    };
    if (reported) {
        serves();
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(reported) << line;
}

// The next line the program writes on `out`, or what came within a few seconds.
std::string next_line(int out) {
    std::string line;
    char c = 0;
    pollfd ready{out, POLLIN, 0};
    while (poll(&ready, 1, 5000) == 1 && read(out, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

// Each refused call prints why on the program's output; the page's answer stays the shell's.
TEST(PreviewServerProgram, PrintsTheCauseOfEachRefusedCall) {
    const std::string key = "preview-cause-key-012";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(QUIVO_PREVIEW_SERVER, QUIVO_PREVIEW_SERVER, "--port", "0", "--bridge-key",
              key.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::smatch match;
    const std::string listening = next_line(out[0]);
    const bool reported = std::regex_match(
        listening, match, std::regex("listening on http://" + kContent + "\\.localhost:(\\d+)/"));
    EXPECT_TRUE(reported) << listening;
    if (reported) {
        const std::string local = "http://" + kHost + ":" + std::string(match[1]);
        const std::string remote = "https://quivo.korvanex.io";
        const struct {
            std::string name;
            std::string origin;
            std::string text;
            std::string line;
        } cases[] = {
            {"window%3Aset_title", local, "Command window:set_title not allowed by ACL",
             "quivo: refused \"window:set_title\" from " + local +
                 " (window main): the operation is not granted to pages"},
            {"window%3Atitle", remote, "Command window:title not allowed by ACL",
             "quivo: refused \"window:title\" from " + remote +
                 " (window main): origin is not the local one (own document remote)"},
            {"greet", local, "Command greet not found",
             "quivo: refused \"greet\" from " + local +
                 " (window main): no bridge group has an operation of this name"},
        };
        httplib::Client client("127.0.0.1", std::stoi(match[1]));
        int id = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.line);
            const httplib::Result answer =
                client.Post("/" + c.name,
                            {{"Host", kBridge + ".localhost"},
                             {"Origin", c.origin},
                             {std::string(kCallbackHeader), "1"},
                             {std::string(kErrorCallbackHeader), "2"},
                             {std::string(kKeyHeader), key},
                             {std::string(kLengthHeader), "4"},
                             {std::string(kCallIdHeader), std::to_string(++id)}},
                            "null", "application/json");
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, 400);
            EXPECT_EQ(answer->body, "\"" + c.text + "\"");
            EXPECT_EQ(next_line(out[0]), c.line);
        }
    }
    close(out[0]);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
}

TEST(PreviewServerProgram, RefusesUnknownOptions) {
    const std::string command = std::string(QUIVO_PREVIEW_SERVER) + " --colour red 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2);
    const std::string bad_port = std::string(QUIVO_PREVIEW_SERVER) + " --port 70000 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(bad_port.c_str())), 2);
}

}  // namespace
}  // namespace quivo
