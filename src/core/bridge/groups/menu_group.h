// The menu group: pages build menus from text, check, icon, separator and submenu items, change
// them, pop them up and set one as a window's menu bar. The menus live in the web view's resource
// table; showing them is the system's, behind `MenuHost`. When the user picks an item, the
// documents listening to the menu event hear the item's id.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge/answer_writer.h"
#include "core/bridge/groups/needs_windows_shell.h"
#include "core/bridge/operation_group.h"
#include "core/bridge/resources/menu_node.h"
#include "core/bridge/resources/resource_table.h"

namespace quivo {

struct MenuPosition {
    std::int32_t x = 0;  // physical pixels from the client area's top left corner
    std::int32_t y = 0;
};

class MenuHost {
  public:
    // Called with the item the user picked.
    using PickHandler = std::function<void(const std::shared_ptr<MenuNode>& item)>;

    virtual ~MenuHost() = default;
    // By default nothing is ever picked.
    virtual void set_pick_handler(PickHandler) {}
    // Shows `menu` as the menu bar of window `window_label`, built afresh from the nodes, keeping
    // the window's client area as it was; null takes the bar away.
    virtual Status show_window_menu(std::string_view /*window_label*/,
                                    std::shared_ptr<const MenuNode> /*menu*/) {
        return needs_windows_shell("menu");
    }
    // The labels of the application's windows, whose menu bars an application menu sets.
    virtual std::vector<std::string> window_labels() = 0;
    // Pops `menu` up in window `window_label` at `position`, or at the cursor without one. The
    // call returns before the user picks.
    virtual Status pop_up(std::string_view /*window_label*/,
                          std::shared_ptr<const MenuNode> /*menu*/,
                          std::optional<MenuPosition> /*position*/) {
        return needs_windows_shell("menu");
    }
};

class MenuGroup final : public OperationGroup {
  public:
    // Raises a shell event (its name is completed with the shell's prefix) in the documents
    // listening to it.
    using EventSink = std::function<void(std::string_view event, std::string_view payload_json)>;

    MenuGroup(std::shared_ptr<WebViewResources> resources, std::unique_ptr<MenuHost> host,
              EventSink events)
        : resources_(std::move(resources)), host_(std::move(host)), events_(std::move(events)) {}

    std::string_view name() const override { return "menu"; }
    std::span<const Operation> operations() const override;
    Status set_up() override;
    void document_gone(DocumentId document) override;

    // The user picked `item`: a check item flips, and the listeners hear its id. Items of the
    // default menu are the shell's own: the host acts on them, and pages hear nothing.
    void item_picked(const std::shared_ptr<MenuNode>& item);

  private:
    struct WindowMenu {
        std::shared_ptr<MenuNode> menu;
        DocumentId owner = 0;
    };

    QUIVO_OPERATION Result<BridgeValue> create(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> create_default(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> append(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> prepend(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> insert(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> remove(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> remove_at(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> items(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> item(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> popup(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> set_as_window_menu(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> set_as_app_menu(const OperationCall& call);
    // Shows the menu "rid" names (or none, for null) as the bar of each window in `labels`.
    Status set_window_menus(const OperationCall& call, const std::vector<std::string>& labels);
    QUIVO_OPERATION Result<BridgeValue> not_on_windows(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> text(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> set_text(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> is_enabled(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> set_enabled(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> is_checked(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> set_checked(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> set_accelerator(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> set_icon(const OperationCall& call);

    ResourceTable& table(const OperationCall& call);
    // Any menu node the argument "rid" names, or one that holds items, or one with a text.
    Result<std::shared_ptr<MenuNode>> node_of(const OperationCall& call);
    Result<std::shared_ptr<MenuNode>> container_of(const OperationCall& call);
    Result<std::shared_ptr<MenuNode>> labelled_item_of(const OperationCall& call);
    // The items named by the argument "items" (ids of menu items), checked to fit in `menu`.
    Result<std::vector<std::shared_ptr<MenuNode>>> items_to_add(const OperationCall& call,
                                                                const MenuNode& menu);
    Result<BridgeValue> add_items(const OperationCall& call, std::size_t position_or_end,
                                  bool at_end);
    // Writes the description of `item` a page gets back, holding it under an id for the caller.
    Status describe(AnswerWriter& answer, const OperationCall& call,
                    const std::shared_ptr<MenuNode>& item);
    Result<ResourceId> hold(const OperationCall& call, std::shared_ptr<MenuNode> node);
    // Shows `changed` again wherever a window shows it.
    Status refresh(const MenuNode* changed);

    std::shared_ptr<WebViewResources> resources_;
    std::unique_ptr<MenuHost> host_;
    EventSink events_;
    std::map<std::string, WindowMenu, std::less<>> window_menus_;
};

}  // namespace quivo
