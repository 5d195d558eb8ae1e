#include "win/bridge_hosts/native_menus.h"

#include <commctrl.h>

#include <algorithm>

#include "win/base/native_geometry.h"
#include "win/base/registered_message.h"
#include "win/base/system_error.h"
#include "win/base/wide_text.h"
#include "win/base/window_procedure.h"
#include "win/window/key_messages.h"
#include "win/window/window_scale.h"

namespace quivo::win {
namespace {

constexpr UINT_PTR kSubclassId = 0x4d454e55;  // one subclass per window, whatever the menus

// The message that runs a popup the page asked for, posted to the window it pops up in.
UINT popup_message() {
    static constinit const RegisteredMessage message{L"quivo-menu-popup"};
    return message.id();
}

}  // namespace

UniqueBitmap menu_item_bitmap(const ShellImage& image, UINT dpi) {
    // 16 pixels at 96 DPI, scaled: 24 at 144 DPI, 32 at 192.
    const int side = MulDiv(16, static_cast<int>(dpi), 96);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = side;
    info.bmiHeader.biHeight = -side;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap) {
        return bitmap;
    }
    auto* out = static_cast<std::uint8_t*>(bits);
    // Nearest pixel: icons are drawn for these sizes, and a menu has no room for more.
    for (int y = 0; y < side; ++y) {
        // With a 32-pixel image and a side of 24, row 23 reads source row 23 * 32 / 24 = 30, so
        // the index stays below the height.
        const std::size_t source_y = std::size_t(y) * image.height / side;
        for (int x = 0; x < side; ++x) {
            const std::size_t source_x = std::size_t(x) * image.width / side;
            const std::uint8_t* pixel = &image.rgba[(source_y * image.width + source_x) * 4];
            const unsigned alpha = pixel[3];
            std::uint8_t* target = out + (std::size_t(y) * side + x) * 4;
            // Menus expect blue, green, red, alpha order with the colours multiplied by alpha: a
            // red of 255 at alpha 128 is stored as 128.
            target[0] = static_cast<std::uint8_t>(pixel[2] * alpha / 255);
            target[1] = static_cast<std::uint8_t>(pixel[1] * alpha / 255);
            target[2] = static_cast<std::uint8_t>(pixel[0] * alpha / 255);
            target[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    return bitmap;
}

NativeMenus::~NativeMenus() {
    for (auto& [window, watched] : windows_) {
        // The subclass goes before the menus, so the procedure is not called again with a pointer
        // to this object.
        watched.subclass.remove();
        release(window, watched);
    }
}

void NativeMenus::release(HWND window, Watched& watched) {
    // Taken off first: a window destroys the menu bar it still has.
    if (watched.bar.menu && GetMenu(window) == watched.bar.menu.get()) {
        SetMenu(window, nullptr);
    }
    release(watched.bar);
    release(watched.popup);
}

Result<NativeMenus::Watched*> NativeMenus::watch(std::string_view window_label, HWND& window) {
    window = find_window_(window_label);
    if (window == nullptr) {
        return Error::message("there is no window labelled \"" + std::string(window_label) + "\"");
    }
    auto found = windows_.find(window);
    if (found == windows_.end()) {
        auto subclass =
            WindowSubclass::install(window, &WindowProcedure::of_subclass<&NativeMenus::on_message>,
                                    kSubclassId, reinterpret_cast<DWORD_PTR>(this));
        if (!subclass) {
            return Error::message("the window's menu messages cannot be watched");
        }
        found = windows_.emplace(window, Watched{}).first;
        found->second.subclass = std::move(subclass).value();
    }
    return &found->second;
}

UINT NativeMenus::command_for(const std::shared_ptr<MenuNode>& item) {
    // The ids of menus shown at once are few; a busy id is skipped.
    for (UINT tries = 0; tries <= kLastCommand - kFirstCommand; ++tries) {
        const UINT command = next_command_;
        // Ids go round the whole range instead of restarting at the first free one, so a released
        // id is not handed out again at once.
        next_command_ = next_command_ == kLastCommand ? kFirstCommand : next_command_ + 1;
        if (commands_.emplace(command, item).second) {
            return command;
        }
    }
    // 0 means every id is in use; fill turns it into an error.
    return 0;
}

// Adds the items of one level and calls itself for submenus. `room` is shared by all levels and
// counts separators and submenus too, so it limits the whole tree. On an error the ids and bitmaps
// gathered so far stay in `built`, for build to release.
Status NativeMenus::fill(HMENU native, const MenuNode& menu, Built& built, UINT dpi,
                         std::size_t depth, std::size_t& room) {
    if (depth > kMaxMenuDepth) {
        return Error::message("submenus nest more than " + std::to_string(kMaxMenuDepth) + " deep");
    }
    UINT position = 0;
    for (const auto& item : menu.items) {
        if (room == 0) {
            return too_many_items();
        }
        --room;
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        std::wstring text;
        UniqueMenu sub;
        if (item->kind == MenuNodeKind::separator) {
            info.fMask = MIIM_FTYPE;
            info.fType = MFT_SEPARATOR;
        } else {
            text = QUIVO_TRY(to_wide(item->shown_text()));
            info.fMask = MIIM_STRING | MIIM_STATE | MIIM_FTYPE;
            info.fType = MFT_STRING;
            // The structure points into `text`, which therefore has to live until InsertMenuItemW
            // has copied it.
            info.dwTypeData = text.data();
            info.fState = (item->enabled ? MFS_ENABLED : MFS_DISABLED) |
                          (item->checked ? MFS_CHECKED : MFS_UNCHECKED);
            if (item->kind == MenuNodeKind::submenu) {
                sub.reset(CreatePopupMenu());
                if (!sub) {
                    return last_win32_error();
                }
                // Filled before it is attached; until then `sub` owns the submenu and destroys it
                // on an early return.
                QUIVO_TRY(fill(sub.get(), *item, built, dpi, depth + 1, room));
                info.fMask |= MIIM_SUBMENU;
                info.hSubMenu = sub.get();
            } else {
                info.fMask |= MIIM_ID;
                info.wID = command_for(item);
                if (info.wID == 0) {
                    return Error::message("too many menu items are shown at once");
                }
                built.commands.push_back(info.wID);
            }
            if (item->kind == MenuNodeKind::icon && item->icon) {
                // An icon that cannot be made is left out, and the item is shown with its text
                // alone.
                if (UniqueBitmap bitmap = menu_item_bitmap(*item->icon, dpi)) {
                    info.fMask |= MIIM_BITMAP;
                    info.hbmpItem = bitmap.get();
                    // Moving the wrapper keeps the handle just stored in `info`. The menu does not
                    // delete item bitmaps, so `built` has to own them.
                    built.bitmaps.push_back(std::move(bitmap));
                }
            }
        }
        if (!InsertMenuItemW(native, position++, TRUE, &info)) {
            return last_win32_error();
        }
        sub.release();  // the parent menu destroys it with itself
    }
    return success();
}

Result<NativeMenus::Built> NativeMenus::build(const MenuNode& menu, bool bar, UINT dpi) {
    Built built;
    built.menu.reset(bar ? CreateMenu() : CreatePopupMenu());
    if (!built.menu) {
        return last_win32_error();
    }
    std::size_t room = kMaxShownMenuItems;
    if (Status filled = fill(built.menu.get(), menu, built, dpi, 1, room); !filled) {
        // Without this the ids taken before the failure would stay busy in the command table.
        release(built);
        return filled.error().within("building a menu");
    }
    return built;
}

void NativeMenus::release(Built& built) {
    // The menu goes before the bitmaps it refers to. An empty Built passes through unchanged.
    built.menu.reset();  // and every submenu with it
    for (UINT command : built.commands) {
        commands_.erase(command);
    }
    built.commands.clear();
    built.bitmaps.clear();
}

// Replaces the window's bar, or removes it when `menu` is null. The new bar is built first, so a
// menu that cannot be built leaves the old one in place.
Status NativeMenus::show_window_menu(std::string_view window_label,
                                     std::shared_ptr<const MenuNode> menu) {
    HWND window = nullptr;
    Watched* watched = QUIVO_TRY(watch(window_label, window));
    Built fresh;
    if (menu) {
        fresh = QUIVO_TRY(build(*menu, true, window_dpi(window)));
    }
    RECT before{};
    GetClientRect(window, &before);
    if (!SetMenu(window, fresh.menu.get())) {
        Error failed = last_win32_error();
        release(fresh);
        return failed.within("setting the window's menu");
    }
    // SetMenu detaches the old bar without destroying it; it can be released only now that the
    // window no longer uses it.
    release(watched->bar);
    watched->bar = std::move(fresh);
    // Kept so that rebuild_bar can make the bar again at another DPI.
    watched->bar_node = std::move(menu);
    DrawMenuBar(window);
    // The bar takes its height from the client area; the frame grows instead, unless the window
    // fills its monitor.
    if (!IsZoomed(window) && !IsIconic(window)) {
        RECT after{};
        GetClientRect(window, &after);
        // If the client height falls from 600 to 580, the frame grows by 20. Removing a bar gives
        // a negative number, and the frame shrinks.
        const int grow = rect_height(before) - rect_height(after);
        if (grow != 0) {
            RECT frame{};
            GetWindowRect(window, &frame);
            SetWindowPos(window, nullptr, 0, 0, rect_width(frame), rect_height(frame) + grow,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        }
    }
    return success();
}

// Only records the request and posts a message, because tracking a menu blocks until it closes. A
// second request before the message arrives replaces the first, and the message left over then
// finds nothing pending.
Status NativeMenus::pop_up(std::string_view window_label, std::shared_ptr<const MenuNode> menu,
                           std::optional<MenuPosition> position) {
    HWND window = nullptr;
    Watched* watched = QUIVO_TRY(watch(window_label, window));
    watched->pending = Popup{std::move(menu), position};
    if (!PostMessageW(window, popup_message(), 0, 0)) {
        watched->pending.reset();
        return last_win32_error().within("showing the menu");
    }
    return success();
}

void NativeMenus::run_popup(HWND window) {
    const auto found = windows_.find(window);
    if (found == windows_.end() || !found->second.pending) {
        return;
    }
    const Popup popup = std::move(*found->second.pending);
    // Moving from the value leaves the optional engaged, so it is emptied explicitly. Otherwise
    // the next popup message would run a menu that has been moved away.
    found->second.pending.reset();
    // The previous popup is kept until here because its pick arrives as a WM_COMMAND posted after
    // tracking ends, and that needs its ids in the table.
    release(found->second.popup);
    auto built = build(*popup.menu, false, window_dpi(window));
    if (!built) {
        return;  // the call has been answered; nothing shows
    }
    found->second.popup = std::move(built).value();
    const HMENU shown = found->second.popup.menu.get();
    POINT point{};
    if (popup.position) {
        point = {popup.position->x, popup.position->y};
        ClientToScreen(window, &point);
    } else {
        GetCursorPos(&point);
    }
    // The menu closes when the user clicks elsewhere only if its window is in front.
    SetForegroundWindow(window);
    // Messages are dispatched while the menu is open, and the window may even be destroyed, which
    // erases its entry. `found` is therefore not used after this call.
    TrackPopupMenuEx(shown, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, point.x, point.y,
                     window, nullptr);
    // The customary follow-up to tracking a popup: an empty message that makes the window's queue
    // turn over, so the next popup does not close at once.
    PostMessageW(window, WM_NULL, 0, 0);
}

void NativeMenus::forget(HWND window) {
    const auto found = windows_.find(window);
    if (found == windows_.end()) {
        return;
    }
    found->second.subclass.remove();
    release(window, found->second);
    windows_.erase(found);
}

namespace {

// The editing key of an Edit item: the web view acts on its focused content as for the key.
UINT editing_key(MenuAction action) {
    switch (action) {
        case MenuAction::undo:
            return 'Z';
        case MenuAction::redo:
            return 'Y';
        case MenuAction::cut:
            return 'X';
        case MenuAction::copy:
            return 'C';
        case MenuAction::paste:
            return 'V';
        case MenuAction::select_all:
            return 'A';
        default:
            // key_pressed also relies on 0 to tell that an action is not an editing one.
            return 0;
    }
}

}  // namespace

void NativeMenus::picked(HWND window, const std::shared_ptr<MenuNode>& item) {
    switch (item->action) {
        case MenuAction::none:
            if (pick_) {
                pick_(item);
            }
            return;
        case MenuAction::minimize:
            ShowWindow(window, SW_MINIMIZE);
            return;
        case MenuAction::maximize:
            ShowWindow(window, IsZoomed(window) ? SW_RESTORE : SW_MAXIMIZE);
            return;
        case MenuAction::close:
            // As the close button does: the close request, which a listening page may refuse.
            PostMessageW(window, WM_CLOSE, 0, 0);
            return;
        default:
            SendMessageW(window, edit_key_message(), editing_key(item->action), 0);
            return;
    }
}

bool NativeMenus::key_pressed(HWND window, WPARAM virtual_key, LPARAM lparam, bool in_web_view) {
    const auto found = windows_.find(window);
    if (found == windows_.end() || !found->second.bar.menu) {
        return false;
    }
    const std::string key = shown_key(static_cast<UINT>(virtual_key));
    if (key.empty()) {
        return false;
    }
    for (const UINT command : found->second.bar.commands) {
        const auto known = commands_.find(command);
        auto item = known == commands_.end() ? nullptr : known->second.lock();
        if (!item || !item->enabled || item->accelerator != key) {
            continue;
        }
        // A held key repeats: the item is picked once, and the repeats go where the first went.
        const bool repeat = (lparam & (LPARAM(1) << 30)) != 0;
        const bool page_edits = in_web_view && editing_key(item->action) != 0;
        if (repeat || page_edits) {
            return !page_edits;
        }
        if (in_web_view) {
            // The runtime waits for the answer: the item acts later, as if clicked.
            return PostMessageW(window, WM_COMMAND, command, 0) != FALSE;
        }
        picked(window, item);
        return true;
    }
    return false;
}

void NativeMenus::rebuild_bar(HWND window, UINT dpi) {
    const auto found = windows_.find(window);
    if (found == windows_.end() || !found->second.bar_node || !found->second.bar.menu) {
        return;
    }
    auto fresh = build(*found->second.bar_node, true, dpi);
    if (!fresh) {
        return;  // the bar keeps its icons at the old size
    }
    // The old bar stays attached and owned when the system refuses the new one.
    if (!SetMenu(window, fresh->menu.get())) {
        release(*fresh);
        return;
    }
    release(found->second.bar);
    found->second.bar = std::move(fresh).value();
    DrawMenuBar(window);
}

LRESULT NativeMenus::on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND && HIWORD(wparam) == 0 && lparam == 0) {
        const auto found = commands_.find(LOWORD(wparam));
        if (found != commands_.end()) {
            if (auto item = found->second.lock()) {
                picked(window, item);
            }
            return 0;
        }
    } else if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) &&
               key_pressed(window, wparam, lparam, false)) {
        return 0;
    } else if (message == accelerator_key_message() && message != 0) {
        return key_pressed(window, wparam, lparam, true) ? 1 : 0;
    } else if (message == WM_DPICHANGED) {
        // The window takes its new size first; the bar's icons are then made for the new scale.
        const LRESULT result = call_next_subclass(window, message, wparam, lparam);
        rebuild_bar(window, LOWORD(wparam));
        return result;
    } else if (message == popup_message() && popup_message() != 0) {
        run_popup(window);
        return 0;
    } else if (message == WM_NCDESTROY) {
        const LRESULT result = call_next_subclass(window, message, wparam, lparam);
        forget(window);
        return result;
    }
    return call_next_subclass(window, message, wparam, lparam);
}

}  // namespace quivo::win
