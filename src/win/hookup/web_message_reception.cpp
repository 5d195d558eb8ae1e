#include "win/hookup/web_message_reception.h"

#include <utility>

#include "win/base/com_handler.h"
#include "win/base/runtime_text.h"

namespace quivo::win {

Result<PostedMessage> read_posted_message(ICoreWebView2WebMessageReceivedEventArgs& args) {
    auto source = read_runtime_text([&](LPWSTR* text) { return args.get_Source(text); });
    if (!source) {
        return source.error();
    }
    auto text =
        read_runtime_text([&](LPWSTR* value) { return args.TryGetWebMessageAsString(value); });
    // The runtime refuses the string form with E_INVALIDARG when the document posted something
    // other than a string; its JSON form is then the message.
    if (!text && text.error().code() == E_INVALIDARG) {
        text = read_runtime_text([&](LPWSTR* value) { return args.get_WebMessageAsJson(value); });
    }
    if (!text) {
        return text.error();
    }
    return PostedMessage{std::move(source).value(), std::move(text).value()};
}

Status install_web_message_reception(ICoreWebView2& web_view,
                                     std::shared_ptr<const PostedMessageHandler> handler,
                                     EventRevokers& registrations) {
    if (!handler || !*handler) {
        return hresult_error(E_POINTER);
    }
    auto received = ComHandler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                               ICoreWebView2WebMessageReceivedEventArgs*>::
        create([handler](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            if (args == nullptr) {
                return E_INVALIDARG;
            }
            // A message that cannot be read is dropped; the document learns nothing either way.
            if (auto message = read_posted_message(*args)) {
                (*handler)(message.value());
            }
            return S_OK;
        });
    if (!received) {
        return hresult_error(E_OUTOFMEMORY);
    }
    return registrations.add(web_view, &ICoreWebView2::add_WebMessageReceived,
                             &ICoreWebView2::remove_WebMessageReceived, received.Get());
}

}  // namespace quivo::win
