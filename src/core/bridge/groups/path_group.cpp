#include "core/bridge/groups/path_group.h"

#include <array>
#include <vector>

#include "core/base/windows_path.h"
#include "core/bridge/json_text.h"
#include "core/bridge/groups/payload_fields.h"

namespace quivo {
namespace {

using Operation = OperationGroup::Operation;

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

BridgeValue text_value(std::string_view text) {
    return BridgeValue{json_quote(text), std::nullopt};
}

Result<std::string> path_argument(const OperationCall& call) {
    const rapidjson::Value* arguments = QUIVO_TRY(argument_object(call));
    return text_argument(arguments, "path");
}

Result<std::vector<std::string>> paths_argument(const OperationCall& call) {
    const rapidjson::Value* arguments = QUIVO_TRY(argument_object(call));
    return text_list_argument(arguments, "paths");
}

// {folder}: the folder's path.
Result<BridgeValue> resolve_folder(OperationGroup& group, const OperationCall& call) {
    const rapidjson::Value* arguments = QUIVO_TRY(argument_object(call));
    const std::string name = QUIVO_TRY(text_argument(arguments, "folder"));
    const FolderRecipe* recipe = PathGroup::find_folder(name);
    if (recipe == nullptr) {
        return Error::message("invalid argument \"folder\": no folder is called \"" + name + "\"");
    }
    return text_value(QUIVO_TRY(static_cast<PathGroup&>(group).folder_path(*recipe)));
}

Result<BridgeValue> resolve(OperationGroup& group, const OperationCall& call) {
    const std::vector<std::string> paths = QUIVO_TRY(paths_argument(call));
    if (std::optional<std::string> alone = resolve_windows_path_alone(paths)) {
        return text_value(*alone);  // the current folder plays no part
    }
    const std::string current = QUIVO_TRY(static_cast<PathGroup&>(group).host().current_folder());
    return text_value(resolve_windows_path(paths, current));
}

Result<BridgeValue> normalize(OperationGroup&, const OperationCall& call) {
    return text_value(normalize_windows_path(QUIVO_TRY(path_argument(call))));
}

Result<BridgeValue> join(OperationGroup&, const OperationCall& call) {
    return text_value(join_windows_paths(QUIVO_TRY(paths_argument(call))));
}

Result<BridgeValue> dirname(OperationGroup&, const OperationCall& call) {
    return text_value(windows_path_dirname(QUIVO_TRY(path_argument(call))));
}

Result<BridgeValue> extname(OperationGroup&, const OperationCall& call) {
    return text_value(windows_path_extname(QUIVO_TRY(path_argument(call))));
}

// {path, ext?}: the last name, without `ext` when it ends with it.
Result<BridgeValue> basename(OperationGroup&, const OperationCall& call) {
    const rapidjson::Value* arguments = QUIVO_TRY(argument_object(call));
    const std::string path = QUIVO_TRY(text_argument(arguments, "path"));
    const std::optional<std::string> ext = QUIVO_TRY(optional_text_argument(arguments, "ext"));
    return text_value(windows_path_basename(path, ext.value_or(std::string())));
}

Result<BridgeValue> is_absolute(OperationGroup&, const OperationCall& call) {
    const bool absolute = is_absolute_windows_path(QUIVO_TRY(path_argument(call)));
    return BridgeValue{absolute ? "true" : "false", std::nullopt};
}

}  // namespace

std::span<const OperationGroup::Operation> PathGroup::operations() const {
    static constexpr std::array<Operation, 8> kOperations = {{
        {"resolve_folder", &resolve_folder},
        {"resolve", &resolve},
        {"normalize", &normalize},
        {"join", &join},
        {"dirname", &dirname},
        {"extname", &extname},
        {"basename", &basename},
        {"is_absolute", &is_absolute},
    }};
    return kOperations;
}

std::span<const FolderRecipe> PathGroup::folders() {
    return kFolders;
}

const FolderRecipe* PathGroup::find_folder(std::string_view name) {
    for (const FolderRecipe& recipe : kFolders) {
        if (recipe.name == name) {
            return &recipe;
        }
    }
    return nullptr;
}

Result<std::string> PathGroup::folder_path(const FolderRecipe& recipe) {
    std::string path = QUIVO_TRY(host_.system_folder(recipe.base));
    if (path.empty()) {
        return Error::message("the system gave no path for the folder " + std::string(recipe.name));
    }
    if (recipe.below_identifier) {
        std::vector<std::string> parts = {std::move(path), identifier_};
        if (!recipe.below.empty()) {
            parts.emplace_back(recipe.below);
        }
        return join_windows_paths(parts);
    }
    return path;
}

}  // namespace quivo
