// Closing with a page that listens to the close request, and the session's end reaching the
// app group's listeners: quivo.exe on the stand-in runtime, the page's calls played as the
// messages a document posts.
#include <windows.h>

#include <optional>
#include <string>

#include "driver_support.h"
#include "web_view_scenario_support.h"
#include "web_view_scenarios.h"

namespace quivo::driver {
namespace {

// A page of the local origin calls `name` through the message transport, with answer callback
// `callback` (the error callback is the next number).
bool page_calls(const Child& child, const std::string& key, const std::string& name, int callback,
                const std::string& payload) {
    // The key, name, callbacks and id come before the payload, as the page's client posts them;
    // the callback number serves as the call's id.
    return play(child.id(), "message " + kLocalOrigin + "/ {\"key\":\"" + key + "\",\"cmd\":\"" +
                                name + "\",\"callback\":" + std::to_string(callback) +
                                ",\"error\":" + std::to_string(callback + 1) + ",\"call\":\"" +
                                std::to_string(callback) +
                                "\",\"raw\":false,\"payload\":" + payload + "}");
}

// The script the shell runs in the document when the call with `callback` succeeds.
std::string answered(int callback, const std::string& value) {
    return "ICoreWebView2.ExecuteScript(\"window.__QUIVO_DISPATCH__(" + std::to_string(callback) +
           "," + value;
}

// The start of the script that delivers `event` to handler `handler`.
std::string delivered(int handler, const std::string& event) {
    return "ICoreWebView2.ExecuteScript(\"window.__QUIVO_EVENT__(" + std::to_string(handler) +
           ",{\\\"event\\\":\\\"" + event + "\\\",\\\"id\\\":";
}

// Starts the shell and has its page listen to the close request; the main window, or null.
HWND start_listening_page(std::optional<Child>& child, const std::wstring& exe,
                          const std::wstring& runtime, const RuntimeLog& log, std::string& key) {
    const HWND window = start_shell(child, exe, runtime, log);
    if (window == nullptr) {
        return nullptr;
    }
    check(log.wait_for("answer resource"), "the first page is answered");
    key = bridge_key(log);
    check(key.size() == 20, "the bridge key is in the call client script");
    check(page_calls(*child, key, "event:listen", 1,
                     "{\"event\":\"quivo://close-requested\",\"handler\":7}"),
          "the page listens to the close request");
    check(log.wait_for(answered(1, "")), "the listen call is answered");
    return window;
}

// A close that the listening page vetoes: the window stays and the page hears the request.
bool close_is_vetoed(const Child& child, HWND window, const RuntimeLog& log,
                     const std::string& what) {
    const int mark = log.size();
    PostMessageW(window, WM_CLOSE, 0, 0);
    const bool heard = log.wait_for(delivered(7, "quivo://close-requested"), mark, 10000);
    Sleep(300);
    const bool vetoed = heard && child.running() && IsWindow(window);
    check(vetoed, what);
    return vetoed;
}

void expect_exit_zero(const Child& child, const std::string& what) {
    const auto code = child.wait_for_exit(20000);
    check(code == 0u, what + " (exit code " + exit_text(code) + ")");
}

}  // namespace

// A listening page vetoes the close and finishes it with window:destroy; a page that called
// window.close() and a page whose renderer is reported unresponsive keep nothing open.
int closing(const std::wstring& exe, const std::wstring& runtime) {
    {
        RuntimeLog log;
        std::optional<Child> child;
        std::string key;
        const HWND window = start_listening_page(child, exe, runtime, log, key);
        if (window == nullptr) {
            return 1;
        }
        close_is_vetoed(*child, window, log, "the listening page vetoes the close");
        Sleep(3500);
        close_is_vetoed(*child, window, log, "and a second close, seconds later, too");
        // Alt+F4 with the focus in the view, with no menu bar: the runtime keeps it from the
        // window, the shell makes it the close request, which the page vetoes too.
        int mark = log.size();
        check(play(child->id(), "accelerator-key 0x73 alt"), "the stand-in plays Alt+F4");
        check(log.wait_for("answer accelerator-key vk=115 handled=1", mark, 5000),
              "Alt+F4 is taken from the page");
        check(log.wait_for(delivered(7, "quivo://close-requested"), mark, 5000),
              "and asks the listening page");
        Sleep(300);
        check(child->running() && IsWindow(window), "which keeps the window");
        mark = log.size();
        check(play(child->id(), "accelerator-key 0x73 alt repeat") &&
                  log.wait_for("answer accelerator-key vk=115 handled=1", mark, 5000),
              "a repeat is taken too");
        Sleep(300);
        check(log.find(delivered(7, "quivo://close-requested"), mark) < 0, "and asks nothing");
        check(page_calls(*child, key, "window:destroy", 3, "null"),
              "the page finishes the close through the bridge");
        expect_exit_zero(*child, "window:destroy ends the process cleanly");
        check(log.find(answered(3, "null")) >= 0, "the destroy call was answered first");
    }
    {
        RuntimeLog log;
        std::optional<Child> child;
        std::string key;
        const HWND window = start_listening_page(child, exe, runtime, log, key);
        if (window == nullptr) {
            return 1;
        }
        const HWND host = host_window_of(window);
        check(play(child->id(), "close"), "the page calls window.close()");
        check(wait_until([&] { return !IsWindow(host); }, 5000), "the web view's host window goes");
        Sleep(300);
        check(child->running() && IsWindowVisible(window), "the main window stays, empty");
        PostMessageW(window, WM_CLOSE, 0, 0);
        expect_exit_zero(*child, "the next close goes through: the page that left vetoes nothing");
    }
    {
        RuntimeLog log;
        std::optional<Child> child;
        std::string key;
        const HWND window = start_listening_page(child, exe, runtime, log, key);
        if (window == nullptr) {
            return 1;
        }
        check(play(child->id(), "busy 50 200") && play(child->id(), "input"),
              "the page is busy, and a click waits for it");
        check(log.wait_for("event process-failed 2"),
              "the runtime reports the page's renderer unresponsive");
        PostMessageW(window, WM_CLOSE, 0, 0);
        expect_exit_zero(*child, "a close while the page hangs is not vetoed");
    }
    {
        // A page that hangs with nobody typing is never reported unresponsive: its first veto
        // holds, but once it has not run that close request for a few seconds, the next close
        // goes through.
        RuntimeLog log;
        std::optional<Child> child;
        std::string key;
        const HWND window = start_listening_page(child, exe, runtime, log, key);
        if (window == nullptr) {
            return 1;
        }
        check(play(child->id(), "hang on"), "the page hangs");
        close_is_vetoed(*child, window, log, "the hanging page's listener vetoes the first close");
        Sleep(1000);
        close_is_vetoed(*child, window, log, "and one a second later");
        Sleep(2500);
        check(log.find("event process-failed", 0) < 0, "nothing reported the page unresponsive");
        PostMessageW(window, WM_CLOSE, 0, 0);
        expect_exit_zero(*child, "the page ran no close request for 3 s: the close goes through");
    }
    {
        // Once the page is heard from again, it vetoes again.
        RuntimeLog log;
        std::optional<Child> child;
        std::string key;
        const HWND window = start_listening_page(child, exe, runtime, log, key);
        if (window == nullptr) {
            return 1;
        }
        check(play(child->id(), "busy 2 300") && play(child->id(), "input"),
              "the page is busy for a while, and a click waits for it");
        check(log.wait_for("event process-failed 2"),
              "the runtime reports the page's renderer unresponsive");
        check(log.wait_for("event input taken"), "until the page is free and takes the click");
        check(page_calls(*child, key, "window:title", 3, "null"), "the page calls again");
        check(log.wait_for(answered(3, "")), "and is answered");
        close_is_vetoed(*child, window, log, "a page that recovered vetoes the close again");
        check(play(child->id(), "process-failed 1"), "the page's renderer exits");
        check(log.wait_for("ICoreWebView2.Reload()"), "the page is reloaded");
        PostMessageW(window, WM_CLOSE, 0, 0);
        expect_exit_zero(*child,
                         "the subscription ended with the renderer: the close goes through");
    }
    return failed_checks() == 0 ? 0 : 1;
}

// The session's end, as the system tells every top-level window, reaches the page's app
// listeners, and only them; the shell does not hold the session up. The runtime ends its
// processes as soon as the system asks: nothing is reloaded or recreated until the system
// says the session goes on, and then the page is reloaded once.
int session_end(const std::wstring& exe, const std::wstring& runtime) {
    {
        RuntimeLog log;
        std::optional<Child> child;
        const HWND window = start_on_first_page(child, exe, runtime, log);
        if (window == nullptr) {
            return 1;
        }
        const std::string key = bridge_key(log);
        check(key.size() == 20, "the bridge key is in the call client script");
        check(page_calls(*child, key, "app:register_listener", 1,
                         "{\"event\":\"quivo://session-ending\",\"handler\":11}") &&
                  page_calls(*child, key, "app:register_listener", 3,
                             "{\"event\":\"quivo://session-end\",\"handler\":12}") &&
                  page_calls(*child, key, "event:listen", 5,
                             "{\"event\":\"quivo://session-ending\",\"handler\":13}"),
              "the page registers app listeners for the session's end, and an event listener");
        check(log.wait_for(answered(5, "")), "the calls are answered");

        const int mark = log.size();
        const LRESULT may_end = SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        check(may_end == TRUE, "the shell lets the session end");
        const std::string ending =
            "ICoreWebView2.ExecuteScript(\"window.__QUIVO_EVENT__(11,{\\\"event\\\":\\\"quivo://"
            "session-ending\\\",\\\"id\\\":1,\\\"payload\\\":{\\\"reason\\\":\\\"logoff\\\","
            "\\\"critical\\\":false}})\", object)";
        check(log.wait_for(ending, mark, 5000), "the app listener is sent the log-off asked");
        check(log.find("event script-dropped", log.find(ending, mark)) >= 0,
              "which the runtime, its processes ended, runs nowhere");
        check(log.wait_for("event process-failed 1", mark, 5000),
              "the runtime ends its processes and reports the renderer exited");
        Sleep(500);
        check(log.find("ICoreWebView2.Reload", mark) < 0 &&
                  log.find("ICoreWebView2.Navigate", mark) < 0,
              "nothing is reloaded while the system decides");
        const int before_end = log.size();
        SendMessageW(window, WM_ENDSESSION, FALSE, ENDSESSION_CRITICAL);
        check(log.wait_for("event session-goes-on", before_end, 5000),
              "the stand-in hears the session go on");
        Sleep(300);
        check(log.find("ICoreWebView2.ExecuteScript(\"window.__QUIVO_EVENT__(12,", mark) < 0,
              "its listeners went with the document when the renderer was ended: the session "
              "events are best effort");
        check(log.wait_for("ICoreWebView2.Reload()", before_end, 5000),
              "the session goes on: the black view is reloaded");
        Sleep(500);
        check(log.count("ICoreWebView2.Reload", mark) == 1 &&
                  log.find("entry.CreateWebViewEnvironmentWithOptionsInternal(", mark) < 0,
              "once, and not recreated");
        check(log.find("ICoreWebView2.ExecuteScript(\"window.__QUIVO_EVENT__(13,", mark) < 0,
              "an event listener of the same name hears nothing: it is no window event");
        check(child->running() && IsWindowVisible(window), "the window stays open meanwhile");
        close_and_expect_clean_exit(*child, window);
    }
    {
        // The session really ends, with the browser gone too: no recreation, no fatal end.
        RuntimeLog log;
        std::optional<Child> child;
        const HWND window = start_on_first_page(child, exe, runtime, log);
        if (window == nullptr) {
            return 1;
        }
        const int mark = log.size();
        check(SendMessageW(window, WM_QUERYENDSESSION, 0, 0) == TRUE,
              "the shell lets the system shut down");
        check(log.wait_for("event process-failed 1", mark, 5000),
              "the renderer is reported exited");
        check(play(child->id(), "process-failed 0"), "and the stand-in plays its browser exiting");
        check(log.wait_for("event browser-process-exited", mark, 5000),
              "the runtime says the browser is gone");
        Sleep(1500);
        check(log.find("ICoreWebView2.Reload", mark) < 0 &&
                  log.find("entry.CreateWebViewEnvironmentWithOptionsInternal(", mark) < 0,
              "no reload and no new environment while the session ends");
        SendMessageW(window, WM_ENDSESSION, TRUE, 0);
        Sleep(300);
        check(child->running() && IsWindowVisible(window), "the shell waits to be ended");
        close_and_expect_clean_exit(*child, window);
        check(log.find("ICoreWebView2.Reload", mark) < 0 &&
                  log.find("entry.CreateWebViewEnvironmentWithOptionsInternal(", mark) < 0,
              "nor after the end");
    }
    return failed_checks() == 0 ? 0 : 1;
}

}  // namespace quivo::driver
