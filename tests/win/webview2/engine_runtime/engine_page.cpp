#include "engine_page.h"

#include <cwctype>

#include "base64.h"
#include "fake_environment.h"

namespace quivo::engine_runtime {
namespace {

using test_runtime::FakeResponse;
using test_runtime::FakeWebView;
using test_runtime::HeaderList;
using test_runtime::Ref;
using test_runtime::Runtime;
using test_runtime::utf8;
using test_runtime::wide;

// Windows counts 96 DPI as scale 1, so 144 DPI gives 1.5; no window, or a DPI that cannot be read,
// gives 1.0.
double scale_of(HWND window) {
    const UINT dpi = window ? GetDpiForWindow(window) : 0;
    return dpi ? dpi / 96.0 : 1.0;
}

std::string lower(std::string text) {
    for (char& c : text) {
        // tolower is undefined for negative values, which a plain char can hold for UTF-8 bytes
        // above 127, hence the cast to unsigned.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Compares names without regard to case and returns the first match. A missing header and an empty
// one both give an empty string.
std::string header_value(const HeaderList& headers, std::wstring_view name) {
    for (const auto& [header, value] : headers) {
        if (lower(utf8(header)) == lower(utf8(name))) {
            return utf8(value);
        }
    }
    return {};
}

bool painting_on() {
    // Only the exact value 0 turns painting off; an unset variable leaves it on.
    return test_runtime::environment_variable(L"QUIVO_ENGINE_PAINT") != L"0";
}

}  // namespace

EnginePage::EnginePage(std::shared_ptr<EngineBrowser> browser, FakeWebView& view, HWND window)
    : browser_(std::move(browser)), view_(view), view_window_(window) {
    // Comes first because message() puts this number on what it builds, the create-view message
    // included.
    number_ = browser_->add_page(this);
    const bool paint = painting_on();
    // Stays all zero without a window, so such a view is created 0 by 0 at scale 1.0. A client
    // area starts at 0,0, so right and bottom are its width and height.
    RECT client{};
    if (window) {
        GetClientRect(window, &client);
        // The window sends through this page's own message() and send(), so what it sends is also
        // held until the view exists and dropped once the page is closed.
        window_ = std::make_unique<EngineViewWindow>(
            window, paint, [this](const char* type) { return message(type); },
            [this](MessageWriter& writer) { send(writer); });
    }
    auto create = message("create-view");
    create.integer("width", client.right)
        .integer("height", client.bottom)
        .number("scale", scale_of(window))
        .flag("paint", paint);
    // The view's first message goes out at once; the others wait until the host made it.
    browser_->send(create.finish());
    settings_changed();
}

EnginePage::~EnginePage() {
    close();
}

MessageWriter EnginePage::message(const char* type) const {
    MessageWriter writer(type);
    writer.integer("view", number_);
    return writer;
}

// Finishes the writer, so a message can be sent only once. Held messages are kept as text in the
// order they were sent, and received() passes them on when view-created arrives.
void EnginePage::send(MessageWriter& writer) {
    if (closed_) {
        return;
    }
    if (!created_) {
        held_.push_back(writer.finish());
        return;
    }
    browser_->send(writer.finish());
}

void EnginePage::navigate(const std::wstring& uri) {
    auto writer = message("navigate");
    writer.text("url", utf8(uri));
    send(writer);
    // The event script is played after the host's first navigation, as on the scripted pages.
    Runtime::get().post([] { Runtime::get().play_script_once(); });
}

// Differs from navigate() in that it does not set off the event script.
void EnginePage::open_dropped_file(const std::wstring& address) {
    // Chromium is sent to the address the real runtime would report (file:///C:/...), so the
    // host decides on the same one; Linux has no such path, so an allowed one shows the
    // engine's error page where the real runtime would show the file.
    auto writer = message("navigate");
    writer.text("url", utf8(address));
    send(writer);
}

void EnginePage::reload() {
    auto writer = message("reload");
    send(writer);
}

void EnginePage::history(int step) {
    // Only the sign counts: -1 and -2 both go back one entry, while 0 and above go forward.
    auto writer = message(step < 0 ? "go-back" : "go-forward");
    send(writer);
}

void EnginePage::stop() {
    auto writer = message("stop");
    send(writer);
}

void EnginePage::add_document_script(const std::wstring& id, const std::wstring& source) {
    auto writer = message("add-script");
    writer.text("id", utf8(id)).text("source", utf8(source));
    send(writer);
}

void EnginePage::remove_document_script(const std::wstring& id) {
    auto writer = message("remove-script");
    writer.text("id", utf8(id));
    send(writer);
}

// The result comes later, by the call number: received() finds done under it when script-result
// arrives. If the page closes or the browser exits first, done is run with a failure instead, so a
// waiting script is not left without an answer.
void EnginePage::execute_script(const std::wstring& source,
                                std::function<void(HRESULT, const std::wstring&)> done) {
    if (browser_->gone()) {
        // Posted, so that done does not run inside the caller's own call.
        Runtime::get().post(
            [done = std::move(done)] { done(HRESULT_FROM_WIN32(ERROR_INVALID_STATE), L"null"); });
        return;
    }
    const std::int64_t call = ++last_call_;
    scripts_[call] = std::move(done);
    auto writer = message("execute-script");
    writer.integer("call", call).text("source", utf8(source));
    send(writer);
}

void EnginePage::post_message(const std::wstring& text, bool as_json) {
    auto writer = message("post-message");
    writer.text("text", utf8(text)).flag("asJson", as_json);
    send(writer);
}

void EnginePage::filters_changed(const std::vector<std::wstring>& patterns) {
    std::vector<std::string> texts;
    for (const auto& pattern : patterns) {
        texts.push_back(utf8(pattern));
    }
    auto writer = message("filters");
    writer.texts("patterns", texts);
    send(writer);
}

void EnginePage::bounds_changed(const RECT& bounds) {
    auto writer = message("bounds");
    // The host gets a size and no position: a rectangle from 10,20 to 810,620 is sent as 800 by
    // 600. The scale is read afresh, so a changed DPI goes out with the next bounds.
    writer.integer("width", bounds.right - bounds.left)
        .integer("height", bounds.bottom - bounds.top)
        .number("scale", scale_of(view_window_));
    send(writer);
}

void EnginePage::visibility_changed(bool visible) {
    auto writer = message("visible");
    writer.flag("visible", visible);
    send(writer);
}

void EnginePage::focus() {
    auto writer = message("focus");
    send(writer);
}

void EnginePage::color_scheme_changed(COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme) {
    auto writer = message("color-scheme");
    writer.text("scheme", scheme == COREWEBVIEW2_PREFERRED_COLOR_SCHEME_LIGHT  ? "light"
                          : scheme == COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK ? "dark"
                                                                               : "auto");
    send(writer);
}

// Sends all five flags each time, not just the changed one. The constructor calls it too, so that
// the host gets the view's initial settings as soon as the view is made.
void EnginePage::settings_changed() {
    const auto& settings = view_.settings();
    auto writer = message("settings");
    writer.flag("scripts", settings.IsScriptEnabled_)
        .flag("contextMenus", settings.AreDefaultContextMenusEnabled_)
        .flag("zoomControl", settings.IsZoomControlEnabled_)
        .flag("pinchZoom", settings.IsPinchZoomEnabled_)
        .flag("statusBar", settings.IsStatusBarEnabled_);
    send(writer);
}

// Runs its steps once, however often it is called; the destructor relies on that after an explicit
// close.
void EnginePage::close() {
    if (closed_) {
        return;
    }
    auto writer = message("close-view");
    if (created_) {
        browser_->send(writer.finish());
    }
    // Set before the waiting scripts are told below, so that a message sent from one of their
    // handlers is dropped.
    closed_ = true;
    // Expires the weak pointers held by pending resource and new-window answers, which then return
    // without touching this page.
    alive_.reset();
    window_.reset();
    browser_->remove_page(number_);
    // Scripts that were waiting get no result: like the real runtime's, they fail.
    auto waiting = std::move(scripts_);
    // Walks a list moved out of the member, so a handler that reaches scripts_ does not disturb
    // the loop.
    for (auto& [call, done] : waiting) {
        done(E_ABORT, L"null");
    }
}

// Maps the host's navigation key to the number the view's handlers see: the same key gives the
// same number, a new key the next one. A numeric 7 is kept as "7.000000", so it is a different key
// from the string "7".
UINT64 EnginePage::navigation_id(const rapidjson::Value& key) {
    const std::string text = key.IsString() ? key.GetString() : std::to_string(key.GetDouble());
    auto [entry, added] = navigations_.try_emplace(text, 0);
    if (added) {
        entry->second = ++last_navigation_;
    }
    return entry->second;
}

void EnginePage::navigation_starting(const rapidjson::Document& message) {
    const UINT64 id = navigation_id(message["navigation"]);
    // The view's handlers decide during this call; the host gets their answer only afterwards,
    // with its own request id.
    const bool go_on = view_.navigation_starting(wide(text_of(message, "url")), id,
                                                 message["userInitiated"].GetBool() ? TRUE : FALSE,
                                                 message["redirect"].GetBool() ? TRUE : FALSE);
    auto decision = this->message("navigation-decision");
    decision.value("request", message["request"]).flag("cancel", !go_on);
    send(decision);
    if (!go_on) {
        // Like the real runtime: a cancelled navigation completes at once, unsuccessful.
        completed_.insert(id);
        view_.navigation_completed(id, FALSE, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
    }
}

void EnginePage::resource_request(const rapidjson::Document& message) {
    HeaderList headers;
    for (const auto& header : message["headers"].GetArray()) {
        headers.emplace_back(wide({header[0].GetString(), header[0].GetStringLength()}),
                             wide({header[1].GetString(), header[1].GetStringLength()}));
    }
    std::string body;
    if (message["body"].IsString()) {
        // The message check saw only that the body is a string, so its encoding is tested here. A
        // body that does not decode ends the connection as a malformed message, and the request
        // does not reach the view.
        auto decoded = base64_decode(text_of(message, "body"));
        if (!decoded) {
            Runtime::get().log("event engine closed a resource-request body that is not base64");
            browser_->lost("a malformed message");
            return;
        }
        body = std::move(*decoded);
    }
    const std::string url(text_of(message, "url"));
    const std::string method(text_of(message, "method"));
    const std::string origin = header_value(headers, L"origin");
    if (method == "OPTIONS" && !header_value(headers, L"access-control-request-method").empty()) {
        // Remembers the address and origin of a pre-flight. A later POST with the same pair uses
        // the entry up, even with the fault switched off, because erase() comes before
        // lose_bodies() in the condition.
        preflighted_.emplace(url, origin);
    } else if (method == "POST" && preflighted_.erase({url, origin}) != 0 && view_.lose_bodies()) {
        // The real runtime's known fault, switched on by "lose-bodies on": after the pre-flight
        // the POST can come without its body.
        Runtime::get().log("event resource " + test_runtime::quoted(url) + " body-lost");
        body.clear();
    }
    // The answer can come after this message is gone, so the id is copied into a document with its
    // own memory. It is shared because a std::function must be copyable and a rapidjson document
    // is not.
    auto request = std::make_shared<rapidjson::Document>();
    request->CopyFrom(message["request"], request->GetAllocator());
    view_.paused_request(
        wide(url), static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(small_number(message["context"])),
        static_cast<COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS>(
            small_number(message["sourceKind"])),
        wide(method), std::move(headers), std::move(body),
        [this, alive = std::weak_ptr<int>(alive_), request](
            FakeResponse* response, const std::optional<std::string>& response_body) {
            if (alive.expired()) {
                return;  // the view went meanwhile; its target went with it
            }
            // No response means that no handler answered the request, so the host is told to let
            // it continue.
            if (response == nullptr) {
                auto go_on = this->message("resource-continue");
                go_on.value("request", *request);
                send(go_on);
                return;
            }
            auto answer = this->message("resource-response");
            answer.value("request", *request)
                .integer("status", response->status())
                .text("reason", utf8(response->reason()))
                .text("headers", utf8(response->header_block()));
            // A response without a body is sent as null, which keeps it apart from one whose body
            // is empty.
            if (response_body) {
                answer.text("body", base64_encode(*response_body));
            } else {
                answer.null("body");
            }
            send(answer);
        });
}

// Expects a message that passed check_host_message(), since the members are read here without
// further tests. Once the page is closed, messages are ignored.
void EnginePage::received(const rapidjson::Document& message) {
    if (closed_) {
        return;
    }
    // A handler may let go of the web view; it lives until the message is done.
    Ref<FakeWebView> keep = Ref<FakeWebView>::share(&view_);
    const auto type = text_of(message, "type");
    if (type == "view-created") {
        // Set before the held messages go out, so that anything sent from now on takes the direct
        // way. They leave in the order they were sent, ahead of new ones.
        created_ = true;
        for (const auto& held : std::exchange(held_, {})) {
            browser_->send(held);
        }
    } else if (type == "view-failed") {
        Runtime::get().log("event engine view-failed " + std::string(text_of(message, "reason")));
    } else if (type == "navigation-starting") {
        navigation_starting(message);
    } else if (type == "content-loading") {
        if (window_) {
            // The window learns of the new document before the view's handlers run.
            window_->new_document();
        }
        view_.content_loading(navigation_id(message["navigation"]), wide(text_of(message, "url")));
    } else if (type == "navigation-completed") {
        const UINT64 id = navigation_id(message["navigation"]);
        // insert() reports true only for an id not seen before, so a navigation completes once,
        // whether it was cancelled in navigation_starting() or finished by the host.
        if (completed_.insert(id).second) {
            view_.navigation_completed(id, message["success"].GetBool() ? TRUE : FALSE,
                                       static_cast<COREWEBVIEW2_WEB_ERROR_STATUS>(
                                           small_number(message["webErrorStatus"])));
        }
    } else if (type == "source-changed") {
        view_.source_changed(wide(text_of(message, "url")), message["sameDocument"].GetBool());
    } else if (type == "title") {
        view_.title_changed(wide(text_of(message, "title")));
    } else if (type == "resource-request") {
        resource_request(message);
    } else if (type == "web-message") {
        view_.web_message(wide(text_of(message, "source")), wide(text_of(message, "json")));
    } else if (type == "new-window") {
        auto request = std::make_shared<rapidjson::Document>();
        request->CopyFrom(message["request"], request->GetAllocator());
        view_.new_window_request(wide(text_of(message, "url")),
                                 [this, alive = std::weak_ptr<int>(alive_), request](bool handled) {
                                     if (alive.expired()) {
                                         return;
                                     }
                                     auto decision = this->message("new-window-decision");
                                     decision.value("request", *request).flag("handled", handled);
                                     send(decision);
                                 });
    } else if (type == "close-requested") {
        view_.close_request();
    } else if (type == "renderer-exited") {
        view_.process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
    } else if (type == "script-result") {
        auto waiting = scripts_.find(small_number(message["call"]));
        // A number that matches no waiting call is ignored.
        if (waiting != scripts_.end()) {
            // Taken out and erased before it runs: the handler may start another script, which
            // changes scripts_.
            auto done = std::move(waiting->second);
            scripts_.erase(waiting);
            done(S_OK, wide(text_of(message, "json")));
        }
    } else if (type == "frame") {
        if (window_) {
            window_->frame(message);
        }
    } else if (type == "caption-press") {
        if (window_) {
            window_->caption_press(message);
        }
    }
}

// Reports the exit before it fails the waiting scripts. If a handler closes the view during that
// report, close() has already answered them with E_ABORT; otherwise they get ERROR_INVALID_STATE,
// the same code execute_script() gives once the browser is gone.
void EnginePage::browser_exited() {
    Ref<FakeWebView> keep = Ref<FakeWebView>::share(&view_);
    view_.process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
    auto waiting = std::move(scripts_);
    for (auto& [call, done] : waiting) {
        done(HRESULT_FROM_WIN32(ERROR_INVALID_STATE), L"null");
    }
}

}  // namespace quivo::engine_runtime
