// The menus of a local page in quivo.exe on the stand-in runtime: the default menu's items act
// (Copy types the editing key into the web view, Minimise minimises, Close asks the page), an
// accelerator pressed in the page picks its item, and the application menu is the window's bar.
#include <windows.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "core/config/product_identity.h"
#include "driver_support.h"
#include "web_view_scenario_support.h"
#include "web_view_scenarios.h"

namespace quivo::driver {
namespace {

class Page {
  public:
    Page(const Child& child, const RuntimeLog& log, std::string key)
        : child_(child), log_(log), key_(std::move(key)) {}

    // Calls `operation` from the local page and waits for its answer; true on status 200.
    bool call(const std::string& operation, const std::string& body) {
        std::string encoded = operation;
        encoded.replace(encoded.find(':'), 1, "%3A");
        const std::string address = "http://" + std::string(quivo::kBridgeWord) + ".localhost/" +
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

// Counts the keys injected anywhere on the desktop (SendInput), through a low-level keyboard
// hook on a thread of its own.
class InjectedKeys {
  public:
    InjectedKeys() : thread_(&InjectedKeys::watch, this) {
        while (!ready_) {
            Sleep(10);
        }
    }
    ~InjectedKeys() {
        PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
        thread_.join();
    }
    InjectedKeys(const InjectedKeys&) = delete;
    InjectedKeys& operator=(const InjectedKeys&) = delete;
    int count() const { return count_; }
    bool hooked() const { return hooked_; }

  private:
    static LRESULT CALLBACK hook(int code, WPARAM wparam, LPARAM lparam) {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
        if (code == HC_ACTION && (wparam == WM_KEYDOWN || wparam == WM_SYSKEYDOWN) &&
            (key->flags & LLKHF_INJECTED) != 0) {
            ++count_;
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }
    void watch() {
        thread_id_ = GetCurrentThreadId();
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue
        HHOOK installed =
            SetWindowsHookExW(WH_KEYBOARD_LL, &InjectedKeys::hook, GetModuleHandleW(nullptr), 0);
        hooked_ = installed != nullptr;
        ready_ = true;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            DispatchMessageW(&message);
        }
        if (installed != nullptr) {
            UnhookWindowsHookEx(installed);
        }
    }
    inline static std::atomic<int> count_{0};
    std::atomic<bool> ready_{false};
    std::atomic<bool> hooked_{false};
    std::atomic<DWORD> thread_id_{0};
    std::thread thread_;
};

// A visible pop-up menu of the child's, or null.
HWND open_menu(const Child& child) {
    for (HWND window : top_level_windows(child.id(), true)) {
        if (class_name(window) == L"#32768") {
            return window;
        }
    }
    return nullptr;
}

// Closes the child's open menus as the Esc key does.
void close_menus(const Child& child) {
    for (int attempt = 0; attempt < 4 && open_menu(child) != nullptr; ++attempt) {
        PostMessageW(open_menu(child), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        Sleep(200);
    }
}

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
    const HWND window = start_on_first_page(child, exe, runtime, log);
    if (window == nullptr) {
        return 1;
    }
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
            page.call("menu:create",
                      R"({"kind":"text","id":"euro","text":"Euro","accelerator":"Ctrl+Alt+E"})") &&
            page.call("menu:append", R"({"rid":1,"items":[2,3]})") &&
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
    const InjectedKeys injected;
    check(injected.hooked(), "the driver watches injected keys");
    int mark = log.size();
    PostMessageW(window, WM_COMMAND, command(3), 0);
    check(log.wait_for("event key ctrl+67 scan=46", mark, 5000),
          "Copy types Ctrl+C into the web view, with the keys' scan codes, which the runtime "
          "copies with");
    check(wait_until([&] { return injected.count() == 2; }, 5000),
          "two keys down were injected (Ctrl and C)");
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
    check(log.wait_for("event key 83", mark, 5000) &&
              log.find("answer accelerator-key vk=70 handled=0", mark) >= 0 &&
              log.find("answer accelerator-key vk=67 handled=0", mark) >= 0 &&
              log.find("event key ctrl+67", mark) >= 0 &&
              find_holding(log, picked_event, "menu-picked", mark) < 0,
          "keys no item takes and Copy's own key reach the page, picking nothing");
    check(log.find("answer accelerator-key vk=83", mark) < 0,
          "Shift+S goes straight to the page, as the runtime offers only Ctrl and Alt keys");

    // AltGr (right Alt with the left Ctrl the system adds) types its character in the page; the
    // same key with Ctrl and Alt picks the item whose accelerator is Ctrl+Alt+E.
    mark = log.size();
    check(play(child->id(), "accelerator-key 0x45 altgr"), "the stand-in plays AltGr+E");
    check(log.wait_for("answer accelerator-key vk=69 handled=0", mark, 5000) &&
              log.find("event key ctrl+alt+69", mark) >= 0,
          "AltGr+E reaches the page, which types it");
    Sleep(300);
    check(find_holding(log, picked_event, "menu-picked", mark) < 0, "and picks nothing");
    mark = log.size();
    check(play(child->id(), "accelerator-key 0x45 ctrl alt"), "the stand-in plays Ctrl+Alt+E");
    check(log.wait_for("answer accelerator-key vk=69 handled=1", mark, 5000),
          "Ctrl+Alt+E is taken from the page");
    wait_until([&] { return find_holding(log, picked_event, "menu-picked", mark) >= 0; }, 5000);
    const int euro = find_holding(log, picked_event, "menu-picked", mark);
    check(euro >= 0 && log.lines()[euro].find("payload\\\":\\\"euro\\\"") != std::string::npos,
          "and picks the Ctrl+Alt+E item");
    // Alt and a bar item's mnemonic open its menu; Alt+Space the system menu; an Alt key the
    // window has no use for goes on to the page.
    for (const auto& [line, what] :
         {std::pair<std::string, std::string>{"accelerator-key 0x45 alt", "Alt+E opens Edit"},
          {"accelerator-key 0x20 alt", "Alt+Space opens the system menu"}}) {
        mark = log.size();
        check(play(child->id(), line), "the stand-in plays " + line.substr(16));
        check(log.wait_for("answer accelerator-key vk=", mark, 5000) &&
                  log.find("answer accelerator-key vk=", mark) ==
                      find_holding(log, "answer accelerator-key", "handled=1", mark),
              "the key is taken from the page");
        check(wait_until([&] { return open_menu(*child) != nullptr; }, 5000), what);
        close_menus(*child);
        check(open_menu(*child) == nullptr, "the menu closes with Esc");
    }
    mark = log.size();
    check(play(child->id(), "accelerator-key 0x51 alt") &&
              log.wait_for("answer accelerator-key vk=81 handled=0", mark, 5000),
          "Alt+Q, which no item names, reaches the page");
    Sleep(300);
    check(open_menu(*child) == nullptr, "and opens nothing");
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

    // Copy once the web view's window is gone: the focus cannot move into it, and no key is
    // sent, which would land on the main window and pick Copy again.
    mark = log.size();
    check(play(child->id(), "lose-view-window"), "the stand-in loses the view's window");
    Sleep(300);
    mark = log.size();
    const int sent_before = injected.count();
    PostMessageW(window, WM_COMMAND, command(3), 0);
    Sleep(1000);
    check(injected.count() == sent_before, "Copy sends no key once the web view cannot take it (" +
                                               std::to_string(injected.count() - sent_before) +
                                               " sent)");
    // A new document listens to nothing: the close goes through.
    mark = log.size();
    check(play(child->id(), "navigate " + kLocalOrigin + "/") &&
              log.wait_for("answer navigation-starting", mark, 5000),
          "the page navigates");
    close_and_expect_clean_exit(*child, window);
    return failed_checks() == 0 ? 0 : 1;
}

}  // namespace quivo::driver
