// The installer's marker read as a package kind, and the words pages see for each kind.
#include "core/config/package_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace quivo {
namespace {

// Checks how the text of the installer's marker becomes a PackageKind and which word each kind
// gives to pages. White space around the word and a leading UTF-8 byte order mark are ignored.
TEST(PackageKind, ReadsTheInstallersMarker) {
    const char* const nsis_markers[] = {"nsis", "nsis\r\n", "nsis\n", " nsis \t",
                                        "\xEF\xBB\xBFnsis\r\n"};
    for (const char* content : nsis_markers) {
        SCOPED_TRACE(content);
        EXPECT_EQ(package_kind_from_marker(std::string_view(content)), PackageKind::nsis);
    }
}

TEST(PackageKind, AnythingElseIsNotInstalledByAPackage) {
    EXPECT_EQ(package_kind_from_marker(std::nullopt), PackageKind::not_installed);
    // Trailing spaces alone would be trimmed, so it is the length, four bytes over the limit, that
    // refuses this one.
    const std::string too_long = "nsis" + std::string(kPackageKindMarkerLimit, ' ');
    // The length is given because a plain literal would end at the NUL.
    const std::string with_nul("nsis\0", 5);
    const std::string_view others[] = {"",    "\r\n", "NSIS",    "nsis2",  "ns is",
                                       "msi", "none", "nsis\nx", too_long, with_nul};
    for (const std::string_view content : others) {
        SCOPED_TRACE(std::string(content));
        EXPECT_EQ(package_kind_from_marker(content), PackageKind::not_installed);
    }
}

TEST(PackageKind, WordsPagesSee) {
    EXPECT_EQ(package_kind_text(PackageKind::nsis), "nsis");
    EXPECT_EQ(package_kind_text(PackageKind::not_installed), "none");
}

}  // namespace
}  // namespace quivo
