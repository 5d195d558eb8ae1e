// URI reading and resolution: components, valid and invalid forms, browser addresses, relative
// references and dot segments.
#include "core/base/url.h"

#include <gtest/gtest.h>

namespace quivo {
namespace {

TEST(Url, ReadsEveryComponent) {
    // Scheme and host are folded to lower case; user information, path and the escape `%2f` keep
    // their spelling. The query runs to the `#`, so it may hold `/` and a second `?`, and the
    // fragment may hold both as well.
    const auto url = Url::parse("HTTP://User:Pw@Example.COM:8080/a/B%2f?q=1&r=/?#frag/?");
    ASSERT_TRUE(url.ok()) << url.error().text();
    EXPECT_EQ(url->scheme, "http");
    ASSERT_TRUE(url->authority);
    EXPECT_EQ(url->authority->userinfo, "User:Pw");
    EXPECT_EQ(url->authority->host, "example.com");
    EXPECT_EQ(url->authority->port, 8080);
    EXPECT_EQ(url->path, "/a/B%2f");
    EXPECT_EQ(url->query, "q=1&r=/?");
    EXPECT_EQ(url->fragment, "frag/?");
    // Written from the parsed components, so the text shows the folded scheme and host and not the
    // input's spelling.
    EXPECT_EQ(url->to_string(), "http://User:Pw@example.com:8080/a/B%2f?q=1&r=/?#frag/?");
}

TEST(Url, TellsAbsentFromEmptyComponents) {
    const auto bare = Url::parse("quivo://localhost");
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(bare->authority->host, "localhost");
    EXPECT_EQ(bare->path, "");
    // An absent component is an unset optional, whereas the next address has the delimiters and
    // gives components that are set but empty.
    EXPECT_FALSE(bare->query);
    EXPECT_FALSE(bare->fragment);
    EXPECT_FALSE(bare->authority->userinfo);
    EXPECT_FALSE(bare->authority->port);

    const auto empty = Url::parse("http://@h:/?#");
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty->authority->userinfo, "");
    EXPECT_FALSE(empty->authority->port);  // an empty port is no port
    EXPECT_EQ(empty->query, "");
    EXPECT_EQ(empty->fragment, "");
    // The `@`, `?` and `#` return because their components are set, though empty. The lone `:` is
    // lost, because an empty port is read as none.
    EXPECT_EQ(empty->to_string(), "http://@h/?#");

    const auto no_authority = Url::parse("mailto:someone@example.com");
    ASSERT_TRUE(no_authority.ok());
    // Without `//` after the scheme there is no authority, and the `@` is an ordinary path
    // character.
    EXPECT_FALSE(no_authority->authority);
    EXPECT_EQ(no_authority->path, "someone@example.com");
}

// Several rows sit at a limit. Port 65535 is the highest, and leading zeros in a port are allowed.
// In `1:2:3:4:5:6:7::` the `::` stands for a single group, and a trailing IPv4 address fills two
// groups, so six groups may precede it.
TEST(Url, AcceptsValidUris) {
    for (const char* text : {
             "https://quivo.korvanex.io/quivo",
             "quivo://localhost/a.html?x=1",
             "quivo://localhost/",
             "ftp://ftp.is.co.za/rfc/rfc1808.txt",
             "ldap://[2001:db8::7]/c=GB?objectClass?one",
             "news:comp.infosystems.www.servers.unix",
             "tel:+1-816-555-1212",
             "telnet://192.0.2.16:80/",
             "urn:isbn:0451450523",
             "file:///etc/hosts",
             "http://a/%7Efoo%20bar",
             "http://[::1]:3000/",
             "http://[::]/",
             "http://[1:2:3:4:5:6:7:8]/",
             "http://[1:2:3:4:5:6:7::]/",
             "http://[::ffff:192.0.2.1]/",
             "http://[1:2:3:4:5:6:1.2.3.4]/",
             "http://[v7.fe80::a+en1]/",
             "http://host:65535/",
             "http://host:0080/",
             "a:",
             "a+b-c.d:x",
             "http://a/b?c/d?e#f?g/h",
             "http://a/!$&'()*+,;=:@-._~",
             "http://999.999.999.999/",  // a registered name, though not an IPv4 address
         }) {
        SCOPED_TRACE(text);
        const auto url = Url::parse(text);
        EXPECT_TRUE(url.ok()) << url.error().text();
        EXPECT_TRUE(is_valid_uri(text));
    }
}

// Many rows are one step past a limit: port 65536, a port too long for 64 bits, nine IPv6 groups,
// or `::` beside eight groups, where nothing is left for it to stand for. An IPv4 part may only
// come last in an IPv6 address, without leading zeros, and a zone such as `%25en0` is refused.
TEST(Url, RefusesInvalidUris) {
    for (const char* text : {
             "",
             "index.html",  // a relative reference is not a URI
             "//host/path",
             "1http://a/",
             "ht tp://a/",
             ":foo",
             "http://a b/",
             "http://a/b c",
             "http://a/b\tc",
             "http://a/\xC3\xA9",
             "http://a/<b>",
             "http://a/b\\c",
             "http://a/\"",
             "http://a/[",
             "http://a#b#c",
             "http://a/%",
             "http://a/%4",
             "http://a/%zz",
             "http://a/%%41",
             "http://a?%G0",
             "http://a#%2",
             "http://us%er@a/",
             "http://ho%st/",
             "http://host:65536/",
             "http://host:99999999999999999999/",
             "http://host:80a/",
             "http://host:-1/",
             "http://host:80:90/",
             "http://a@b@c/",
             "http://[::1/",
             "http://[::1]x/",
             "http://[1:2:3]/",
             "http://[1:2:3:4:5:6:7:8:9]/",
             "http://[::1:2:3:4:5:6:7:8]/",
             "http://[1::2::3]/",
             "http://[:::1]/",
             "http://[12345::]/",
             "http://[::256.1.1.1]/",
             "http://[::01.1.1.1]/",
             "http://[1.2.3.4::]/",
             "http://[v.x]/",
             "http://[vz.x]/",
             "http://[v1.]/",
             "http://[fe80::1%25en0]/",
         }) {
        SCOPED_TRACE(text);
        const auto url = Url::parse(text);
        EXPECT_FALSE(url.ok());
        // Each refusal has to carry this fixed phrase; the rest of the message is left open.
        EXPECT_NE(url.error().text().find("invalid URI"), std::string::npos);
        EXPECT_FALSE(is_valid_uri(text));
    }
}

// A browser's URL parser leaves some characters raw that RFC 3986 does not allow; browser
// addresses take exactly those, and the strict reading still refuses them.
TEST(BrowserAddress, TakesWhatABrowserLeavesRawAndNothingElse) {
    // What may stay raw depends on the component. Brackets, `|` and incomplete escapes pass in
    // path, query and fragment, but braces, `^` and a backtick pass only in query and fragment. A
    // further `#` passes inside the fragment.
    const struct {
        const char* text;
        bool strict;
        bool browser;
    } cases[] = {
        {"http://h/a[b]|c", false, true},
        {"http://h/?q={x}|^`\\[]", false, true},
        {"http://h/#f{}|^`\\[]#x", false, true},
        {"http://h/a#b#c", false, true},
        {"http://h/100%", false, true},
        {"http://h/%zz?%4#%", false, true},
        {"http://h/?a'b&c=%41", true, true},
        {"http://u:p@h:8080/a/b;c=d?e#f", true, true},
        // Raw in no browser's address.
        {"http://h/a{b}", false, false},
        {"http://h/a^b", false, false},
        {"http://h/a`b", false, false},
        {"http://h/a\\b", false, false},
        {"http://h/a b", false, false},
        {"http://h/?a b", false, false},
        {"http://h/a\tb", false, false},
        {"http://h/\x01", false, false},
        {"http://h/?\x7f", false, false},
        {"http://h/#\x1f", false, false},
        {"http://h/caf\xc3\xa9", false, false},
        {"http://h/?\xff", false, false},
        {"http://h/a\"b", false, false},
        {"http://h/<a>", false, false},
        {"http://h/?<a>", false, false},
        // The authority stays strict.
        {"http://h%/", false, false},
        {"http://h|x/", false, false},
        {"http://[::1/", false, false},
        {"http://h:80x/", false, false},
        {"http://a@b@c/", false, false},
        {"http://u%zz@h/", false, false},
        {"//h/relative", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The yes-or-no checks and the parsers have to agree on each row, so a caller may test
        // with one and read with another.
        EXPECT_EQ(is_valid_uri(c.text), c.strict);
        EXPECT_EQ(Url::parse(c.text).ok(), c.strict);
        EXPECT_EQ(is_browser_address(c.text), c.browser);
        EXPECT_EQ(read_browser_address(c.text).ok(), c.browser);
        EXPECT_EQ(Url::parse_browser_address(c.text).ok(), c.browser);
    }
}

TEST(BrowserAddress, ReadsEveryComponent) {
    const std::string_view text = "HTTP://Us:Er@Quivo-Shell.Localhost:8080/a[1]|b?q={x}|y%#f#g";
    const Result<UrlView> view = read_browser_address(text);
    ASSERT_TRUE(view.ok()) << view.error().text();
    // The view gives scheme and host as they were written; folding them to lower case is left to
    // Url, as the second half of this test shows.
    EXPECT_EQ(view->scheme, "HTTP");
    EXPECT_TRUE(view->has_authority);
    EXPECT_EQ(view->userinfo, "Us:Er");
    EXPECT_EQ(view->host, "Quivo-Shell.Localhost");
    EXPECT_EQ(view->port, 8080);
    EXPECT_EQ(view->path, "/a[1]|b");
    EXPECT_EQ(view->query, "q={x}|y%");
    // Only the first `#` splits the address, so the second belongs to the fragment.
    EXPECT_EQ(view->fragment, "f#g");

    const Result<Url> url = Url::parse_browser_address(text);
    ASSERT_TRUE(url.ok());
    // The raw characters stay raw: nothing is escaped on the way through, so this text is again a
    // browser address but not a strict URI.
    EXPECT_EQ(url->to_string(), "http://Us:Er@quivo-shell.localhost:8080/a[1]|b?q={x}|y%#f#g");

    const Result<UrlView> bare = read_browser_address("http://h");
    ASSERT_TRUE(bare.ok());
    // These components are unset when their delimiters are missing, while the path is never
    // absent, only empty.
    EXPECT_FALSE(bare->userinfo);
    EXPECT_FALSE(bare->port);
    EXPECT_FALSE(bare->query);
    EXPECT_FALSE(bare->fragment);
    EXPECT_EQ(bare->path, "");
}

// A colon in the first segment makes what precedes it a scheme, which must start with a letter.
// That is why `1a:b` and `:b` are refused, and why `./a:b` is needed to name a relative segment
// with a colon.
TEST(Url, ReadsRelativeReferences) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"index.html", true}, {"", true},     {"./a:b", true},  {"//host", true}, {"?q", true},
        {"#f", true},         {"/a/b", true}, {"a:b", true},    {"a b", false},   {"1a:b", false},
        {":b", false},        {"%zz", false}, {"//a b", false}, {"x/%2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto reference = Url::parse_reference(c.text);
        // The message is read only on failure, because asking a successful Result for its error is
        // a misuse that debug builds stop on.
        EXPECT_EQ(reference.ok(), c.valid) << (reference.ok() ? "" : reference.error().text());
        if (reference.ok()) {
            EXPECT_EQ(reference->to_string(), c.text);
        }
    }
    // The same form that reads relative references also reads a full URI, and only the scheme
    // tells the two apart.
    EXPECT_EQ(Url::parse_reference("a:b")->scheme, "a");
    EXPECT_FALSE(Url::parse_reference("index.html")->scheme);
}

// RFC 3986 section 5.4, normal and abnormal examples.
TEST(Url, ResolvesReferencesAgainstABase) {
    const auto base = Url::parse("http://a/b/c/d;p?q");
    ASSERT_TRUE(base.ok());
    // A relative path replaces what follows the base's last slash: `../g` becomes `/b/c/../g` and
    // then `/b/g`. Surplus `..` segments stop at the root, so `../../../g` is `/g`. The base's
    // query survives only when the reference has neither path nor query. Dots inside a query or
    // fragment are left alone, and `http:g` stands by itself because it has a scheme.
    const std::pair<const char*, const char*> cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
    };
    for (const auto& [reference_text, expected] : cases) {
        SCOPED_TRACE(reference_text);
        const auto reference = Url::parse_reference(reference_text);
        ASSERT_TRUE(reference.ok()) << (reference.ok() ? "" : reference.error().text());
        EXPECT_EQ(base->resolve(*reference).to_string(), expected);
    }
}

TEST(Url, ResolvesAgainstABaseWithAnEmptyPath) {
    const auto base = Url::parse("quivo://localhost");
    ASSERT_TRUE(base.ok());
    // The empty base path has no slash to put the reference after, so one is supplied; otherwise
    // the file name would run into the host.
    EXPECT_EQ(base->resolve(*Url::parse_reference("index.html")).to_string(),
              "quivo://localhost/index.html");
}

TEST(Url, TextFormOfAnEmptyFirstSegmentWithoutAuthorityReadsBackTheSame) {
    const auto base = Url::parse("x:/a/b");
    ASSERT_TRUE(base.ok());
    // The merged path `/a/..//c` loses `a` and keeps the empty segment, which leaves `//c`.
    const Url target = base->resolve(*Url::parse_reference("..//c"));
    EXPECT_FALSE(target.authority);
    EXPECT_EQ(target.path, "//c");
    // Written plainly, `x:` followed by `//c` would read back with `c` as the host, so the text
    // form has to prevent that.
    const auto again = Url::parse(target.to_string());
    ASSERT_TRUE(again.ok()) << again.error().text();
    EXPECT_FALSE(again->authority);
    // Compared after removing dot segments, since the text may carry one in front of the path to
    // keep the two slashes from opening an authority.
    EXPECT_EQ(remove_dot_segments(again->path), "//c");
}

TEST(Url, RemovesDotSegments) {
    // The `.` vanishes, the first `..` takes away `c` and the second `b`, which leaves `/a/g`.
    EXPECT_EQ(remove_dot_segments("/a/b/c/./../../g"), "/a/g");
    EXPECT_EQ(remove_dot_segments("mid/content=5/../6"), "mid/6");
    // Removing `a` leaves the slash that followed it, whereas a lone `..` has no slash and gives
    // an empty text.
    EXPECT_EQ(remove_dot_segments("a/.."), "/");
    EXPECT_EQ(remove_dot_segments("/.."), "/");
    EXPECT_EQ(remove_dot_segments(".."), "");
    // The empty segment between the two slashes counts as a segment: `..` takes away only `b`, and
    // the double slash stays.
    EXPECT_EQ(remove_dot_segments("/a//b/../c"), "/a//c");
}

}  // namespace
}  // namespace quivo
