// Window-label glob patterns: what they match, which patterns are refused, long labels.
#include "core/base/glob_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace quivo {
namespace {

// A pattern has to cover the whole label, and case counts: `main` takes neither `main2` nor
// `Main`. A `*` also takes an empty run and crosses `/` and `:`. Inside brackets, a `]` in first
// place and a `-` in last place stand for themselves, and so does `*`.
TEST(GlobPattern, MatchesLabels) {
    struct Case {
        const char* pattern;
        const char* label;
        bool matches;
    };
    const Case cases[] = {
        {"main", "main", true},
        {"main", "Main", false},
        {"main", "main2", false},
        {"main", "mai", false},
        {"main", "", false},
        {"", "", true},
        {"", "main", false},
        {"*", "", true},
        {"*", "anything/at:all", true},
        {"main*", "main", true},
        {"main*", "main-settings", true},
        {"*-view", "editor-view", true},
        {"*-view", "editor-views", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "abcabcab", false},
        {"a*b*c", "abcabcabc", true},
        {"**x", "yyx", true},
        {"?", "a", true},
        {"?", "", false},
        {"?", "ab", false},
        {"w?n", "win", true},
        {"[abc]x", "bx", true},
        {"[abc]x", "dx", false},
        {"[a-z]1", "q1", true},
        {"[a-z]1", "Q1", false},
        {"[!a-z]1", "Q1", true},
        {"[!a-z]1", "q1", false},
        {"[]]", "]", true},
        {"[a-]", "-", true},
        {"[\\]]", "]", true},
        {"\\*", "*", true},
        {"\\*", "x", false},
        {"\\?x", "?x", true},
        {"[*]", "*", true},
        {"[*]", "a", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.label);
        const auto pattern = GlobPattern::compile(c.pattern);
        // Ends the whole test on a pattern that does not compile, because the lines below read its
        // value.
        ASSERT_TRUE(pattern.ok()) << pattern.error().text();
        EXPECT_EQ(pattern->matches(c.label), c.matches);
        // The text comes back as written, with escapes such as `\*` still in place.
        EXPECT_EQ(pattern->text(), c.pattern);
    }
}

// In `[]` and `[!]` the `]` counts as the first member, so the set is never closed. `[z-a]` runs
// backwards, and `main\` ends in an escape with nothing to escape.
TEST(GlobPattern, RefusesMalformedPatterns) {
    for (const char* text : {"[abc", "[", "[]", "[!]", "main\\", "[z-a]", "[a\\"}) {
        SCOPED_TRACE(text);
        const auto pattern = GlobPattern::compile(text);
        EXPECT_FALSE(pattern.ok());
        EXPECT_NE(pattern.error().text().find("invalid pattern"), std::string::npos);
    }
}

TEST(GlobPattern, LongLabelsWithManyStars) {
    // A pattern that would backtrack exponentially in a naive matcher.
    const auto pattern = GlobPattern::compile("*a*a*a*a*a*a*a*a*a*a*b");
    ASSERT_TRUE(pattern.ok());
    // The missing `b` is the costly case, since every way of placing the `a`s fails only at the
    // end.
    EXPECT_FALSE(pattern->matches(std::string(5000, 'a')));
    EXPECT_TRUE(pattern->matches(std::string(5000, 'a') + "b"));
}

}  // namespace
}  // namespace quivo
