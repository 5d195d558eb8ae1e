/*
 * Lets pages build and change menus as trees of shared nodes and keeps the menu bars of windows in
 * step with them. An operation resolves a resource id to a node in the caller's web view table,
 * checks that the node's kind fits, changes it and calls refresh, which shows every affected bar
 * again. window_menus_ records each window's bar and the document that set it, so the bar can be
 * taken down when that document goes. Picks run the other way, from the host through item_picked
 * to the event callback, once set_up has installed the handler.
 */
#include "core/bridge/groups/menu_group.h"

#include <algorithm>
#include <array>
#include <span>
#include <unordered_map>
#include <utility>

#include "core/bridge/answer_writer.h"
#include "core/bridge/bridge_names.h"
#include "core/bridge/operation_arguments.h"
#include "core/bridge/shell_events.h"

namespace quivo {
namespace {

// The default menu's items, as a table rather than built in code: one loop makes them all. A
// null id is a separator.
struct DefaultItem {
    // When this is null the other fields are not read, as default_item returns early with a bare
    // separator.
    const char* id;
    const char* text;
    // Anything but none also keeps the item silent: item_picked raises no event for it.
    MenuAction action;
    const char* accelerator;
};
struct DefaultSubmenu {
    const char* id;
    const char* text;
    // Only a view, so the arrays it points at must be static like the two tables below.
    std::span<const DefaultItem> items;
};
constexpr DefaultItem kSeparator{nullptr, "", MenuAction::none, ""};
// The ampersand marks the letter Windows uses as the access key, so "Cu&t" answers to T.
constexpr DefaultItem kDefaultEditItems[] = {
    {"undo", "&Undo", MenuAction::undo, "Ctrl+Z"},
    {"redo", "&Redo", MenuAction::redo, "Ctrl+Y"},
    kSeparator,
    {"cut", "Cu&t", MenuAction::cut, "Ctrl+X"},
    {"copy", "&Copy", MenuAction::copy, "Ctrl+C"},
    {"paste", "&Paste", MenuAction::paste, "Ctrl+V"},
    kSeparator,
    {"select_all", "Select &All", MenuAction::select_all, "Ctrl+A"},
};
constexpr DefaultItem kDefaultWindowItems[] = {
    {"minimize", "Mi&nimize", MenuAction::minimize, ""},
    {"maximize", "Ma&ximize", MenuAction::maximize, ""},
    kSeparator,
    {"close_window", "&Close", MenuAction::close, "Alt+F4"},
};
constexpr DefaultSubmenu kDefaultSubmenus[] = {
    {"edit", "&Edit", kDefaultEditItems},
    {"window", "&Window", kDefaultWindowItems},
};

// The node gets no resource id here; describe gives it one when a page first asks about it.
std::shared_ptr<MenuNode> default_item(const DefaultItem& shape) {
    auto item = std::make_shared<MenuNode>();
    if (shape.id == nullptr) {
        item->kind = MenuNodeKind::separator;
        return item;
    }
    item->kind = MenuNodeKind::text;
    item->id = shape.id;
    item->text = shape.text;
    item->accelerator = shape.accelerator;
    item->action = shape.action;
    return item;
}

// "a text item", "an icon item", "a separator", "a menu", "a submenu".
std::string kind_phrase(MenuNodeKind kind) {
    std::string phrase = kind == MenuNodeKind::icon ? "an " : "a ";
    phrase += menu_node_kind_name(kind);
    if (kind == MenuNodeKind::text || kind == MenuNodeKind::check || kind == MenuNodeKind::icon) {
        phrase += " item";
    }
    return phrase;
}

// What a page gets for a new menu or item.
BridgeValue created_answer(ResourceId id, std::string_view page_id) {
    AnswerWriter answer;
    answer.begin_object().key("rid").integer(id);
    return answer.key("id").text(page_id).end_object().answer();
}

Error wrong_kind(const MenuNode& node, std::string_view operation, std::string_view wanted) {
    return Error::message(std::string(operation) + " is for " + std::string(wanted) + ", not " +
                          kind_phrase(node.kind));
}

// `wanted` is the wording of `kinds` for the error message, so the two have to be changed
// together.
Status needs_kind(const MenuNode& node, std::string_view operation,
                  std::initializer_list<MenuNodeKind> kinds, std::string_view wanted) {
    if (std::find(kinds.begin(), kinds.end(), node.kind) == kinds.end()) {
        return wrong_kind(node, operation, wanted);
    }
    return success();
}

}  // namespace

std::span<const OperationGroup::Operation> MenuGroup::operations() const {
    using enum ValueKind;
    // "rid" names the menu or item an operation works on; "items" are ids of menu items.
    static constexpr Argument kCreate[] = {
        required("kind", one_of(TextChoices::menu_kind)),
        optional("id", text),
        optional("text", text),
        optional("enabled", flag),
        optional("checked", flag),
        optional("accelerator", text),
        optional("icon", resource_id),
        optional("items", list_of(resource_id)),
    };
    static constexpr Argument kMenu[] = {required("rid", resource_id)};
    // Shared by append and prepend, which differ only in where the items go.
    static constexpr Argument kAdd[] = {required("rid", resource_id),
                                        required("items", list_of(resource_id))};
    static constexpr Argument kInsert[] = {required("rid", resource_id),
                                           required("items", list_of(resource_id)),
                                           required("position", whole_number)};
    static constexpr Argument kRemove[] = {required("rid", resource_id),
                                           required("item", resource_id)};
    static constexpr Argument kRemoveAt[] = {required("rid", resource_id),
                                             required("position", whole_number)};
    static constexpr Argument kItem[] = {required("rid", resource_id), required("id", text)};
    static constexpr Argument kPopup[] = {required("rid", resource_id), optional("x", pixel),
                                          optional("y", pixel)};
    // "rid" has to be given but may be null: null takes the bar away, so leaving it out must not
    // mean the same.
    static constexpr Argument kWindowMenu[] = {required("rid", or_null(resource_id))};
    static constexpr Argument kSetText[] = {required("rid", resource_id), required("text", text)};
    static constexpr Argument kSetEnabled[] = {required("rid", resource_id),
                                               required("enabled", flag)};
    static constexpr Argument kSetChecked[] = {required("rid", resource_id),
                                               required("checked", flag)};
    static constexpr Argument kSetAccelerator[] = {required("rid", resource_id),
                                                   optional("accelerator", text)};
    static constexpr Argument kSetIcon[] = {required("rid", resource_id),
                                            optional("icon", resource_id)};
    static constexpr Operation kOperations[] = {
        {"create", member<&MenuGroup::create>, kCreate, new_menu_item},
        {"create_default", member<&MenuGroup::create_default>, {}, new_menu_item},
        {"append", member<&MenuGroup::append>, kAdd, nothing},
        {"prepend", member<&MenuGroup::prepend>, kAdd, nothing},
        {"insert", member<&MenuGroup::insert>, kInsert, nothing},
        {"remove", member<&MenuGroup::remove>, kRemove, nothing},
        {"remove_at", member<&MenuGroup::remove_at>, kRemoveAt, menu_item},
        {"items", member<&MenuGroup::items>, kMenu, list_of(menu_item)},
        {"item", member<&MenuGroup::item>, kItem, or_null(menu_item)},
        {"popup", member<&MenuGroup::popup>, kPopup, nothing},
        {"set_as_app_menu", member<&MenuGroup::set_as_app_menu>, kWindowMenu, nothing},
        {"set_as_window_menu", member<&MenuGroup::set_as_window_menu>, kWindowMenu, nothing},
        {"set_as_window_list_menu", member<&MenuGroup::not_on_windows>, {}, nothing},
        {"set_as_help_menu", member<&MenuGroup::not_on_windows>, {}, nothing},
        {"text", member<&MenuGroup::text>, kMenu, text},
        {"set_text", member<&MenuGroup::set_text>, kSetText, nothing},
        {"is_enabled", member<&MenuGroup::is_enabled>, kMenu, flag},
        {"set_enabled", member<&MenuGroup::set_enabled>, kSetEnabled, nothing},
        {"is_checked", member<&MenuGroup::is_checked>, kMenu, flag},
        {"set_checked", member<&MenuGroup::set_checked>, kSetChecked, nothing},
        {"set_accelerator", member<&MenuGroup::set_accelerator>, kSetAccelerator, nothing},
        {"set_icon", member<&MenuGroup::set_icon>, kSetIcon, nothing},
    };
    return kOperations;
}

Status MenuGroup::set_up() {
    // The handler holds a plain pointer to this group, so the host may report picks only while the
    // group exists.
    host_->set_pick_handler([this](const std::shared_ptr<MenuNode>& item) { item_picked(item); });
    return success();
}

// Each web view has its own table, so an id means something only in the web view that received it.
ResourceTable& MenuGroup::table(const OperationCall& call) {
    return resources_->table(call.caller.webview_label);
}

Result<ResourceId> MenuGroup::hold(const OperationCall& call, std::shared_ptr<MenuNode> node) {
    // Only a top-level menu is held as a menu; a submenu counts as an item. This is why a submenu
    // can be listed in another menu's "items" and a menu cannot, and why only a menu can become a
    // window's bar.
    const ResourceKind kind =
        node->kind == MenuNodeKind::menu ? ResourceKind::menu : ResourceKind::menu_item;
    return table(call).add(call.caller.document, kind, std::move(node));
}

// Accepts both menus and items by asking for the kind the id really has. Images share the table,
// so they are turned away before the resource is fetched as a node.
Result<std::shared_ptr<MenuNode>> MenuGroup::node_of(const OperationCall& call) {
    const ResourceId id = CallArguments(call).resource_id("rid");
    const ResourceKind kind = QUIVO_TRY(table(call).kind_of(id));
    if (kind == ResourceKind::image) {
        return Error::message("resource " + std::to_string(id) +
                              " is an image, not a menu or item");
    }
    return table(call).get<MenuNode>(id, kind);
}

// For operations on a list of children: menus and submenus pass, and any other kind gets an error
// naming what it is.
Result<std::shared_ptr<MenuNode>> MenuGroup::container_of(const OperationCall& call) {
    auto node = QUIVO_TRY(node_of(call));
    if (!node->holds_items()) {
        return Error::message("resource " + std::to_string(CallArguments(call).resource_id("rid")) +
                              " is " + kind_phrase(node->kind) + ", which holds no items");
    }
    return node;
}

// For operations on text and enabled state. Submenus pass here too, while a separator has neither.
Result<std::shared_ptr<MenuNode>> MenuGroup::labelled_item_of(const OperationCall& call) {
    auto node = QUIVO_TRY(node_of(call));
    if (!node->has_text()) {
        return Error::message("resource " + std::to_string(CallArguments(call).resource_id("rid")) +
                              " is " + kind_phrase(node->kind) + ", which has no text or state");
    }
    return node;
}

// Resolves the "items" argument without changing `menu`; the caller puts the result in. The order
// and the repeats of the list are kept, and one bad id refuses the whole list.
Result<std::vector<std::shared_ptr<MenuNode>>> MenuGroup::items_to_add(const OperationCall& call,
                                                                       const MenuNode& menu) {
    const CallArguments arguments(call);
    // Every listed id stands in the menu at least once, so a list that cannot fit is refused
    // before any id is looked up.
    const rapidjson::Value* listed = arguments.value("items");
    // The min keeps the unsigned subtraction from wrapping round: a menu holding more than the
    // maximum leaves room for 0, not for a huge number.
    if (listed != nullptr && listed->IsArray() &&
        listed->Size() > kMaxShownMenuItems - std::min(menu.items.size(), kMaxShownMenuItems)) {
        return too_many_items();
    }
    const std::vector<std::uint32_t> ids = arguments.resource_ids("items");
    std::vector<std::shared_ptr<MenuNode>> items;
    items.reserve(ids.size());
    // An id listed again is looked up and checked once.
    std::unordered_map<ResourceId, std::size_t> first_listed;
    std::vector<const MenuNode*> distinct;
    for (const ResourceId id : ids) {
        // Ids 7, 9, 7 give the nodes A, B, A: the map then holds 7 at place 0 and 9 at place 1,
        // and `distinct` holds A and B only.
        if (const auto known = first_listed.find(id); known != first_listed.end()) {
            items.push_back(items[known->second]);
            continue;
        }
        auto item = QUIVO_TRY(table(call).get<MenuNode>(id, ResourceKind::menu_item));
        // The size before the push is the place this item is about to take.
        first_listed.emplace(id, items.size());
        distinct.push_back(item.get());
        items.push_back(std::move(item));
    }
    // If submenu S holds T, putting S into T would close a ring, so a listed node from which
    // `menu` can be reached is refused. For a menu that create is still building the check finds
    // nothing, since no other node can hold it yet.
    if (const MenuNode* loop = first_reaching(distinct, &menu)) {
        return Error::message("submenu " + std::to_string(table(call).id_of(loop)) +
                              " cannot be put inside itself");
    }
    return items;
}

// Call after each change to a node, with the node that changed. A window is shown its whole bar
// again if the node is anywhere in it; a node that is in no bar needs nothing and succeeds. Popups
// are not tracked here because pop_up is given the menu afresh each time.
Status MenuGroup::refresh(const MenuNode* changed) {
    for (const auto& [label, shown] : window_menus_) {
        if (shown.menu->reaches(changed)) {
            // Checked for each bar as a whole: a submenu may be within the limit on its own and
            // still push the bar that contains it past the limit.
            QUIVO_TRY(check_shown_size(*shown.menu));
            QUIVO_TRY(host_->show_window_menu(label, shown.menu));
        }
    }
    return success();
}

// Writes one item's object and may add to the table on the way, so describing can fail. The id is
// settled before the object is begun, so that failure writes nothing of the item.
Status MenuGroup::describe(AnswerWriter& answer, const OperationCall& call,
                           const std::shared_ptr<MenuNode>& item) {
    ResourceId id = table(call).id_of(item.get());
    // Zero means that this web view's table has no entry for the node, as with the children
    // create_default builds. It is entered now, in the name of the calling document, so the page
    // gets a rid it can use.
    if (id == 0) {
        id = QUIVO_TRY(hold(call, item));
    }
    answer.begin_object().key("rid").integer(id);
    answer.key("kind").text(menu_node_kind_name(item->kind)).key("id").text(item->id);
    // A separator therefore shows only its rid, kind and id.
    if (item->has_text()) {
        answer.key("text").text(item->text).key("enabled").flag(item->enabled);
    }
    if (item->kind == MenuNodeKind::check) {
        answer.key("checked").flag(item->checked);
    }
    if (!item->accelerator.empty()) {
        answer.key("accelerator").text(item->accelerator);
    }
    answer.end_object();
    return success();
}

// A text argument the menu keeps, held to its cap so that what a document makes the shell
// hold stays small per text: an item's text, or (`short_text`) an id or accelerator.
Result<std::string> kept_text(const CallArguments& arguments, std::string_view name,
                              bool short_text = false) {
    static_assert(kMaxMenuTextBytes == 4096 && kMaxMenuIdBytes == 256);
    std::string text = arguments.text(name);
    // Counts bytes of UTF-8, not characters, so a text with accented letters reaches the limit
    // sooner.
    if (text.size() > (short_text ? kMaxMenuIdBytes : kMaxMenuTextBytes)) {
        return wrong_argument(
            name, short_text ? "a string of at most 256 bytes" : "a string of at most 4096 bytes");
    }
    return text;
}

// {kind, id?, text?, enabled?, checked?, accelerator?, icon? (an image id), items? (ids)}
Result<BridgeValue> MenuGroup::create(const OperationCall& call) {
    // The node is completed and checked before it is held, so a call refused along the way leaves
    // nothing behind in the table.
    const CallArguments arguments(call);
    auto node = std::make_shared<MenuNode>();
    node->kind = QUIVO_TRY(menu_node_kind_named(arguments.text("kind")));
    node->id = QUIVO_TRY(kept_text(arguments, "id", true));
    const bool labelled = node->has_text();
    if (labelled) {
        node->text = QUIVO_TRY(kept_text(arguments, "text"));
        // Enabled unless the page says otherwise: only an "enabled" that is given and false turns
        // the item off.
        node->enabled = !arguments.given("enabled") || arguments.flag("enabled");
    }
    if (node->kind == MenuNodeKind::check) {
        node->checked = arguments.flag("checked");
    }
    // Arguments that do not suit the kind are passed over without an error, such as an accelerator
    // for a submenu or an icon for a text item.
    if (labelled && node->kind != MenuNodeKind::submenu && arguments.given("accelerator")) {
        const std::string given = QUIVO_TRY(kept_text(arguments, "accelerator", true));
        node->accelerator = QUIVO_TRY(accelerator_shown(given));
    }
    if (node->kind == MenuNodeKind::icon && arguments.given("icon")) {
        const ResourceId icon = arguments.resource_id("icon");
        // The item shares the image rather than remembering its id, so the icon does not depend on
        // the page keeping the image's resource.
        node->icon = QUIVO_TRY(table(call).get<ShellImage>(icon, ResourceKind::image));
    }
    if (node->holds_items() && arguments.given("items")) {
        node->items = QUIVO_TRY(items_to_add(call, *node));
        // Counts what the given submenus contain as well, which the length check in items_to_add
        // cannot see.
        QUIVO_TRY(check_shown_size(*node));
    }
    const ResourceId id = QUIVO_TRY(hold(call, node));
    // The number is known only once the node is held, so the default comes after it: a node held
    // as resource 12 without an id of its own gets "12", and picking it reports "12".
    if (node->id.empty()) {
        node->id = std::to_string(id);
    }
    return created_answer(id, node->id);
}

// A menu bar with the usual Edit and Window menus, whose items the shell acts on itself: the
// accelerators shown are the web view's own editing keys and the system's close key.
Result<BridgeValue> MenuGroup::create_default(const OperationCall& call) {
    // Every call builds new nodes, so changing one default menu does not touch another. Only the
    // menu itself is held; its submenus and items get their ids when a page lists them.
    auto menu = std::make_shared<MenuNode>();
    menu->kind = MenuNodeKind::menu;
    for (const DefaultSubmenu& shape : kDefaultSubmenus) {
        auto submenu = std::make_shared<MenuNode>();
        submenu->kind = MenuNodeKind::submenu;
        submenu->id = shape.id;
        submenu->text = shape.text;
        for (const DefaultItem& item : shape.items) {
            submenu->items.push_back(default_item(item));
        }
        menu->items.push_back(std::move(submenu));
    }
    const ResourceId id = QUIVO_TRY(hold(call, menu));
    menu->id = std::to_string(id);
    return created_answer(id, menu->id);
}

// The common part of append, prepend and insert. `position` is ignored with `at_end`, because the
// end is known only after the menu has been looked up.
Result<BridgeValue> MenuGroup::add_items(const OperationCall& call, std::size_t position,
                                         bool at_end) {
    auto menu = QUIVO_TRY(container_of(call));
    auto added = QUIVO_TRY(items_to_add(call, *menu));
    if (at_end) {
        position = menu->items.size();
    } else if (position > menu->items.size()) {
        return Error::message("position " + std::to_string(position) + " is past the menu's " +
                              std::to_string(menu->items.size()) + " items");
    }
    // A position equal to the count is allowed and means the end: in a menu of 3 items, 3 is
    // accepted and 4 is refused.
    const auto at = menu->items.begin() + static_cast<std::ptrdiff_t>(position);
    // Inserted before the checks because both of them measure the tree as it stands with the new
    // items.
    menu->items.insert(at, added.begin(), added.end());
    // Too large to show, here or in a window that shows this menu: the items come out again.
    Status fits = check_shown_size(*menu);
    if (fits) {
        fits = refresh(menu.get());
    }
    if (!fits) {
        // Worked out again from `position`, since the insertion may have moved the vector's
        // storage. Two items put at position 1 of a menu of 3 make 5; erasing places 1 and 2
        // leaves the former 3 in their order.
        const auto first = menu->items.begin() + static_cast<std::ptrdiff_t>(position);
        menu->items.erase(first, first + static_cast<std::ptrdiff_t>(added.size()));
        return fits.error();
    }
    return BridgeValue{};
}

// {rid, items}
Result<BridgeValue> MenuGroup::append(const OperationCall& call) {
    return add_items(call, 0, true);
}

Result<BridgeValue> MenuGroup::prepend(const OperationCall& call) {
    return add_items(call, 0, false);
}

// {rid, items, position}
Result<BridgeValue> MenuGroup::insert(const OperationCall& call) {
    const std::uint32_t position = CallArguments(call).whole_number("position");
    return add_items(call, position, false);
}

// {rid, item}
Result<BridgeValue> MenuGroup::remove(const OperationCall& call) {
    auto menu = QUIVO_TRY(container_of(call));
    const ResourceId item_id = CallArguments(call).resource_id("item");
    const auto item = QUIVO_TRY(table(call).get<MenuNode>(item_id, ResourceKind::menu_item));
    // Compares nodes, not text ids, and looks only at the menu's direct children. An item that
    // stands in the menu twice loses its first place and keeps the other.
    const auto found = std::find(menu->items.begin(), menu->items.end(), item);
    if (found == menu->items.end()) {
        return Error::message("item " + std::to_string(item_id) + " is not in this menu");
    }
    menu->items.erase(found);
    QUIVO_TRY(refresh(menu.get()));
    return BridgeValue{};
}

// {rid, position}: the removed item's description.
Result<BridgeValue> MenuGroup::remove_at(const OperationCall& call) {
    auto menu = QUIVO_TRY(container_of(call));
    const std::uint32_t position = CallArguments(call).whole_number("position");
    // Unlike insert, the count itself is refused here, because there is no item at that place.
    if (position >= menu->items.size()) {
        return Error::message("position " + std::to_string(position) + " is past the menu's " +
                              std::to_string(menu->items.size()) + " items");
    }
    // A copy of the shared pointer, so the node outlives its removal from the list and can still
    // be described below.
    const auto removed = menu->items[position];
    menu->items.erase(menu->items.begin() + position);
    QUIVO_TRY(refresh(menu.get()));
    AnswerWriter answer;
    QUIVO_TRY(describe(answer, call, removed));
    return answer.answer();
}

Result<BridgeValue> MenuGroup::items(const OperationCall& call) {
    // Lists direct children in menu order; a submenu appears as one entry, and its own items are
    // asked for with its rid. An item listed twice carries the same rid both times.
    const auto menu = QUIVO_TRY(container_of(call));
    AnswerWriter answer;
    answer.begin_list();
    for (const auto& item : menu->items) {
        QUIVO_TRY(describe(answer, call, item));
    }
    return answer.end_list().answer();
}

// {rid, id}: the first item of the menu with that id, or null.
Result<BridgeValue> MenuGroup::item(const OperationCall& call) {
    const auto menu = QUIVO_TRY(container_of(call));
    const std::string id = CallArguments(call).text("id");
    // Submenus are not searched. Text ids need not be unique within a menu, so the order of the
    // items decides which one is found.
    for (const auto& item : menu->items) {
        if (item->id == id) {
            AnswerWriter answer;
            QUIVO_TRY(describe(answer, call, item));
            return answer.answer();
        }
    }
    return BridgeValue{};
}

// {rid, x?, y?}: in the caller's window, at the cursor without a position.
Result<BridgeValue> MenuGroup::popup(const OperationCall& call) {
    const CallArguments arguments(call);
    // A submenu can be popped up as well as a menu, since container_of accepts both.
    const auto menu = QUIVO_TRY(container_of(call));
    // Stays empty when neither coordinate is given, which is how the host is told to use the
    // cursor.
    std::optional<MenuPosition> position;
    if (arguments.given("x") || arguments.given("y")) {
        // A position is both coordinates or none.
        for (const std::string_view coordinate : {"x", "y"}) {
            if (!arguments.given(coordinate)) {
                return missing_argument(coordinate);
            }
        }
        position = MenuPosition{arguments.pixel("x"), arguments.pixel("y")};
    }
    // A popup is held to the same size limit as a menu bar, and nothing has checked the menu as a
    // whole for this use yet.
    QUIVO_TRY(check_shown_size(*menu));
    QUIVO_TRY(host_->pop_up(call.caller.window_label, menu, position));
    return BridgeValue{};
}

// Sets or takes away the bar of each listed window. `menu` stays null for a null "rid", and that
// null is what tells the host to remove the bar. The menu is resolved and measured once, before
// the first window is touched.
Status MenuGroup::set_window_menus(const OperationCall& call,
                                   const std::vector<std::string>& labels) {
    const CallArguments arguments(call);
    std::shared_ptr<MenuNode> menu;
    if (!arguments.given_as_null("rid")) {
        menu =
            QUIVO_TRY(table(call).get<MenuNode>(arguments.resource_id("rid"), ResourceKind::menu));
        QUIVO_TRY(check_shown_size(*menu));
    }
    for (const std::string& window : labels) {
        // The record below is changed only after the host has accepted the window. If the second
        // of three windows fails, the first is shown and recorded, and the third is left as it
        // was.
        QUIVO_TRY(host_->show_window_menu(window, menu));
        if (menu) {
            // Replaces the former owner too, so when the document that set an earlier bar goes,
            // this one stays. The record shares the menu and so keeps it alive for later
            // refreshes.
            window_menus_.insert_or_assign(window, WindowMenu{menu, call.caller.document});
        } else if (const auto shown = window_menus_.find(window); shown != window_menus_.end()) {
            window_menus_.erase(shown);
        }
    }
    return success();
}

// {rid}: the menu becomes the caller's window's menu bar; {rid: null} takes the bar away.
Result<BridgeValue> MenuGroup::set_as_window_menu(const OperationCall& call) {
    QUIVO_TRY(set_window_menus(call, {std::string(call.caller.window_label)}));
    return BridgeValue{};
}

// {rid}: the menu bar of every window of the application; {rid: null} takes them away.
Result<BridgeValue> MenuGroup::set_as_app_menu(const OperationCall& call) {
    // Covers the windows the host lists at the moment of the call.
    QUIVO_TRY(set_window_menus(call, host_->window_labels()));
    return BridgeValue{};
}

Result<BridgeValue> MenuGroup::not_on_windows(const OperationCall&) {
    return Error::message(
        "the window-list and help menus are not supported on Windows: use "
        "menu:set_as_window_menu or menu:set_as_app_menu");
}

Result<BridgeValue> MenuGroup::text(const OperationCall& call) {
    const auto item = QUIVO_TRY(labelled_item_of(call));
    return text_answer(item->text);
}

// {rid, text}
Result<BridgeValue> MenuGroup::set_text(const OperationCall& call) {
    const auto item = QUIVO_TRY(labelled_item_of(call));
    // Assigned only when the text is within its limit; a refused text leaves the old one in place.
    item->text = QUIVO_TRY(kept_text(CallArguments(call), "text"));
    QUIVO_TRY(refresh(item.get()));
    return BridgeValue{};
}

Result<BridgeValue> MenuGroup::is_enabled(const OperationCall& call) {
    const auto item = QUIVO_TRY(labelled_item_of(call));
    return flag_answer(item->enabled);
}

// {rid, enabled}
Result<BridgeValue> MenuGroup::set_enabled(const OperationCall& call) {
    const auto item = QUIVO_TRY(labelled_item_of(call));
    item->enabled = CallArguments(call).flag("enabled");
    // Sends the whole bar to the host again, since the host is given menus and not single changes.
    QUIVO_TRY(refresh(item.get()));
    return BridgeValue{};
}

Result<BridgeValue> MenuGroup::is_checked(const OperationCall& call) {
    const auto item = QUIVO_TRY(node_of(call));
    // Asked for with node_of and this check rather than labelled_item_of, so a text item is
    // refused with an error that names the operation and the item's kind.
    QUIVO_TRY(needs_kind(*item, "menu:is_checked", {MenuNodeKind::check}, "check items"));
    return flag_answer(item->checked);
}

// {rid, checked}
Result<BridgeValue> MenuGroup::set_checked(const OperationCall& call) {
    const auto item = QUIVO_TRY(node_of(call));
    QUIVO_TRY(needs_kind(*item, "menu:set_checked", {MenuNodeKind::check}, "check items"));
    item->checked = CallArguments(call).flag("checked");
    // Needed even for this single mark: the node is the shell's record, and a window shows the new
    // state only after its bar is sent again.
    QUIVO_TRY(refresh(item.get()));
    return BridgeValue{};
}

// {rid, accelerator}: a text such as "CmdOrCtrl+S", or null for none.
Result<BridgeValue> MenuGroup::set_accelerator(const OperationCall& call) {
    const auto item = QUIVO_TRY(node_of(call));
    QUIVO_TRY(needs_kind(*item, "menu:set_accelerator",
                         {MenuNodeKind::text, MenuNodeKind::check, MenuNodeKind::icon},
                         "text, check and icon items"));
    // Left out or null: no accelerator.
    const std::string given = QUIVO_TRY(kept_text(CallArguments(call), "accelerator", true));
    // Converted before the item is touched, so a text that is refused leaves the former
    // accelerator standing.
    const std::string shown = QUIVO_TRY(accelerator_shown(given));
    item->accelerator = std::move(shown);
    QUIVO_TRY(refresh(item.get()));
    return BridgeValue{};
}

// {rid, icon}: an image id, or null for none.
Result<BridgeValue> MenuGroup::set_icon(const OperationCall& call) {
    const auto item = QUIVO_TRY(node_of(call));
    QUIVO_TRY(needs_kind(*item, "menu:set_icon", {MenuNodeKind::icon}, "icon items"));
    const CallArguments arguments(call);
    // Stays null when no icon is given, and the assignment below then clears the item's icon. An
    // id that is not an image fails before that, with the old icon kept.
    std::shared_ptr<const ShellImage> icon;
    if (arguments.given("icon")) {
        const ResourceId id = arguments.resource_id("icon");
        icon = QUIVO_TRY(table(call).get<ShellImage>(id, ResourceKind::image));
    }
    item->icon = std::move(icon);
    QUIVO_TRY(refresh(item.get()));
    return BridgeValue{};
}

void MenuGroup::item_picked(const std::shared_ptr<MenuNode>& item) {
    // Items with an action are the default menu's, which the shell carries out itself, so pages
    // hear nothing of them.
    if (item->action != MenuAction::none) {
        return;
    }
    if (item->kind == MenuNodeKind::check) {
        // Switched before the event is raised, so a page that answers the event by asking
        // is_checked gets the new state.
        item->checked = !item->checked;
        (void)refresh(item.get());  // the event still goes out; the next change shows it again
    }
    // The payload is the item's text id as a JSON string, not its rid, so it is the same for every
    // document whichever table holds the item.
    events_(shell_event_name(ShellEventId::menu_picked), json_string(item->id));
}

// Takes down the bars this document set, in whatever windows they are; a bar that another document
// has since put in place has a different owner and stays.
void MenuGroup::document_gone(DocumentId document) {
    for (auto shown = window_menus_.begin(); shown != window_menus_.end();) {
        if (shown->second.owner == document) {
            (void)host_->show_window_menu(shown->first, nullptr);
            // erase gives the next entry, so the loop steps forward itself only when nothing was
            // erased.
            shown = window_menus_.erase(shown);
        } else {
            ++shown;
        }
    }
}

}  // namespace quivo
