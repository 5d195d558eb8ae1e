#include "win/hookup/web_message_reception.h"

#include <utility>

#include "win/base/runtime_text.h"
#include "win/com/com_handler.h"

namespace quivo::win {

Result<std::optional<PostedMessage>> read_posted_message(
    ICoreWebView2WebMessageReceivedEventArgs& args, const PostedMessageHandler& handler) {
    auto source = read_runtime_text([&](LPWSTR* text) { return args.get_Source(text); });
    if (!source) {
        return source.error();
    }
    if (handler.accepts_source && !handler.accepts_source(source.value())) {
        return std::optional<PostedMessage>();
    }
    LPWSTR text = nullptr;
    HRESULT got = args.TryGetWebMessageAsString(&text);
    // The runtime refuses the string form with E_INVALIDARG when the document posted something
    // other than a string; its JSON form is then the message.
    if (got == E_INVALIDARG) {
        CoTaskMemFree(text);
        text = nullptr;
        got = args.get_WebMessageAsJson(&text);
    }
    const RuntimeText owned(text);
    QUIVO_TRY(check_hresult(got));
    const std::wstring_view wide = owned ? std::wstring_view(owned.get()) : std::wstring_view();
    if (handler.accepts_head) {
        // Only the head is converted; a pair cut in two at its end is left out of it.
        std::wstring_view head = wide.substr(0, kPostedHeadUnits);
        if (head.size() == kPostedHeadUnits && head.back() >= 0xD800 && head.back() <= 0xDBFF) {
            head.remove_suffix(1);
        }
        auto head_text = to_utf8(head);
        if (!head_text || !handler.accepts_head(head_text.value())) {
            return std::optional<PostedMessage>();
        }
    }
    auto whole = to_utf8(wide);
    if (!whole) {
        return whole.error();
    }
    return std::optional(PostedMessage{std::move(source).value(), std::move(whole).value()});
}

Status install_web_message_reception(ICoreWebView2& web_view,
                                     std::shared_ptr<const PostedMessageHandler> handler,
                                     EventRevokers& registrations) {
    if (!handler || !handler->handle) {
        return hresult_error(E_POINTER);
    }
    return registrations.on(
        web_view, &ICoreWebView2::add_WebMessageReceived, &ICoreWebView2::remove_WebMessageReceived,
        [handler](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            if (args == nullptr) {
                return E_INVALIDARG;
            }
            // A message that cannot be read is dropped; the document learns nothing either way.
            if (auto message = read_posted_message(*args, *handler); message && *message) {
                handler->handle(**message);
            }
            return S_OK;
        });
}

}  // namespace quivo::win
