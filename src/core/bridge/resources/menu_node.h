// A menu or a menu item the shell holds for a page. A menu and a submenu hold items; a submenu is
// also an item of the menu it is in. The same item may stand in several menus: changing it
// changes it everywhere it stands.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"
#include "core/bridge/resources/resource_table.h"
#include "core/bridge/resources/shell_image.h"

namespace quivo {

enum class MenuNodeKind { menu, text, check, icon, separator, submenu };

// What the shell itself does when an item of its default menu is picked: edit the web view's
// focused content, or act on the window. Items pages make have none.
enum class MenuAction { none, undo, redo, cut, copy, paste, select_all, minimize, maximize, close };

// What one shown menu may hold: items counted wherever they stand (a shared item counts each
// time), and submenus within submenus. Shared items could otherwise make a small set of nodes
// show as an enormous menu.
inline constexpr std::size_t kMaxShownMenuItems = 4096;
// The longest text of a menu or item, and the longest id or accelerator, in bytes: with the
// cap on resources, what a document's menus hold stays within a few tens of MiB.
inline constexpr std::size_t kMaxMenuTextBytes = 4096;
inline constexpr std::size_t kMaxMenuIdBytes = 256;
inline constexpr std::size_t kMaxMenuDepth = 16;

// "a menu may show at most 4096 items"
Error too_many_items();

// "menu", "text", "check", "icon", "separator", "submenu".
std::string_view menu_node_kind_name(MenuNodeKind kind);
std::vector<std::string_view> menu_node_kind_names();
Result<MenuNodeKind> menu_node_kind_named(std::string_view name);

struct MenuNode final : SharedResource {
    MenuNodeKind kind = MenuNodeKind::text;
    std::string id;  // the page's name for the item, sent back when the item is picked
    std::string text;
    bool enabled = true;
    bool checked = false;     // check items only
    std::string accelerator;  // as shown, "Ctrl+Shift+S"; empty for none
    std::shared_ptr<const ShellImage> icon;
    std::vector<std::shared_ptr<MenuNode>> items;  // menus and submenus only
    MenuAction action = MenuAction::none;

    bool holds_items() const { return kind == MenuNodeKind::menu || kind == MenuNodeKind::submenu; }
    bool has_text() const { return kind != MenuNodeKind::menu && kind != MenuNodeKind::separator; }
    // The item's text as the system shows it: the accelerator after a tab.
    std::string shown_text() const;
    // Whether `node` is this node or stands anywhere below it.
    bool reaches(const MenuNode* node) const;
};

// The first of `starts` below which (or which itself) `target` stands, or null. One walk serves
// all of them: a node reached from one start is not walked again from another. `visits`, when
// given, grows by the nodes looked at.
const MenuNode* first_reaching(std::span<const MenuNode* const> starts, const MenuNode* target,
                               std::size_t* visits = nullptr);

// Whether `menu` stays within what one shown menu may hold. Counting stops at the limit, so a
// graph of shared items costs no more than the limit to check.
Status check_shown_size(const MenuNode& menu);

// An accelerator as a page writes it ("CmdOrCtrl+Shift+s", "Alt+F4") in the form the item shows
// ("Ctrl+Shift+S"); an empty text stays empty. Modifiers: Ctrl, Control, Cmd, Command, CmdOrCtrl,
// CommandOrControl, Alt, Option, AltGr, Shift, Super, Meta; then one key: a letter, a digit,
// F1 to F24 or a named key.
Result<std::string> accelerator_shown(std::string_view accelerator);

}  // namespace quivo
