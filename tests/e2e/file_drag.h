// Files dragged from this program onto another window with OLE drag and drop, as the Explorer
// drags them: a file list (CF_HDROP) offered as a copy, the pointer put at the drop point, and
// the drop made once the target under it has been entered and dragged over.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace quivo::e2e {

// The drag's outcome: DoDragDrop's result and the effect the target chose.
struct FileDragOutcome {
    HRESULT result = E_FAIL;
    DWORD effect = DROPEFFECT_NONE;
};

// Drags `paths` to `screen_point` and drops them there. Needs an OLE apartment on this thread.
FileDragOutcome drag_files(POINT screen_point, const std::vector<std::wstring>& paths);

}  // namespace quivo::e2e
