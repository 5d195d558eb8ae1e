#include "win/bridge_hosts/native_menus.h"

#include <commctrl.h>

#include <algorithm>

#include "win/base/native_geometry.h"
#include "win/base/system_error.h"
#include "win/base/wide_text.h"
#include "win/window/window_scale.h"

namespace quivo::win {
namespace {

constexpr UINT_PTR kSubclassId = 0x4d454e55;  // one subclass per window, whatever the menus

// The message that runs a popup the page asked for, posted to the window it pops up in.
UINT popup_message() {
    static const UINT message = RegisterWindowMessageW(L"quivo-menu-popup");
    return message;
}

}  // namespace

UniqueBitmap menu_item_bitmap(const ShellImage& image, UINT dpi) {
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
        const std::size_t source_y = std::size_t(y) * image.height / side;
        for (int x = 0; x < side; ++x) {
            const std::size_t source_x = std::size_t(x) * image.width / side;
            const std::uint8_t* pixel = &image.rgba[(source_y * image.width + source_x) * 4];
            const unsigned alpha = pixel[3];
            std::uint8_t* target = out + (std::size_t(y) * side + x) * 4;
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
        auto subclass = WindowSubclass::install(window, &NativeMenus::procedure, kSubclassId,
                                                reinterpret_cast<DWORD_PTR>(this));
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
        next_command_ = next_command_ == kLastCommand ? kFirstCommand : next_command_ + 1;
        if (commands_.emplace(command, item).second) {
            return command;
        }
    }
    return 0;
}

Status NativeMenus::fill(HMENU native, const MenuNode& menu, Built& built, UINT dpi,
                         std::size_t depth, std::size_t& room) {
    if (depth > kMaxMenuDepth) {
        return Error::message("submenus nest more than " + std::to_string(kMaxMenuDepth) + " deep");
    }
    UINT position = 0;
    for (const auto& item : menu.items) {
        if (room == 0) {
            return Error::message("a menu may show at most " + std::to_string(kMaxShownMenuItems) +
                                  " items");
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
            info.dwTypeData = text.data();
            info.fState = (item->enabled ? MFS_ENABLED : MFS_DISABLED) |
                          (item->checked ? MFS_CHECKED : MFS_UNCHECKED);
            if (item->kind == MenuNodeKind::submenu) {
                sub.reset(CreatePopupMenu());
                if (!sub) {
                    return last_win32_error();
                }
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
                if (UniqueBitmap bitmap = menu_item_bitmap(*item->icon, dpi)) {
                    info.fMask |= MIIM_BITMAP;
                    info.hbmpItem = bitmap.get();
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
        release(built);
        return filled.error().within("building a menu");
    }
    return built;
}

void NativeMenus::release(Built& built) {
    built.menu.reset();  // and every submenu with it
    for (UINT command : built.commands) {
        commands_.erase(command);
    }
    built.commands.clear();
    built.bitmaps.clear();
}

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
    release(watched->bar);
    watched->bar = std::move(fresh);
    DrawMenuBar(window);
    // The bar takes its height from the client area; the frame grows instead, unless the window
    // fills its monitor.
    if (!IsZoomed(window) && !IsIconic(window)) {
        RECT after{};
        GetClientRect(window, &after);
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
    found->second.pending.reset();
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
    TrackPopupMenuEx(shown, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, point.x, point.y,
                     window, nullptr);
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

LRESULT CALLBACK NativeMenus::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                        UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<NativeMenus*>(data);
    if (message == WM_COMMAND && HIWORD(wparam) == 0 && lparam == 0) {
        const auto found = self->commands_.find(LOWORD(wparam));
        if (found != self->commands_.end()) {
            if (auto item = found->second.lock(); item && self->pick_) {
                self->pick_(item);
            }
            return 0;
        }
    } else if (message == popup_message() && popup_message() != 0) {
        self->run_popup(window);
        return 0;
    } else if (message == WM_NCDESTROY) {
        const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
        self->forget(window);
        return result;
    }
    return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace quivo::win
