// The hookup installed on a web view of the stand-in runtime, which plays page requests and
// records what the shell answered.
#include "win/hookup/web_view_hookup.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/bridge/bridge_names.h"
#include "core/config/permission_table.h"
#include "core/config/product_identity.h"
#include "core/content/embedded_content.h"
#include "core/hookup/request_body_limit.h"
#include "runtime_test_support.h"
#include "win/app/shell_bridge_hosts.h"
#include "win/base/wide_text.h"
#include "win/com/com_handler.h"
#include "win/com/com_object.h"
#include "win/hookup/shell_page_bridge.h"
#include "win/hookup/web_resource_interception.h"
#include "win/webview2/webview2_loader.h"
#include "win/window/main_window.h"

namespace quivo::test {
namespace {

using Microsoft::WRL::ComPtr;

// The local origin's root, where every test's web view goes first.
const std::wstring kLocalRoot =
    win::to_wide(with_scheme_words("http://{content}.localhost/")).value();

// Reads the page from the source tree in binary mode, so its line endings arrive unchanged and the
// text can be compared byte for byte with what the shell served. A file that cannot be opened
// gives an empty string here, not an error.
std::string landing_page() {
    std::ifstream file(QUIVO_SOURCE_DIR "/desktop-shell/index.html", std::ios::binary);
    // The empty braces are the end-of-stream iterator. istreambuf_iterator hands over raw
    // characters, whereas istream_iterator would skip the white space.
    return {std::istreambuf_iterator<char>(file), {}};
}

// Twenty characters long, like the "guessed-key-00000000" that other tests send. Those calls are
// therefore turned away for what the key says and not for its length.
const std::string kKey = "test-key-0123456789a";

// Built on the first call and kept until the process ends. References into it, such as the first
// window's entry, therefore stay valid across tests, and the tests of one process share it as
// read-only data.
const ShellContext& shell_context() {
    static const ShellContext context = build_shell_context(embedded_content());
    return context;
}

// Makes a new bridge with each call, so one test's listeners and held calls are not found in
// another test's bridge. A test that has to talk to the bridge itself calls this first and passes
// the same pointer to shell_hookup().
std::shared_ptr<win::ShellPageBridge> shell_bridge() {
    // No window is registered: the window group's answers are tested in bridge_groups_test.cpp.
    static const win::WindowRegistry no_windows;
    // Static, as is the registry it refers to, so both outlast the bridges built from its groups.
    // The registry is declared first and is therefore destroyed last.
    static win::ShellBridgeHosts hosts(no_windows);
    auto bridge = win::ShellPageBridge::set_up(shell_context(), kKey, hosts.groups());
    // An EXPECT, because googletest's ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(bridge.ok());
    return std::move(bridge).value();
}

// The shell's hookup for the window "main", as quivo.exe builds it, with `bridge`.
std::shared_ptr<const win::WebViewHookup> shell_hookup(
    std::shared_ptr<win::ShellPageBridge> bridge = shell_bridge()) {
    // The hookup is tied to the first window of the configuration. A test that needs another
    // window's rights calls shell_web_view_hookup() itself with a changed entry.
    return win::shell_web_view_hookup(shell_context(), shell_context().config.windows.front(),
                                      std::move(bridge));
}

// The same, with `posted_messages` for the messages its documents post instead of the bridge's
// message transport.
std::shared_ptr<const win::WebViewHookup> shell_hookup(win::PostedMessageHandler posted_messages) {
    // The shared hookup is const, so a copy is taken and only its message handler is exchanged;
    // the routes, navigation rules and the bridge's own registrations stay as the shell set them.
    // The call without arguments picks the overload above, whose bridge has a default.
    win::WebViewHookup hookup = *shell_hookup();
    hookup.messages = std::move(posted_messages);
    return std::make_shared<const win::WebViewHookup>(std::move(hookup));
}

// Holds one web view and the hookup installed on it. A test first writes its script and sets its
// variables, then calls run(), which creates the web view, installs the hookup and navigates;
// afterwards it reads the runtime's log. Settings made after run() would come too late for the
// first document.
class WebViewHookupTest : public StandInRuntimeFixture {
  protected:
    // Plays `lines` after the first navigation, to the local origin's root.
    void script(const std::string& lines) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the variable on the next line points the runtime to it.
        std::ofstream(script_path_) << with_scheme_words(lines);
        // Held in an optional member so that the variable stays set after script() returns, for as
        // long as the fixture lives.
        scripted_.emplace(L"QUIVO_TEST_RUNTIME_SCRIPT", script_path_.wstring());
    }

    // Creation is asynchronous: the call returns at once and the controller arrives through the
    // handler, which needs this thread's messages to be pumped.
    void create_web_view() {
        // A failed ASSERT in a helper returns only from that helper. The wrapper makes the caller
        // stop as well, so the next lines do not work with an environment that was not created.
        ASSERT_NO_FATAL_FAILURE(create_environment());

        // Kept apart from the controller pointer, so that a creation that fails and delivers null
        // still ends the wait. The check after the wait then reports it at once and not as a
        // timeout.
        bool controller_ready = false;
        auto on_controller =
            ControllerHandler::create([&](HRESULT code, ICoreWebView2Controller* created) {
                EXPECT_EQ(code, S_OK);
                controller_ = created;
                controller_ready = true;
                return S_OK;
            });
        ASSERT_EQ(environment_->CreateCoreWebView2Controller(host_, on_controller.Get()), S_OK);
        ASSERT_TRUE(pump_until([&] { return controller_ready; }));
        ASSERT_TRUE(controller_);
        ASSERT_EQ(controller_->get_CoreWebView2(&web_view_), S_OK);
    }

    // Installs `hookup`, navigates to the local origin's root and waits for the line that
    // starts with `last`.
    // `after_hookup` runs once the hookup is installed, before the navigation.
    void run(std::shared_ptr<const win::WebViewHookup> hookup, const std::string& last,
             const std::function<void()>& after_hookup = {}) {
        ASSERT_NO_FATAL_FAILURE(create_web_view());
        // Installed before Navigate, so the first document's navigation start, requests and
        // scripts already pass through the hookup. The registrations go to the fixture's member,
        // where a test can count and revoke them.
        const win::Status installed = win::install_web_view_hookup(
            *web_view_.Get(), environment_, std::move(hookup), registrations_);
        ASSERT_TRUE(installed.ok()) << installed.error().describe();
        // An empty function means there is nothing to add. Handlers registered at this point come
        // after the hookup's own, an order that the page-load test depends on.
        if (after_hookup) {
            ASSERT_NO_FATAL_FAILURE(after_hookup());
        }
        ASSERT_EQ(web_view_->Navigate(kLocalRoot.c_str()), S_OK);
        // The wait promises only that this line is in the log. A test that checks something
        // written later has to pump again for it, as several below do.
        const std::string awaited = with_scheme_words(last);
        ASSERT_TRUE(pump_until([&] { return find_line(log(), awaited) >= 0; })) << awaited;
    }

    // Used to put a whole log into a failure message, one entry to a line.
    static std::string joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\n";
        }
        return text;
    }

    // Looks up each line by itself in one snapshot of the log. Neither the order nor the number of
    // occurrences is checked: two equal entries are satisfied by a single line. Tests that care
    // about order compare positions from find_line().
    void expect_lines(const std::vector<std::string>& expected) {
        const std::vector<std::string> lines = log();
        for (const std::string& each : expected) {
            const std::string line = with_scheme_words(each);
            EXPECT_TRUE(contains_line(lines, line)) << line << "\nin the runtime's log:\n"
                                                    << joined(lines);
        }
    }

    // The base class is built first, so its folder already exists when this initializer uses it.
    std::filesystem::path script_path_ = folder_.path() / L"events.txt";
    std::optional<ScopedVariable> scripted_;
    // A member of the derived class, so it is destroyed before the base class's web view and
    // environment.
    win::EventRevokers registrations_;
};

// The doubled backslashes are meant: the log writes a line break inside a quoted value as a
// backslash and an n, and this text has to match the log and not the header block itself.
const std::string kLandingHeaders = with_scheme_words(
    "headers=\"access-control-allow-origin: http://{content}.localhost\\ncontent-type: "
    "text/html\\n\"");

TEST_F(WebViewHookupTest, ServesTheLandingPageAndLeavesOtherAddressesToTheNetwork) {
    // The filter is a text pattern with a dot after the word, so a foreign host beginning with the
    // word is intercepted, while https and "{content}x" are not. In the address with "@", the part
    // before it is only user information and the host is elsewhere.example, so although the
    // pattern matches, it must get 400 and not the page.
    script(
        "resource http://{content}.localhost/index.html?x=1 context=6 source=2\n"
        "resource http://{content}.elsewhere.test/x context=3\n"
        "resource https://{content}.localhost/ context=1\n"
        "resource http://{content}x.localhost/ context=1\n"
        "resource http://{content}.localhost/a[1]%zz?q={x}|^ context=8\n"
        "resource http://{content}.localhost@elsewhere.example/ context=8\n"
        "resource http://{bridge}.localhost/some%20call method=POST body={}\n"
        "resource http://{bridge}.localhost/some%20call method=GET\n"
        "new-window https://quivo.korvanex.io/other\n"
        "navigate https://quivo.korvanex.io/quivo\n");
    // The remote navigation comes last for a second reason: the POST without a key is answered
    // only when its document is left, so without this step its line would not appear.
    ASSERT_NO_FATAL_FAILURE(run(shell_hookup(), "answer navigation-starting \"https://quivo."));

    // The same page is expected for four addresses: the root, index.html with a query, a foreign
    // host under the word, and a path with brackets and a broken percent escape. The path does not
    // choose the content, and odd characters do not make the request fail.
    const std::string page = " status=200 reason=\"OK\" " + kLandingHeaders +
                             " body=" + quoted(win::to_wide(landing_page()).value());
    const std::string bad_request = " status=400 reason=\"Bad Request\" headers=\"\" body=null";
    // The answer names the allowed methods and is readable across origins, since the bridge has a
    // host of its own and the calling page belongs to another one.
    const std::string bridge_headers =
        " headers=\"access-control-allow-origin: *\\naccess-control-expose-headers: "
        "quivo-status\\nallow: POST, OPTIONS\\ncontent-type: text/plain\\n\"";
    expect_lines({
        "ICoreWebView2_22.AddWebResourceRequestedFilterWithRequestSourceKinds(\"http://"
        "{content}.*\", "
        "0, 4294967295)",
        "ICoreWebView2_22.AddWebResourceRequestedFilterWithRequestSourceKinds("
        "\"http://{bridge}.*\", 0, 4294967295)",
        "answer navigation-starting \"http://{content}.localhost/\" cancel=0",
        "answer resource \"http://{content}.localhost/\"" + page,
        "answer resource \"http://{content}.localhost/index.html?x=1\"" + page,
        "answer resource \"http://{content}.elsewhere.test/x\"" + page,
        "event resource \"https://{content}.localhost/\" not-intercepted",
        "event resource \"http://{content}x.localhost/\" not-intercepted",
        "answer resource \"http://{content}.localhost/a[1]%zz?q={x}|^\"" + page,
        "answer resource \"http://{content}.localhost@elsewhere.example/\"" + bad_request,
        // No key: held while its document lives, closed unread once the next one starts.
        "answer resource \"http://{bridge}.localhost/some%20call\"" + bad_request,
        "answer resource \"http://{bridge}.localhost/some%20call\" status=405 reason=\"Method Not "
        "Allowed\"" +
            bridge_headers + " body=\"only POST and OPTIONS are allowed\"",
        "answer new-window \"https://quivo.korvanex.io/other\" handled=1 new-window=null",
        "answer navigation-starting \"https://quivo.korvanex.io/quivo\" cancel=0",
    });
}

// A scheme whose handler sends back what it was given shows how the request was read.
std::shared_ptr<const win::WebViewHookup> echo_hookup(NavigationDecision navigation) {
    HostRouter schemes;
    schemes.add("echo", [](const HttpRequest& request) {
        // The text has the method and address on the first line, then one name=value line for each
        // header in the order received, then the raw body. A request without headers or body thus
        // gives a single line.
        std::string text = request.method + " " + request.address + "\n";
        for (const auto& [name, value] : request.headers) {
            text += name + "=" + value + "\n";
        }
        text.append(request.body.begin(), request.body.end());
        // Shows two rules for answers. Status 299 has no standard phrase, and the log is expected
        // to show "OK" for it. The value of X-Unsafe contains the control character 0x7f, and the
        // expected header block holds only x-header-count, so that header is left out without
        // spoiling the rest of the answer.
        HttpAnswer answer{
            299,
            {{"X-Header-Count", std::to_string(request.headers.size())}, {"X-Unsafe", "a\x7f"}},
            {}};
        answer.body.assign(text.begin(), text.end());
        return answer;
    });
    // The five empty members include the message handler, so a web view with this hookup does not
    // listen to posted messages. WithoutAMessageHandlerMessagesAreNotListenedTo builds on that.
    return std::make_shared<const win::WebViewHookup>(
        win::WebViewHookup{std::move(schemes), std::move(navigation), {}, {}, {}, {}, {}});
}

// Schemes that show what became of a request's body: "size" answers with the length of the body
// it was given, "nobody" (which takes no body) the same, "exhausted" runs out of memory.
std::shared_ptr<const win::WebViewHookup> body_hookup() {
    HostRouter schemes;
    // Shared by two schemes that differ only in how the body is used. A POST with a long body
    // gives "size=0" on "nobody" and its true length on "size", so the answer shows whether the
    // body reached the handler.
    const auto size = [](const HttpRequest& request) {
        const std::string text = "size=" + std::to_string(request.body.size());
        return HttpAnswer{200, {}, {text.begin(), text.end()}};
    };
    schemes.add("size", size);
    schemes.add("nobody", size, RequestBodyUse::ignored);
    // The exception leaves the handler on purpose. It must be turned into an answer before it gets
    // back to the runtime, whose callbacks are COM calls that report errors by HRESULT.
    schemes.add("exhausted", [](const HttpRequest&) -> HttpAnswer { throw std::bad_alloc(); });
    // Lets every head through to a body step that reads as much of a body as the address says,
    // and one byte more, and answers with the length it was given; its one-step handler answers
    // 500, so an answer that did not come from the step shows.
    class BoundedBody final : public SchemeBodyStep {
      public:
        explicit BoundedBody(std::uint64_t bound) : bound_(bound) {}
        // An upper limit and not an expected length: a body of 13 bytes under a bound of 101 is
        // handed on with its 13 bytes.
        std::uint64_t bytes_to_read() const override { return bound_; }
        HttpAnswer answer(const HttpRequest& request) override {
            const std::string text = "size=" + std::to_string(request.body.size());
            return HttpAnswer{200, {}, {text.begin(), text.end()}};
        }

      private:
        std::uint64_t bound_;
    };
    schemes.add(
        "bounded",
        [](const HttpRequest&) {
            return HttpAnswer{500, {}, {}};
        },
        RequestBodyUse::read,
        [](const HttpRequest& head) -> SchemeHeadOutcome {
            // The number after the last slash is the limit and one byte is added to it. For /13
            // the step asks for 14 bytes: a result of 14 tells that the body was longer than 13,
            // while 13 or less tells that it was complete. The last part of the address has to
            // begin with digits, as std::stoull throws otherwise.
            return std::make_unique<BoundedBody>(
                std::stoull(head.address.substr(head.address.rfind('/') + 1)) + 1);
        });
    return std::make_shared<const win::WebViewHookup>(
        win::WebViewHookup{std::move(schemes), NavigationDecision(), {}, {}, {}, {}, {}});
}

// The answer that failures fall back to: no headers and no body, so it needs nothing from the
// request or handler that failed.
const std::string kBadRequest = " status=400 reason=\"Bad Request\" headers=\"\" body=null";

TEST_F(WebViewHookupTest, BodiesAreReadOnlyWhereTakenAndNeverPastTheBridgesCap) {
    // Tests both sides of the limit: a body of exactly this size is accepted, and one byte more is
    // refused.
    const std::uint64_t cap = kMaxBridgePayloadBytes;
    const std::string over = std::to_string(cap + 1);
    // The body-size form announces the length and body-unsized does not. An announced excess can
    // be refused without reading a byte, whereas an unannounced one shows only after more than the
    // cap has been read. The 5000000 bytes sent to "nobody" must stay unread, as that scheme takes
    // no body.
    script(
        "resource http://nobody.localhost/a method=POST body-size=5000000\n"
        "resource http://size.localhost/exact method=POST body-unsized=" +
        std::to_string(cap) +
        "\n"
        "resource http://size.localhost/announced method=POST body-size=" +
        over +
        "\n"
        "resource http://size.localhost/unannounced method=POST body-unsized=" +
        over +
        "\n"
        "resource http://" +
        std::string(kContentWord) + ".localhost/ method=POST body-size=" + over + "\n");
    ASSERT_NO_FATAL_FAILURE(run(body_hookup(), "answer resource \"http://size.localhost/unann"));
    // The count of bytes read has a log line of its own, which may still be to come when the
    // answer is written.
    ASSERT_TRUE(pump_until([&] {
        return find_line(log(), "event request-body \"http://size.localhost/unannounced\"") >= 0;
    }));
    // The refusal carries the allow-origin header, because a page of another origin would
    // otherwise see a failed request and not the 413.
    const std::string too_large =
        " status=413 reason=\"Content Too Large\" headers=\"access-control-allow-origin: *\\n\" "
        "body=null";
    expect_lines({
        "answer resource \"http://nobody.localhost/a\" status=200 reason=\"OK\" headers=\"\" "
        "body=\"size=0\"",
        "event request-body \"http://nobody.localhost/a\" read=0",
        "answer resource \"http://size.localhost/exact\" status=200 reason=\"OK\" headers=\"\" "
        "body=\"size=" +
            std::to_string(cap) + "\"",
        "answer resource \"http://size.localhost/announced\"" + too_large,
        "event request-body \"http://size.localhost/announced\" read=0",
        "answer resource \"http://size.localhost/unannounced\"" + too_large,
    });
    const std::vector<std::string> lines = log();
    const int unannounced =
        find_line(lines, "event request-body \"http://size.localhost/unannounced\" read=");
    ASSERT_GE(unannounced, 0);
    // The number follows the last equals sign of the line.
    const std::uint64_t read =
        std::stoull(lines[unannounced].substr(lines[unannounced].rfind('=') + 1));
    EXPECT_GT(read, cap);
    // At least one byte past the cap has to be read to know that the body is too long. The upper
    // limit leaves room for one further block of up to 64 KiB, so reading on to the end of a much
    // longer body would fail here.
    EXPECT_LE(read, cap + 64 * 1024) << "reading stops once the cap is passed";
}

// With a bound, a longer body is cut there, read no further, and handed on for the handler to
// tell; a shorter one arrives whole.
TEST_F(WebViewHookupTest, ABoundedSchemeReadsABodyOnlyToItsBound) {
    // Covers a long body with its length announced, one without, and a body below its bound. The
    // navigation at the end serves as a marker: once it is answered, the three requests before it
    // have been answered as well.
    script(
        "resource http://bounded.localhost/13 method=POST body-size=5000000\n"
        "resource http://bounded.localhost/13 method=POST body-unsized=5000000\n"
        "resource http://bounded.localhost/100 method=POST body-size=13\n"
        "navigate https://end.test/\n");
    ASSERT_NO_FATAL_FAILURE(run(body_hookup(), "answer navigation-starting \"https://end.test/\""));
    const std::string answered =
        "answer resource \"http://bounded.localhost/13\" status=200 reason=\"OK\" headers=\"\" "
        "body=\"size=14\"";
    const std::vector<std::string> lines = log();
    // Both requests to /13 have the same address, so their lines are counted: two identical
    // answers of size=14 and two reports of bytes read.
    int cut = 0;
    int reads = 0;
    for (const std::string& line : lines) {
        cut += line == answered ? 1 : 0;
        if (line.starts_with("event request-body \"http://bounded.localhost/13\" read=")) {
            ++reads;
            // Only 14 bytes are asked for, but the check allows up to 16 KiB, which leaves room
            // for reading in blocks. It is still far below the 5000000 bytes on offer.
            EXPECT_LE(std::stoull(line.substr(line.rfind('=') + 1)), 16 * 1024u)
                << "reading stops at the bound: " << line;
        }
    }
    EXPECT_EQ(cut, 2);
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(contains_line(lines,
                              "answer resource \"http://bounded.localhost/100\" status=200 "
                              "reason=\"OK\" headers=\"\" body=\"size=13\""));
}

TEST_F(WebViewHookupTest, EveryFailureInsideTheHandlerEndsInBadRequest) {
    // Three places of failure: reading the body ends with E_FAIL, then with E_OUTOFMEMORY, and
    // then the handler itself throws. The page must get the same plain 400 for each, and the
    // navigation after them shows that the web view goes on working.
    script(
        "resource http://size.localhost/read-fails method=POST body-size=100000 "
        "body-fail=0x80004005\n"
        "resource http://size.localhost/read-out-of-memory method=POST body-size=100000 "
        "body-fail=0x8007000E\n"
        "resource http://exhausted.localhost/ method=POST body=x\n"
        "navigate https://end.test/\n");
    ASSERT_NO_FATAL_FAILURE(run(body_hookup(), "answer navigation-starting \"https://end.test/\""));
    expect_lines({
        "answer resource \"http://size.localhost/read-fails\"" + kBadRequest,
        "answer resource \"http://size.localhost/read-out-of-memory\"" + kBadRequest,
        "answer resource \"http://exhausted.localhost/\"" + kBadRequest,
    });
}

// The runtime fails to create responses: the first `failing` times.
class FailingResponseTest : public WebViewHookupTest,
                            public ::testing::WithParamInterface<const wchar_t*> {};

// The number after the asterisk says how many creation calls fail. With *1 the first call, for the
// real answer, fails and the second makes the 400. With *2 the first 400 fails too and only the
// third call succeeds, so the 400 has to be tried more than once.
TEST_P(FailingResponseTest, StillEndsInBadRequest) {
    // Set before run() creates the environment, and kept for the whole test by its scope.
    ScopedVariable fail(L"QUIVO_TEST_RUNTIME_FAIL", GetParam());
    script("resource http://size.localhost/ method=POST body=abc\n");
    ASSERT_NO_FATAL_FAILURE(run(body_hookup(), "answer resource \"http://size.localhost/\""));
    expect_lines({"answer resource \"http://size.localhost/\"" + kBadRequest});
}

INSTANTIATE_TEST_SUITE_P(CreationFailures, FailingResponseTest,
                         ::testing::Values(
                             // The answer fails, the 400 answer made after it works.
                             L"ICoreWebView2Environment.CreateWebResourceResponse=0x8007000E*1",
                             // The answer and the first 400 answer fail.
                             L"ICoreWebView2Environment.CreateWebResourceResponse=0x8007000E*2",
                             // An unreadable request, and its 400 answer failing once.
                             L"ICoreWebView2WebResourceRequest.get_Method=0x80004005,"
                             L"ICoreWebView2Environment.CreateWebResourceResponse=0x80004005*1"));

TEST_F(WebViewHookupTest, EveryRegistrationIsRemovedWithItsOwnTokenWhenRevoked) {
    ASSERT_NO_FATAL_FAILURE(run(shell_hookup(), "answer resource"));
    // Eight is the sum of four registrations for requests, navigations, new windows and messages
    // and the four that the bridge needs to follow its document. A new event in the hookup changes
    // this number.
    const std::size_t registered = registrations_.size();
    EXPECT_EQ(registered, 8u) << "requests, navigations, new windows, messages, and the bridge's "
                                 "navigation start, content loading, navigation end and process "
                                 "failures";
    // The log's length just before revoking serves as the boundary: a removal found at a smaller
    // index happened too early.
    const int revoked_from = static_cast<int>(log().size());
    registrations_.revoke_all();
    EXPECT_EQ(registrations_.size(), 0u);

    const std::vector<std::string> lines = log();
    std::vector<std::string> added;
    std::vector<std::string> removed;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const std::string& line = lines[i];
        const std::size_t at = line.find(".add_");
        if (line.starts_with("ICoreWebView2") && at != std::string::npos) {
            // Cuts out the event's name between ".add_", which is five characters long, and the
            // opening bracket, so a line with ".add_NavigationStarting(" gives
            // "NavigationStarting". The removals are cut in the same way, with eight characters
            // for ".remove_".
            added.push_back(line.substr(at + 5, line.find('(') - at - 5));
        }
        const std::size_t gone = line.find(".remove_");
        if (line.starts_with("ICoreWebView2") && gone != std::string::npos) {
            EXPECT_GE(i, revoked_from) << "removed before the end: " << line;
            removed.push_back(line.substr(gone + 8, line.find('(') - gone - 8));
        }
    }
    // The removals are turned round and compared with the additions as whole lists. One comparison
    // thus shows a removal that was left out, made twice or made out of order.
    std::reverse(removed.begin(), removed.end());
    EXPECT_EQ(removed, added) << "each registration removed once, newest first";
    // Names alone would not show that a removal used the token of another registration, so the log
    // must also be free of unknown tokens.
    EXPECT_LT(find_line(lines, "event unknown-token"), 0) << joined(lines);

    // The runtime holds no handler of ours any more: a request for our own address is left to
    // the network.
    const std::string again = "http://" + std::string(kContentWord) + ".localhost/again";
    ASSERT_EQ(web_view_->Navigate(win::to_wide(again).value().c_str()), S_OK);
    EXPECT_TRUE(pump_until([&] {
        return find_line(log(), "event resource \"" + again + "\" not-intercepted") >= 0;
    })) << joined(log());
}

// The runtime adds the requesting document's Origin header to a PUT, as browsers do.
TEST_F(WebViewHookupTest, HandsTheWholeRequestToTheHandlerWithTheAddressRewritten) {
    // The address holds its own origin a second time in the query, which shows that the rewriting
    // reaches that one too. The body's backslash and n are two plain characters here and must
    // arrive as such, which is why the log shows the backslash doubled.
    script(
        "resource http://echo.localhost/p?q=http://echo.localhost/ method=PUT "
        "header=Content-Type:text/plain header=X-Two:2 body=first line\\nsecond\n"
        "resource http://echo.localhost/empty\n");
    ASSERT_NO_FATAL_FAILURE(
        run(echo_hookup({}), "answer resource \"http://echo.localhost/empty\""));
    // The count of 3 is made up of the two scripted headers and the Origin header that the runtime
    // adds to the PUT. The GET has no scripted headers and gets no Origin, so its count is 0.
    expect_lines({
        "answer resource \"http://echo.localhost/p?q=http://echo.localhost/\" status=299 "
        "reason=\"OK\" headers=\"x-header-count: 3\\n\" body=\"PUT "
        "echo://localhost/p?q=echo://localhost/\\nContent-Type=text/plain\\nX-Two=2\\n"
        "Origin=http://{content}.localhost\\nfirst line\\\\nsecond\"",
        "answer resource \"http://echo.localhost/empty\" status=299 reason=\"OK\" "
        "headers=\"x-header-count: 0\\n\" body=\"GET echo://localhost/empty\\n\"",
    });
}

TEST_F(WebViewHookupTest, CancelsANavigationOnlyWhenADecisionDenies) {
    std::vector<std::string> asked;
    // Two deciders are asked: the first allows everything and notes the address, and the one named
    // "refusing" denies on a word in it. A single denial has to be enough to cancel.
    NavigationDecision decision(
        [&asked](std::string_view address) {
            asked.emplace_back(address);
            return NavigationVerdict::allow;
        },
        {{"refusing", [](std::string_view address) {
              return address.find("refused") != std::string_view::npos ? NavigationVerdict::deny
                                                                       : NavigationVerdict::allow;
          }}});
    script("navigate https://refused.test/\nnavigate https://fine.test/\n");
    ASSERT_NO_FATAL_FAILURE(
        run(echo_hookup(std::move(decision)), "answer navigation-starting \"https://fine.test/\""));
    expect_lines({
        "answer navigation-starting \"https://refused.test/\" cancel=1",
        "answer navigation-starting \"https://fine.test/\" cancel=0",
    });
    // The list also shows that the first decider heard each address exactly once, the one refused
    // by the other decider included, and that the first navigation to the local root is asked
    // about like the scripted ones.
    EXPECT_EQ(asked, (std::vector<std::string>{with_scheme_words("http://{content}.localhost/"),
                                               "https://refused.test/", "https://fine.test/"}));
}

using Posted = std::pair<std::string, std::string>;

// A message handler that keeps the source and text of every message it gets.
win::PostedMessageHandler recording(std::vector<Posted>& received) {
    // Only the last member, the function that takes a message, is filled. It keeps a reference to
    // the caller's vector, so the vector has to exist for as long as messages can arrive.
    return {{}, {}, [&received](const win::PostedMessage& message) {
                received.emplace_back(message.source, message.text);
            }};
}

TEST_F(WebViewHookupTest, HandsPostedMessagesToTheMessageHandler) {
    std::vector<Posted> received;
    // Quoted messages are strings and arrive without their quotes and escapes. An object or a
    // number arrives as its JSON text, so 42 becomes "42". The empty string is a message too and
    // must not be taken for a failed read.
    script(
        "message http://{content}.localhost/ \"call\"\n"
        "message http://{content}.localhost/a?b=1 \"line\\nnext \xc3\xbc\"\n"
        "message https://quivo.korvanex.io/quivo {\"cmd\":\"x\",\"n\":[1,2]}\n"
        "message https://elsewhere.test/ 42\n"
        "message http://{content}.localhost/ \"\"\n");
    ASSERT_NO_FATAL_FAILURE(run(shell_hookup(recording(received)), "event web-message"));
    // run() returns at the first message of the five. The condition is "at least", so an
    // unexpected sixth ends the wait and shows in the comparison.
    ASSERT_TRUE(pump_until([&] { return received.size() >= 5; }));
    const std::string local_root = with_scheme_words("http://{content}.localhost/");
    EXPECT_EQ(received, (std::vector<Posted>{
                            {local_root, "call"},
                            {local_root + "a?b=1", "line\nnext \xc3\xbc"},
                            {"https://quivo.korvanex.io/quivo", "{\"cmd\":\"x\",\"n\":[1,2]}"},
                            {"https://elsewhere.test/", "42"},
                            {local_root, ""},
                        }));
    const std::vector<std::string> lines = log();
    // Listening has to begin before the first navigation, or a message posted early by the first
    // document would be lost.
    const int registered = find_line(lines, "ICoreWebView2.add_WebMessageReceived(");
    ASSERT_GE(registered, 0);
    EXPECT_LT(registered, find_line(lines, "ICoreWebView2.Navigate("));
}

TEST_F(WebViewHookupTest, AMessageWithALoneSurrogateIsDroppedNotChanged) {
    std::vector<Posted> received;
    // The first two texts hold half of a surrogate pair, which has no valid UTF-8 form. The third
    // holds a whole pair, d83d de00, which is U+1F600 and becomes the bytes f0 9f 98 80. Replacing
    // the broken half would hand the shell a text that the page did not send.
    script(
        "message https://a.test/ \"a\\ud800b\"\n"
        "message https://a.test/ \"\\udc00\"\n"
        "message https://a.test/ \"pair \\ud83d\\ude00\"\n");
    ASSERT_NO_FATAL_FAILURE(run(shell_hookup(recording(received)), "event web-message"));
    ASSERT_TRUE(pump_until([&] {
        const std::vector<std::string> lines = log();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                   return line.starts_with("event web-message");
               }) == 3;
    }));
    // The condition is never true, so this pumps for the full time and its result means nothing.
    // It gives a message that should have been dropped the chance to turn up before the list is
    // compared.
    pump_until([] { return false; }, 300);
    EXPECT_EQ(received, (std::vector<Posted>{{"https://a.test/", "pair \xF0\x9F\x98\x80"}}));
}

// A call of the runtime's message arguments that fails, and the messages that still arrive.
struct MessageReadFailure {
    // Goes into QUIVO_TEST_RUNTIME_FAIL as it stands, in the form Interface.method=code.
    const wchar_t* failing;
    // The messages that must still reach the handler while this call fails, in order; an empty
    // list means that both scripted ones are lost.
    std::vector<Posted> kept;
};

// googletest finds this by the type's namespace and prints the failing call as the parameter.
// Without it, the report would show the bytes of the struct.
void PrintTo(const MessageReadFailure& failure, std::ostream* out) {
    *out << win::to_utf8(failure.failing).value();
}

class UnreadableMessageTest : public WebViewHookupTest,
                              public ::testing::WithParamInterface<MessageReadFailure> {};

TEST_P(UnreadableMessageTest, IsDroppedAndLaterEventsStillArrive) {
    ScopedVariable fail(L"QUIVO_TEST_RUNTIME_FAIL", GetParam().failing);
    std::vector<Posted> received;
    // One string and one message that is not a string, since they are read by different calls. The
    // navigation shows that a message that cannot be read does not stop later events.
    script(
        "message https://a.test/ \"text\"\n"
        "message https://b.test/ [true]\n"
        "navigate https://end.test/\n");
    ASSERT_NO_FATAL_FAILURE(
        run(shell_hookup(recording(received)), "answer navigation-starting \"https://end.test/\""));
    EXPECT_EQ(received, GetParam().kept);
}

// The source is needed for both messages, so its failure loses both. E_FAIL from the string call
// is a real failure and not the answer for a message of another type, so the JSON form is not
// tried and again both are lost. When only the JSON call fails, the string "text" still gets
// through.
INSTANTIATE_TEST_SUITE_P(
    FailingReads, UnreadableMessageTest,
    ::testing::Values(
        MessageReadFailure{L"ICoreWebView2WebMessageReceivedEventArgs.get_Source=0x80004005", {}},
        // Only a message that is not a string falls back to its JSON form.
        MessageReadFailure{
            L"ICoreWebView2WebMessageReceivedEventArgs.TryGetWebMessageAsString=0x80004005", {}},
        MessageReadFailure{
            L"ICoreWebView2WebMessageReceivedEventArgs.get_WebMessageAsJson=0x8007000e",
            {{"https://a.test/", "text"}}}));

TEST_F(WebViewHookupTest, WithoutAMessageHandlerMessagesAreNotListenedTo) {
    // The runtime logs the message whether or not someone listens, so the test can wait for the
    // event and then check that no listener was added.
    script("message http://echo.localhost/ \"unheard\"\n");
    ASSERT_NO_FATAL_FAILURE(run(echo_hookup({}), "event web-message"));
    EXPECT_LT(find_line(log(), "ICoreWebView2.add_WebMessageReceived("), 0);
}

TEST_F(WebViewHookupTest, UnreadableRequestGetsBadRequest) {
    // One header that cannot be read refuses the whole request. Handing it on without that header
    // would make the handler decide on something the page did not send. The script sends a header
    // so that the iterator has one to fail on.
    ScopedVariable fail(L"QUIVO_TEST_RUNTIME_FAIL",
                        L"ICoreWebView2HttpHeadersCollectionIterator.GetCurrentHeader=0x80004005");
    script("resource http://echo.localhost/x header=A:1\n");
    ASSERT_NO_FATAL_FAILURE(run(echo_hookup({}), "answer resource \"http://echo.localhost/x\""));
    expect_lines(
        {"answer resource \"http://echo.localhost/x\" status=400 reason=\"Bad Request\" "
         "headers=\"\" body=null"});
}

// An environment whose responses fail except for the 400 answer, as a runtime that refuses an
// answer would.
class RefusingEnvironment final : public win::ComObject<ICoreWebView2Environment> {
  public:
    // Keeps its own reference to the real environment, which the other methods forward to.
    explicit RefusingEnvironment(ComPtr<ICoreWebView2Environment> real) : real_(std::move(real)) {}
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
        return real_->CreateCoreWebView2Controller(parent, handler);
    }
    HRESULT STDMETHODCALLTYPE
    CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                              ICoreWebView2WebResourceResponse** response) override {
        // Only the fallback gets through. The hookup must therefore answer with 400 after the
        // runtime has refused the page itself, and the 400 has to go through this same
        // environment.
        if (status != 400) {
            return E_FAIL;
        }
        return real_->CreateWebResourceResponse(content, status, reason, headers, response);
    }
    HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
        return real_->get_BrowserVersionString(version);
    }
    HRESULT STDMETHODCALLTYPE
    add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler* handler,
                                   EventRegistrationToken* token) override {
        return real_->add_NewBrowserVersionAvailable(handler, token);
    }
    HRESULT STDMETHODCALLTYPE
    remove_NewBrowserVersionAvailable(EventRegistrationToken token) override {
        return real_->remove_NewBrowserVersionAvailable(token);
    }

  private:
    // Private, because the object is counted by references and ends with its last Release. It also
    // keeps it from being created on the stack.
    ~RefusingEnvironment() override = default;
    ComPtr<ICoreWebView2Environment> real_;
};

TEST_F(WebViewHookupTest, AnswerTheRuntimeRefusesBecomesBadRequest) {
    // run() always passes the fixture's own environment, so this test goes through the same steps
    // by hand in order to pass the refusing one.
    ASSERT_NO_FATAL_FAILURE(create_web_view());
    ComPtr<ICoreWebView2Environment> refusing = win::make_com<RefusingEnvironment>(environment_);
    const win::Status installed =
        win::install_web_view_hookup(*web_view_.Get(), refusing, shell_hookup(), registrations_);
    ASSERT_TRUE(installed.ok()) << installed.error().describe();
    ASSERT_EQ(web_view_->Navigate(kLocalRoot.c_str()), S_OK);
    const std::string answer = with_scheme_words("answer resource \"http://{content}.localhost/\"");
    ASSERT_TRUE(pump_until([&] { return find_line(log(), answer) >= 0; }));
    expect_lines({answer + " status=400 reason=\"Bad Request\" headers=\"\" body=null"});
}

TEST_F(WebViewHookupTest, ResponseHoldsTheOnlyReferenceToItsBodyStream) {
    ASSERT_NO_FATAL_FAILURE(create_web_view());
    const std::string text = "body";
    WebResourceAnswer answer{200, "OK", "content-type: text/plain\n", {text.begin(), text.end()}};
    auto response = win::create_web_resource_response(*environment_.Get(), answer);
    ASSERT_TRUE(response.ok()) << response.error().describe();
    ComPtr<IStream> content;
    ASSERT_EQ(response.value()->get_Content(&content), S_OK);
    ASSERT_TRUE(content);
    response.value().Reset();
    // ComPtr::Reset returns the count that is left after its release. With the response already
    // gone, zero means that this was the last reference and that the function which made the
    // response kept none.
    EXPECT_EQ(content.Reset(), 0u) << "the stream outlives its response";

    // The rest of the answer stays the same, so only the empty body can account for the null
    // stream. The call still succeeds, and the absence shows only in the pointer.
    answer.body.clear();
    auto empty = win::create_web_resource_response(*environment_.Get(), answer);
    ASSERT_TRUE(empty.ok());
    ASSERT_EQ(empty.value()->get_Content(&content), S_OK);
    EXPECT_FALSE(content) << "an empty body is no stream";
}

TEST_F(WebViewHookupTest, OlderRuntimesGetThePlainFilters) {
    // Without this interface the source kinds cannot be given, so the hookup has to fall back to
    // the two-argument filter and still serve the page.
    ScopedVariable omit(L"QUIVO_TEST_RUNTIME_OMIT", L"ICoreWebView2_22");
    ASSERT_NO_FATAL_FAILURE(run(shell_hookup(), "answer resource \"http://{content}.localhost/\""));
    expect_lines({
        "ICoreWebView2.AddWebResourceRequestedFilter(\"http://{content}.*\", 0)",
        "ICoreWebView2.AddWebResourceRequestedFilter(\"http://{bridge}.*\", 0)",
    });
    const std::vector<std::string> lines = log();
    const int answer =
        find_line(lines, with_scheme_words("answer resource \"http://{content}.localhost/\""));
    ASSERT_GE(answer, 0);
    // Only the headers are looked for in the line, since the page's whole text follows them there.
    EXPECT_NE(lines[answer].find(kLandingHeaders), std::string::npos) << lines[answer];
}

// ---- The page bridge on the web view

TEST_F(WebViewHookupTest, BridgeScriptsAreAddedInOrderBeforeTheFirstNavigation) {
    // Created here and not inside shell_hookup(), so that the scripts asked for below come from
    // the very bridge that is installed.
    auto bridge = shell_bridge();
    const std::vector<std::string> scripts =
        bridge->scripts(shell_context().config.windows.front());
    ASSERT_EQ(scripts.size(), 6u);
    ASSERT_NO_FATAL_FAILURE(
        run(shell_hookup(bridge), "answer resource \"http://{content}.localhost/\""));
    const std::vector<std::string> lines = log();
    const int navigate = find_line(lines, "ICoreWebView2.Navigate(");
    ASSERT_GE(navigate, 0);
    // Each search starts after the line of the script before it. That enforces the order and keeps
    // two equal scripts from being matched by the same line.
    int previous = -1;
    for (const std::string& script : scripts) {
        const std::string added = "ICoreWebView2.AddScriptToExecuteOnDocumentCreated(" +
                                  quoted(win::to_wide(script).value()) + ", object)";
        int at = -1;
        for (int i = previous + 1; i < static_cast<int>(lines.size()); ++i) {
            if (lines[i] == added) {
                at = i;
                break;
            }
        }
        ASSERT_GT(at, previous) << "missing or out of order: " << script.substr(0, 80);
        EXPECT_LT(at, navigate);
        previous = at;
    }
    // The third script brings the key to the page as a string literal; calls without it are not
    // run.
    EXPECT_NE(scripts[2].find("\"" + kKey + "\""), std::string::npos);
    EXPECT_TRUE(contains_line(lines, "event document-created scripts=6"));
}

// A call as the client makes it from the document at `document`, with call id `id`; the
// runtime adds the Origin header and sends the pre-flight.
std::string call_line(const std::string& name, const std::string& document, const std::string& key,
                      const std::string& body, const std::string& id = "1") {
    // The length header is the size of the body in bytes, so {"event":"a"} gives 13. Calls from
    // one document need different ids, because a second call with the same id is refused as made
    // before; the default of "1" suits one call for each document.
    return "resource http://{bridge}.localhost/" + name +
           " context=8 method=POST from=" + document +
           " header=quivo-callback:1 header=quivo-error:2 header=quivo-key:" + key +
           " header=quivo-length:" + std::to_string(body.size()) + " header=quivo-call:" + id +
           " header=content-type:application/json body=" + body + "\n";
}

TEST_F(WebViewHookupTest, BridgeCallsOverHttpAreAnsweredRefusedOrHeldWithoutTheKey) {
    // Five cases in one document: a granted call, the same call from the remote origin, a command
    // that does not exist, a call with the wrong key, and an OPTIONS request. The unknown command
    // is reported as not found even from the remote page, so that check comes before the one for
    // permission.
    script(
        call_line("event%3Aemit", "http://{content}.localhost/", kKey, "{\"event\":\"a\"}", "1") +
        call_line("event%3Aemit", "https://quivo.korvanex.io/", kKey, "{\"event\":\"a\"}", "2") +
        call_line("greet", "https://quivo.korvanex.io/", kKey, "null", "3") +
        call_line("event%3Alisten", "http://{content}.localhost/", "guessed-key-00000000", "null",
                  "4") +
        "resource http://{bridge}.localhost/x context=8 method=OPTIONS\n"
        "navigate https://quivo.korvanex.io/quivo\n");
    ASSERT_NO_FATAL_FAILURE(
        run(shell_hookup(), "answer navigation-starting \"https://quivo.korvanex.io/quivo\""));
    // The status header is exposed by name, as a script of another origin can read only the listed
    // headers beyond a few basic ones.
    const std::string headers =
        "headers=\"access-control-allow-origin: *\\naccess-control-expose-headers: "
        "quivo-status\\nquivo-status: ";
    expect_lines({
        "answer resource \"http://{bridge}.localhost/event%3Aemit\" status=200 reason=\"OK\" " +
            headers + "ok\\ncontent-type: application/json\\n\" body=\"null\"",
        "answer resource \"http://{bridge}.localhost/event%3Aemit\" status=400 reason=\"Bad "
        "Request\" " +
            headers +
            "error\\ncontent-type: application/json\\n\" body=\"\\\"Command event:emit not "
            "allowed by ACL\\\"\"",
        "answer resource \"http://{bridge}.localhost/greet\" status=400 reason=\"Bad Request\" " +
            headers +
            "error\\ncontent-type: application/json\\n\" body=\"\\\"Command greet not "
            "found\\\"\"",
    });
    const std::vector<std::string> lines = log();
    EXPECT_GE(find_line(lines, "answer resource \"http://{bridge}.localhost/x\" status=204"), 0);
    // The call without the key: deferred, unanswered while its document lives, never sent on to
    // the network, and closed unread once the next document starts.
    const int held =
        find_line(lines, "event resource \"http://{bridge}.localhost/event%3Alisten\"");
    const int leaving = find_line(lines, "event navigation-starting \"https://quivo.korvanex.io");
    const int answered =
        find_line(lines, "answer resource \"http://{bridge}.localhost/event%3Alisten\"");
    ASSERT_GE(held, 0);
    // The search runs on the part of the log that starts at the held call, so the result is
    // relative to it and is added to held below. Position 0 is the call's own line, so a hit must
    // be greater than 0.
    const int deferred = find_line(std::vector<std::string>(lines.begin() + held, lines.end()),
                                   "ICoreWebView2WebResourceRequestedEventArgs.GetDeferral(");
    EXPECT_GT(deferred, 0);
    EXPECT_LT(held + deferred, leaving);
    EXPECT_GT(answered, leaving);
    ASSERT_GE(answered, 0);
    EXPECT_EQ(lines[answered],
              with_scheme_words("answer resource \"http://{bridge}.localhost/event%3Alisten\" "
                                "status=400 reason=\"Bad Request\" headers=\"\" body=null"));
    EXPECT_LT(find_line(lines,
                        "event resource \"http://{bridge}.localhost/event%3Alisten\" "
                        "not-intercepted"),
              0);
}

// A call as the client posts it: what the shell checks first, the payload last.
std::string posted_call(const std::string& source, const std::string& name, int callback,
                        const std::string& payload, const std::string& key = kKey,
                        const std::string& id = "") {
    // The error callback is always the callback plus one, so a posted call with callback 7 reports
    // a failure to 8. The tests use odd numbers to keep the pairs apart. Without an id, the
    // callback number is used, which makes calls with different callbacks different calls.
    return "message " + source + " {\"key\":\"" + key + "\",\"cmd\":\"" + name +
           "\",\"callback\":" + std::to_string(callback) +
           ",\"error\":" + std::to_string(callback + 1) + ",\"call\":\"" +
           (id.empty() ? std::to_string(callback) : id) +
           "\",\"raw\":false,\"payload\":" + payload + "}\n";
}

const std::string kLocalDocument = "http://{content}.localhost/";

TEST_F(WebViewHookupTest, PostedCallsAreSettledByAScriptInTheDocument) {
    // The remote document's post and the one with the wrong key are expected to leave no trace,
    // not even on their error callbacks 4 and 6: an answer would run a script in the page. The
    // last call marks the point where those two have been dealt with.
    script(posted_call(kLocalDocument, "event:emit", 1, "{\"event\":\"a\"}") +
           posted_call("https://quivo.korvanex.io/quivo", "event:emit", 3, "{\"event\":\"a\"}") +
           posted_call(kLocalDocument, "event:emit", 5, "{}", "guessed-key-00000000") +
           posted_call(kLocalDocument, "event:emit", 7, "{\"event\":\"last\"}"));
    ASSERT_NO_FATAL_FAILURE(
        run(shell_hookup(), "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(7,"));
    const std::vector<std::string> lines = log();
    std::vector<std::string> executed;
    for (const std::string& line : lines) {
        if (line.starts_with("ICoreWebView2.ExecuteScript(")) {
            executed.push_back(line);
        }
    }
    EXPECT_EQ(executed,
              (std::vector<std::string>{
                  "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(1,null)\", object)",
                  "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(7,null)\", object)",
              }));
}

// Every line of the log that starts with `prefix`, in order.
std::vector<std::string> lines_starting(const std::vector<std::string>& lines,
                                        const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.starts_with(prefix)) {
            found.push_back(line);
        }
    }
    return found;
}

TEST_F(WebViewHookupTest, PostedByteAndTextAnswersReachTheDocumentAsTheirScripts) {
    // Bytes go as their base64 digits with their form; text beyond ASCII (and beyond the basic
    // plane) arrives as the same characters in the UTF-16 the runtime runs.
    script(posted_call(kLocalDocument, "image:create_empty", 1,
                       "{\"width\":1,\"height\":1,\"rgba\":[1,0,255,254]}") +
           posted_call(kLocalDocument, "image:rgba", 3, "{\"rid\":1}") +
           posted_call(kLocalDocument, "image:rgba", 5, "{\"rid\":2}") +
           posted_call(kLocalDocument, "path:join", 7,
                       "{\"paths\":[\"Привет\",\"\\ud83d\\ude00.txt\"]}"));
    ASSERT_NO_FATAL_FAILURE(
        run(shell_hookup(), "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(7,"));
    const std::vector<std::string> executed = lines_starting(log(), "ICoreWebView2.ExecuteScript(");
    ASSERT_EQ(executed.size(), 4u) << joined(executed);
    EXPECT_EQ(executed[0],
              "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(1,1)\", object)");
    // The bytes 1, 0, 255, 254 are 01 00 ff fe, which base64 writes as AQD//g==. The second
    // argument tells the page that the text is encoded.
    EXPECT_EQ(executed[1],
              "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(3,\\\"AQD//g==\\\",\\\""
              "base64\\\")\", object)");
    // The call had callback 5, so its failure goes to 6; the wording of the error is left open.
    EXPECT_TRUE(
        executed[2].starts_with("ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(6,\\\""))
        << executed[2];
    // Four backslashes in the log stand for a single one in the path: the script's string literal
    // doubles it, and the log doubles it again.
    EXPECT_EQ(executed[3],
              "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(7,\\\"Привет\\\\\\\\😀.txt"
              "\\\")\", object)");
}

// Each script the shell had run, with the document the stand-in ran it in.
std::vector<std::string> scripts_with_documents(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    // The runtime writes the document's number on the line straight after the script, so each
    // script is paired with its neighbour. The bound leaves out a script on the very last line,
    // which has no neighbour yet.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].starts_with("ICoreWebView2.ExecuteScript(")) {
            found.push_back(lines[i] + " " + lines[i + 1]);
        }
    }
    return found;
}

const std::string kRemoteDocument = "https://quivo.korvanex.io/quivo";
const std::string kEmitAnswer = "answer resource \"http://{bridge}.localhost/event%3Aemit\" ";

TEST_F(WebViewHookupTest, ALocalPageFramedByARemoteOneIsRefusedLikeTheRemotePage) {
    const std::string emit =
        call_line("event%3Aemit", "http://{content}.localhost", kKey, "{\"event\":\"a\"}");
    // The same call from a local page: on top, framed by the remote application (its posts go to
    // a frame object the shell does not use), and on top again.
    script(emit + "navigate " + kRemoteDocument + "\n" + emit + "frame-" +
           posted_call(kLocalDocument, "event:emit", 1, "{\"event\":\"a\"}") +
           "navigate http://{content}.localhost/again\n" + emit);
    ASSERT_NO_FATAL_FAILURE(run(shell_hookup(), "event document 3 "));
    const std::string answers = with_scheme_words(kEmitAnswer);
    // The third document appears in the log before its call is answered, hence the second wait.
    ASSERT_TRUE(pump_until([&] { return lines_starting(log(), answers).size() == 3; }));
    const std::vector<std::string> lines = log();
    const std::vector<std::string> emitted = lines_starting(lines, answers);
    const std::string headers =
        "headers=\"access-control-allow-origin: *\\naccess-control-expose-headers: "
        "quivo-status\\nquivo-status: ";
    EXPECT_EQ(emitted[0], answers + "status=200 reason=\"OK\" " + headers +
                              "ok\\ncontent-type: application/json\\n\" body=\"null\"");
    EXPECT_EQ(emitted[1], answers + "status=400 reason=\"Bad Request\" " + headers +
                              "error\\ncontent-type: application/json\\n\" body=\"\\\"Command "
                              "event:emit not allowed by ACL\\\"\"");
    // The refusal belongs to the remote page on top and ends with it: the third answer is the same
    // as the first.
    EXPECT_EQ(emitted[2], emitted[0]);
    EXPECT_GE(find_line(lines, "event frame-web-message "), 0);
    EXPECT_EQ(find_line(lines, "ICoreWebView2.ExecuteScript("), -1)
        << "nothing is run in the remote document";
}

TEST_F(WebViewHookupTest, NothingIssuedForADocumentReachesTheNextOne) {
    auto bridge = shell_bridge();
    const std::string emit_a = "{\"event\":\"a\"}";
    // The documents are numbered 1 for the first local page, 2 for the remote one and 3 for the
    // local one after it. Posts 5 and 7 must stay without an answer, and handler 42 must not hear
    // of the load of the page that replaced its own.
    script(posted_call(kLocalDocument, "event:listen", 1, "{\"event\":\"a\",\"handler\":41}") +
           posted_call(kLocalDocument, "event:listen", 3,
                       "{\"event\":\"quivo://page-load\",\"handler\":42}") +
           "navigate-start " + kRemoteDocument + "\n" +
           // The leaving document still calls, over HTTP and by posting: the HTTP call is
           // refused, as the navigation goes to a remote page, and the posted call's answer would
           // run in the next one.
           call_line("event%3Aemit", "http://{content}.localhost", kKey, emit_a) +
           posted_call(kLocalDocument, "event:emit", 5, emit_a) + "navigate-commit\n" +
           // In the next document (remote): its post is dropped unread. Then a local document
           // again, whose call is answered in it.
           posted_call(kRemoteDocument, "event:emit", 7, emit_a) + "navigate " + kLocalDocument +
           "\n" + posted_call(kLocalDocument, "event:emit", 9, emit_a));
    // The page-load events as the web view publishes them, from handlers added after the
    // bridge's.
    const auto install = [&] {
        // The function holds the bridge by shared pointer, so the bridge lives as long as the
        // handler does. It runs after the bridge's own handler for the same event, by which time
        // the old document's listeners must be gone.
        auto loading = win::ComHandler<ICoreWebView2ContentLoadingEventHandler, ICoreWebView2*,
                                       ICoreWebView2ContentLoadingEventArgs*>::
            create([bridge](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
                bridge->page_load(PageLoadStage::started, "https://quivo.korvanex.io/quivo");
                return S_OK;
            });
        auto completed =
            win::ComHandler<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*,
                            ICoreWebView2NavigationCompletedEventArgs*>::
                create([bridge](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) {
                    bridge->page_load(PageLoadStage::finished, "https://quivo.korvanex.io/quivo");
                    return S_OK;
                });
        // Put into the same collection as the hookup's registrations, so these handlers are
        // revoked together with them.
        ASSERT_TRUE(registrations_
                        .add(*web_view_.Get(), &ICoreWebView2::add_ContentLoading,
                             &ICoreWebView2::remove_ContentLoading, loading.Get())
                        .ok());
        ASSERT_TRUE(registrations_
                        .add(*web_view_.Get(), &ICoreWebView2::add_NavigationCompleted,
                             &ICoreWebView2::remove_NavigationCompleted, completed.Get())
                        .ok());
    };
    ASSERT_NO_FATAL_FAILURE(run(shell_hookup(bridge), "event document 1 ", install));
    ASSERT_TRUE(pump_until([&] {
        return find_line(log(), "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(9,") >= 0;
    }));
    const std::vector<std::string> lines = log();
    // The comparison covers the whole list. An answer to post 5 or 7, or a page-load event sent to
    // 42, would show up as an extra entry whichever document it ran in.
    EXPECT_EQ(scripts_with_documents(lines),
              (std::vector<std::string>{
                  // The listeners' numbers, in the first document.
                  "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(1,1)\", object) "
                  "event script document=1",
                  "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(3,2)\", object) "
                  "event script document=1",
                  "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(9,null)\", object) "
                  "event script document=3",
              }));
    // The leaving document's HTTP call is answered on its own request, but not run: the
    // navigation under way goes to a remote page.
    EXPECT_GE(find_line(lines, with_scheme_words(kEmitAnswer) +
                                   "status=400 reason=\"Bad Request\" headers=\"access-control-"
                                   "allow-origin: *\\naccess-control-expose-headers: "
                                   "quivo-status\\nquivo-status: error\\ncontent-type: "
                                   "application/json\\n\" body=\"\\\"Command event:emit not "
                                   "allowed by ACL\\\"\""),
              0);
}

// The shell denies a file: address (a dropped file the runtime would open as a page): the
// navigation is cancelled before the bridge hears of it, so the page stays and keeps what it
// had, its listener among them.
TEST_F(WebViewHookupTest, ANavigationCancelledBeforeTheBridgeLeavesTheDocument) {
    // The listener is set up before the refused navigation and used after it. If the bridge had
    // treated the attempt as leaving the page, the emit would find no listener.
    script(posted_call(kLocalDocument, "event:listen", 1, "{\"event\":\"a\",\"handler\":41}") +
           "navigate file:///C:/dropped.html\n" +
           posted_call(kLocalDocument, "event:emit", 3, "{\"event\":\"a\"}"));
    ASSERT_NO_FATAL_FAILURE(
        run(shell_hookup(), "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(3,"));
    const std::vector<std::string> lines = log();
    expect_lines({"answer navigation-starting \"file:///C:/dropped.html\" cancel=1"});
    // The event reaches handler 41 before the emit itself is answered. All three scripts run in
    // document 1, and the payload is null because the call gave none.
    EXPECT_EQ(scripts_with_documents(lines),
              (std::vector<std::string>{
                  "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(1,1)\", object) "
                  "event script document=1",
                  "ICoreWebView2.ExecuteScript(\"window.__QUIVO_EVENT__(41,{\\\"event\\\":"
                  "\\\"a\\\",\\\"id\\\":1,\\\"payload\\\":null})\", object) "
                  "event script document=1",
                  "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(3,null)\", object) "
                  "event script document=1",
              }));
}

// Navigations that end without a new document: a download leaves the page where it was, still
// local; a remote page restored from the history without ContentLoading is where the web view
// is, so a local frame's call is then refused like one framed by the remote page.
TEST_F(WebViewHookupTest, ANavigationWithoutANewDocumentLeavesTheAddressTheWebViewHas) {
    const std::string emit = "{\"event\":\"a\"}";
    // The first navigation ends without an address and the second ends on the remote page, yet no
    // new document begins in either case. The shell must therefore take the address from where the
    // web view is when the navigation ends, and not from where it was heading. The ids differ
    // because all the calls belong to one document.
    script("navigate-start https://quivo.korvanex.io/export.zip\nnavigate-end\n" +
           posted_call(kLocalDocument, "event:emit", 1, emit) +
           call_line("event%3Aemit", "http://{content}.localhost", kKey, emit, "2") +
           "navigate-start " + kRemoteDocument + "\nnavigate-end " + kRemoteDocument + "\n" +
           call_line("event%3Aemit", "http://{content}.localhost", kKey, emit, "3"));
    const std::string answers = with_scheme_words(kEmitAnswer);
    ASSERT_NO_FATAL_FAILURE(run(shell_hookup(), "event navigation-ended \"" + kRemoteDocument));
    ASSERT_TRUE(pump_until([&] { return lines_starting(log(), answers).size() == 2; }));
    const std::vector<std::string> lines = log();
    EXPECT_EQ(scripts_with_documents(lines),
              std::vector<std::string>{
                  "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(1,null)\", object) "
                  "event script document=1"});
    const std::vector<std::string> emitted = lines_starting(lines, answers);
    // After the download the local page counts as local again, so its call is granted. After the
    // return to the remote page, the same call is refused.
    EXPECT_TRUE(emitted[0].starts_with(answers + "status=200 ")) << emitted[0];
    EXPECT_NE(emitted[1].find("Command event:emit not allowed by ACL"), std::string::npos)
        << emitted[1];
}

TEST_F(WebViewHookupTest, PastTheBoundNewKeylessCallsAreDroppedAndTheOlderStayHeld) {
    std::string lines_to_play;
    // Two calls more than the bound, each with a name of its own so that its answer can be told
    // apart.
    for (std::size_t n = 1; n <= kMaxHeldBridgeRequests + 2; ++n) {
        lines_to_play += call_line("held-" + std::to_string(n), "http://{content}.localhost",
                                   "guessed-key-00000000", "null");
    }
    script(lines_to_play + "navigate " + kRemoteDocument + "\n");
    ASSERT_NO_FATAL_FAILURE(run(shell_hookup(), "answer navigation-starting \"" + kRemoteDocument));
    const std::vector<std::string> lines = log();
    const int leaving = find_line(lines, "event navigation-starting \"" + kRemoteDocument);
    ASSERT_GE(leaving, 0);
    const auto answered_at = [&](std::size_t n) {
        // The closing quote after the number is part of the search, so held-1 is not found in the
        // line of held-10.
        return find_line(lines,
                         with_scheme_words("answer resource \"http://{bridge}.localhost/held-" +
                                           std::to_string(n) + "\" status=400"));
    };
    for (std::size_t n = 1; n <= kMaxHeldBridgeRequests + 2; ++n) {
        const int answered = answered_at(n);
        ASSERT_GE(answered, 0) << "call " << n << " is answered in the end";
        // The older calls are answered only once the navigation has begun, the two surplus ones
        // before it. The limit thus turns away the newcomers and does not push out a call that is
        // already held.
        if (n <= kMaxHeldBridgeRequests) {
            EXPECT_GT(answered, leaving) << "call " << n << " stays held while its document lives";
        } else {
            EXPECT_LT(answered, leaving) << "call " << n << " is dropped at once";
        }
    }
    EXPECT_EQ(
        lines_starting(lines, "ICoreWebView2WebResourceRequestedEventArgs.GetDeferral(").size(),
        kMaxHeldBridgeRequests)
        << "the dropped calls are answered without being deferred";
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("sent-to-network"), std::string::npos) << line;
    }
}

TEST_F(WebViewHookupTest, ACallWhoseBodyTheRuntimeLostRunsOnceWhenSentAgainByMessage) {
    const std::string emit = "{\"event\":\"a\"}";
    // With id a1, the HTTP call arrives without its body and is not run, so its id stays free.
    // Post 5 repeats a1 and runs. Post 7 repeats it once more and is refused on its error
    // callback, 8. The HTTP call with its body intact is refused too, as a1 has been used by then.
    // Post 9 has a new id and runs.
    script("lose-bodies on\n" + call_line("event%3Aemit", kLocalDocument, kKey, emit, "a1") +
           posted_call(kLocalDocument, "event:emit", 5, emit, kKey, "a1") +
           posted_call(kLocalDocument, "event:emit", 7, emit, kKey, "a1") + "lose-bodies off\n" +
           call_line("event%3Aemit", kLocalDocument, kKey, emit, "a1") +
           posted_call(kLocalDocument, "event:emit", 9, emit, kKey, "b2"));
    ASSERT_NO_FATAL_FAILURE(
        run(shell_hookup(), "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(9,"));
    const std::vector<std::string> lines = log();
    const std::string call = "\"http://{bridge}.localhost/event%3Aemit\"";
    // The status that follows tells two failures apart: "transport" means that the call was not
    // run and may be sent again, "error" that it was refused.
    const std::string headers =
        " headers=\"access-control-allow-origin: *\\naccess-control-expose-headers: "
        "quivo-status\\nquivo-status: ";
    const std::string again = "the call was made before in this document";
    EXPECT_GE(find_line(lines, "answer preflight " + call + " status=204"), 0);
    expect_lines({
        "event resource " + call + " body-lost",
        "answer resource " + call + " status=400 reason=\"Bad Request\"" + headers +
            "transport\\ncontent-type: application/json\\n\" body=\"\\\"the call did not reach "
            "the shell whole; it was not run\\\"\"",
        "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(5,null)\", object)",
        "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(8,\\\"" + again +
            "\\\")\", object)",
        "answer resource " + call + " status=400 reason=\"Bad Request\"" + headers +
            "error\\ncontent-type: application/json\\n\" body=\"\\\"" + again + "\\\"\"",
        "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(9,null)\", object)",
    });
    // The runtime's own Origin header; none was written by the page.
    EXPECT_LT(find_line(lines, "event resource " + call + " blocked-by-preflight"), 0);
}

TEST_F(WebViewHookupTest, PostsOfRefusedDocumentsAndKeylessTextsAreNotReadWhole) {
    // The second message holds the right key, but as its last member. The shell looks for the key
    // at the start of the text, where posted_call() puts it, so the message is dropped before its
    // payload is read.
    script(posted_call("https://quivo.korvanex.io/quivo", "event:emit", 1, "{\"event\":\"a\"}") +
           "message " + kLocalDocument +
           " {\"cmd\":\"event:emit\",\"callback\":3,\"error\":4,"
           "\"call\":\"1\",\"payload\":{\"event\":\"a\"},\"key\":\"" +
           kKey + "\"}\n" + posted_call(kLocalDocument, "event:emit", 5, "{\"event\":\"a\"}"));
    ASSERT_NO_FATAL_FAILURE(
        run(shell_hookup(), "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(5,"));
    const std::vector<std::string> lines = log();
    const auto count = [&](const std::string& text) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.starts_with(text); });
    };
    // The remote document's text is never asked for; the keyless text is, but is dropped on its
    // head.
    EXPECT_EQ(count("ICoreWebView2WebMessageReceivedEventArgs.get_Source("), 3);
    // Three sources but only two texts: the source is read first, and for the remote document the
    // reading ends there.
    EXPECT_EQ(count("ICoreWebView2WebMessageReceivedEventArgs.TryGetWebMessageAsString("), 2);
    EXPECT_EQ(count("ICoreWebView2.ExecuteScript("), 1);
}

// ---- Why a call was refused: the page's texts stay; refusal_debug_output.sh runs these two with
// the debug output shown and checks the line of each cause.

// The answer's text of each call to `name` of the log, in order.
std::vector<std::string> answer_texts(const std::vector<std::string>& lines,
                                      const std::string& name) {
    std::vector<std::string> texts;
    const std::string answer =
        with_scheme_words("answer resource \"http://{bridge}.localhost/" + name + "\" ");
    for (const std::string& line : lines_starting(lines, answer)) {
        // The text starts six characters on, after " body=". A line without a body is returned
        // whole, so an unexpected answer is readable in the failed comparison.
        const std::size_t body = line.find(" body=");
        texts.push_back(body == std::string::npos ? line : line.substr(body + 6));
    }
    return texts;
}

TEST_F(WebViewHookupTest, RefusedCallsOfTheMainWindowGetTheirUsualTexts) {
    // Not granted; granted but from a remote page; from a local page framed by a remote one.
    script(call_line("window%3Aminimize", "http://{content}.localhost", kKey, "null", "1") +
           call_line("window%3Atitle", "https://quivo.korvanex.io", kKey, "null", "2") +
           "navigate " + kRemoteDocument + "\n" +
           call_line("window%3Atitle", "http://{content}.localhost", kKey, "null", "3"));
    ASSERT_NO_FATAL_FAILURE(run(shell_hookup(), "event document 2 "));
    ASSERT_TRUE(pump_until([&] { return answer_texts(log(), "window%3Atitle").size() == 2; }));
    const std::vector<std::string> lines = log();
    EXPECT_EQ(answer_texts(lines, "window%3Aminimize"),
              std::vector<std::string>{"\"\\\"Command window:minimize not allowed by ACL\\\"\""});
    const std::string refused = "\"\\\"Command window:title not allowed by ACL\\\"\"";
    EXPECT_EQ(answer_texts(lines, "window%3Atitle"), (std::vector<std::string>{refused, refused}));
}

TEST_F(WebViewHookupTest, ACallFromAnotherWindowGetsTheUsualText) {
    // A copy in which only the label differs, so the refusal can come only from the window's name.
    // The same call from the first window's own page is the granted case.
    WindowEntry tools = shell_context().config.windows.front();
    tools.label = "tools";
    script(call_line("window%3Atitle", "http://{content}.localhost", kKey, "null", "1"));
    ASSERT_NO_FATAL_FAILURE(run(win::shell_web_view_hookup(shell_context(), tools, shell_bridge()),
                                "answer resource \"http://{bridge}.localhost/window%3Atitle\""));
    EXPECT_EQ(answer_texts(log(), "window%3Atitle"),
              std::vector<std::string>{"\"\\\"Command window:title not allowed by ACL\\\"\""});
}

class BridgeWindowTest : public WebViewHookupTest {
  protected:
    std::unique_ptr<win::MainWindow> open_window() {
        // The surroundings keep a pointer to the fixture's loop object. Both are members, and the
        // window belongs to the test's body, so the window ends first.
        surroundings_.loop = &loop_;
        auto created = win::MainWindow::create(shell_context().config.windows.front(),
                                               shell_context().default_window_icon, surroundings_,
                                               [](const std::string&) {});
        EXPECT_TRUE(created);
        // The failure is recorded above and null is returned, as a fatal check cannot be made in a
        // function with a result. The tests therefore check the pointer before they use it.
        return created ? std::move(created).value() : nullptr;
    }
    std::vector<std::string> executed_events() const {
        std::vector<std::string> events;
        // Only events sent to listeners are collected; answers to calls use __QUIVO_DISPATCH__ and
        // are left out.
        for (const std::string& line : log()) {
            if (line.starts_with("ICoreWebView2.ExecuteScript(\"window.__QUIVO_EVENT__(")) {
                events.push_back(line);
            }
        }
        return events;
    }
    win::WindowSurroundings surroundings_;
    win::LoopControl loop_;
};

TEST_F(BridgeWindowTest, ACloseRequestIsVetoedWhileAPageListensAndAResizeReachesIt) {
    auto bridge = shell_bridge();
    auto window = open_window();
    ASSERT_TRUE(window);
    // Passes the window's events to the bridge, which can mark a close request as vetoed in the
    // event itself. The subscription is a local declared after the window, so it is destroyed
    // first.
    const win::WindowSubscription listening =
        window->subscribe([bridge](WindowEvent& event) { bridge->window_event(event); });
    script(posted_call(kLocalDocument, "event:listen", 1,
                       "{\"event\":\"quivo://close-requested\",\"handler\":41}") +
           posted_call(kLocalDocument, "event:listen", 3,
                       "{\"event\":\"quivo://resize\",\"handler\":42}"));
    ASSERT_NO_FATAL_FAILURE(
        run(shell_hookup(bridge), "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(3,"));

    // SendMessageW returns only after the window has handled the message, so the outcome can be
    // checked at once without pumping.
    SendMessageW(window->handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window->handle())) << "the listening page vetoes the close";
    SetWindowPos(window->handle(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    // The page is told the size of the client area, while 900 by 700 is the size with the frame.
    // The client rectangle starts at 0, 0, so right and bottom are its width and height.
    RECT client{};
    GetClientRect(window->handle(), &client);
    const std::vector<std::string> events = executed_events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0],
              "ICoreWebView2.ExecuteScript(\"window.__QUIVO_EVENT__(41,{\\\"event\\\":"
              "\\\"quivo://close-requested\\\",\\\"id\\\":1,\\\"payload\\\":null})\", "
              "object)");
    EXPECT_TRUE(
        contains_line(events,
                      "ICoreWebView2.ExecuteScript(\"window.__QUIVO_EVENT__(42,{\\\"event\\\":"
                      "\\\"quivo://resize\\\",\\\"id\\\":2,\\\"payload\\\":{\\\"width\\\":" +
                          std::to_string(client.right) +
                          ",\\\"height\\\":" + std::to_string(client.bottom) + "}})\", object)"));

    // The next document has no subscriptions: the close goes through.
    ASSERT_EQ(
        web_view_->Navigate(
            win::to_wide(with_scheme_words("http://{content}.localhost/again")).value().c_str()),
        S_OK);
    ASSERT_TRUE(pump_until([&] {
        return find_line(log(), "answer resource \"http://{content}.localhost/again\"") >= 0;
    }));
    // Copied first, because the check afterwards asks about a window that should be gone by then.
    const HWND handle = window->handle();
    SendMessageW(handle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(handle));
}

// What the runtime reports about the page's processes decides whether a listening page may
// still veto: only a page whose renderer lives and answers keeps the window open.
struct ProcessReport {
    // Used twice: as the script line that plays the report and, with "event " before it, as the
    // log line that shows it was played.
    const char* line;
    // Whether the window must still be open after WM_CLOSE.
    bool vetoed;
};

class BridgeProcessReportTest : public BridgeWindowTest,
                                public testing::WithParamInterface<ProcessReport> {};

TEST_P(BridgeProcessReportTest, DecidesWhetherAListeningPageStillVetoesTheClose) {
    auto bridge = shell_bridge();
    auto window = open_window();
    ASSERT_TRUE(window);
    const win::WindowSubscription listening =
        window->subscribe([bridge](WindowEvent& event) { bridge->window_event(event); });
    script(posted_call(kLocalDocument, "event:listen", 1,
                       "{\"event\":\"quivo://close-requested\",\"handler\":41}") +
           GetParam().line + "\n");
    ASSERT_NO_FATAL_FAILURE(run(shell_hookup(bridge), std::string("event ") + GetParam().line));
    // The listener was set up before the report in the script, so its answer is already in the
    // log. Without this check, a window that closes might only mean that nobody was listening.
    ASSERT_GE(find_line(log(), "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(1,1)"), 0)
        << "the page listens";

    const HWND handle = window->handle();
    SendMessageW(handle, WM_CLOSE, 0, 0);
    EXPECT_EQ(IsWindow(handle) != FALSE, GetParam().vetoed);
    // A page that cannot veto is not sent the event either, so the count is 0 where the window
    // closes and 1 where it stays.
    EXPECT_EQ(executed_events().size(), GetParam().vetoed ? 1u : 0u)
        << "only a vetoing page hears the request";
}

// Reports 2 and 1 concern the page's own renderer and end the veto. Reports 3 and 4 leave the page
// able to answer, so the window has to stay open.
INSTANTIATE_TEST_SUITE_P(Reports, BridgeProcessReportTest,
                         testing::Values(ProcessReport{"process-failed 2", false},
                                         ProcessReport{"process-failed 1", false},
                                         ProcessReport{"process-failed 3", true},
                                         ProcessReport{"process-failed 4", true}),
                         [](const testing::TestParamInfo<ProcessReport>& report) {
                             // "process-failed " is 15 characters long, so index 15 is the digit
                             // and the first case is named kind_2. This works for kinds of one
                             // digit, and each kind may appear only once, as the names have to
                             // differ.
                             return std::string("kind_") + report.param.line[15];
                         });

TEST_F(BridgeWindowTest, APageHeardFromAfterAnUnresponsiveReportVetoesAgain) {
    auto bridge = shell_bridge();
    auto window = open_window();
    ASSERT_TRUE(window);
    const win::WindowSubscription listening =
        window->subscribe([bridge](WindowEvent& event) { bridge->window_event(event); });
    // The same report as kind_2 above, but the page posts another call afterwards. A page that
    // calls is running again, so its listener counts once more; waiting for answer 3 makes sure
    // that the call was handled before the close.
    script(posted_call(kLocalDocument, "event:listen", 1,
                       "{\"event\":\"quivo://close-requested\",\"handler\":41}") +
           "process-failed 2\n" + posted_call(kLocalDocument, "window:list_windows", 3, "null"));
    ASSERT_NO_FATAL_FAILURE(
        run(shell_hookup(bridge), "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(3,"));
    SendMessageW(window->handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window->handle()));
}

TEST_F(BridgeWindowTest, TheSessionsEndReachesAppListenersOnlyAndNeverHoldsItUp) {
    auto bridge = shell_bridge();
    auto window = open_window();
    ASSERT_TRUE(window);
    const win::WindowSubscription listening =
        window->subscribe([bridge](WindowEvent& event) { bridge->window_event(event); });
    // Handlers 51 and 52 are registered through the app's command and 53 as an ordinary event
    // listener for the same name. The test expects 53 to hear nothing.
    script(posted_call(kLocalDocument, "app:register_listener", 1,
                       "{\"event\":\"quivo://session-ending\",\"handler\":51}") +
           posted_call(kLocalDocument, "app:register_listener", 3,
                       "{\"event\":\"quivo://session-end\",\"handler\":52}") +
           posted_call(kLocalDocument, "event:listen", 5,
                       "{\"event\":\"quivo://session-ending\",\"handler\":53}"));
    ASSERT_NO_FATAL_FAILURE(
        run(shell_hookup(bridge), "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(5,"));

    // TRUE tells Windows that the session may end. A listening page does not change that answer,
    // unlike a close request, which it can veto.
    EXPECT_EQ(SendMessageW(window->handle(), WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP), TRUE);
    SendMessageW(window->handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    // The flag of each message becomes its reason: ENDSESSION_CLOSEAPP gives "close-app" and
    // ENDSESSION_LOGOFF gives "logoff". Neither message carries the critical flag, so that is
    // false, and "ending" is the TRUE passed with WM_ENDSESSION.
    EXPECT_EQ(executed_events(),
              (std::vector<std::string>{
                  "ICoreWebView2.ExecuteScript(\"window.__QUIVO_EVENT__(51,{\\\"event\\\":"
                  "\\\"quivo://session-ending\\\",\\\"id\\\":1,\\\"payload\\\":{"
                  "\\\"reason\\\":\\\"close-app\\\",\\\"critical\\\":false}})\", "
                  "object)",
                  "ICoreWebView2.ExecuteScript(\"window.__QUIVO_EVENT__(52,{\\\"event\\\":"
                  "\\\"quivo://session-end\\\",\\\"id\\\":2,\\\"payload\\\":{"
                  "\\\"reason\\\":\\\"logoff\\\",\\\"critical\\\":false,"
                  "\\\"ending\\\":true}})\", object)",
              }));
    EXPECT_TRUE(IsWindow(window->handle())) << "the shell leaves ending the process to the system";
}

}  // namespace
}  // namespace quivo::test
