/*
 * Answers a page's path calls: it finds well-known folders by name and does Windows path
 * arithmetic on text. The table in operations() pairs each operation name with a handler, and a
 * handler reads its arguments through CallArguments, passes them to a path helper and wraps the
 * outcome as an answer. Only resolve_folder and resolve turn to the host; the other handlers
 * depend on nothing but their arguments.
 */
#include "core/bridge/groups/path_group.h"

#include <array>
#include <vector>

#include "core/base/text_excerpt.h"
#include "core/base/windows_path.h"
#include "core/bridge/answer_writer.h"
#include "core/bridge/operation_arguments.h"

namespace quivo {
namespace {

// Each row gives name, base, below_identifier and below; the last two stay false and empty when
// left out. app_data and app_config lead to the same folder, as do app_local_data and app_cache.
// The array has static storage, so the pointers and spans handed out by find_folder and folders()
// stay valid for the whole run.
constexpr std::array<FolderRecipe, 16> kFolders = {{
    {"local_app_data", SystemFolder::local_app_data},
    {"roaming_app_data", SystemFolder::roaming_app_data},
    {"app_data", SystemFolder::roaming_app_data, true},
    {"app_local_data", SystemFolder::local_app_data, true},
    {"app_config", SystemFolder::roaming_app_data, true},
    {"app_cache", SystemFolder::local_app_data, true},
    {"app_log", SystemFolder::local_app_data, true, "logs"},
    {"documents", SystemFolder::documents},
    {"downloads", SystemFolder::downloads},
    {"desktop", SystemFolder::desktop},
    {"home", SystemFolder::home},
    {"pictures", SystemFolder::pictures},
    {"music", SystemFolder::music},
    {"videos", SystemFolder::videos},
    {"temp", SystemFolder::temp},
    {"executable_folder", SystemFolder::executable},
}};

std::string path_argument(const OperationCall& call) {
    return CallArguments(call).text("path");
}

std::vector<std::string> paths_argument(const OperationCall& call) {
    return CallArguments(call).texts("paths");
}

// A resolve or join takes at most kMaxPathParts parts.
Status check_part_count(const OperationCall& call) {
    // Looks at the raw JSON value, so an overlong list is refused before paths_argument builds a
    // vector of strings from it. Only the length is judged here: a missing value or one that is
    // not an array passes.
    const rapidjson::Value* paths = CallArguments(call).value("paths");
    // A list of exactly 131072 parts passes; one of 131073 is refused.
    if (paths != nullptr && paths->IsArray() && paths->Size() > kMaxPathParts) {
        // The message below spells the limit out in digits, so the build stops here if the
        // constant changes and the text does not.
        static_assert(kMaxPathParts == 131072);
        return wrong_argument("paths", "a list of at most 131072 strings");
    }
    return success();
}

}  // namespace

// {folder}: the folder's path.
Result<BridgeValue> PathGroup::resolve_folder(const OperationCall& call) {
    const std::string name = CallArguments(call).text("folder");
    const FolderRecipe* recipe = PathGroup::find_folder(name);
    if (recipe == nullptr) {
        return Error::message("invalid argument \"folder\": no folder is called \"" +
                              text_excerpt(name) + "\"");
    }
    return text_answer(QUIVO_TRY(folder_path(*recipe)));
}

Result<BridgeValue> PathGroup::resolve(const OperationCall& call) {
    // Has to come before paths_argument, which copies the whole list.
    QUIVO_TRY(check_part_count(call));
    const std::vector<std::string> paths = paths_argument(call);
    // The parts are tried by themselves first, and the host is asked for the current folder only
    // when they do not settle the result. Such a call therefore still succeeds when the host
    // cannot give a current folder.
    if (std::optional<std::string> alone = resolve_windows_path_alone(paths)) {
        return text_answer(*alone);  // the current folder plays no part
    }
    const std::string current = QUIVO_TRY(host_.current_folder());
    return text_answer(resolve_windows_path(paths, current));
}

Result<BridgeValue> PathGroup::normalize(const OperationCall& call) {
    return text_answer(normalize_windows_path(path_argument(call)));
}

Result<BridgeValue> PathGroup::join(const OperationCall& call) {
    QUIVO_TRY(check_part_count(call));
    return text_answer(join_windows_paths(paths_argument(call)));
}

Result<BridgeValue> PathGroup::dirname(const OperationCall& call) {
    return text_answer(windows_path_dirname(path_argument(call)));
}

Result<BridgeValue> PathGroup::extname(const OperationCall& call) {
    return text_answer(windows_path_extname(path_argument(call)));
}

// {path, ext?}: the last name, without `ext` when it ends with it.
Result<BridgeValue> PathGroup::basename(const OperationCall& call) {
    const CallArguments arguments(call);
    return text_answer(windows_path_basename(arguments.text("path"), arguments.text("ext")));
}

Result<BridgeValue> PathGroup::is_absolute(const OperationCall& call) {
    return flag_answer(is_absolute_windows_path(path_argument(call)));
}

// The tables are static because the returned span only points at kOperations and does not own it.
// A row holds the operation's name, its handler, the arguments it takes and the kind of value it
// answers, so a handler that reads a new argument needs it declared here too.
std::span<const OperationGroup::Operation> PathGroup::operations() const {
    static constexpr Argument kFolder[] = {required("folder", one_of(TextChoices::folder))};
    static constexpr Argument kPath[] = {required("path", ValueKind::text)};
    static constexpr Argument kPaths[] = {required("paths", list_of(ValueKind::text))};
    static constexpr Argument kBasename[] = {required("path", ValueKind::text),
                                             optional("ext", ValueKind::text)};
    static constexpr Operation kOperations[] = {
        {"resolve_folder", member<&PathGroup::resolve_folder>, kFolder, ValueKind::text},
        {"resolve", member<&PathGroup::resolve>, kPaths, ValueKind::text},
        {"normalize", member<&PathGroup::normalize>, kPath, ValueKind::text},
        {"join", member<&PathGroup::join>, kPaths, ValueKind::text},
        {"dirname", member<&PathGroup::dirname>, kPath, ValueKind::text},
        {"extname", member<&PathGroup::extname>, kPath, ValueKind::text},
        {"basename", member<&PathGroup::basename>, kBasename, ValueKind::text},
        {"is_absolute", member<&PathGroup::is_absolute>, kPath, ValueKind::flag},
    };
    return kOperations;
}

std::span<const FolderRecipe> PathGroup::folders() {
    return kFolders;
}

// Compares names exactly, including case, so "Documents" finds nothing while "documents" does. The
// result points into kFolders and must not be freed.
const FolderRecipe* PathGroup::find_folder(std::string_view name) {
    for (const FolderRecipe& recipe : kFolders) {
        if (recipe.name == name) {
            return &recipe;
        }
    }
    return nullptr;
}

// Starts from the host's folder and adds the identifier, then the further name if there is one.
// With the base C:\Data and the identifier "demo", app_cache joins those two, app_log joins "logs"
// as a third part, and local_app_data is C:\Data unchanged.
Result<std::string> PathGroup::folder_path(const FolderRecipe& recipe) {
    std::string path = QUIVO_TRY(host_.system_folder(recipe.base));
    // An empty path from the host is turned into an error; otherwise a plain folder such as
    // documents would be answered as empty text.
    if (path.empty()) {
        return Error::message("the system gave no path for the folder " + std::string(recipe.name));
    }
    if (recipe.below_identifier) {
        std::vector<std::string> parts = {std::move(path), identifier_};
        // The further name counts only inside this branch: a row that sets it without
        // below_identifier would get the bare system folder. An empty name adds no part.
        if (!recipe.below.empty()) {
            parts.emplace_back(recipe.below);
        }
        return join_windows_paths(parts);
    }
    return path;
}

}  // namespace quivo
