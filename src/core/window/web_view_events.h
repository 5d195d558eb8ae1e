// The notifications of the web view inside a window that pages hear of: page loads and files
// dragged over it.
#pragma once

#include <string>
#include <vector>

#include "core/window/window_geometry.h"

namespace quivo {

// A page load of the web view started (content loading) or finished.
enum class PageLoadStage { started, finished };

// Files dragged over the web view. Leave carries neither paths nor a position.
struct FileDragEvent {
    enum class Kind { enter, over, drop, leave };
    Kind kind = Kind::enter;
    std::vector<std::string> paths;  // full paths, UTF-8
    PhysicalPoint position;          // client coordinates of the web view's host window
};

}  // namespace quivo
