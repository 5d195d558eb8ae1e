// The path group's folders from Windows: the known folders (SHGetKnownFolderPath, never the
// environment alone), the temporary folder (GetTempPathW), the executable's folder and the
// current folder.
#pragma once

#include "core/bridge/groups/path_group.h"
#include "win/base/system_error.h"

namespace quivo::win {

class SystemFolders final : public PathHost {
  public:
    Result<std::string> system_folder(SystemFolder folder) override;
    Result<std::string> current_folder() override;
};

}  // namespace quivo::win
