// Windows path arithmetic against a table of paths with drive letters, UNC shares, the "\\?\"
// and "\\.\" forms, mixed separators and dot names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/windows_path.h"

namespace quivo {
namespace {

// Feeds path text through the normalize, join, resolve and split functions and compares what comes
// back. Tables hold one input per row, and a failing row prints its input. The current folder is
// passed in as a string rather than read from the system, so results do not depend on the machine.
// The rules build on each other: normalizing settles roots and dot names, joining decides what may
// become a root, and resolving adds the choice of drive.
struct PathCase {
    std::string path;
    std::string expected;
};

TEST(WindowsPath, Normalize) {
    // A ".." removes the name before it, stops at a root, and is kept where a relative path has
    // nothing left to remove: "a/../.." loses "a" to the first ".." and gives "..", while
    // "C:\a\..\..\.." stays at "C:\". A trailing separator survives. A server without a share is
    // no UNC root, so "\\server" becomes "\server".
    const std::vector<PathCase> cases = {
        {"", "."},
        {".", "."},
        {"a", "a"},
        {"/", "\\"},
        {"a/b\\\\c/", "a\\b\\c\\"},
        {"./a/./b/../c", "a\\c"},
        {"../../a/..", "..\\.."},
        {"a/../..", ".."},
        {"...\\x", "...\\x"},
        {"C:", "C:."},
        {"C:..\\a", "C:..\\a"},
        {"C:\\", "C:\\"},
        {"c:/x/../../y", "c:\\y"},
        {"C:\\a\\..\\..\\..", "C:\\"},
        {"\\a\\..\\..\\b", "\\b"},
        {"\\\\server\\share", "\\\\server\\share\\"},
        {"//server/share/a/../../..", "\\\\server\\share\\"},
        {"\\\\server\\share\\dir\\.\\file", "\\\\server\\share\\dir\\file"},
        {"\\\\server", "\\server"},
        {"\\\\?\\C:\\a\\..\\b", "\\\\?\\C:\\b"},
        {"\\\\?\\C:\\..\\..", "\\\\?\\C:\\"},
        {"\\\\?\\UNC\\server\\share\\a\\..\\..", "\\\\?\\UNC\\server\\share\\"},
        {"\\\\.\\pipe\\name", "\\\\.\\pipe\\name"},
        {"C:\\Пути\\файл.txt", "C:\\Пути\\файл.txt"},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(normalize_windows_path(path), expected) << path;
    }
}

TEST(WindowsPath, Join) {
    struct JoinCase {
        std::vector<std::string> parts;
        std::string expected;
    };
    // Empty parts add no separator. A drive in a later part restarts nothing, so "a" and "C:\b"
    // give "a\C:\b", while "C:" and "x" give the rooted "C:\x".
    const std::vector<JoinCase> cases = {
        {{}, "."},
        {{"", ""}, "."},
        {{"a", "", "b"}, "a\\b"},
        {{"C:\\x", "..", "y/z"}, "C:\\y\\z"},
        {{"C:", "x"}, "C:\\x"},
        {{"a", "C:\\b"}, "a\\C:\\b"},
        {{"\\\\server", "share", "f"}, "\\\\server\\share\\f"},
        // Separators of a later part do not turn the start into a UNC root.
        {{"/", "/server/share"}, "\\server\\share"},
        {{"", "//x"}, "\\x"},
        {{"///x", "y"}, "\\x\\y"},
        {{"a\\", "\\b\\"}, "a\\b\\"},
    };
    for (const auto& [parts, expected] : cases) {
        EXPECT_EQ(join_windows_paths(parts), expected) << ::testing::PrintToString(parts);
    }
}

TEST(WindowsPath, ResolveStartsFromTheCurrentFolderOnlyWhenThePartsNeedIt) {
    struct ResolveCase {
        std::vector<std::string> parts;
        std::string expected;
        // True where the parts alone do not settle both drive and root, even if the folder's names
        // go unused: "D:y" gives "D:\y" with a current folder on C.
        bool needs_current_folder;
    };
    const std::string current = "C:\\Users\\ivan\\work";
    // Later parts take precedence. In "D:\a", "C:\b", "D:c" the last part picks drive D but has no
    // root, "C:\b" is passed over as another drive, and "D:\a" supplies the root: "D:\a\c". Drive
    // letters match regardless of case.
    const std::vector<ResolveCase> cases = {
        {{}, "C:\\Users\\ivan\\work", true},
        {{""}, "C:\\Users\\ivan\\work", true},
        {{"a", "..\\b"}, "C:\\Users\\ivan\\work\\b", true},
        {{"\\tmp"}, "C:\\tmp", true},
        {{"D:\\data", "x"}, "D:\\data\\x", false},
        {{"D:\\data", "C:y"}, "C:\\Users\\ivan\\work\\y", true},
        {{"D:y"}, "D:\\y", true},
        {{"c:x"}, "c:\\Users\\ivan\\work\\x", true},
        {{"C:\\a", "D:\\b", "..\\.."}, "D:\\", false},
        {{"D:\\a", "C:\\b", "D:c"}, "D:\\a\\c", false},
        {{"\\\\server\\share", "..", "x"}, "\\\\server\\share\\x", false},
        {{"\\\\?\\C:\\long", "name\\"}, "\\\\?\\C:\\long\\name", false},
        {{"/a/b", "../../../.."}, "C:\\", true},
    };
    for (const auto& [parts, expected, needs_current_folder] : cases) {
        EXPECT_EQ(resolve_windows_path(parts, current), expected)
            << ::testing::PrintToString(parts);
        // Without a current folder the result must be empty exactly when one is needed, and
        // otherwise equal the full resolve.
        const auto alone = resolve_windows_path_alone(parts);
        EXPECT_EQ(alone.has_value(), !needs_current_folder) << ::testing::PrintToString(parts);
        if (alone) {
            EXPECT_EQ(*alone, expected) << ::testing::PrintToString(parts);
        }
    }
}

TEST(WindowsPath, DirnameBasenameExtnameAndIsAbsolute) {
    struct PartsCase {
        std::string path;
        std::string dirname;
        std::string basename;
        std::string extname;
        bool absolute;
    };
    // Splitting keeps separators as written ("C:/dir/" has the dirname "C:/") and ignores trailing
    // ones. "\dir\.profile" is absolute although it names no drive.
    const std::vector<PartsCase> cases = {
        {"", ".", "", "", false},
        {"file.txt", ".", "file.txt", ".txt", false},
        {"a\\b\\c.tar.gz", "a\\b", "c.tar.gz", ".gz", false},
        {"a/b//", "a", "b", "", false},
        {"a//b", "a", "b", "", false},
        {"C:", "C:", "", "", false},
        {"C:file", "C:", "file", "", false},
        {"C:\\", "C:\\", "", "", true},
        {"C:\\dir\\file.", "C:\\dir", "file.", ".", true},
        {"C:/dir/", "C:/", "dir", "", true},
        {"\\dir\\.profile", "\\dir", ".profile", "", true},
        {"..", ".", "..", "", false},
        {"...", ".", "...", ".", false},
        {"..name", ".", "..name", ".name", false},
        {"\\\\server\\share", "\\\\server\\share", "share", "", true},
        {"\\\\server\\share\\", "\\\\server\\share\\", "share", "", true},
        {"\\\\server\\share\\a.b\\c", "\\\\server\\share\\a.b", "c", "", true},
        {"\\\\?\\C:\\f.log", "\\\\?\\C:\\", "f.log", ".log", true},
        {"\\\\?\\UNC\\srv\\share\\f", "\\\\?\\UNC\\srv\\share\\", "f", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windows_path_dirname(c.path), c.dirname) << c.path;
        EXPECT_EQ(windows_path_basename(c.path), c.basename) << c.path;
        EXPECT_EQ(windows_path_extname(c.path), c.extname) << c.path;
        EXPECT_EQ(is_absolute_windows_path(c.path), c.absolute) << c.path;
    }
}

// The suffix matches regardless of case and need not begin at the dot: dropping "txt" leaves
// "report.".
TEST(WindowsPath, BasenameDropsASuffixOnlyWhenMoreIsLeft) {
    EXPECT_EQ(windows_path_basename("C:\\dir\\Report.TXT", ".txt"), "Report");
    EXPECT_EQ(windows_path_basename("C:\\dir\\report.txt", "txt"), "report.");
    EXPECT_EQ(windows_path_basename("dir\\.txt", ".txt"), ".txt");
    EXPECT_EQ(windows_path_basename("dir\\report.txt", ".md"), "report.txt");
}

}  // namespace
}  // namespace quivo
