/*
 * Works on menus as graphs of nodes that may share items, and on the accelerator text shown beside
 * them. The search for a node visits a shared item once, while the size check counts it at every
 * place it shows, so the two walks are kept apart. Accelerator text is split at its plus signs;
 * each part but the last is looked up as a modifier and the last as a key, and the result is put
 * together in a fixed order.
 */
#include "core/bridge/resources/menu_node.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <unordered_set>
#include <utility>

#include "core/base/text_excerpt.h"

namespace quivo {
namespace {

constexpr std::array<std::pair<MenuNodeKind, std::string_view>, 6> kKindNames = {{
    {MenuNodeKind::menu, "menu"},
    {MenuNodeKind::text, "text"},
    {MenuNodeKind::check, "check"},
    {MenuNodeKind::icon, "icon"},
    {MenuNodeKind::separator, "separator"},
    {MenuNodeKind::submenu, "submenu"},
}};

// The lambda takes unsigned char because std::tolower is undefined for the negative values a plain
// char can hold.
std::string lowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Modifier words and how they show on Windows, where Cmd means Ctrl and Super the Windows key.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kModifiers = {{
    {"ctrl", "Ctrl"},
    {"control", "Ctrl"},
    {"cmd", "Ctrl"},
    {"command", "Ctrl"},
    {"cmdorctrl", "Ctrl"},
    {"commandorcontrol", "Ctrl"},
    {"alt", "Alt"},
    {"option", "Alt"},
    {"altgr", "AltGr"},
    {"shift", "Shift"},
    {"super", "Win"},
    {"meta", "Win"},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kNamedKeys = {{
    {"space", "Space"},
    {"tab", "Tab"},
    {"enter", "Enter"},
    {"return", "Enter"},
    {"escape", "Esc"},
    {"esc", "Esc"},
    {"backspace", "Backspace"},
    {"delete", "Del"},
    {"del", "Del"},
    {"insert", "Ins"},
    {"home", "Home"},
    {"end", "End"},
    {"pageup", "PgUp"},
    {"pagedown", "PgDn"},
    {"up", "Up"},
    {"down", "Down"},
    {"left", "Left"},
    {"right", "Right"},
    {"plus", "+"},
    {"minus", "-"},
    {"printscreen", "PrtSc"},
    {"comma", ","},
}};

// Tries a single printable character, then F1 to F24, then the named keys. Case is ignored
// throughout: "s" and "S" both show as "S".
Result<std::string> key_shown(std::string_view key) {
    if (key.size() == 1 && std::isgraph(static_cast<unsigned char>(key[0]))) {
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key[0]))));
    }
    const std::string lower = lowered(key);
    // At most two digits reach std::stoi, so it cannot overflow. "f" alone has already returned as
    // "F"; "f05" shows as "F5", and "f25" falls through to the error.
    if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f' &&
        std::all_of(lower.begin() + 1, lower.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const int number = std::stoi(lower.substr(1));
        if (number >= 1 && number <= 24) {
            return "F" + std::to_string(number);
        }
    }
    for (const auto& [word, shown] : kNamedKeys) {
        if (lower == word) {
            return std::string(shown);
        }
    }
    return Error::message("\"" + text_excerpt(key) + "\" is not a key an accelerator can name");
}

}  // namespace

Error too_many_items() {
    return Error::message("a menu may show at most " + std::to_string(kMaxShownMenuItems) +
                          " items");
}

std::string_view menu_node_kind_name(MenuNodeKind kind) {
    for (const auto& [known, name] : kKindNames) {
        if (known == kind) {
            return name;
        }
    }
    return "item";
}

std::vector<std::string_view> menu_node_kind_names() {
    std::vector<std::string_view> names;
    for (const auto& [kind, name] : kKindNames) {
        names.push_back(name);
    }
    return names;
}

Result<MenuNodeKind> menu_node_kind_named(std::string_view name) {
    for (const auto& [kind, known] : kKindNames) {
        if (known == name) {
            return kind;
        }
    }
    return Error::message("\"" + text_excerpt(name) +
                          "\" is not a kind of menu or item: menu, text, check, icon, separator "
                          "or submenu");
}

std::string MenuNode::shown_text() const {
    // Windows menus draw what follows the tab in a column of its own.
    return accelerator.empty() ? text : text + "\t" + accelerator;
}

// True for the node itself, as the search tests its starts too.
bool MenuNode::reaches(const MenuNode* node) const {
    const MenuNode* start = this;
    return first_reaching({&start, 1}, node) != nullptr;
}

// Depth-first search over one stack, where each entry carries the start that led to it. The stack
// is worked from its end, so later starts are explored before earlier ones.
const MenuNode* first_reaching(std::span<const MenuNode* const> starts, const MenuNode* target,
                               std::size_t* visits) {
    // Items can be shared, so the nodes form a graph whose paths can be many more than its
    // nodes: each node is visited once, whichever start it was reached from.
    struct Pending {
        const MenuNode* node;
        const MenuNode* start;
    };
    std::vector<Pending> pending;
    std::unordered_set<const MenuNode*> seen;
    for (const MenuNode* start : starts) {
        if (seen.insert(start).second) {
            pending.push_back({start, start});
        }
    }
    std::size_t looked_at = 0;
    const MenuNode* found = nullptr;
    while (!pending.empty() && found == nullptr) {
        const Pending visited = pending.back();
        pending.pop_back();
        ++looked_at;
        if (visited.node == target) {
            found = visited.start;
            break;
        }
        for (const auto& item : visited.node->items) {
            // Marked when queued, not when visited, so an item shared by two menus never waits in
            // `pending` twice.
            if (seen.insert(item.get()).second) {
                pending.push_back({item.get(), visited.start});
            }
        }
    }
    // Added to, not set, so a caller can total several searches in one counter.
    if (visits != nullptr) {
        *visits += looked_at;
    }
    return found;
}

namespace {

// `room` is one budget for the whole recursion, passed by reference. A submenu takes one place for
// itself and one for each item below it, so a submenu of three items uses four. The depth test
// bounds the recursion.
Status count_shown(const MenuNode& menu, std::size_t depth, std::size_t& room) {
    if (depth > kMaxMenuDepth) {
        return Error::message("submenus nest more than " + std::to_string(kMaxMenuDepth) + " deep");
    }
    for (const auto& item : menu.items) {
        // Tested before each item, so a menu of exactly the allowed number passes and the next
        // item fails.
        if (room == 0) {
            return too_many_items();
        }
        --room;
        if (item->kind == MenuNodeKind::submenu) {
            QUIVO_TRY(count_shown(*item, depth + 1, room));
        }
    }
    return success();
}

}  // namespace

Status check_shown_size(const MenuNode& menu) {
    std::size_t room = kMaxShownMenuItems;
    return count_shown(menu, 1, room);
}

Result<std::string> accelerator_shown(std::string_view accelerator) {
    if (accelerator.empty()) {
        return std::string();
    }
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        // "Ctrl++" names the plus key: a '+' right after a separator is the key itself.
        std::size_t plus = accelerator.find('+', start + 1);
        // For "Ctrl++" the first search finds the plus at 4 and stores "Ctrl"; the next starts at
        // 6, past the key, finds nothing and stores "+".
        if (plus == std::string_view::npos) {
            parts.push_back(accelerator.substr(start));
            break;
        }
        parts.push_back(accelerator.substr(start, plus - start));
        start = plus + 1;
        // "Ctrl+" ends here: `start` is 5, the text's size, so no key is left.
        if (start >= accelerator.size()) {
            return Error::message("the accelerator \"" + text_excerpt(accelerator) +
                                  "\" ends without a key");
        }
    }
    std::vector<std::string_view> modifiers;
    for (std::size_t index = 0; index + 1 < parts.size(); ++index) {
        const std::string lower = lowered(parts[index]);
        const auto found = std::find_if(kModifiers.begin(), kModifiers.end(),
                                        [&](const auto& known) { return known.first == lower; });
        if (found == kModifiers.end()) {
            return Error::message("\"" + text_excerpt(parts[index]) +
                                  "\" is not a modifier an accelerator can name");
        }
        // Compared by shown form, so "Cmd+Ctrl+C" shows a single "Ctrl".
        if (std::find(modifiers.begin(), modifiers.end(), found->second) == modifiers.end()) {
            modifiers.push_back(found->second);
        }
    }
    // The loop below appends only the forms it lists, so a new shown form in kModifiers must be
    // added there too or it is silently left out.
    std::string shown;
    // The order Windows menus show them in.
    for (std::string_view modifier : {"Ctrl", "Win", "Alt", "AltGr", "Shift"}) {
        if (std::find(modifiers.begin(), modifiers.end(), modifier) != modifiers.end()) {
            shown.append(modifier).append("+");
        }
    }
    // The split stores at least one part, so back() is valid. "shift+ctrl+pageup" becomes
    // "Ctrl+Shift+PgUp".
    shown += QUIVO_TRY(key_shown(parts.back()));
    return shown;
}

}  // namespace quivo
