#include "core/bridge/groups/menu_group.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/bridge/bridge_names.h"
#include "core/bridge/json_text.h"
#include "core/bridge/groups/payload_members.h"

namespace quivo {
namespace {

std::shared_ptr<MenuNode> text_item(std::string id, std::string text,
                                    std::string accelerator = {}) {
    auto item = std::make_shared<MenuNode>();
    item->kind = MenuNodeKind::text;
    item->id = std::move(id);
    item->text = std::move(text);
    item->accelerator = std::move(accelerator);
    return item;
}

std::shared_ptr<MenuNode> separator() {
    auto item = std::make_shared<MenuNode>();
    item->kind = MenuNodeKind::separator;
    return item;
}

std::shared_ptr<MenuNode> submenu(std::string id, std::string text,
                                  std::vector<std::shared_ptr<MenuNode>> items) {
    auto node = std::make_shared<MenuNode>();
    node->kind = MenuNodeKind::submenu;
    node->id = std::move(id);
    node->text = std::move(text);
    node->items = std::move(items);
    return node;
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
std::string created_text(ResourceId id, std::string_view page_id) {
    return "{\"rid\":" + std::to_string(id) + ",\"id\":" + json_quote(page_id) + "}";
}

Error wrong_kind(const MenuNode& node, std::string_view operation, std::string_view wanted) {
    return Error::message(std::string(operation) + " is for " + std::string(wanted) + ", not " +
                          kind_phrase(node.kind));
}

Status needs_kind(const MenuNode& node, std::string_view operation,
                  std::initializer_list<MenuNodeKind> kinds, std::string_view wanted) {
    if (std::find(kinds.begin(), kinds.end(), node.kind) == kinds.end()) {
        return wrong_kind(node, operation, wanted);
    }
    return success();
}

}  // namespace

std::span<const OperationGroup::Operation> MenuGroup::operations() const {
    static constexpr std::array<Operation, 22> kOperations = {{
        {"create", &MenuGroup::create},
        {"create_default", &MenuGroup::create_default},
        {"append", &MenuGroup::append},
        {"prepend", &MenuGroup::prepend},
        {"insert", &MenuGroup::insert},
        {"remove", &MenuGroup::remove},
        {"remove_at", &MenuGroup::remove_at},
        {"items", &MenuGroup::items},
        {"item", &MenuGroup::item},
        {"popup", &MenuGroup::popup},
        {"set_as_app_menu", &MenuGroup::not_on_windows},
        {"set_as_window_menu", &MenuGroup::set_as_window_menu},
        {"set_as_window_list_menu", &MenuGroup::not_on_windows},
        {"set_as_help_menu", &MenuGroup::not_on_windows},
        {"text", &MenuGroup::text},
        {"set_text", &MenuGroup::set_text},
        {"is_enabled", &MenuGroup::is_enabled},
        {"set_enabled", &MenuGroup::set_enabled},
        {"is_checked", &MenuGroup::is_checked},
        {"set_checked", &MenuGroup::set_checked},
        {"set_accelerator", &MenuGroup::set_accelerator},
        {"set_icon", &MenuGroup::set_icon},
    }};
    return kOperations;
}

Status MenuGroup::set_up() {
    host_->set_pick_handler([this](const std::shared_ptr<MenuNode>& item) { item_picked(item); });
    return success();
}

ResourceTable& MenuGroup::table(const OperationCall& call) {
    return resources_->table(call.caller.webview_label);
}

Result<ResourceId> MenuGroup::hold(const OperationCall& call, std::shared_ptr<MenuNode> node) {
    const ResourceKind kind =
        node->kind == MenuNodeKind::menu ? ResourceKind::menu : ResourceKind::menu_item;
    return table(call).add(call.caller.document, kind, std::move(node));
}

Result<std::shared_ptr<MenuNode>> MenuGroup::node_of(const OperationCall& call) {
    const ResourceId id = QUIVO_TRY(resource_id_member(call.payload));
    const ResourceKind kind = QUIVO_TRY(table(call).kind_of(id));
    if (kind == ResourceKind::image) {
        return Error::message("resource " + std::to_string(id) +
                              " is an image, not a menu or item");
    }
    return table(call).get<MenuNode>(id, kind);
}

Result<std::shared_ptr<MenuNode>> MenuGroup::container_of(const OperationCall& call) {
    auto node = QUIVO_TRY(node_of(call));
    if (!node->holds_items()) {
        return Error::message("resource " +
                              std::to_string(resource_id_member(call.payload).value()) + " is " +
                              kind_phrase(node->kind) + ", which holds no items");
    }
    return node;
}

Result<std::shared_ptr<MenuNode>> MenuGroup::labelled_item_of(const OperationCall& call) {
    auto node = QUIVO_TRY(node_of(call));
    if (!node->has_text()) {
        return Error::message("resource " +
                              std::to_string(resource_id_member(call.payload).value()) + " is " +
                              kind_phrase(node->kind) + ", which has no text or state");
    }
    return node;
}

Result<std::vector<std::shared_ptr<MenuNode>>> MenuGroup::items_to_add(const OperationCall& call,
                                                                       const MenuNode& menu) {
    const rapidjson::Value* listed = find_member(call.payload, "items");
    if (listed == nullptr || !listed->IsArray()) {
        return Error::message("the member \"items\" must be a list of menu item ids");
    }
    std::vector<std::shared_ptr<MenuNode>> items;
    for (const rapidjson::Value& listed_id : listed->GetArray()) {
        const auto id = whole_number(listed_id);
        if (!id || *id > UINT32_MAX) {
            return Error::message("the member \"items\" must be a list of menu item ids");
        }
        auto item = QUIVO_TRY(
            table(call).get<MenuNode>(static_cast<ResourceId>(*id), ResourceKind::menu_item));
        if (item->reaches(&menu)) {
            return Error::message("submenu " + std::to_string(*id) +
                                  " cannot be put inside itself");
        }
        items.push_back(std::move(item));
    }
    return items;
}

Status MenuGroup::refresh(const MenuNode* changed) {
    for (const auto& [label, shown] : window_menus_) {
        if (shown.menu->reaches(changed)) {
            QUIVO_TRY(check_shown_size(*shown.menu));
            QUIVO_TRY(host_->show_window_menu(label, shown.menu));
        }
    }
    return success();
}

Result<std::string> MenuGroup::describe(const OperationCall& call,
                                        const std::shared_ptr<MenuNode>& item) {
    ResourceId id = table(call).id_of(item.get());
    if (id == 0) {
        id = QUIVO_TRY(hold(call, item));
    }
    std::string described = "{\"rid\":" + std::to_string(id) +
                            ",\"kind\":" + json_quote(menu_node_kind_name(item->kind)) +
                            ",\"id\":" + json_quote(item->id);
    if (item->has_text()) {
        described += ",\"text\":" + json_quote(item->text) +
                     ",\"enabled\":" + (item->enabled ? "true" : "false");
    }
    if (item->kind == MenuNodeKind::check) {
        described += std::string(",\"checked\":") + (item->checked ? "true" : "false");
    }
    if (!item->accelerator.empty()) {
        described += ",\"accelerator\":" + json_quote(item->accelerator);
    }
    return described + "}";
}

// {kind, id?, text?, enabled?, checked?, accelerator?, icon? (an image id), items? (ids)}
Result<BridgeValue> MenuGroup::create(OperationGroup& group, const OperationCall& call) {
    auto& self = static_cast<MenuGroup&>(group);
    QUIVO_TRY(needs_json_payload(call, "menu:create"));
    auto node = std::make_shared<MenuNode>();
    const std::string kind = QUIVO_TRY(text_member(call.payload, "kind"));
    node->kind = QUIVO_TRY(menu_node_kind_named(kind));
    if (has_member(call.payload, "id")) {
        node->id = QUIVO_TRY(text_member(call.payload, "id"));
    }
    const bool labelled = node->has_text();
    if (labelled && has_member(call.payload, "text")) {
        node->text = QUIVO_TRY(text_member(call.payload, "text"));
    }
    if (labelled && has_member(call.payload, "enabled")) {
        node->enabled = QUIVO_TRY(flag_member(call.payload, "enabled"));
    }
    if (node->kind == MenuNodeKind::check && has_member(call.payload, "checked")) {
        node->checked = QUIVO_TRY(flag_member(call.payload, "checked"));
    }
    if (labelled && node->kind != MenuNodeKind::submenu &&
        has_member(call.payload, "accelerator")) {
        const std::string written = QUIVO_TRY(text_member(call.payload, "accelerator"));
        node->accelerator = QUIVO_TRY(accelerator_shown(written));
    }
    if (node->kind == MenuNodeKind::icon && has_member(call.payload, "icon")) {
        const ResourceId icon = QUIVO_TRY(unsigned_member(call.payload, "icon"));
        node->icon = QUIVO_TRY(self.table(call).get<ShellImage>(icon, ResourceKind::image));
    }
    if (node->holds_items() && has_member(call.payload, "items")) {
        node->items = QUIVO_TRY(self.items_to_add(call, *node));
        QUIVO_TRY(check_shown_size(*node));
    }
    const ResourceId id = QUIVO_TRY(self.hold(call, node));
    if (node->id.empty()) {
        node->id = std::to_string(id);
    }
    return BridgeValue{created_text(id, node->id), std::nullopt};
}

// A menu bar with the usual Edit and Window menus; their items only raise the menu event.
Result<BridgeValue> MenuGroup::create_default(OperationGroup& group, const OperationCall& call) {
    auto& self = static_cast<MenuGroup&>(group);
    auto menu = std::make_shared<MenuNode>();
    menu->kind = MenuNodeKind::menu;
    menu->items = {
        submenu("edit", "&Edit",
                {text_item("undo", "&Undo", "Ctrl+Z"), text_item("redo", "&Redo", "Ctrl+Y"),
                 separator(), text_item("cut", "Cu&t", "Ctrl+X"),
                 text_item("copy", "&Copy", "Ctrl+C"), text_item("paste", "&Paste", "Ctrl+V"),
                 separator(), text_item("select_all", "Select &All", "Ctrl+A")}),
        submenu("window", "&Window",
                {text_item("minimize", "Mi&nimize"), text_item("maximize", "Ma&ximize"),
                 separator(), text_item("close_window", "&Close", "Alt+F4")}),
    };
    const ResourceId id = QUIVO_TRY(self.hold(call, menu));
    menu->id = std::to_string(id);
    return BridgeValue{created_text(id, menu->id), std::nullopt};
}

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
    const auto at = menu->items.begin() + static_cast<std::ptrdiff_t>(position);
    menu->items.insert(at, added.begin(), added.end());
    // Too large to show, here or in a window that shows this menu: the items come out again.
    Status fits = check_shown_size(*menu);
    if (fits) {
        fits = refresh(menu.get());
    }
    if (!fits) {
        const auto first = menu->items.begin() + static_cast<std::ptrdiff_t>(position);
        menu->items.erase(first, first + static_cast<std::ptrdiff_t>(added.size()));
        return fits.error();
    }
    return BridgeValue{};
}

// {rid, items}
Result<BridgeValue> MenuGroup::append(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(needs_json_payload(call, "menu:append"));
    return static_cast<MenuGroup&>(group).add_items(call, 0, true);
}

Result<BridgeValue> MenuGroup::prepend(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(needs_json_payload(call, "menu:prepend"));
    return static_cast<MenuGroup&>(group).add_items(call, 0, false);
}

// {rid, items, position}
Result<BridgeValue> MenuGroup::insert(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(needs_json_payload(call, "menu:insert"));
    const std::uint32_t position = QUIVO_TRY(unsigned_member(call.payload, "position"));
    return static_cast<MenuGroup&>(group).add_items(call, position, false);
}

// {rid, item}
Result<BridgeValue> MenuGroup::remove(OperationGroup& group, const OperationCall& call) {
    auto& self = static_cast<MenuGroup&>(group);
    QUIVO_TRY(needs_json_payload(call, "menu:remove"));
    auto menu = QUIVO_TRY(self.container_of(call));
    const ResourceId item_id = QUIVO_TRY(unsigned_member(call.payload, "item"));
    const auto item = QUIVO_TRY(self.table(call).get<MenuNode>(item_id, ResourceKind::menu_item));
    const auto found = std::find(menu->items.begin(), menu->items.end(), item);
    if (found == menu->items.end()) {
        return Error::message("item " + std::to_string(item_id) + " is not in this menu");
    }
    menu->items.erase(found);
    QUIVO_TRY(self.refresh(menu.get()));
    return BridgeValue{};
}

// {rid, position}: the removed item's description.
Result<BridgeValue> MenuGroup::remove_at(OperationGroup& group, const OperationCall& call) {
    auto& self = static_cast<MenuGroup&>(group);
    QUIVO_TRY(needs_json_payload(call, "menu:remove_at"));
    auto menu = QUIVO_TRY(self.container_of(call));
    const std::uint32_t position = QUIVO_TRY(unsigned_member(call.payload, "position"));
    if (position >= menu->items.size()) {
        return Error::message("position " + std::to_string(position) + " is past the menu's " +
                              std::to_string(menu->items.size()) + " items");
    }
    const auto removed = menu->items[position];
    menu->items.erase(menu->items.begin() + position);
    QUIVO_TRY(self.refresh(menu.get()));
    return BridgeValue{QUIVO_TRY(self.describe(call, removed)), std::nullopt};
}

Result<BridgeValue> MenuGroup::items(OperationGroup& group, const OperationCall& call) {
    auto& self = static_cast<MenuGroup&>(group);
    QUIVO_TRY(needs_json_payload(call, "menu:items"));
    const auto menu = QUIVO_TRY(self.container_of(call));
    std::string listed = "[";
    for (const auto& item : menu->items) {
        if (listed.size() > 1) {
            listed += ",";
        }
        listed += QUIVO_TRY(self.describe(call, item));
    }
    return BridgeValue{listed + "]", std::nullopt};
}

// {rid, id}: the first item of the menu with that id, or null.
Result<BridgeValue> MenuGroup::item(OperationGroup& group, const OperationCall& call) {
    auto& self = static_cast<MenuGroup&>(group);
    QUIVO_TRY(needs_json_payload(call, "menu:item"));
    const auto menu = QUIVO_TRY(self.container_of(call));
    const std::string id = QUIVO_TRY(text_member(call.payload, "id"));
    for (const auto& item : menu->items) {
        if (item->id == id) {
            return BridgeValue{QUIVO_TRY(self.describe(call, item)), std::nullopt};
        }
    }
    return BridgeValue{};
}

// {rid, x?, y?}: in the caller's window, at the cursor without a position.
Result<BridgeValue> MenuGroup::popup(OperationGroup& group, const OperationCall& call) {
    auto& self = static_cast<MenuGroup&>(group);
    QUIVO_TRY(needs_json_payload(call, "menu:popup"));
    const auto menu = QUIVO_TRY(self.container_of(call));
    std::optional<MenuPosition> position;
    if (has_member(call.payload, "x") || has_member(call.payload, "y")) {
        position = MenuPosition{QUIVO_TRY(signed_member(call.payload, "x")),
                                QUIVO_TRY(signed_member(call.payload, "y"))};
    }
    QUIVO_TRY(check_shown_size(*menu));
    QUIVO_TRY(self.host_->pop_up(call.caller.window_label, menu, position));
    return BridgeValue{};
}

// {rid}: the menu becomes the caller's window's menu bar; {rid: null} takes the bar away.
Result<BridgeValue> MenuGroup::set_as_window_menu(OperationGroup& group,
                                                  const OperationCall& call) {
    auto& self = static_cast<MenuGroup&>(group);
    QUIVO_TRY(needs_json_payload(call, "menu:set_as_window_menu"));
    const std::string_view window = call.caller.window_label;
    if (const rapidjson::Value* rid = find_member(call.payload, "rid"); rid && rid->IsNull()) {
        QUIVO_TRY(self.host_->show_window_menu(window, nullptr));
        if (const auto shown = self.window_menus_.find(window); shown != self.window_menus_.end()) {
            self.window_menus_.erase(shown);
        }
        return BridgeValue{};
    }
    const ResourceId id = QUIVO_TRY(resource_id_member(call.payload));
    auto menu = QUIVO_TRY(self.table(call).get<MenuNode>(id, ResourceKind::menu));
    QUIVO_TRY(check_shown_size(*menu));
    QUIVO_TRY(self.host_->show_window_menu(window, menu));
    self.window_menus_.insert_or_assign(std::string(window),
                                        WindowMenu{std::move(menu), call.caller.document});
    return BridgeValue{};
}

Result<BridgeValue> MenuGroup::not_on_windows(OperationGroup&, const OperationCall&) {
    return Error::message(
        "the application, window-list and help menus are not supported on Windows: use "
        "menu:set_as_window_menu");
}

Result<BridgeValue> MenuGroup::text(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(needs_json_payload(call, "menu:text"));
    const auto item = QUIVO_TRY(static_cast<MenuGroup&>(group).labelled_item_of(call));
    return BridgeValue{json_quote(item->text), std::nullopt};
}

// {rid, text}
Result<BridgeValue> MenuGroup::set_text(OperationGroup& group, const OperationCall& call) {
    auto& self = static_cast<MenuGroup&>(group);
    QUIVO_TRY(needs_json_payload(call, "menu:set_text"));
    const auto item = QUIVO_TRY(self.labelled_item_of(call));
    item->text = QUIVO_TRY(text_member(call.payload, "text"));
    QUIVO_TRY(self.refresh(item.get()));
    return BridgeValue{};
}

Result<BridgeValue> MenuGroup::is_enabled(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(needs_json_payload(call, "menu:is_enabled"));
    const auto item = QUIVO_TRY(static_cast<MenuGroup&>(group).labelled_item_of(call));
    return BridgeValue{item->enabled ? "true" : "false", std::nullopt};
}

// {rid, enabled}
Result<BridgeValue> MenuGroup::set_enabled(OperationGroup& group, const OperationCall& call) {
    auto& self = static_cast<MenuGroup&>(group);
    QUIVO_TRY(needs_json_payload(call, "menu:set_enabled"));
    const auto item = QUIVO_TRY(self.labelled_item_of(call));
    item->enabled = QUIVO_TRY(flag_member(call.payload, "enabled"));
    QUIVO_TRY(self.refresh(item.get()));
    return BridgeValue{};
}

Result<BridgeValue> MenuGroup::is_checked(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(needs_json_payload(call, "menu:is_checked"));
    const auto item = QUIVO_TRY(static_cast<MenuGroup&>(group).node_of(call));
    QUIVO_TRY(needs_kind(*item, "menu:is_checked", {MenuNodeKind::check}, "check items"));
    return BridgeValue{item->checked ? "true" : "false", std::nullopt};
}

// {rid, checked}
Result<BridgeValue> MenuGroup::set_checked(OperationGroup& group, const OperationCall& call) {
    auto& self = static_cast<MenuGroup&>(group);
    QUIVO_TRY(needs_json_payload(call, "menu:set_checked"));
    const auto item = QUIVO_TRY(self.node_of(call));
    QUIVO_TRY(needs_kind(*item, "menu:set_checked", {MenuNodeKind::check}, "check items"));
    item->checked = QUIVO_TRY(flag_member(call.payload, "checked"));
    QUIVO_TRY(self.refresh(item.get()));
    return BridgeValue{};
}

// {rid, accelerator}: a text such as "CmdOrCtrl+S", or null for none.
Result<BridgeValue> MenuGroup::set_accelerator(OperationGroup& group, const OperationCall& call) {
    auto& self = static_cast<MenuGroup&>(group);
    QUIVO_TRY(needs_json_payload(call, "menu:set_accelerator"));
    const auto item = QUIVO_TRY(self.node_of(call));
    QUIVO_TRY(needs_kind(*item, "menu:set_accelerator",
                         {MenuNodeKind::text, MenuNodeKind::check, MenuNodeKind::icon},
                         "text, check and icon items"));
    std::string shown;
    if (has_member(call.payload, "accelerator")) {
        const std::string written = QUIVO_TRY(text_member(call.payload, "accelerator"));
        shown = QUIVO_TRY(accelerator_shown(written));
    }
    item->accelerator = std::move(shown);
    QUIVO_TRY(self.refresh(item.get()));
    return BridgeValue{};
}

// {rid, icon}: an image id, or null for none.
Result<BridgeValue> MenuGroup::set_icon(OperationGroup& group, const OperationCall& call) {
    auto& self = static_cast<MenuGroup&>(group);
    QUIVO_TRY(needs_json_payload(call, "menu:set_icon"));
    const auto item = QUIVO_TRY(self.node_of(call));
    QUIVO_TRY(needs_kind(*item, "menu:set_icon", {MenuNodeKind::icon}, "icon items"));
    std::shared_ptr<const ShellImage> icon;
    if (has_member(call.payload, "icon")) {
        const ResourceId id = QUIVO_TRY(unsigned_member(call.payload, "icon"));
        icon = QUIVO_TRY(self.table(call).get<ShellImage>(id, ResourceKind::image));
    }
    item->icon = std::move(icon);
    QUIVO_TRY(self.refresh(item.get()));
    return BridgeValue{};
}

void MenuGroup::item_picked(const std::shared_ptr<MenuNode>& item) {
    if (item->kind == MenuNodeKind::check) {
        item->checked = !item->checked;
        (void)refresh(item.get());  // the event still goes out; the next change shows it again
    }
    events_(std::string(kShellEventPrefix) + std::string(kMenuEventName), json_quote(item->id));
}

void MenuGroup::document_gone(DocumentId document) {
    for (auto shown = window_menus_.begin(); shown != window_menus_.end();) {
        if (shown->second.owner == document) {
            (void)host_->show_window_menu(shown->first, nullptr);
            shown = window_menus_.erase(shown);
        } else {
            ++shown;
        }
    }
}

}  // namespace quivo
