// The path group: the well-known folders (the system's, and the per-application ones named after
// the identifier) and Windows path arithmetic. The separator '\' and the list delimiter ';'
// reach pages through the group's script, not through a call. The system's folders come from
// PathHost.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/bridge/groups/needs_windows_shell.h"
#include "core/bridge/operation_group.h"

namespace quivo {

// The most parts a resolve or join takes.
inline constexpr std::size_t kMaxPathParts = 131072;

// The folders the system names.
enum class SystemFolder {
    local_app_data,
    roaming_app_data,
    documents,
    downloads,
    desktop,
    home,
    pictures,
    music,
    videos,
    temp,
    executable,  // the folder that holds the running executable
};

// What the path group needs from the system; by default the Windows shell.
class PathHost {
  public:
    virtual ~PathHost() = default;

    // An absolute path, without a trailing separator except on a root; an error when the system
    // cannot give the folder.
    virtual Result<std::string> system_folder(SystemFolder) { return needs_windows_shell("path"); }
    // The process's current folder, the start of "resolve".
    virtual Result<std::string> current_folder() { return needs_windows_shell("path"); }
};

// A folder a page may ask for by name: a system folder, with the identifier and a further name
// below it for the per-application ones.
struct FolderRecipe {
    std::string_view name;
    SystemFolder base;
    bool below_identifier = false;
    std::string_view below = {};
};

class PathGroup final : public OperationGroup {
  public:
    PathGroup(std::string identifier, PathHost& host)
        : identifier_(std::move(identifier)), host_(host) {}

    std::string_view name() const override { return "path"; }
    std::span<const Operation> operations() const override;

    // The folder called `name` ("app_data", "documents", ...), or none for an unknown name.
    static const FolderRecipe* find_folder(std::string_view name);
    static std::span<const FolderRecipe> folders();

    // The path of the folder `recipe` describes.
    Result<std::string> folder_path(const FolderRecipe& recipe);

  private:
    QUIVO_OPERATION Result<BridgeValue> resolve_folder(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> resolve(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> normalize(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> join(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> dirname(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> extname(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> basename(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> is_absolute(const OperationCall& call);

    std::string identifier_;
    PathHost& host_;
};

}  // namespace quivo
