#include "core/bridge/bridge_answer.h"

#include "core/base/base64.h"
#include "core/base/text_excerpt.h"
#include "core/base/utf8_text.h"
#include "core/bridge/answer_writer.h"
#include "core/bridge/bridge_names.h"

namespace quivo {
namespace {

constexpr std::string_view kExposedHeaders = "quivo-status";
// What follows a byte answer's digits: their form, which the dispatcher decodes.
constexpr std::string_view kBytesTail = "\",\"base64\")";

HttpAnswer cross_origin_answer(int status) {
    HttpAnswer answer;
    answer.status = status;
    // Room for the success header and the content type, which most answers add.
    answer.headers.reserve(4);
    answer.headers.emplace_back("access-control-allow-origin", "*");
    answer.headers.emplace_back("access-control-expose-headers", kExposedHeaders);
    return answer;
}

void put_text(HttpAnswer& answer, std::string_view type, std::string_view text) {
    answer.headers.emplace_back("content-type", std::string(type));
    answer.body.assign(text.begin(), text.end());
}

}  // namespace

std::string not_allowed_text(std::string_view name) {
    return "Command " + text_excerpt(name) + " not allowed by ACL";
}

std::string not_found_text(std::string_view name) {
    return "Command " + text_excerpt(name) + " not found";
}

HttpAnswer http_reply_answer(const Result<BridgeValue>& reply) {
    HttpAnswer answer = cross_origin_answer(reply.ok() ? 200 : 400);
    answer.headers.emplace_back(std::string(kStatusHeader), reply.ok() ? "ok" : "error");
    // The error is tested first because a failed reply has no value to look into.
    if (!reply.ok()) {
        put_text(answer, "application/json", json_string(reply.error().text()));
    } else if (reply->bytes) {
        answer.headers.emplace_back("content-type", "application/octet-stream");
        answer.body = *reply->bytes;
    } else {
        put_text(answer, "application/json", reply->json);
    }
    return answer;
}

std::string already_made_text() {
    return "the call was made before in this document";
}

HttpAnswer http_transport_failure_answer() {
    HttpAnswer answer = cross_origin_answer(400);
    // An operation's own error has status 400 too, so this header value is what tells the two
    // apart.
    answer.headers.emplace_back(std::string(kStatusHeader), "transport");
    put_text(answer, "application/json",
             json_string("the call did not reach the shell whole; it was not run"));
    return answer;
}

HttpAnswer http_preflight_answer() {
    HttpAnswer answer = cross_origin_answer(204);
    answer.headers.emplace_back("access-control-allow-methods", "POST, OPTIONS");
    // Browsers block the real request if it carries a header not allowed here, so a new bridge
    // header must be added to this list. The content type is listed because JSON and raw bytes are
    // not among the types exempt from the check.
    answer.headers.emplace_back("access-control-allow-headers",
                                "content-type, " + std::string(kCallbackHeader) + ", " +
                                    std::string(kErrorCallbackHeader) + ", " +
                                    std::string(kKeyHeader) + ", " + std::string(kLengthHeader) +
                                    ", " + std::string(kCallIdHeader));
    // Pages of public origins reach the loopback call address only with this consent.
    answer.headers.emplace_back("access-control-allow-private-network", "true");
    // Browsers may reuse this consent for up to 600 seconds before asking again.
    answer.headers.emplace_back("access-control-max-age", "600");
    return answer;
}

HttpAnswer http_method_not_allowed_answer() {
    HttpAnswer answer = cross_origin_answer(405);
    answer.headers.emplace_back("allow", "POST, OPTIONS");
    put_text(answer, "text/plain", "only POST and OPTIONS are allowed");
    return answer;
}

SettleScript::SettleScript(std::uint32_t callback, Result<BridgeValue> reply) {
    head_.append("window.")
        .append(kAnswerDispatcherName)
        .append("(")
        .append(std::to_string(callback))
        .append(",");
    if (!reply.ok()) {
        head_.append(json_string(reply.error().text())).append(")");
    } else if (reply->bytes) {
        head_.push_back('"');
        bytes_ = std::move(reply->bytes);
    } else {
        head_.append(reply->json).append(")");
    }
}

std::string SettleScript::text() const {
    if (!bytes_) {
        return head_;
    }
    std::string script;
    script.reserve(head_.size() + base64_length(bytes_->size()) + kBytesTail.size());
    script.append(head_);
    append_base64(*bytes_, script);
    script.append(kBytesTail);
    return script;
}

bool SettleScript::append_utf16(std::u16string& script) const {
    if (!bytes_) {
        return quivo::append_utf16(head_, script);
    }
    // The head and tail are ASCII around ASCII digits: one unit per byte, the length known.
    script.reserve(script.size() + head_.size() + base64_length(bytes_->size()) +
                   kBytesTail.size());
    script.append(head_.begin(), head_.end());
    append_base64(*bytes_, script);
    script.append(kBytesTail.begin(), kBytesTail.end());
    return true;
}

std::string event_script(std::span<const ReachedListener> listeners, std::string_view event,
                         std::string_view payload) {
    const std::string name = json_string(event);
    std::string handlers;
    if (listeners.size() == 1) {
        handlers = std::to_string(listeners[0].handler);
    } else {
        handlers.push_back('[');
        for (const ReachedListener& listener : listeners) {
            handlers.append(handlers.size() > 1 ? ",[" : "[")
                .append(std::to_string(listener.handler))
                .append(",")
                .append(std::to_string(listener.id))
                .append("]");
        }
        handlers.push_back(']');
    }
    const std::string id =
        listeners.size() == 1 ? ",\"id\":" + std::to_string(listeners[0].id) : std::string();
    constexpr std::string_view kEventKey = ",{\"event\":";
    constexpr std::string_view kPayloadKey = ",\"payload\":";
    std::string script;
    script.reserve(7 + kEventDispatcherName.size() + 1 + handlers.size() + kEventKey.size() +
                   name.size() + id.size() + kPayloadKey.size() + payload.size() + 2);
    script.append("window.")
        .append(kEventDispatcherName)
        .append("(")
        .append(handlers)
        .append(kEventKey)
        .append(name)
        .append(id)
        .append(kPayloadKey)
        .append(payload)
        .append("})");
    return script;
}

}  // namespace quivo
