// The local origin's answers: fallbacks from path to .html to a folder's index, policy and
// headers, undecodable entries, and the embedded landing page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content_fixtures.h"
#include "core/config/shell_config.h"
#include "core/content/content_handler.h"
#include "core/content/embedded_content.h"
#include "core/content/local_origin.h"
#include "core/hookup/shell_schemes.h"

namespace quivo {
namespace {

using testing::bytes_of;
using testing::table_of;
using testing::text_of;

const std::string kLanding = "<!DOCTYPE html>\n<html><body>landing</body></html>\n";
// The http form, which is what handlers with default settings report as their origin.
const std::string kOrigin = local_origin(kContentWord, false);
const std::string kContent(kContentWord);

// The handler's address of `rest`: "<content scheme>://localhost" followed by it.
std::string at(std::string_view rest) {
    return kContent + "://localhost" + std::string(rest);
}

HttpRequest get(std::string address) {
    return HttpRequest{"GET", std::move(address), {}, {}};
}

// The complete header list of an answer under default settings. Tests compare it as a whole, so an
// additional or missing header fails them too.
HeaderList served_headers(std::string type) {
    return {{"access-control-allow-origin", kOrigin}, {"content-type", std::move(type)}};
}

// A table like the shipped one, plus files that exercise the fallbacks.
RuntimeFileTable site() {
    return table_of({
        {"/index.html", kLanding},
        {"/docs.html", "<p>docs page</p>"},
        {"/guide/index.html", "<div>guide</div>"},
        {"/app.js", "console.log(1);"},
        {"/data.json", "{\"a\":1}"},
        {"/logo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
        {"/notes.txt", "just notes"},
        {"/a b.txt", "spaced"},
        {"/\xD0\xB4.txt", "cyrillic"},
        {"/\xEF\xBF\xBD.txt", "replacement"},
        {"/bad.html", "<p>caf\xE9 \xC3\xA9</p>"},
        {"/bad.bin", "caf\xE9"},
        {"/x.txt.html", "hello"},
    });
}

// The handler takes the path from the address, cuts the query and fragment, decodes it and makes a
// key. It then tries the key, the key with ".html", the key with "/index.html" and finally
// "/index.html". For "/guide/" the key is "/guide"; "/guide.html" is missing, so
// "/guide/index.html" answers. An address with another scheme or host is treated like the root.
TEST(ContentHandler, AnswersRequestsWithFallbacks) {
    const auto files = site();
    const ContentHandler handler(files.table(), ContentSettings{});
    const struct {
        std::string address;
        std::string body;
        // The landing page goes out as text/html even when "/docs.json" was asked for, while
        // "/x.txt" stays text/plain although "/x.txt.html" answered it.
        std::string type;
    } cases[] = {
        {at("/"), kLanding, "text/html"},
        {at(""), kLanding, "text/html"},
        {at("/index.html"), kLanding, "text/html"},
        {at("/index.html?x=1&y=/z"), kLanding, "text/html"},
        {at("/index.html#top"), kLanding, "text/html"},
        {at("/?q"), kLanding, "text/html"},
        {at("/index"), kLanding, "text/html"},
        {at("/favicon.ico"), kLanding, "text/html"},
        {at("/a/b/"), kLanding, "text/html"},
        {at("/index%2Ehtml"), kLanding, "text/html"},
        {at("/INDEX.HTML"), kLanding, "text/html"},
        {at("/%2e%2e/x"), kLanding, "text/html"},
        {at("/../index.html"), kLanding, "text/html"},
        {at("//index.html"), kLanding, "text/html"},
        {kContent + "://other/app.js", kLanding, "text/html"},
        // A port still names localhost; any other text before the path names another host.
        {at(":8080/docs"), "<p>docs page</p>", "text/html"},
        {at(":8080"), kLanding, "text/html"},
        {kContent + "://localhostdocs", kLanding, "text/html"},
        {kContent + "://localhost:x/docs", kLanding, "text/html"},
        {kContent + "://localhost@x/docs", kLanding, "text/html"},
        {kOrigin + "/app.js", kLanding, "text/html"},
        {std::string(kBridgeWord) + "://localhost/app.js", kLanding, "text/html"},
        {"", kLanding, "text/html"},
        {at("/docs"), "<p>docs page</p>", "text/html"},
        {at("/docs/"), "<p>docs page</p>", "text/html"},
        {at("/guide"), "<div>guide</div>", "text/html"},
        {at("/guide/"), "<div>guide</div>", "text/html"},
        {at("/app.js"), "console.log(1);", "text/javascript"},
        {at("/data.json?v=2"), "{\"a\":1}", "application/json"},
        // Whichever of "?" and "#" comes first ends the path.
        {at("/data.json#x?app.js"), "{\"a\":1}", "application/json"},
        {at("/data.json?v#app.js"), "{\"a\":1}", "application/json"},
        {at("/logo.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},
        {at("/notes.txt"), "just notes", "text/plain"},
        {at("/a%20b.txt"), "spaced", "text/plain"},
        {at("/%D0%B4.txt"), "cyrillic", "text/plain"},
        {at("/%FF.txt"), "replacement", "text/plain"},
        // The media type follows the requested path, not the key that answered.
        {at("/x.txt"), "hello", "text/plain"},
        {at("/docs.json"), kLanding, "text/html"},
        {at("/bad.html"), "<p>caf\xEF\xBF\xBD \xC3\xA9</p>", "text/html"},
        {at("/bad.bin"), "caf\xE9", "application/octet-stream"},
    };
    for (const auto& c : cases) {
        const HttpAnswer answer = handler.answer(get(c.address));
        // A path that matches nothing is still a success, because the landing page answers it;
        // there is no 404.
        EXPECT_EQ(answer.status, 200) << c.address;
        EXPECT_EQ(answer.headers, served_headers(c.type)) << c.address;
        EXPECT_EQ(text_of(answer.body), c.body) << c.address;
    }
}

// The candidates are tried in a fixed order; which file answers shows in the body.
TEST(ContentHandler, TriesThePathThenHtmlThenTheFoldersIndex) {
    // "/both" has no file of that exact name, so its page and its folder compete, whereas "/same"
    // has all three candidates. Each body is different, which makes the winner visible.
    const auto files = table_of({
        {"/index.html", kLanding},
        {"/both.html", "<p>both page</p>"},
        {"/both/index.html", "<p>both folder</p>"},
        {"/same", "same as is"},
        {"/same.html", "<p>same page</p>"},
        {"/same/index.html", "<p>same folder</p>"},
    });
    const ContentHandler handler(files.table(), ContentSettings{});
    // "/both/index" is not a key itself, but with ".html" added it names the folder's index. An
    // exact hit ends the search, so "/same" never reaches its page or folder.
    const struct {
        std::string address;
        std::string body;
    } cases[] = {
        {at("/both"), "<p>both page</p>"},
        {at("/both/"), "<p>both page</p>"},  // the trailing "/" goes first
        {at("/both/index"), "<p>both folder</p>"},
        {at("/both/index.html"), "<p>both folder</p>"},
        {at("/same"), "same as is"},
        {at("/same/"), "same as is"},
        {at("/same.html"), "<p>same page</p>"},
        {at("/same/index.html"), "<p>same folder</p>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_of(handler.answer(get(c.address)).body), c.body) << c.address;
    }
}

// A path is decoded before it is split into a key: an encoded slash or backslash separates
// components like a plain one, and an encoded ".." stays a component of its own.
TEST(ContentHandler, EncodedSeparatorsInsideASegmentSeparate) {
    const auto files = site();
    const ContentHandler handler(files.table(), ContentSettings{});
    // "%2F" is a slash and "%5C" a backslash. "/x%2F..%2Fdocs.html" becomes the key
    // "/x/../docs.html"; since ".." is not resolved, it does not reach "/docs.html" and gets the
    // landing page. "/%2Fdocs" decodes to "//docs", and the empty component drops out.
    const struct {
        std::string address;
        std::string body;
    } cases[] = {
        {at("/guide%2Findex.html"), "<div>guide</div>"}, {at("/guide%2findex"), "<div>guide</div>"},
        {at("/guide%5Cindex.html"), "<div>guide</div>"}, {at("/guide%2F"), "<div>guide</div>"},
        {at("/x%2F..%2Fdocs.html"), kLanding},           {at("/%2Fdocs"), "<p>docs page</p>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_of(handler.answer(get(c.address)).body), c.body) << c.address;
    }
}

// The policy header and the UTF-8 repair belong to HTML files: they go by the key of the file
// that answered, whichever candidate found it, not by the path that was asked for.
TEST(ContentHandler, PolicyAndRepairFollowTheFileFoundNotThePathAsked) {
    // E9 opens a three-byte sequence in UTF-8, but no continuation byte follows it in any of these
    // files, so a repair replaces just that byte.
    const std::string bad = "caf\xE9";
    const std::string repaired = "caf\xEF\xBF\xBD";
    const auto files = table_of({
        {"/index.html", "<p>" + bad + " landing</p>"},
        {"/page.html", "<p>" + bad + "</p>"},
        {"/guide/index.html", "<div>" + bad + "</div>"},
        {"/raw.txt", bad},
        {"/x.txt.html", "<p>" + bad + " x</p>"},
    });
    ContentSettings settings;
    // Without a configured policy no answer has the header, so one is set here to make its
    // presence tell the two kinds of file apart.
    settings.content_security_policy = "default-src 'self'";
    const ContentHandler handler(files.table(), settings);
    const struct {
        std::string address;
        std::string body;
        // "/x.txt" is the telling row: the path looks like plain text, but "/x.txt.html" answers,
        // so it gets both the policy and the repair. "/raw.txt/" has the key "/raw.txt" and keeps
        // its bad byte.
        bool policy;
    } cases[] = {
        {at("/page.html"), "<p>" + repaired + "</p>", true},
        {at("/page"), "<p>" + repaired + "</p>", true},
        {at("/page/"), "<p>" + repaired + "</p>", true},
        {at("/guide"), "<div>" + repaired + "</div>", true},
        {at("/guide/"), "<div>" + repaired + "</div>", true},
        {at("/x.txt"), "<p>" + repaired + " x</p>", true},
        {at("/raw.txt"), bad, false},
        {at("/raw.txt/"), bad, false},
        {at("/missing.txt"), "<p>" + repaired + " landing</p>", true},
    };
    for (const auto& c : cases) {
        const HttpAnswer answer = handler.answer(get(c.address));
        EXPECT_EQ(text_of(answer.body), c.body) << c.address;
        // Looks for name and value together, so a header with a different policy would count as
        // missing.
        const bool has_policy =
            std::find(answer.headers.begin(), answer.headers.end(),
                      std::pair<std::string, std::string>{
                          "content-security-policy", "default-src 'self'"}) != answer.headers.end();
        EXPECT_EQ(has_policy, c.policy) << c.address;
    }
}

// Only the address decides the answer. HEAD therefore gets the full body, an unknown method is not
// refused, and the Range header does not lead to a partial answer.
TEST(ContentHandler, MethodHeadersAndBodyDoNotChangeTheAnswer) {
    const auto files = site();
    const ContentHandler handler(files.table(), ContentSettings{});
    const HttpAnswer reference = handler.answer(get(at("/")));
    for (std::string method : {"HEAD", "POST", "PUT", "DELETE", "OPTIONS", "BREW"}) {
        const HttpAnswer answer =
            handler.answer({method, at("/"), {{"Range", "bytes=0-1"}}, {1, 2, 3}});
        EXPECT_EQ(answer.status, reference.status) << method;
        EXPECT_EQ(answer.headers, reference.headers) << method;
        EXPECT_EQ(answer.body, reference.body) << method;
    }
}

// Without even a landing page the answer is a 500 in plain text, still with the origin header. It
// names the decoded path without its leading slash, so "/%2e%2e/x?y" reports "../x". The root, and
// an address with another host, are reported as "index.html".
TEST(ContentHandler, EmptyTableAnswers500WithThePath) {
    const auto files = table_of({});
    const ContentHandler handler(files.table(), ContentSettings{});
    const struct {
        std::string address;
        std::string body;
    } cases[] = {
        {at("/"), "asset not found: index.html"},
        {at("/a/b/"), "asset not found: a/b"},
        {at("/%2e%2e/x?y"), "asset not found: ../x"},
        {at("/%C3"), "asset not found: \xEF\xBF\xBD"},
        {kContent + "://other/x", "asset not found: index.html"},
    };
    for (const auto& c : cases) {
        const HttpAnswer answer = handler.answer(get(c.address));
        EXPECT_EQ(answer.status, 500) << c.address;
        EXPECT_EQ(answer.headers, served_headers("text/plain")) << c.address;
        EXPECT_EQ(text_of(answer.body), c.body) << c.address;
    }
}

// An entry that is present but cannot be decoded counts as a miss, so "/page" moves on to
// "/page.html" instead of failing the request.
TEST(ContentHandler, UndecodableValuesFallThroughToTheNextCandidate) {
    RuntimeFileTable files({{"/index.html", testing::stored_brotli(kLanding), 0},
                            {"/page", {0xDE, 0xAD}, 0},
                            {"/page.html", testing::stored_brotli("<p>page</p>"), 0}});
    const ContentHandler handler(files.table(), ContentSettings{});
    EXPECT_EQ(text_of(handler.answer(get(at("/page"))).body), "<p>page</p>");

    // Here the last candidate itself is undecodable. Nothing is left to try, and the answer is the
    // same as for an empty table.
    RuntimeFileTable broken({{"/index.html", {1, 2, 3}, 0}});
    const ContentHandler broken_handler(broken.table(), ContentSettings{});
    const HttpAnswer answer = broken_handler.answer(get(at("/")));
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(text_of(answer.body), "asset not found: index.html");
}

TEST(ContentHandler, ReportsEachFallbackAndTheFailure) {
    std::vector<std::pair<DiagnosticLevel, std::string>> seen;
    // The text arrives as a view, so it is copied to remain valid after the call.
    const auto record = [&seen](DiagnosticLevel level, std::string_view text) {
        seen.emplace_back(level, std::string(text));
    };
    const auto files = site();
    const ContentHandler handler(files.table(), ContentSettings{}, record);

    // The key "/a/b" misses, and so do its ".html" and its index. Each miss reports the candidate
    // tried next, always together with the path first asked for, so three misses give three
    // messages; the landing page then hits without one.
    handler.answer(get(at("/a/b/")));
    const std::vector<std::pair<DiagnosticLevel, std::string>> fallbacks{
        {DiagnosticLevel::debug, "Asset `a/b` not found; fallback to a/b.html"},
        {DiagnosticLevel::debug, "Asset `a/b` not found; fallback to a/b/index.html"},
        {DiagnosticLevel::debug, "Asset `a/b` not found; fallback to index.html"},
    };
    EXPECT_EQ(seen, fallbacks);

    // Starts each part with an empty list, so the counts below belong only to the requests that
    // follow.
    seen.clear();
    handler.answer(get(at("/")));
    handler.answer(get(at("/guide")));
    EXPECT_EQ(seen.size(), 2U) << "the root hits at once; guide needs two fallbacks";

    seen.clear();
    const auto empty = table_of({});
    const ContentHandler failing(empty.table(), ContentSettings{}, record);
    failing.answer(get(at("/x")));
    // Three fallback messages and then the error. The assertion also guards the calls to back()
    // below, which need a list that is not empty.
    ASSERT_EQ(seen.size(), 4U);
    EXPECT_EQ(seen.back().first, DiagnosticLevel::error);
    EXPECT_NE(seen.back().second.find('x'), std::string::npos);
}

// The configured headers come first in their given order, then the origin, the type and, for HTML
// only, the policy. The lists are compared whole, so a change of order fails as well.
TEST(ContentHandler, ConfiguredHeadersAndPolicyGoInTheirPlaces) {
    const auto files = site();
    ContentSettings settings;
    settings.extra_response_headers = {{"x-frame-options", "DENY"}, {"x-one", "1"}};
    settings.content_security_policy = "default-src 'self'";
    const ContentHandler handler(files.table(), settings);

    const HttpAnswer page = handler.answer(get(at("/")));
    const HeaderList page_headers{{"x-frame-options", "DENY"},
                                  {"x-one", "1"},
                                  {"access-control-allow-origin", kOrigin},
                                  {"content-type", "text/html"},
                                  {"content-security-policy", "default-src 'self'"}};
    EXPECT_EQ(page.headers, page_headers);

    // The script passes through the same settings but is not an HTML file, so its list ends at the
    // content type.
    const HttpAnswer script = handler.answer(get(at("/app.js")));
    const HeaderList script_headers{{"x-frame-options", "DENY"},
                                    {"x-one", "1"},
                                    {"access-control-allow-origin", kOrigin},
                                    {"content-type", "text/javascript"}};
    EXPECT_EQ(script.headers, script_headers);

    // secure_form changes only the origin the handler reports, from http to https; the request is
    // addressed in the same way as before.
    ContentSettings secure;
    secure.secure_form = true;
    EXPECT_EQ(ContentHandler(files.table(), secure).answer(get(at("/"))).headers,
              (HeaderList{{"access-control-allow-origin", local_origin(kContentWord, true)},
                          {"content-type", "text/html"}}));
}

// The shipped table: the root gives the landing page byte for byte, with exactly two headers.
TEST(ContentHandler, ServesTheEmbeddedLandingPage) {
    const ContentHandler handler(embedded_content(), ContentSettings{});
    const HttpAnswer answer = handler.answer(get(at("/")));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.headers, served_headers("text/html"));
    // HTML passes through the UTF-8 repair, so this equality also requires the embedded page to be
    // valid UTF-8; a single replaced byte would break it.
    EXPECT_EQ(answer.body, *embedded_content().lookup("/index.html"));
    // The origin the handler reports is the same text that it puts into the origin header.
    EXPECT_EQ(handler.page_origin(), kOrigin);
}

// The configuration gives no policy and no extra headers: the landing page's answer carries
// exactly the origin and the type.
TEST(ContentHandler, ConfiguredShellServesWithoutPolicyHeader) {
    // Takes the settings from the real configuration and its first window instead of from
    // defaults. The at(0) throws if the configuration has no window.
    const ShellContext context = build_shell_context(embedded_content());
    const ContentHandler handler(
        *context.files, shell_content_settings(context.config, context.config.windows.at(0)));
    const HttpAnswer answer = handler.answer(get(at("/")));
    EXPECT_EQ(answer.status, 200);
    // Comparing the complete list is what proves that neither a policy nor an extra header was
    // added.
    EXPECT_EQ(answer.headers, served_headers("text/html"));
}

}  // namespace
}  // namespace quivo

namespace quivo {
namespace {

// A path longer than any key could match is not decoded: the landing page at once, and every
// text about it short.
TEST(ContentHandler, PathsLongerThanAnyKeyCouldMatchGetTheLandingPageUndecoded) {
    const std::string name = std::string(300, 'k') + ".txt";
    // The long name makes a key of 305 characters, the slash included, and thereby sets how long a
    // request path may be before it is turned away.
    const auto files = table_of({{"/index.html", kLanding}, {"/" + name, "long"}});
    std::vector<std::string> seen;
    const ContentHandler handler(
        files.table(), ContentSettings{},
        [&seen](DiagnosticLevel, std::string_view text) { seen.emplace_back(text); });
    std::string encoded;
    // Encodes each character, even those that need no escape, as "%" and two hex digits, high half
    // first: "k" is 6B and becomes "%6B". This gives the longest spelling of the name, 912
    // characters for 304.
    for (const char c : name) {
        encoded += "%" + std::string(1, "0123456789ABCDEF"[(c >> 4) & 0xF]) +
                   std::string(1, "0123456789ABCDEF"[c & 0xF]);
    }
    // Every byte of the longest key encoded, with a separator before and after: the bound.
    const std::size_t bound = (1 + name.size()) * 3 + 2;
    // Builds a path of exactly the given size by putting more slashes in front of the encoded
    // name. Empty components drop out of the key, so each such path means the same file and only
    // the length differs. For 917 that is one slash, four more and 912 characters. The size must
    // be at least 913, or the unsigned subtraction would wrap around.
    const auto with_separators = [&](std::size_t size) {
        return "/" + std::string(size - encoded.size() - 1, '/') + encoded;
    };
    // The first two rows differ by a single slash, which pins the limit to the exact character:
    // 917 finds the file, 918 gets the landing page. The last one is a path of over two million
    // characters.
    struct Case {
        std::string path;
        std::string body;
    } cases[] = {
        {with_separators(bound), "long"},
        {with_separators(bound + 1), kLanding},
        {"/" + std::string(2u << 20, 'x'), kLanding},
    };
    for (const Case& c : cases) {
        seen.clear();
        const HttpAnswer answer = handler.answer(get(at(c.path)));
        EXPECT_EQ(answer.status, 200) << c.path.size();
        EXPECT_EQ(text_of(answer.body), c.body) << c.path.size();
        // Diagnostics normally quote the requested path; this makes sure that an overlong one is
        // not copied into them.
        for (const std::string& text : seen) {
            EXPECT_LE(text.size(), 300u) << c.path.size();
        }
    }
    // Without a landing page the error text is as short.
    const auto empty = table_of({});
    const ContentHandler failing(empty.table(), ContentSettings{});
    // The 500 answer normally names the path that was not found, so without a limit its body would
    // grow to the size of the request.
    const HttpAnswer failed = failing.answer(get(at("/" + std::string(2u << 20, 'x'))));
    EXPECT_EQ(failed.status, 500);
    EXPECT_LE(failed.body.size(), 300u);
}

}  // namespace
}  // namespace quivo
