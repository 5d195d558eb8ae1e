// The menus of the page bridge as real Win32 menus: a window's menu bar (SetMenu, the window
// growing by the bar so its client area keeps its size) and popups (TrackPopupMenuEx, run from a
// posted message so that no call of the web view waits in a nested loop). Each time a menu is
// shown it is built afresh from the shell-held nodes; picks come back as WM_COMMAND to the window,
// which this class watches through a subclass. The same subclass picks menu bar items by their
// accelerators (keys pressed in the window, or offered by its web view), builds the bar again
// for a new scale, and carries out the default menu's items itself.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bridge/groups/menu_group.h"
#include "win/base/loop_control.h"
#include "win/base/unique_handle.h"
#include "win/base/window_subclass.h"

namespace quivo::win {

class NativeMenus final : public MenuHost {
  public:
    // The native window with a label, or null.
    using WindowFinder = std::function<HWND(std::string_view label)>;
    // The labels of the application's windows.
    using WindowLister = std::function<std::vector<std::string>()>;

    // A failure inside a window's message is a fatal error of `loop`.
    NativeMenus(WindowFinder find_window, WindowLister list_windows, LoopControl* loop)
        : find_window_(std::move(find_window)),
          list_windows_(std::move(list_windows)),
          loop_(loop) {}
    ~NativeMenus() override;
    NativeMenus(const NativeMenus&) = delete;
    NativeMenus& operator=(const NativeMenus&) = delete;

    void set_pick_handler(PickHandler handler) override { pick_ = std::move(handler); }
    Status show_window_menu(std::string_view window_label,
                            std::shared_ptr<const MenuNode> menu) override;
    std::vector<std::string> window_labels() override {
        return list_windows_ ? list_windows_() : std::vector<std::string>{};
    }
    Status pop_up(std::string_view window_label, std::shared_ptr<const MenuNode> menu,
                  std::optional<MenuPosition> position) override;

  private:
    // One native menu built from nodes, with the command ids and bitmaps it uses. The command
    // ids are handed back with release(); menu and bitmaps go with the object.
    struct Built {
        UniqueMenu menu;
        std::vector<UINT> commands;
        std::vector<UniqueBitmap> bitmaps;
    };
    struct Popup {
        std::shared_ptr<const MenuNode> menu;
        std::optional<MenuPosition> position;
    };
    struct Watched {
        WindowSubclass subclass;
        Built bar;
        std::shared_ptr<const MenuNode> bar_node;  // what the bar shows, built again at a new DPI
        Built popup;  // kept until the next popup: its pick arrives after it closes
        std::optional<Popup> pending;
    };

    Result<Watched*> watch(std::string_view window_label, HWND& window);
    Result<Built> build(const MenuNode& menu, bool bar, UINT dpi);
    // Adds `menu`'s items to `native`, within the limits of one shown menu; `room` counts down.
    Status fill(HMENU native, const MenuNode& menu, Built& built, UINT dpi, std::size_t depth,
                std::size_t& room);
    UINT command_for(const std::shared_ptr<MenuNode>& item);
    // Gives back the command ids of `built` and frees its menu and bitmaps.
    void release(Built& built);
    // Takes the menu bar off `window` and releases what the window showed; the subclass stays.
    void release(HWND window, Watched& watched);
    void run_popup(HWND window);
    // The user picked `item` in `window`, by click or key.
    void picked(HWND window, const std::shared_ptr<MenuNode>& item);
    // An item of the window's menu bar whose accelerator is `virtual_key` with the modifiers
    // held now is picked; `lparam` is the key message's. True: the key was used. A key pressed
    // in the web view only finds the item, which acts from a posted command: the runtime waits
    // for the answer. The editing items leave their keys, pressed there, to the web view.
    bool key_pressed(HWND window, WPARAM virtual_key, LPARAM lparam, bool in_web_view);
    void rebuild_bar(HWND window, UINT dpi);
    void forget(HWND window);
    friend struct WindowProcedure;
    LRESULT on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LoopControl* loop_for_failures() const { return loop_; }

    WindowFinder find_window_;
    WindowLister list_windows_;
    LoopControl* loop_;
    PickHandler pick_;
    std::map<HWND, Watched> windows_;
    std::map<UINT, std::weak_ptr<MenuNode>> commands_;
    UINT next_command_ = kFirstCommand;

    static constexpr UINT kFirstCommand = 0x1000;
    static constexpr UINT kLastCommand = 0xEFFF;
};

// A bitmap for a menu item from a straight-alpha RGBA image: premultiplied 32-bit BGRA, rows top
// to bottom, scaled to the small-icon size at `dpi`.
UniqueBitmap menu_item_bitmap(const ShellImage& image, UINT dpi);

}  // namespace quivo::win
