// The path group over a fake host: every well-known folder by name, the per-application folders
// under the identifier, a folder the system cannot give, and the path arithmetic through calls.
#include <gtest/gtest.h>

#include "group_fakes.h"

namespace quivo {
namespace {

using testing::CallCase;
using testing::expect_answers;
using testing::GroupsFixture;

// Eleven names map straight to a system folder. The other five, those starting with "app_" , are
// built from local or roaming application data plus the application's identifier.
TEST(PathGroup, ResolvesEveryFolderByName) {
    GroupsFixture groups;
    groups.paths.folders = {
        {SystemFolder::local_app_data, "C:\\Users\\Иван\\AppData\\Local"},
        {SystemFolder::roaming_app_data, "C:\\Users\\Иван\\AppData\\Roaming"},
        {SystemFolder::documents, "D:\\Docs"},
        {SystemFolder::downloads, "C:\\Users\\Иван\\Downloads"},
        {SystemFolder::desktop, "C:\\Users\\Иван\\Desktop"},
        {SystemFolder::home, "C:\\Users\\Иван"},
        {SystemFolder::pictures, "C:\\Users\\Иван\\Pictures"},
        {SystemFolder::music, "C:\\Users\\Иван\\Music"},
        {SystemFolder::videos, "\\\\nas\\videos"},
        {SystemFolder::temp, "C:\\Users\\Иван\\AppData\\Local\\Temp"},
        {SystemFolder::executable, "C:\\Program Files\\Quivo"},
    };
    // This text and the next have an opening quote but no closing one, so that a row can append
    // the identifier, and "logs" too, before closing the JSON string. The doubled backslashes are
    // JSON's escaping.
    const std::string local = R"("C:\\Users\\Иван\\AppData\\Local)";
    const std::string roaming = R"("C:\\Users\\Иван\\AppData\\Roaming)";
    const std::string app = R"(\\io.korvanex.quivo.desktop)";
    const auto folder = [](const char* name) { return nlohmann::json{{"folder", name}}; };
    // app_data and app_config share the roaming folder, app_local_data and app_cache the local
    // one. Only app_log goes a level deeper, to "logs" under the local folder. The network path
    // for videos shows that its two leading backslashes survive, as four in JSON.
    expect_answers(
        groups,
        {
            {"path:resolve_folder", folder("local_app_data"), local + "\""},
            {"path:resolve_folder", folder("roaming_app_data"), roaming + "\""},
            {"path:resolve_folder", folder("app_data"), roaming + app + "\""},
            {"path:resolve_folder", folder("app_local_data"), local + app + "\""},
            {"path:resolve_folder", folder("app_config"), roaming + app + "\""},
            {"path:resolve_folder", folder("app_cache"), local + app + "\""},
            {"path:resolve_folder", folder("app_log"), local + app + R"(\\logs")"},
            {"path:resolve_folder", folder("documents"), R"("D:\\Docs")"},
            {"path:resolve_folder", folder("downloads"), R"("C:\\Users\\Иван\\Downloads")"},
            {"path:resolve_folder", folder("desktop"), R"("C:\\Users\\Иван\\Desktop")"},
            {"path:resolve_folder", folder("home"), R"("C:\\Users\\Иван")"},
            {"path:resolve_folder", folder("pictures"), R"("C:\\Users\\Иван\\Pictures")"},
            {"path:resolve_folder", folder("music"), R"("C:\\Users\\Иван\\Music")"},
            {"path:resolve_folder", folder("videos"), R"("\\\\nas\\videos")"},
            {"path:resolve_folder", folder("temp"), R"("C:\\Users\\Иван\\AppData\\Local\\Temp")"},
            {"path:resolve_folder", folder("executable_folder"), R"("C:\\Program Files\\Quivo")"},
        });
    // Eleven system folders and five application folders make 16, one for each row above. A folder
    // added to the group fails here until this count is updated, which is the reminder to give it
    // a row.
    EXPECT_EQ(PathGroup::folders().size(), 16u);
}

TEST(PathGroup, AFolderTheSystemCannotGiveOrAnUnknownNameIsAnError) {
    GroupsFixture groups;
    // Home is present but has no path, while every other folder is absent from the fake. The two
    // cases give different errors.
    groups.paths.folders = {{SystemFolder::home, ""}};
    // The app_log row shows that a derived folder passes on the failure of the folder it is built
    // from. "Music" with a capital fails as an unknown name, before any lookup, since names match
    // case exactly.
    expect_answers(groups, {
                               {"path:resolve_folder",
                                {{"folder", "music"}},
                                "",
                                "The system cannot find the file specified."},
                               {"path:resolve_folder",
                                {{"folder", "app_log"}},
                                "",
                                "The system cannot find the file specified."},
                               {"path:resolve_folder",
                                {{"folder", "home"}},
                                "",
                                "the system gave no path for the folder home"},
                               {"path:resolve_folder",
                                {{"folder", "Music"}},
                                "",
                                R"(invalid argument "folder": no folder is called "Music")"},
                               {"path:resolve_folder", nullptr, "", R"(missing argument "folder")"},
                           });
}

TEST(PathGroup, PathArithmeticThroughCalls) {
    GroupsFixture groups;
    // Wraps the parts as the "paths" argument; an empty list is a valid argument and not a missing
    // one.
    const auto paths = [](std::vector<std::string> parts) {
        return nlohmann::json{{"paths", std::move(parts)}};
    };
    const auto path = [](const char* text) { return nlohmann::json{{"path", text}}; };
    // Resolving works from the current folder, so "data" then "..\logs" ends in its "logs", and no
    // parts give the folder itself. Normalizing turns slashes round and keeps the trailing one.
    // "C:a" is relative to the drive's current folder, hence not absolute. The basename row strips
    // ".txt" when asked for ".TXT", so the extension is matched without regard to case.
    expect_answers(
        groups,
        {
            {"path:resolve", paths({"data", "..\\logs"}), R"("C:\\Program Files\\Quivo\\logs")"},
            {"path:resolve", paths({}), R"("C:\\Program Files\\Quivo")"},
            {"path:normalize", path("C:/a/./b/../c/"), R"("C:\\a\\c\\")"},
            {"path:join", paths({"\\\\srv\\share", "x", "..", "y.txt"}),
             R"("\\\\srv\\share\\y.txt")"},
            {"path:dirname", path("C:\\a\\b.txt"), R"("C:\\a")"},
            {"path:extname", path("C:\\a\\b.tar.gz"), R"(".gz")"},
            {"path:basename", path("C:\\a\\b.txt"), R"("b.txt")"},
            {"path:basename", {{"path", "C:\\a\\b.txt"}, {"ext", ".TXT"}}, R"("b")"},
            {"path:is_absolute", path("C:\\a"), "true"},
            {"path:is_absolute", path("C:a"), "false"},
            {"path:normalize", nullptr, "", R"(missing argument "path")"},
            {"path:normalize", {{"path", 3}}, "", R"(invalid argument "path": expected a string)"},
            {"path:join",
             {{"paths", "a"}},
             "",
             R"(invalid argument "paths": expected a list of strings)"},
            {"path:resolve",
             {{"paths", {"a", 1}}},
             "",
             R"(invalid argument "paths": expected a list of strings)"},
            {"path:basename",
             {{"path", "a"}, {"ext", 1}},
             "",
             R"(invalid argument "ext": expected a string)"},
        });
}

}  // namespace
}  // namespace quivo

namespace quivo {
namespace {

// Checks both operations exactly at the cap and one part above it, where the call is refused
// outright instead of being cut short.
TEST(PathGroup, ResolveAndJoinTakeAtMostTheirCapOfParts) {
    testing::GroupsFixture groups;
    // Differs from the expected answer on purpose: if resolve failed to restart at the absolute
    // part, the result would begin with this folder.
    groups.paths.current = "C:\\work";
    // Absolute parts late in a long list: resolve starts again at the last one.
    std::vector<std::string> parts(kMaxPathParts, "a");
    // Third from the end, so exactly two parts follow it and resolve must answer D:\x\a\a,
    // dropping the many parts before it.
    parts[kMaxPathParts - 3] = "D:\\x";
    std::vector<std::string> over = parts;
    over.push_back("a");
    // The cap is spelled out in the text, so changing kMaxPathParts means changing this number as
    // well.
    const std::string error =
        "invalid argument \"paths\": expected a list of at most 131072 strings";
    // Join, unlike resolve, does not restart at an absolute part: "D:\x" stays in the middle as an
    // ordinary piece. The loop starts at 1 because the first "a" is already here, and the
    // separators are doubled for JSON.
    std::string joined = "a";
    for (std::size_t i = 1; i < kMaxPathParts; ++i) {
        joined += i == kMaxPathParts - 3 ? "\\\\D:\\\\x" : "\\\\a";
    }
    testing::expect_answers(groups, {
                                        {"path:resolve", {{"paths", parts}}, R"("D:\\x\\a\\a")"},
                                        {"path:resolve", {{"paths", over}}, "", error},
                                        {"path:join", {{"paths", parts}}, "\"" + joined + "\""},
                                        {"path:join", {{"paths", over}}, "", error},
                                    });
}

}  // namespace
}  // namespace quivo
