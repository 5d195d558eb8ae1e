#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>
#include <thread>

#include "core/content/content_handler.h"
#include "core/content/embedded_content.h"
#include "preview_server.h"

namespace quivo {
namespace {

TEST(PreviewAddresses, HostAndTargetBecomeTheShellsAddress) {
    EXPECT_EQ(host_scheme_word("quivo.localhost:8080"), "quivo");
    EXPECT_EQ(host_scheme_word("QUIVO.localhost"), "quivo");
    EXPECT_EQ(host_scheme_word("bridge.localhost"), "bridge");
    EXPECT_EQ(host_scheme_word("localhost:80"), "localhost");
    EXPECT_EQ(host_scheme_word(""), "");
    EXPECT_EQ(scheme_address("quivo", "/"), "quivo://localhost/");
    EXPECT_EQ(scheme_address("quivo", "/a%20b.html?x=1&y"), "quivo://localhost/a%20b.html?x=1&y");
    EXPECT_EQ(scheme_address("quivo", "http://quivo.localhost/p?q"), "quivo://localhost/p?q");
    EXPECT_EQ(scheme_address("quivo", "http://quivo.localhost"), "quivo://localhost/");
}

// A server on a free loopback port, answering from the embedded content, for one test.
class PreviewServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.add_scheme("quivo", [this](const HttpRequest& request) {
            seen_ = request;
            return content_.answer(request);
        });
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
                         const std::string& target) {
        httplib::Client client("127.0.0.1", port_);
        httplib::Request request;
        request.method = method;
        request.path = target;
        request.headers = {{"Host", host}};
        if (method == "POST") {
            request.body = "payload";
        }
        return client.send(request);
    }

    ContentHandler content_{embedded_content(), ContentSettings{}};
    PreviewServer server_;
    HttpRequest seen_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(PreviewServerTest, ContentSchemeServesTheLandingPage) {
    const auto landing = embedded_content().lookup("/index.html");
    ASSERT_TRUE(landing);
    for (const std::string target : {"/", "/index.html?x=1", "/favicon.ico", "/a/b/"}) {
        const httplib::Result result = send("GET", "quivo.localhost", target);
        ASSERT_TRUE(result) << target;
        EXPECT_EQ(result->status, 200) << target;
        EXPECT_EQ(result->get_header_value("access-control-allow-origin"),
                  "http://quivo.localhost");
        EXPECT_EQ(result->get_header_value("content-type"), "text/html");
        EXPECT_EQ(result->body, std::string(landing->begin(), landing->end())) << target;
    }
    EXPECT_EQ(seen_.address, "quivo://localhost/a/b/");
    EXPECT_EQ(seen_.method, "GET");
}

TEST_F(PreviewServerTest, EveryMethodIsHandedOverWithItsRequest) {
    const httplib::Result post = send("POST", "quivo.localhost:8080", "/x?y=%20");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 200);
    EXPECT_EQ(seen_.method, "POST");
    EXPECT_EQ(seen_.address, "quivo://localhost/x?y=%20");
    EXPECT_EQ(std::string(seen_.body.begin(), seen_.body.end()), "payload");

    const httplib::Result head = send("HEAD", "quivo.localhost", "/");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("content-type"), "text/html");
    EXPECT_TRUE(head->body.empty());
}

TEST_F(PreviewServerTest, OtherSchemeWordsAreNotFound) {
    for (const std::string host : {"bridge.localhost", "localhost", "example.org"}) {
        const httplib::Result result = send("GET", host, "/");
        ASSERT_TRUE(result) << host;
        EXPECT_EQ(result->status, 404) << host;
    }
}

// The command line as the browser tests use it: one line with the port, then it serves.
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
    const bool reported =
        std::regex_match(line, match, std::regex("listening on http://quivo\\.localhost:(\\d+)/"));
    if (reported) {
        httplib::Client client("127.0.0.1", std::stoi(match[1]));
        const httplib::Result result = client.Get("/", {{"Host", "quivo.localhost"}});
        EXPECT_TRUE(result && result->status == 200);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(reported) << line;
}

TEST(PreviewServerProgram, RefusesUnknownOptions) {
    const std::string command = std::string(QUIVO_PREVIEW_SERVER) + " --colour red 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2);
    const std::string bad_port = std::string(QUIVO_PREVIEW_SERVER) + " --port 70000 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(bad_port.c_str())), 2);
}

}  // namespace
}  // namespace quivo
