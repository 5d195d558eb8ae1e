// Files dropped where the shell's drop targets are not: on the main window (WM_DROPFILES) while
// the runtime's target is missing and external drops are refused, and on a runtime target the
// runtime renewed without the shell noticing, which opens the file as a page unless the shell
// cancels that navigation.
#include <windows.h>

#include <optional>
#include <string>

#include "driver_support.h"
#include "web_view_scenario_support.h"
#include "web_view_scenarios.h"

namespace quivo::driver {
namespace {

// The local page listens to the drop event through the message transport; true once answered.
bool listen_to_drops(const Child& child, const RuntimeLog& log) {
    const std::string key = bridge_key(log);
    return key.size() == 20 &&
           play(child.id(), "message " + kLocalOrigin + "/ {\"key\":\"" + key +
                                "\",\"cmd\":\"event:listen\",\"callback\":1,\"error\":2,"
                                "\"call\":\"1\",\"raw\":false,\"payload\":{\"event\":"
                                "\"quivo://drag-drop\",\"handler\":9}}") &&
           log.wait_for("ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(1,", 0, 10000);
}

// Whether the page was sent the drop of a file whose name holds `name`.
bool page_heard_drop(const RuntimeLog& log, const std::string& name, int from) {
    return wait_until(
        [&] {
            const auto lines = log.lines();
            for (int i = from; i < static_cast<int>(lines.size()); ++i) {
                if (lines[i].starts_with(
                        "ICoreWebView2.ExecuteScript(\"window.__QUIVO_EVENT__(9,") &&
                    lines[i].find("quivo://drag-drop") != std::string::npos &&
                    lines[i].find(name) != std::string::npos) {
                    return true;
                }
            }
            return false;
        },
        5000);
}

}  // namespace

int drops(const std::wstring& exe, const std::wstring& runtime) {
    {
        // No runtime target at creation: external drops refused, which stops every drag; a file
        // dropped on the window then arrives as WM_DROPFILES; once the runtime's target turns up
        // and is wrapped, external drops are allowed again.
        RuntimeLog log;
        std::optional<Child> child;
        const HWND window =
            start_shell(child, exe, runtime, log, {L"QUIVO_TEST_RUNTIME_DROP_TARGET=late"});
        if (window == nullptr) {
            return 1;
        }
        check(log.wait_for("answer resource"), "the first page is answered");
        check(log.find("ICoreWebView2Controller4.put_AllowExternalDrop(0)") >= 0,
              "with no runtime target to wrap, external drops are refused");
        check(listen_to_drops(*child, log), "the page listens to drops");
        int mark = log.size();
        check(play(child->id(), "drop-files-message 15,25 C:\\docs\\dropped-a.txt"),
              "the stand-in drops a file on the main window");
        check(page_heard_drop(log, "dropped-a.txt", mark),
              "WM_DROPFILES reaches the page as the drop, with its path");
        mark = log.size();
        check(play(child->id(), "drop-target-window"),
              "the runtime makes a window with its drop target");
        check(log.wait_for("ICoreWebView2Controller4.put_AllowExternalDrop(1)", mark, 5000),
              "the shell wraps it and allows external drops again");
        mark = log.size();
        check(play(child->id(), "text-drop 30,40 dragged words"), "the page's text is dragged");
        check(log.wait_for("answer drag enter=0 over=0 drop=0 effect=3", mark, 5000),
              "and dropped: in-page drags work again");
        mark = log.size();
        check(play(child->id(), "drop 31,41 C:\\docs\\dropped-b.txt"), "a file is dropped there");
        check(page_heard_drop(log, "dropped-b.txt", mark), "which is the shell's");
        check(log.find("event runtime-drag drop files", mark) < 0, "and never reaches the runtime");
        close_and_expect_clean_exit(*child, window);
    }
    {
        // The runtime renews its target at a moment the shell does not see: the next file
        // reaches the runtime, which opens it as a page; the shell cancels that navigation.
        RuntimeLog log;
        std::optional<Child> child;
        const HWND window = start_on_first_page(child, exe, runtime, log);
        if (window == nullptr) {
            return 1;
        }
        check(play(child->id(), "renew-drop-target"), "the runtime renews its target");
        check(log.wait_for("event view-drop-target-renewed"), "at a moment of its own");
        const int mark = log.size();
        check(play(child->id(), "drop 11,21 C:\\docs\\missed.txt"), "a file is dropped");
        check(log.wait_for("event runtime-drag drop files", mark, 5000),
              "the runtime's own target takes it");
        check(log.wait_for("answer navigation-starting \"file:///C:/docs/missed.txt\" cancel=1",
                           mark, 5000),
              "the runtime opens it as a page, and the shell cancels the navigation");
        Sleep(300);
        check(log.find("ICoreWebView2ContentLoadingEventArgs", mark) < 0 &&
                  log.find("event document", mark) < 0,
              "the page stays");
        close_and_expect_clean_exit(*child, window);
    }
    return failed_checks() == 0 ? 0 : 1;
}

}  // namespace quivo::driver
