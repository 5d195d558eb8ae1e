// Semantic versions: the forms read and the malformed ones refused.
#include "core/config/semantic_version.h"

#include <gtest/gtest.h>

namespace quivo {
namespace {

// Runs SemanticVersion::parse over texts it must read and texts it must refuse. Accepted ones are
// checked part by part and then turned back into text; refused ones must give an error that says
// "invalid version".
TEST(SemanticVersion, ReadsValidVersions) {
    struct Case {
        const char* text;
        std::uint64_t major, minor, patch;
        std::optional<std::string> pre_release, build;
    };
    // The first hyphen after the patch number starts the pre-release part and later ones belong to
    // it, as in "rc-1.x-y"; after a plus sign a hyphen is part of the build text. The largest
    // major number here is 2^64 - 1, the most its type holds.
    const Case cases[] = {
        {"1.0.1", 1, 0, 1, std::nullopt, std::nullopt},
        {"0.0.0", 0, 0, 0, std::nullopt, std::nullopt},
        {"10.20.30", 10, 20, 30, std::nullopt, std::nullopt},
        {"1.2.3-alpha.1", 1, 2, 3, "alpha.1", std::nullopt},
        {"1.2.3-0.3.7", 1, 2, 3, "0.3.7", std::nullopt},
        {"1.2.3-rc-1.x-y", 1, 2, 3, "rc-1.x-y", std::nullopt},
        {"1.2.3-alpha.01a", 1, 2, 3, "alpha.01a", std::nullopt},  // not numeric: zero is fine
        {"1.2.3+build.007", 1, 2, 3, std::nullopt, "build.007"},
        {"1.2.3-beta+exp.sha.5114f85", 1, 2, 3, "beta", "exp.sha.5114f85"},
        {"1.2.3+meta-with-dash", 1, 2, 3, std::nullopt, "meta-with-dash"},
        {"18446744073709551615.0.0", 18446744073709551615ull, 0, 0, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto version = SemanticVersion::parse(c.text);
        ASSERT_TRUE(version.ok()) << version.error().text();
        EXPECT_EQ(version->major, c.major);
        EXPECT_EQ(version->minor, c.minor);
        EXPECT_EQ(version->patch, c.patch);
        EXPECT_EQ(version->pre_release, c.pre_release);
        EXPECT_EQ(version->build, c.build);
        // The text comes back unchanged, so parsing loses nothing, not even the zeros in
        // "build.007".
        EXPECT_EQ(version->to_string(), c.text);
    }
}

// Leading zeros are refused in the three numbers and in pre-release parts made of digits only:
// "1.2.3-01" fails while "alpha.01a" is read. 18446744073709551616 is one more than 64 bits hold
// and must be refused, not wrapped to 0.
TEST(SemanticVersion, RefusesMalformedVersions) {
    const char* const cases[] = {
        "",
        "1",
        "1.2",
        "1.2.3.4",
        "01.2.3",
        "1.02.3",
        "1.2.03",
        "-1.2.3",
        "1.2.3-",
        "1.2.3+",
        "1.2.3-a..b",
        "1.2.3-01",
        "1.2.3-a.00",
        "1.2.3+a..b",
        "1.2.3-a_b",
        "1.2.3+a b",
        " 1.2.3",
        "1.2.3 ",
        "v1.2.3",
        "1.2.x",
        "1..3",
        "1.2.3-+b",
        "18446744073709551616.0.0",
        "1.2.3+é",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const auto version = SemanticVersion::parse(text);
        EXPECT_FALSE(version.ok());
        EXPECT_NE(version.error().text().find("invalid version"), std::string::npos);
    }
}

}  // namespace
}  // namespace quivo
