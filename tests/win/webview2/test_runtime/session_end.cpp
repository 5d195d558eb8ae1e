// The session's end as the real runtime lives it: its browser processes are ended as soon as the
// system asks whether the session may end, whatever the host answers; the renderer is then
// reported exited, creating an environment fails with "window station is shutting down", and
// scripts run nowhere. If the end is called off, the view stays black until it is reloaded or
// made again.
#include <set>

#include "fake_web_view.h"

namespace quivo::test_runtime {
namespace {

// ERROR_WINDOW_STATION_SHUTTING_DOWN as an HRESULT.
constexpr HRESULT kShuttingDown = static_cast<HRESULT>(0x80070270);

void session_message(const CWPSTRUCT& sent) {
    auto& runtime = Runtime::get();
    if (sent.message == WM_QUERYENDSESSION && !runtime.session_ending) {
        runtime.session_ending = true;
        runtime.log("event session-ending processes-ended");
        runtime.post([] {
            if (FakeWebView* view = Runtime::get().web_view) {
                Ref<FakeWebView>::share(view)->process_failed(
                    COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
            }
        });
    } else if (sent.message == WM_ENDSESSION && runtime.session_ending) {
        if (sent.wParam != FALSE) {
            runtime.log("event session-ended");
            return;
        }
        runtime.session_ending = false;
        runtime.log("event session-goes-on view-black");
    }
}

LRESULT CALLBACK watch_sent_messages(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HC_ACTION && lparam != 0) {
        session_message(*reinterpret_cast<const CWPSTRUCT*>(lparam));
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

HRESULT session_end_failure() {
    return Runtime::get().session_ending ? kShuttingDown : S_OK;
}

void watch_session_end() {
    static std::set<DWORD> watched;
    if (!watched.insert(GetCurrentThreadId()).second) {
        return;
    }
    if (SetWindowsHookExW(WH_CALLWNDPROC, &watch_sent_messages, nullptr, GetCurrentThreadId()) ==
        nullptr) {
        Runtime::get().log("event session-watch-failed");
    }
}

}  // namespace quivo::test_runtime
