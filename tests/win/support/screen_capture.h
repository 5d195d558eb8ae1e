// Screenshots taken from inside Wine: a rectangle of the screen saved as a PNG, for the test
// artefacts a person looks at.
#pragma once

#include <windows.h>

#include <filesystem>

#include "win/base/system_error.h"

namespace quivo::test {

// Saves what the screen shows in `area` (screen coordinates) as a PNG at `path`, making the
// folder when it is missing.
win::Status save_screen_png(const RECT& area, const std::filesystem::path& path);

// The folder of the test artefacts, build/test-artifacts, as a Windows path.
std::filesystem::path artifact_folder();

}  // namespace quivo::test
