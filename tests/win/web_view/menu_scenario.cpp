// The menus of a local page in quivo.exe on the stand-in runtime: the default menu's items act
// (Copy types the editing key into the web view, Minimise minimises, Close asks the page), an
// accelerator pressed in the page picks its item, and the application menu is the window's bar.
#include <windows.h>

#include <optional>
#include <string>

#include "core/config/product_identity.h"
#include "driver_support.h"
#include "web_view_scenario_support.h"
#include "web_view_scenarios.h"

namespace quivo::driver {
namespace {

// The run's bridge key, from the scripts the shell gave every document (as the log quotes them).
std::string bridge_key(const RuntimeLog& log) {
    const std::string marker = "var key = \\\"";
    for (const std::string& line : log.lines()) {
        if (!line.starts_with("ICoreWebView2.AddScriptToExecuteOnDocumentCreated(")) {
            continue;
        }
        const std::size_t start = line.find(marker);
        if (start != std::string::npos) {
            const std::size_t from = start + marker.size();
            return line.substr(from, line.find("\\\"", from) - from);
        }
    }
    return {};
}

class Page {
  public:
    Page(const Child& child, const RuntimeLog& log, std::string key)
        : child_(child), log_(log), key_(std::move(key)) {}

    // Calls `operation` from the local page and waits for its answer; true on status 200.
    bool call(const std::string& operation, const std::string& body) {
        std::string encoded = operation;
        encoded.replace(encoded.find(':'), 1, "%3A");
        const std::string address = "http://" + std::string(quivo::kBridgeScheme) + ".localhost/" +
                                    encoded + "?step=" + std::to_string(++step_);
        const int mark = log_.size();
        // The stand-in adds the page's Origin itself; the step number serves as the call's id.
        if (!play(child_.id(), "resource " + address + " context=8 method=POST header=quivo-key:" +
                                   key_ + " header=quivo-callback:1 header=quivo-error:2" +
                                   " header=quivo-length:" + std::to_string(body.size()) +
                                   " header=quivo-call:" + std::to_string(step_) +
                                   " header=content-type:application/json body=" + body)) {
            return false;
        }
        return log_.wait_for("answer resource " + quoted(address) + " status=200", mark, 10000);
    }

  private:
    const Child& child_;
    const RuntimeLog& log_;
    std::string key_;
    int step_ = 0;
};

// The index of the first line from `from` on that starts with `prefix` and holds `part`; -1.
int find_holding(const RuntimeLog& log, const std::string& prefix, const std::string& part,
                 int from) {
    const auto lines = log.lines();
    for (int i = from; i < static_cast<int>(lines.size()); ++i) {
        if (lines[i].starts_with(prefix) && lines[i].find(part) != std::string::npos) {
            return i;
        }
    }
    return -1;
}

}  // namespace

int menus(const std::wstring& exe, const std::wstring& runtime) {
    RuntimeLog log;
    std::optional<Child> child;
    const HWND window = start_shell(child, exe, runtime, log);
    if (window == nullptr) {
        return 1;
    }
    check(log.wait_for("answer resource"), "the first page is answered");
    const std::string key = bridge_key(log);
    check(!key.empty(), "the bridge key is in the documents' scripts");
    Page page(*child, log, key);
    const std::string picked_event = "ICoreWebView2.ExecuteScript(";

    RECT before{};
    GetClientRect(window, &before);
    check(
        page.call("event:listen", R"({"event":"quivo://menu-picked","handler":42})") &&
            page.call("menu:create_default", "{}") &&
            page.call("menu:create",
                      R"({"kind":"text","id":"save","text":"Save","accelerator":"CmdOrCtrl+S"})") &&
            page.call("menu:append", R"({"rid":1,"items":[2]})") &&
            page.call("menu:set_as_app_menu", R"({"rid":1})"),
        "the page listens, builds the default menu with an item of its own and sets it as the "
        "application menu");
    check(GetMenu(window) != nullptr, "the window shows a menu bar");
    RECT after{};
    GetClientRect(window, &after);
    check(after.right == before.right && after.bottom == before.bottom,
          "the window grew by the bar: the client area keeps its size");
    // Wine keeps menu handles to their process, so the bar cannot be read from here. Its items
    // take the menus' command ids in the bar's order, from the first one: Undo, Redo, Cut,
    // Copy, Paste, Select All, Minimise, Maximise, Close, Save.
    const auto command = [](int index) { return static_cast<WPARAM>(0x1000 + index); };

    // Copy: the web view gets the focus and Ctrl+C, as if the user typed it; no menu event.
    int mark = log.size();
    PostMessageW(window, WM_COMMAND, command(3), 0);
    check(log.wait_for("event key ctrl+67", mark, 5000),
          "Copy types Ctrl+C into the web view, which the runtime copies with");
    const int focused = log.find("ICoreWebView2Controller.MoveFocus(0)", mark);
    check(focused >= 0 && focused < log.find("event key ctrl+67", mark),
          "after moving the runtime's focus into the web view");
    check(find_holding(log, picked_event, "menu-picked", mark) < 0,
          "the default menu's items raise no menu event");

    // An accelerator pressed in the page picks its item, and the page hears it; keys no item
    // takes, and the editing keys, go on to the page.
    mark = log.size();
    check(play(child->id(), "accelerator-key 0x53 ctrl"), "the stand-in plays Ctrl+S in the page");
    check(log.wait_for("answer accelerator-key vk=83 handled=1", mark, 5000),
          "Ctrl+S is taken from the page");
    wait_until([&] { return find_holding(log, picked_event, "menu-picked", mark) >= 0; }, 5000);
    const int heard = find_holding(log, picked_event, "menu-picked", mark);
    check(heard >= 0 && log.lines()[heard].find("payload\\\":\\\"save\\\"") != std::string::npos,
          "the page hears the Save item picked");
    mark = log.size();
    check(play(child->id(), "accelerator-key 0x53 ctrl repeat"), "the key repeats");
    check(log.wait_for("answer accelerator-key vk=83 handled=1", mark, 5000) &&
              find_holding(log, picked_event, "menu-picked", mark) < 0,
          "a repeat is kept from the page and picks nothing again");
    mark = log.size();
    check(play(child->id(), "accelerator-key 0x46 ctrl") &&
              play(child->id(), "accelerator-key 0x43 ctrl") &&
              play(child->id(), "accelerator-key 0x53 shift"),
          "the stand-in plays Ctrl+F, Ctrl+C and Shift+S");
    check(log.wait_for("answer accelerator-key vk=83 handled=0", mark, 5000) &&
              log.find("answer accelerator-key vk=70 handled=0", mark) >= 0 &&
              log.find("answer accelerator-key vk=67 handled=0", mark) >= 0 &&
              log.find("answer accelerator-key vk=83 handled=0", mark) >= 0 &&
              find_holding(log, picked_event, "menu-picked", mark) < 0,
          "keys no item takes and Copy's own key reach the page, picking nothing");

    // Minimise minimises; Maximise maximises and restores.
    PostMessageW(window, WM_COMMAND, command(6), 0);
    check(wait_until([&] { return IsIconic(window) != FALSE; }, 5000), "Minimise minimises");
    ShowWindow(window, SW_RESTORE);
    check(wait_until([&] { return IsIconic(window) == FALSE; }, 5000), "restored by the driver");
    PostMessageW(window, WM_COMMAND, command(7), 0);
    check(wait_until([&] { return IsZoomed(window) != FALSE; }, 5000), "Maximise maximises");
    PostMessageW(window, WM_COMMAND, command(7), 0);
    check(wait_until([&] { return IsZoomed(window) == FALSE; }, 5000), "and again restores");

    // Close, by its key, is a close request: a listening page keeps the window.
    check(page.call("event:listen", R"({"event":"quivo://close-requested","handler":43})"),
          "the page listens to close requests");
    mark = log.size();
    check(play(child->id(), "accelerator-key 0x73 alt"), "the stand-in plays Alt+F4 in the page");
    check(log.wait_for("answer accelerator-key vk=115 handled=1", mark, 5000), "Alt+F4 is Close's");
    check(wait_until(
              [&] { return find_holding(log, picked_event, "quivo://close-requested", mark) >= 0; },
              5000),
          "the listening page is asked");
    Sleep(300);
    check(child->running() && IsWindowVisible(window), "and the window stays open");

    // A new document listens to nothing: the close goes through.
    mark = log.size();
    check(play(child->id(), "navigate " + kLocalOrigin + "/") &&
              log.wait_for("answer navigation-starting", mark, 5000),
          "the page navigates");
    close_and_expect_clean_exit(*child, window);
    return failed_checks() == 0 ? 0 : 1;
}

}  // namespace quivo::driver
