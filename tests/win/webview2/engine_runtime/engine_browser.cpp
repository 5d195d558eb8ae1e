#include "engine_browser.h"

#include "engine_page.h"
#include "runtime_state.h"

namespace quivo::engine_runtime {

EngineBrowser::~EngineBrowser() {
    if (connection_) {
        connection_->close();
    }
}

void EngineBrowser::send(const std::string& message) {
    if (!gone_ && connection_) {
        connection_->send(message);
    }
}

int EngineBrowser::add_page(EnginePage* page) {
    pages_[++last_view_] = page;
    return last_view_;
}

void EngineBrowser::remove_page(int view) {
    pages_.erase(view);
}

void EngineBrowser::received(const rapidjson::Document& message) {
    const auto type = text_of(message, "type");
    if (type == "log") {
        test_runtime::Runtime::get().log("event engine-host " +
                                         std::string(text_of(message, "text")));
        return;
    }
    if (!message.HasMember("view")) {
        return;  // hello or started again: nothing to do
    }
    auto page = pages_.find(small_number(message["view"]));
    if (page == pages_.end()) {
        return;  // a view closed meanwhile
    }
    page->second->received(message);
}

void EngineBrowser::lost(const std::string& reason) {
    if (gone_) {
        return;
    }
    gone_ = true;
    if (connection_) {
        connection_->close();  // the host ends with its connection, and its browser with it
    }
    test_runtime::Runtime::get().log("event engine browser-exited " + reason);
    // A page may go while the others are told.
    auto pages = pages_;
    for (auto& [view, page] : pages) {
        if (pages_.count(view) != 0) {
            page->browser_exited();
        }
    }
}

}  // namespace quivo::engine_runtime
