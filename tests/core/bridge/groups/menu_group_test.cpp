// The menu group through the dispatcher, over a fake menu host: building and changing menus,
// what the window shows after each change, picks reaching listening pages, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resource_groups_fixture.h"

namespace quivo {
namespace {

using testing::error_of;
using testing::json_of;
using testing::Page;
using testing::ResourceGroupsFixture;

// A page with shorthand for menus. The extra braces in MenuPage page{{shell}} initialise the Page
// base, since this struct has no constructor of its own.
struct MenuPage : Page {
    // The answer to menu:create is an object; only its "rid" is kept, as the other operations name
    // menus and items by it.
    nlohmann::json create(nlohmann::json payload) { return call("menu:create", payload)["rid"]; }
    nlohmann::json item(const char* kind, const char* id, const char* text) {
        return create({{"kind", kind}, {"id", id}, {"text", text}});
    }
    // Lists the items' own ids, not their resource ids, in the order they stand in the menu.
    std::vector<std::string> ids(const nlohmann::json& menu) {
        std::vector<std::string> listed;
        for (const auto& described : call("menu:items", {{"rid", menu}})) {
            listed.push_back(described["id"].get<std::string>());
        }
        return listed;
    }
};

TEST(MenuGroup, MenusAreBuiltChangedAndListed) {
    ResourceGroupsFixture shell;
    MenuPage page{{shell}};
    const auto bar = page.create({{"kind", "menu"}});
    const auto open = page.item("text", "open", "&Open");
    const auto save = page.item("text", "save", "Save");
    const auto wrap =
        page.create({{"kind", "check"}, {"id", "wrap"}, {"text", "Wrap"}, {"checked", true}});
    const auto line = page.create({{"kind", "separator"}});
    const auto file = page.create(
        {{"kind", "submenu"}, {"id", "file"}, {"text", "&File"}, {"items", {open, line}}});

    // The submenu joins the bar before it is changed. The bar holds the same submenu and not a
    // copy, so the insert and prepend below show up in the bar too.
    page.call("menu:append", {{"rid", bar}, {"items", {file}}});
    page.call("menu:insert", {{"rid", file}, {"items", {save}}, {"position", 1}});
    page.call("menu:prepend", {{"rid", file}, {"items", {wrap}}});
    // From open, line: inserting save at 1 gives open, save, line, and prepending wrap puts it
    // first. The separator was made without an id, so it answers with its resource id, 5, as text.
    EXPECT_EQ(page.ids(file), (std::vector<std::string>{"wrap", "open", "save", "5"}));
    EXPECT_EQ(
        page.call("menu:item", {{"rid", file}, {"id", "save"}}),
        (nlohmann::json{
            {"rid", save}, {"kind", "text"}, {"id", "save"}, {"text", "Save"}, {"enabled", true}}));
    // Looking for an id the menu does not hold is no error; the answer is null.
    EXPECT_EQ(page.call("menu:item", {{"rid", file}, {"id", "none"}}), nullptr);

    page.call("menu:set_text", {{"rid", save}, {"text", "Save &As"}});
    page.call("menu:set_enabled", {{"rid", open}, {"enabled", false}});
    page.call("menu:set_checked", {{"rid", wrap}, {"checked", false}});
    page.call("menu:set_accelerator", {{"rid", save}, {"accelerator", "CmdOrCtrl+shift+s"}});
    EXPECT_EQ(page.call("menu:text", {{"rid", save}}), "Save &As");
    EXPECT_EQ(page.call("menu:is_enabled", {{"rid", open}}), false);
    EXPECT_EQ(page.call("menu:is_checked", {{"rid", wrap}}), false);
    // The accelerator is kept in the form it is shown in, not as the page wrote it.
    EXPECT_EQ(page.call("menu:item", {{"rid", file}, {"id", "save"}})["accelerator"],
              "Ctrl+Shift+S");

    page.call("menu:set_as_window_menu", {{"rid", bar}});
    // The fake host writes a menu as text: items are parted by "|", a submenu's items stand in
    // braces, "-" marks a disabled item, "[ ]" an unchecked one and "---" a separator, and a tab
    // comes before the accelerator.
    EXPECT_EQ(shell.menus.window_menus["main"], "&File{[ ]Wrap|-&Open|Save &As\tCtrl+Shift+S|---}");

    // A change to an item the window shows is shown at once, wherever the item stands.
    const auto icon = page.call("image:create_empty", {{"width", 16}, {"height", 16}});
    const auto iconic =
        page.create({{"kind", "icon"}, {"id", "pic"}, {"text", "Pic"}, {"icon", icon}});
    // Save now stands both in the File submenu and on the bar itself. It is one item in two
    // places, so each later change to it must appear twice in the shown text.
    page.call("menu:append", {{"rid", bar}, {"items", {save, iconic}}});
    EXPECT_EQ(shell.menus.window_menus["main"],
              "&File{[ ]Wrap|-&Open|Save &As\tCtrl+Shift+S|---}|Save &As\tCtrl+Shift+S|(icon "
              "16)Pic");
    // Null takes an accelerator or an icon away. Neither call sets the menu again; the window's
    // text follows by itself.
    page.call("menu:set_accelerator", {{"rid", save}, {"accelerator", nullptr}});
    page.call("menu:set_icon", {{"rid", iconic}, {"icon", nullptr}});
    // Removing by position answers with the item that was taken out, while menu:remove below finds
    // its item by resource id.
    const auto removed = page.call("menu:remove_at", {{"rid", file}, {"position", 0}});
    EXPECT_EQ(removed["id"], "wrap");
    page.call("menu:remove", {{"rid", file}, {"item", line}});
    EXPECT_EQ(shell.menus.window_menus["main"], "&File{-&Open|Save &As}|Save &As|Pic");

    // The page's hold of an id can end while the window still shows the item.
    page.call("resources:close", {{"rid", save}});
    // The id of save was just closed, so the item is found again through the bar, where it stands
    // at index 1 after File. Listing the items gives an id that works for it, and the new text
    // shows in both places.
    page.call("menu:set_text",
              {{"rid", page.call("menu:items", {{"rid", bar}})[1]["rid"]}, {"text", "Keep"}});
    EXPECT_EQ(shell.menus.window_menus["main"], "&File{-&Open|Keep}|Keep|Pic");

    page.call("menu:set_as_window_menu", {{"rid", nullptr}});
    // Null takes the window's menu off, so the window has no entry at all rather than an empty
    // menu.
    EXPECT_EQ(shell.menus.window_menus.count("main"), 0u);
}

// One pick must do three things without a further call from the page: flip the check mark, redraw
// the window's menu and deliver the item's id to the listening document.
TEST(MenuGroup, APickedItemReachesListeningPagesWithItsIdAndACheckItemFlips) {
    ResourceGroupsFixture shell;
    MenuPage page{{shell, 3}};
    const auto menu = page.create({{"kind", "menu"}});
    const auto wrap = page.create({{"kind", "check"}, {"id", "wrap"}, {"text", "Wrap"}});
    page.call("menu:append", {{"rid", menu}, {"items", {wrap}}});
    page.call("menu:popup", {{"rid", menu}, {"x", 10.6}, {"y", -4}});
    page.call("menu:popup", {{"rid", menu}});
    // A fraction is the pixel it falls in, as everywhere in the bridge.
    page.call("menu:popup", {{"rid", menu}, {"x", -0.5}, {"y", 2.999}});
    // Coordinates are rounded down, not toward zero: 10.6 becomes 10 and 2.999 becomes 2, but -0.5
    // becomes -1, where cutting off the fraction would give 0. With neither x nor y the menu opens
    // at the cursor.
    EXPECT_EQ(shell.menus.popups,
              (std::vector<std::string>{"main 10,-4: [ ]Wrap", "main cursor: [ ]Wrap",
                                        "main -1,2: [ ]Wrap"}));

    const auto handler = 77u;
    // The page must listen before the pick for the event to reach it; 77 is the handler number
    // looked for in the delivered script.
    page.call("event:listen", {{"event", "quivo://menu-picked"}, {"handler", handler}});
    page.call("menu:set_as_window_menu", {{"rid", menu}});
    // The fake host's pick takes the menu node itself, not an id, so the node is fetched from the
    // window's table. Asking with a kind checks that the id stands for a menu item.
    auto item = shell.resources->table("main").get<MenuNode>(wrap.get<ResourceId>(),
                                                             ResourceKind::menu_item);
    ASSERT_TRUE(item.ok());
    shell.menus.pick(*item);
    ASSERT_EQ(shell.delivered.size(), 1u);
    // The script goes to document 3, the one that listened, and carries the item's own id as
    // payload rather than its resource id.
    EXPECT_EQ(shell.delivered[0].first, 3u);
    EXPECT_NE(shell.delivered[0].second.find("window.__QUIVO_EVENT__(77,"), std::string::npos);
    EXPECT_NE(shell.delivered[0].second.find("\"payload\":\"wrap\""), std::string::npos);
    // The check item was created without "checked", so it began unchecked, and the pick alone
    // turned it on.
    EXPECT_EQ(page.call("menu:is_checked", {{"rid", wrap}}), true);
    EXPECT_EQ(shell.menus.window_menus["main"], "[x]Wrap");
}

TEST(MenuGroup, AWindowMenuEndsWithTheDocumentThatSetIt) {
    ResourceGroupsFixture shell;
    MenuPage page{{shell, 4}};
    const auto menu = page.call("menu:create_default", nlohmann::json::object())["rid"];
    page.call("menu:set_as_window_menu", {{"rid", menu}});
    // The whole default bar is compared, so a change to the text, order or accelerator of a
    // default item must be made here as well.
    EXPECT_EQ(shell.menus.window_menus["main"],
              "&Edit{&Undo\tCtrl+Z|&Redo\tCtrl+Y|---|Cu&t\tCtrl+X|&Copy\tCtrl+C|&Paste\tCtrl+V|---|"
              "Select &All\tCtrl+A}|&Window{Mi&nimize|Ma&ximize|---|&Close\tAlt+F4}");
    EXPECT_EQ(page.ids(menu), (std::vector<std::string>{"edit", "window"}));

    // Document 5 did not set the menu, so its end changes nothing. Only the end of document 4
    // takes the menu off and empties the window's table.
    shell.dispatcher->document_gone(5);
    EXPECT_EQ(shell.menus.window_menus.count("main"), 1u);
    shell.dispatcher->document_gone(4);
    EXPECT_EQ(shell.menus.window_menus.count("main"), 0u);
    EXPECT_EQ(shell.resources->table("main").size(), 0u);
}

// The expected errors name resource ids, which follow the order of creation: menu 1, text 2,
// submenu 3, separator 4, image 5. Creating something earlier in this test would shift them.
TEST(MenuGroup, ArgumentsAndKindsAreChecked) {
    ResourceGroupsFixture shell;
    MenuPage page{{shell}};
    const auto menu = page.create({{"kind", "menu"}});
    const auto text = page.item("text", "t", "T");
    const auto sub = page.create({{"kind", "submenu"}, {"text", "S"}, {"items", {text}}});
    const auto line = page.create({{"kind", "separator"}});
    const auto image = page.call("image:create_empty", {{"width", 1}, {"height", 1}});
    // The menu holds exactly one item from here on, which the position errors below depend on.
    page.call("menu:append", {{"rid", menu}, {"items", {sub}}});
    struct Case {
        const char* operation;
        nlohmann::json payload;
        std::string error;
    };
    // Each case breaks one rule. With one item in the menu, inserting at 2 is past the end, while
    // removing at 1 already is, since the only item stands at 0. A position on the screen needs
    // both coordinates, so "x" without "y" is refused.
    const std::vector<Case> cases = {
        {"menu:create",
         {{"kind", "radio"}},
         "\"radio\" is not a kind of menu or item: menu, text, check, icon, separator or submenu"},
        {"menu:create", {{"text", "x"}}, "missing argument \"kind\""},
        {"menu:create",
         {{"kind", "text"}, {"accelerator", "Ctrl+Hyper+X"}},
         "\"Hyper\" is not a modifier an accelerator can name"},
        {"menu:create",
         {{"kind", "text"}, {"accelerator", "Ctrl+"}},
         "the accelerator \"Ctrl+\" ends without a key"},
        {"menu:create", {{"kind", "icon"}, {"icon", menu}}, "resource 1 is a menu, not an image"},
        {"menu:create",
         {{"kind", "menu"}, {"items", {menu}}},
         "resource 1 is a menu, not a menu item"},
        {"menu:append",
         {{"rid", text}, {"items", {line}}},
         "resource 2 is a text item, which holds no items"},
        {"menu:append",
         {{"rid", image}, {"items", {line}}},
         "resource 5 is an image, not a menu or item"},
        {"menu:append", {{"rid", sub}, {"items", {sub}}}, "submenu 3 cannot be put inside itself"},
        {"menu:append",
         {{"rid", menu}, {"items", "4"}},
         "invalid argument \"items\": expected a list of ids of shell resources"},
        {"menu:insert",
         {{"rid", menu}, {"items", {line}}, {"position", 2}},
         "position 2 is past the menu's 1 items"},
        {"menu:remove_at",
         {{"rid", menu}, {"position", 1}},
         "position 1 is past the menu's 1 items"},
        {"menu:remove", {{"rid", menu}, {"item", line}}, "item 4 is not in this menu"},
        {"menu:set_text",
         {{"rid", line}, {"text", "x"}},
         "resource 4 is a separator, which has no text or state"},
        {"menu:set_text", {{"rid", text}}, "missing argument \"text\""},
        {"menu:set_enabled",
         {{"rid", text}, {"enabled", 1}},
         "invalid argument \"enabled\": expected true or false"},
        {"menu:set_checked",
         {{"rid", text}, {"checked", true}},
         "menu:set_checked is for check items, not a text item"},
        {"menu:is_checked", {{"rid", menu}}, "menu:is_checked is for check items, not a menu"},
        {"menu:set_icon",
         {{"rid", text}, {"icon", image}},
         "menu:set_icon is for icon items, not a text item"},
        {"menu:set_accelerator",
         {{"rid", sub}, {"accelerator", "F5"}},
         "menu:set_accelerator is for text, check and icon items, not a submenu"},
        {"menu:set_as_window_menu", {{"rid", sub}}, "resource 3 is a menu item, not a menu"},
        {"menu:popup", {{"rid", menu}, {"x", 1}}, "missing argument \"y\""},
        {"menu:popup", {{"rid", 40}}, "there is no resource with id 40"},
    };
    for (const Case& tried : cases) {
        EXPECT_EQ(page.error(tried.operation, tried.payload), tried.error)
            << tried.operation << " " << tried.payload.dump();
    }
    // Only the part of the error that both operations share is compared.
    for (const char* other : {"menu:set_as_window_list_menu", "menu:set_as_help_menu"}) {
        EXPECT_NE(page.error(other, {{"rid", menu}}).find("not supported on Windows"),
                  std::string::npos);
    }
    // None of the refused calls may have reached the host, neither to set a window's menu nor to
    // open one.
    EXPECT_TRUE(shell.menus.window_menus.empty());
    EXPECT_TRUE(shell.menus.popups.empty());
}

// Items are shared and not copied, so a few small calls could describe a huge menu. The caps
// therefore count what would be shown: an item counts each time it appears, and depth is measured
// over the whole menu.
TEST(MenuGroup, SharedItemsCannotMakeAMenuTooLargeOrTooDeepToShow) {
    ResourceGroupsFixture shell;
    MenuPage page{{shell}};
    // Each submenu holds the one before it twice: twelve levels would show 8190 items.
    nlohmann::json inner = page.item("text", "leaf", "Leaf");
    std::string refused;
    // Each level shows two submenus and twice what the level before showed: 2, 6, 14 and so on, up
    // to 4094 at the eleventh. That still fits under 4096, so only the twelfth level is refused.
    for (int level = 0; level < 12 && refused.empty(); ++level) {
        const Result<BridgeValue> made = page.reply(
            "menu:create", {{"kind", "submenu"}, {"text", "S"}, {"items", {inner, inner}}});
        if (made.ok()) {
            inner = nlohmann::json::parse(json_of(made))["rid"];
        } else {
            refused = error_of(made);
        }
    }
    EXPECT_EQ(refused, "a menu may show at most 4096 items");

    // The window shows the bar from the start, so each append below changes a menu that is on show
    // and has to be checked from the bar down, not just from the submenu it is made to.
    const auto top = page.create({{"kind", "submenu"}, {"text", "Top"}});
    const auto bar = page.create({{"kind", "menu"}, {"items", {top}}});
    page.call("menu:set_as_window_menu", {{"rid", bar}});
    // Sixteen levels below the bar: each submenu can be filled, but the whole cannot be shown.
    auto bottom = top;
    std::string deepest;
    // Top is the first level below the bar, so the fifteenth append would make sixteen. The loop
    // stops at the refusal and keeps the last submenu that went in.
    for (int level = 0; level < 15; ++level) {
        const auto next = page.create({{"kind", "submenu"}, {"text", "Next"}});
        const Result<BridgeValue> added =
            page.reply("menu:append", {{"rid", bottom}, {"items", {next}}});
        if (!added.ok()) {
            deepest = error_of(added);
            break;
        }
        bottom = next;
    }
    EXPECT_EQ(deepest, "submenus nest more than 16 deep");
    // The refused level came out again: the rest still shows, and one more level anywhere
    // above is refused as well.
    EXPECT_EQ(page.call("menu:popup", {{"rid", bar}}), nullptr);
    EXPECT_EQ(shell.menus.popups.size(), 1u);
    // Wrapping top in a submenu makes as many levels as the bar has, which is allowed. Putting
    // that wrapper into a menu adds one more, which is not.
    const auto wrapper = page.create({{"kind", "submenu"}, {"text", "W"}, {"items", {top}}});
    EXPECT_EQ(page.error("menu:create", {{"kind", "menu"}, {"items", {wrapper}}}),
              "submenus nest more than 16 deep");
}

TEST(MenuGroup, ListsOfItemsAreBoundedAndRepeatedIdsStandEachTime) {
    ResourceGroupsFixture shell;
    MenuPage page{{shell}};
    const auto menu = page.create({{"kind", "menu"}});
    const auto text = page.item("text", "t", "T");
    // A list that cannot fit is refused before its ids are looked up: none of these exist.
    const nlohmann::json unknown(kMaxShownMenuItems + 1, 900);
    // Had the ids been looked up first, the error would be that there is no resource with id 900.
    EXPECT_EQ(page.error("menu:append", {{"rid", menu}, {"items", unknown}}),
              "a menu may show at most 4096 items");
    EXPECT_EQ(page.error("menu:create", {{"kind", "submenu"}, {"items", unknown}}),
              "a menu may show at most 4096 items");
    // So is one that cannot fit beside what the menu holds already.
    page.call("menu:append", {{"rid", menu}, {"items", nlohmann::json(4000, text)}});
    // 4000 items held and 97 listed make 4097, one too many; the 96 appended next bring the menu
    // to exactly 4096.
    EXPECT_EQ(page.error("menu:insert",
                         {{"rid", menu}, {"items", nlohmann::json(97, 900)}, {"position", 0}}),
              "a menu may show at most 4096 items");
    page.call("menu:append", {{"rid", menu}, {"items", nlohmann::json(96, text)}});
    EXPECT_EQ(page.call("menu:items", {{"rid", menu}}).size(), 4096u);

    // A repeated id stands as often as it is listed; the check that a submenu does not go
    // inside itself holds for repeats too.
    const auto sub = page.create({{"kind", "submenu"}, {"text", "S"}});
    const auto other = page.item("text", "o", "O");
    page.call("menu:append", {{"rid", sub}, {"items", {other, text, other}}});
    EXPECT_EQ(page.ids(sub), (std::vector<std::string>{"o", "t", "o"}));
    // Outer holds sub, so putting outer into sub would close a circle.
    const auto outer = page.create({{"kind", "submenu"}, {"text", "Outer"}, {"items", {sub}}});
    // The list begins with an item that could be added, but the call is refused as a whole: sub
    // keeps its three items. The error names the listed submenu at fault, not the menu it was to
    // go into.
    EXPECT_EQ(page.error("menu:append", {{"rid", sub}, {"items", {text, outer, text, outer}}}),
              "submenu " + std::to_string(outer.get<int>()) + " cannot be put inside itself");
    EXPECT_EQ(page.ids(sub), (std::vector<std::string>{"o", "t", "o"}));

    // A submenu of 4000 items listed 10,000 times: refused by the list's length alone.
    const auto big = page.create({{"kind", "submenu"}, {"text", "Big"}});
    page.call("menu:append", {{"rid", big}, {"items", nlohmann::json(4000, text)}});
    const auto bar = page.create({{"kind", "menu"}});
    EXPECT_EQ(page.error("menu:append", {{"rid", bar}, {"items", nlohmann::json(10000, big)}}),
              "a menu may show at most 4096 items");
}

// This calls first_reaching directly, because the number of nodes it visits cannot be seen through
// the dispatcher. It answers the first listed start that the target stands below, or null when
// there is none.
TEST(MenuGroup, ASharedGraphIsWalkedOnceForAllTheListedItems) {
    // One submenu of 4000 leaves, listed 1000 times, and a chain beside it.
    auto shared = std::make_shared<MenuNode>();
    shared->kind = MenuNodeKind::submenu;
    for (int index = 0; index < 4000; ++index) {
        // A default MenuNode without items serves as a leaf; only the shape of the graph matters
        // here.
        shared->items.push_back(std::make_shared<MenuNode>());
    }
    auto target = std::make_shared<MenuNode>();
    target->kind = MenuNodeKind::menu;
    auto holder = std::make_shared<MenuNode>();
    holder->kind = MenuNodeKind::submenu;
    holder->items = {shared, target};

    // Walking the graph afresh for each start would take 1000 x 4001 visits, about four million.
    std::vector<const MenuNode*> starts(1000, shared.get());
    std::size_t visits = 0;
    EXPECT_EQ(first_reaching(starts, target.get(), &visits), nullptr);
    EXPECT_EQ(visits, 4001u);  // the submenu and its leaves, once

    // The start reported is one the target stands below, even when another start's walk has
    // already seen part of its graph.
    starts = {shared.get(), holder.get(), shared.get()};
    visits = 0;
    EXPECT_EQ(first_reaching(starts, target.get(), &visits), holder.get());
    // At most the 4001 nodes of the shared part, then holder and the target, with nothing visited
    // twice.
    EXPECT_LE(visits, 4003u);
    EXPECT_TRUE(holder->reaches(target.get()));
    EXPECT_FALSE(shared->reaches(target.get()));
}

// What a pick does depends on the action stored in the item: the default menu's items carry one
// and raise no event, while an item made by a page carries none and is reported to the page.
TEST(MenuGroup, TheDefaultMenusItemsAreTheShellsOwnAndRaiseNoEvent) {
    ResourceGroupsFixture shell;
    MenuPage page{{shell, 3}};
    const auto bar = page.call("menu:create_default", nlohmann::json::object())["rid"];
    // The page listens before any pick; otherwise the empty delivery list below would prove
    // nothing.
    page.call("event:listen", {{"event", "quivo://menu-picked"}, {"handler", 5}});
    // Goes from an item's own id to its resource id and from there to the node, whose action is
    // read directly because the page is not given it.
    const auto node = [&](const nlohmann::json& menu, const char* id) {
        const auto rid = page.call("menu:item", {{"rid", menu}, {"id", id}})["rid"];
        return shell.resources->table("main")
            .get<MenuNode>(rid.get<ResourceId>(), ResourceKind::menu_item)
            .value();
    };
    const auto edit = page.call("menu:item", {{"rid", bar}, {"id", "edit"}})["rid"];
    const auto window = page.call("menu:item", {{"rid", bar}, {"id", "window"}})["rid"];
    // Each default item is listed with the submenu it stands in, its id and the action it must
    // carry.
    const std::vector<std::pair<nlohmann::json, std::pair<const char*, MenuAction>>> actions = {
        {edit, {"undo", MenuAction::undo}},
        {edit, {"redo", MenuAction::redo}},
        {edit, {"cut", MenuAction::cut}},
        {edit, {"copy", MenuAction::copy}},
        {edit, {"paste", MenuAction::paste}},
        {edit, {"select_all", MenuAction::select_all}},
        {window, {"minimize", MenuAction::minimize}},
        {window, {"maximize", MenuAction::maximize}},
        {window, {"close_window", MenuAction::close}},
    };
    for (const auto& [menu, expected] : actions) {
        const auto item = node(menu, expected.first);
        EXPECT_EQ(item->action, expected.second) << expected.first;
        shell.menus.pick(item);
    }
    EXPECT_TRUE(shell.delivered.empty());

    // A page's own item is the page's, whatever its id.
    const auto own = page.item("text", "copy", "Copy");
    // The page's item joins the default Edit menu under the id "copy", which a default item there
    // already has, so the two differ only in their action.
    page.call("menu:append", {{"rid", edit}, {"items", {own}}});
    // The node is fetched by resource id, since looking for "copy" in the menu could find the
    // default item instead.
    const auto item = shell.resources->table("main")
                          .get<MenuNode>(own.get<ResourceId>(), ResourceKind::menu_item)
                          .value();
    EXPECT_EQ(item->action, MenuAction::none);
    shell.menus.pick(item);
    ASSERT_EQ(shell.delivered.size(), 1u);
    EXPECT_NE(shell.delivered[0].second.find("\"payload\":\"copy\""), std::string::npos);
}

TEST(MenuGroup, AnApplicationMenuIsTheBarOfEveryWindow) {
    ResourceGroupsFixture shell;
    // The fake host reports these as the open windows, and the application menu is set on each of
    // them.
    shell.menus.windows = {"main", "tools"};
    MenuPage page{{shell, 6}};
    const auto menu = page.create({{"kind", "menu"}});
    page.call("menu:append", {{"rid", menu}, {"items", {page.item("text", "a", "A")}}});
    page.call("menu:set_as_app_menu", {{"rid", menu}});
    EXPECT_EQ(shell.menus.window_menus,
              (std::map<std::string, std::string>{{"main", "A"}, {"tools", "A"}}));
    // A change shows in every window.
    page.call("menu:append", {{"rid", menu}, {"items", {page.item("text", "b", "B")}}});
    EXPECT_EQ(shell.menus.window_menus["tools"], "A|B");
    page.call("menu:set_as_app_menu", {{"rid", nullptr}});
    EXPECT_TRUE(shell.menus.window_menus.empty());

    // Set once more after being cleared, so that the end of document 6 has a menu to take off
    // every window.
    page.call("menu:set_as_app_menu", {{"rid", menu}});
    shell.dispatcher->document_gone(6);
    EXPECT_TRUE(shell.menus.window_menus.empty());
    EXPECT_EQ(page.error("menu:set_as_app_menu", {{"rid", 99}}), "there is no resource with id 99");
}

TEST(MenuGroup, AcceleratorsAreShownInTheWindowsForm) {
    // Modifiers come out in one order, Ctrl, Alt, Shift, however they were written. In "Ctrl++"
    // the last plus is the key itself, unlike "Ctrl+", which has no key. An empty string stays
    // empty and is no error.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"CmdOrCtrl+S", "Ctrl+S"},
        {"shift+alt+ctrl+f4", "Ctrl+Alt+Shift+F4"},
        {"Super+Space", "Win+Space"},
        {"Ctrl++", "Ctrl++"},
        {"CommandOrControl+pageup", "Ctrl+PgUp"},
        {"F24", "F24"},
        {"", ""},
    };
    for (const auto& [written, shown] : cases) {
        const auto result = accelerator_shown(written);
        // This has to stop the test: the next line reads the result's value, which a failed result
        // does not have.
        ASSERT_TRUE(result.ok()) << written << ": " << result.error().text();
        EXPECT_EQ(*result, shown) << written;
    }
    // Function keys run from F1 to F24, so F0 and F25 are both refused. "Ctrl+Shift" has modifiers
    // but no key, and "ab" names no key.
    for (const char* refused : {"Ctrl+F25", "Ctrl+Shift", "Ctrl+ab", "Ctrl+F0"}) {
        EXPECT_FALSE(accelerator_shown(refused).ok()) << refused;
    }
}

}  // namespace
}  // namespace quivo

namespace quivo {
namespace {

// What a menu keeps of a page's texts is held per text, so its resource cap bounds the bytes.
TEST(MenuGroup, TextsIdsAndAcceleratorsAreHeldToTheirCaps) {
    ResourceGroupsFixture shell;
    Page page{shell};
    // The text and the id are exactly at their caps, so adding one byte to either below takes it
    // just past.
    const std::string text(kMaxMenuTextBytes, 't');
    const std::string id(kMaxMenuIdBytes, 'i');
    // "Ctrl+" is five bytes, so the made-up key fills the rest up to the cap, which accelerators
    // share with ids.
    const std::string accelerator = "Ctrl+" + std::string(kMaxMenuIdBytes - 5, 'k');
    const auto too_long = [](const char* name, std::size_t cap) {
        return "invalid argument \"" + std::string(name) + "\": expected a string of at most " +
               std::to_string(cap) + " bytes";
    };
    // The whole answer is kept here, as both its id and its resource id are used below.
    const auto item = page.call("menu:create", {{"kind", "text"}, {"id", id}, {"text", text}});
    EXPECT_EQ(item["id"], id);
    EXPECT_EQ(page.error("menu:create", {{"kind", "text"}, {"text", text + "t"}}),
              too_long("text", kMaxMenuTextBytes));
    EXPECT_EQ(page.error("menu:create", {{"kind", "text"}, {"id", id + "i"}}),
              too_long("id", kMaxMenuIdBytes));
    EXPECT_EQ(page.error("menu:set_text", {{"rid", item["rid"]}, {"text", text + "t"}}),
              too_long("text", kMaxMenuTextBytes));
    // An accelerator at its cap is read (and refused for its key, the text short); past it,
    // it is not read at all.
    const std::string unknown_key =
        page.error("menu:set_accelerator", {{"rid", item["rid"]}, {"accelerator", accelerator}});
    // The unknown key is nearly as long as the cap allows, so only the fixed part of the message
    // is looked for, and its length is bounded to show that the key is not repeated in full.
    EXPECT_NE(unknown_key.find("is not a key an accelerator can name"), std::string::npos);
    EXPECT_LT(unknown_key.size(), 300u);
    EXPECT_EQ(page.error("menu:set_accelerator",
                         {{"rid", item["rid"]}, {"accelerator", accelerator + "k"}}),
              too_long("accelerator", kMaxMenuIdBytes));
    // The text at its cap reads back whole, and the refused menu:set_text above did not change it.
    EXPECT_EQ(page.call("menu:text", {{"rid", item["rid"]}}), text);
}

}  // namespace
}  // namespace quivo
