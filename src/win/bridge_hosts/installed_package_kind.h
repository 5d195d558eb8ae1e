// Which package installed the running copy of the shell: the app group's package kind. Reads
// the marker file the installer leaves beside quivo.exe (core/config/package_kind.h).
#pragma once

#include <string>

#include "core/config/package_kind.h"

namespace quivo::win {

// The kind named by the marker in `folder` (a folder path without a trailing separator). A
// marker that is missing or cannot be read counts as none: not installed by a package.
PackageKind package_kind_in_folder(const std::wstring& folder);

// The kind named by the marker beside the running executable.
PackageKind installed_package_kind();

}  // namespace quivo::win
