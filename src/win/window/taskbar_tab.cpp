#include "win/window/taskbar_tab.h"

#include <shobjidl.h>
#include <wrl/client.h>

namespace quivo::win {

void ensure_com_apartment() {
    thread_local const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)initialised;
}

void add_taskbar_tab(HWND window) {
    ensure_com_apartment();
    Microsoft::WRL::ComPtr<ITaskbarList> taskbar;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&taskbar))) ||
        FAILED(taskbar->HrInit())) {
        return;
    }
    taskbar->AddTab(window);
}

}  // namespace quivo::win
