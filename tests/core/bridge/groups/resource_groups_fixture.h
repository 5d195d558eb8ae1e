// The image, resources and menu groups as the shell sets them up, with the event group, over a
// fake image decoder and a fake menu host that record what the groups ask of the system.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../bridge_fixture.h"
#include "core/bridge/bridge_dispatcher.h"
#include "core/bridge/groups/event_group.h"
#include "core/bridge/groups/image_group.h"
#include "core/bridge/groups/menu_group.h"
#include "core/bridge/groups/resources_group.h"

namespace quivo::testing {

// "fake:<width>x<height>" decodes to an image whose every pixel is (1, 2, 3, 4); anything else
// is corrupt. Files are read from `files`.
class FakeImageDecoder final : public ImageDecoder {
  public:
    // The map is borrowed, so it must outlive the decoder; files added to it later are seen by the
    // next decode_file.
    explicit FakeImageDecoder(std::map<std::string, std::string>* files) : files_(files) {}

    // How many images had their pixels made.
    std::size_t pixels_made = 0;

    // Works in the order the budget needs: read the size, ask the budget, and only then make
    // pixels. A refused image therefore leaves pixels_made unchanged, which lets a test tell a
    // refusal before the work from one after it.
    Result<ShellImage> decode(std::span<const std::uint8_t> bytes,
                              const PixelBudget& budget) override {
        // Copied into a string because sscanf needs a terminating null, which a span does not
        // promise.
        const std::string text(bytes.begin(), bytes.end());
        unsigned width = 0;
        unsigned height = 0;
        if (std::sscanf(text.c_str(), "fake:%ux%u", &width, &height) != 2) {
            return Error::message("the bytes are not an image the system can read");
        }
        QUIVO_TRY(budget(width, height));
        ++pixels_made;
        ShellImage image;
        image.width = width;
        image.height = height;
        // One factor is widened first so the product is not computed in unsigned int. "fake:2x3"
        // gives 6 pixels, or 24 bytes.
        for (std::size_t pixel = 0; pixel < std::size_t{width} * height; ++pixel) {
            image.rgba.insert(image.rgba.end(), {1, 2, 3, 4});
        }
        return image;
    }

    // Looks the path up exactly as given and hands the contents to decode with the same budget, so
    // files and bytes obey one limit and share one counter.
    Result<ShellImage> decode_file(std::string_view path, const PixelBudget& budget) override {
        const auto found = files_->find(std::string(path));
        if (found == files_->end()) {
            return Error::message("there is no file " + std::string(path));
        }
        const std::string& bytes = found->second;
        return decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                      budget);
    }

  private:
    std::map<std::string, std::string>* files_;
};

// Records menus as text: items separated by '|', a submenu's items in brackets, a check item's
// state as [x] or [ ], a disabled item with a leading '-'.
inline std::string menu_text(const MenuNode& menu) {
    std::string text;
    for (const auto& item : menu.items) {
        if (!text.empty()) {
            text += "|";
        }
        if (item->kind == MenuNodeKind::separator) {
            text += "---";
            continue;
        }
        if (!item->enabled) {
            text += "-";
        }
        if (item->kind == MenuNodeKind::check) {
            text += item->checked ? "[x]" : "[ ]";
        }
        if (item->icon) {
            text += "(icon " + std::to_string(item->icon->width) + ")";
        }
        text += item->shown_text();
        if (item->kind == MenuNodeKind::submenu) {
            text += "{" + menu_text(*item) + "}";
        }
    }
    return text;
}

// The menu group owns the host, so what it records lives in a separate Record that the test keeps
// and can read or change at any time.
struct FakeMenuHost final : MenuHost {
    struct Record {
        std::map<std::string, std::string> window_menus;  // label -> menu_text
        std::vector<std::string> popups;                  // "label x,y: menu_text"
        std::vector<std::string> windows = {"main"};      // the application's windows
        PickHandler pick;
        // Fails the next show_window_menu once. pop_up does not look at it.
        Status next_failure = success();
    };

    explicit FakeMenuHost(Record* record) : record_(record) {}

    void set_pick_handler(PickHandler handler) override { record_->pick = std::move(handler); }

    Status show_window_menu(std::string_view window_label,
                            std::shared_ptr<const MenuNode> menu) override {
        if (!record_->next_failure) {
            // Returns the failure and resets it in one step, before any record is touched, so the
            // window's earlier menu stays as it was.
            return std::exchange(record_->next_failure, success());
        }
        if (menu) {
            record_->window_menus[std::string(window_label)] = menu_text(*menu);
        } else {
            // A null menu means the window has none, so its entry goes and a test can check for
            // absence.
            record_->window_menus.erase(std::string(window_label));
        }
        return success();
    }

    std::vector<std::string> window_labels() override { return record_->windows; }

    // The menu must not be null here, as it is read unconditionally. Without a position the record
    // says "cursor" in place of the coordinates.
    Status pop_up(std::string_view window_label, std::shared_ptr<const MenuNode> menu,
                  std::optional<MenuPosition> position) override {
        std::string where =
            position ? std::to_string(position->x) + "," + std::to_string(position->y) : "cursor";
        record_->popups.push_back(std::string(window_label) + " " + where + ": " +
                                  menu_text(*menu));
        return success();
    }

  private:
    Record* record_;
};

struct ResourceGroupsFixture : DispatcherFixture {
    std::map<std::string, std::string> files;
    FakeMenuHost::Record menus;
    std::shared_ptr<WebViewResources> resources;
    FakeImageDecoder* decoder = nullptr;  // the image group's

    // Every group shares the one resources object, so an image made through one can be used by
    // another under the limits given here.
    explicit ResourceGroupsFixture(ResourceLimits limits = {})
        : resources(std::make_shared<WebViewResources>(limits)) {
        std::vector<std::unique_ptr<OperationGroup>> groups;
        auto made = std::make_unique<FakeImageDecoder>(&files);
        // Taken before the move below, which leaves `made` empty; the group owns the decoder, and
        // this pointer is only for looking at its counter.
        decoder = made.get();
        groups.push_back(std::make_unique<ImageGroup>(resources, std::move(made)));
        groups.push_back(std::make_unique<ResourcesGroup>(resources));
        groups.push_back(
            std::make_unique<MenuGroup>(resources, std::make_unique<FakeMenuHost>(&menus),
                                        [this](std::string_view event, std::string_view payload) {
                                            // Reached through the captured fixture each time a
                                            // menu event fires, so the fixture must stay at the
                                            // same address while the group can still call it.
                                            events->publish(event, payload);
                                        }));
        set_up_dispatcher(std::move(groups));
    }
};

// One document of the web view "main" in the window "main", calling the groups.
struct Page {
    // Borrowed, so several pages with different documents or web views can call into the same
    // shell.
    ResourceGroupsFixture& shell;
    DocumentId document = 1;
    std::string webview = "main";

    Result<BridgeValue> reply(std::string_view name, nlohmann::json payload,
                              PageOrigin origin = PageOrigin::local) {
        BridgeCall call;
        call.name = std::string(name);
        // The payload goes through text because the test builds it with one JSON library and the
        // call holds another's document.
        call.document.Parse(payload.dump().c_str());
        return shell.dispatcher->dispatch(call, origin, {"main", webview, document});
    }
    Result<BridgeValue> reply_bytes(std::string_view name, const std::string& bytes) {
        BridgeCall call;
        call.name = std::string(name);
        call.binary = true;
        // Filled before `bytes` is set from it on the next line; the call carries the storage
        // along with it.
        call.owned_bytes.assign(bytes.begin(), bytes.end());
        call.bytes = call.owned_bytes;
        return shell.dispatcher->dispatch(call, PageOrigin::local, {"main", webview, document});
    }
    // The value of a call that must succeed.
    nlohmann::json call(std::string_view name, nlohmann::json payload) {
        const Result<BridgeValue> answer = reply(name, std::move(payload));
        EXPECT_TRUE(answer.ok()) << name << ": " << error_of(answer);
        // Parsing without exceptions matters after a failed call: the expectation above does not
        // stop the test, and text that is not JSON then gives a discarded value instead of a
        // throw.
        return nlohmann::json::parse(json_of(answer), nullptr, false);
    }
    // The error text of a call that must fail.
    std::string error(std::string_view name, nlohmann::json payload) {
        const Result<BridgeValue> answer = reply(name, std::move(payload));
        EXPECT_FALSE(answer.ok()) << name << " succeeded";
        return error_of(answer);
    }
};

}  // namespace quivo::testing
