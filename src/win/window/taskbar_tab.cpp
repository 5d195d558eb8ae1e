/*
 * Creates the taskbar list for a single call, initialises it with HrInit, which has to precede
 * AddTab, and releases it on return.
 */
#include "win/window/taskbar_tab.h"

#include <shobjidl.h>
#include <wrl/client.h>

namespace quivo::win {

void add_taskbar_tab(HWND window) {
    Microsoft::WRL::ComPtr<ITaskbarList> taskbar;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&taskbar))) ||
        FAILED(taskbar->HrInit())) {
        return;
    }
    taskbar->AddTab(window);
}

}  // namespace quivo::win
