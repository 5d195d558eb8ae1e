/*
 * Writes the library's messages to the host as JSON and vets those that come back. MessageWriter
 * opens an object with its type, takes members one after another and closes the object in
 * finish(). On the way in, parse_message() turns text into a JSON object, and check_host_message()
 * then compares it with a table that lists the members each message type needs. Code that reads a
 * checked message relies on that table: it takes members by name and type without testing them
 * again.
 */
#include "engine_messages.h"

#include <rapidjson/error/en.h>

#include <cmath>
#include <cstring>

namespace quivo::engine_runtime {
namespace {

// What a member must hold.
enum class Kind { text, number, flag, id, text_or_null, headers };

// One required member; a member that is not listed for its type is not looked at, so additions by
// the host pass the check.
struct Member {
    const char* name;
    Kind kind;
};

struct MessageShape {
    const char* type;
    std::vector<Member> members;
};

// Built on the first call and shared from then on. A new message from the host needs a row here,
// or check_host_message() turns it down as unknown; a member that is read without a test needs an
// entry in its row.
const std::vector<MessageShape>& shapes() {
    // The view's number and the ids the host makes (requests, navigations) are on most messages.
    static const std::vector<MessageShape> table = {
        {"hello", {{"token", Kind::text}, {"protocol", Kind::number}}},
        {"started", {{"browserVersion", Kind::text}}},
        {"failed", {{"reason", Kind::text}}},
        {"view-created", {{"view", Kind::number}}},
        {"view-failed", {{"view", Kind::number}, {"reason", Kind::text}}},
        {"navigation-starting",
         {{"view", Kind::number},
          {"request", Kind::id},
          {"navigation", Kind::id},
          {"url", Kind::text},
          {"userInitiated", Kind::flag},
          {"redirect", Kind::flag}}},
        {"source-changed",
         {{"view", Kind::number}, {"url", Kind::text}, {"sameDocument", Kind::flag}}},
        {"content-loading",
         {{"view", Kind::number}, {"navigation", Kind::id}, {"url", Kind::text}}},
        {"navigation-completed",
         {{"view", Kind::number},
          {"navigation", Kind::id},
          {"success", Kind::flag},
          {"webErrorStatus", Kind::number}}},
        {"title", {{"view", Kind::number}, {"title", Kind::text}}},
        {"resource-request",
         {{"view", Kind::number},
          {"request", Kind::id},
          {"url", Kind::text},
          {"method", Kind::text},
          {"headers", Kind::headers},
          {"body", Kind::text_or_null},
          {"context", Kind::number},
          {"sourceKind", Kind::number}}},
        {"web-message", {{"view", Kind::number}, {"source", Kind::text}, {"json", Kind::text}}},
        {"new-window", {{"view", Kind::number}, {"request", Kind::id}, {"url", Kind::text}}},
        {"close-requested", {{"view", Kind::number}}},
        {"renderer-exited", {{"view", Kind::number}}},
        {"script-result", {{"view", Kind::number}, {"call", Kind::number}, {"json", Kind::text}}},
        {"frame",
         {{"view", Kind::number},
          {"frame", Kind::number},
          {"width", Kind::number},
          {"height", Kind::number},
          {"jpeg", Kind::text}}},
        {"caption-press",
         {{"view", Kind::number},
          {"x", Kind::number},
          {"y", Kind::number},
          {"clickCount", Kind::number}}},
        {"log", {{"text", Kind::text}}},
        {"browser-exited", {}},
    };
    return table;
}

bool holds(const rapidjson::Value& value, Kind kind) {
    switch (kind) {
        case Kind::text:
            return value.IsString();
        case Kind::number:
            // small_number() relies on the finite test: NaN is neither below nor above its limits
            // and would reach the cast to int.
            return value.IsNumber() && std::isfinite(value.GetDouble());
        case Kind::flag:
            return value.IsBool();
        case Kind::id:
            return value.IsString() || value.IsNumber();
        case Kind::text_or_null:
            return value.IsString() || value.IsNull();
        case Kind::headers:
            if (!value.IsArray()) {
                return false;
            }
            // Each header is a pair of strings: [["Accept","text/html"]] passes, [["Accept"]]
            // fails, and an empty array passes.
            for (const auto& header : value.GetArray()) {
                if (!header.IsArray() || header.Size() != 2 || !header[0].IsString() ||
                    !header[1].IsString()) {
                    return false;
                }
            }
            return true;
    }
    return false;
}

}  // namespace

// The writer refers to the buffer, so the buffer must be made first; the members' order in the
// class sees to that. The object stays open for more members until finish().
MessageWriter::MessageWriter(std::string_view type)
    : buffer_(std::make_unique<rapidjson::StringBuffer>()),
      writer_(std::make_unique<rapidjson::Writer<rapidjson::StringBuffer>>(*buffer_)) {
    writer_->StartObject();
    text("type", type);
}

// The length is passed along, so the view needs no closing zero and a zero inside the text does
// not cut it short.
MessageWriter& MessageWriter::text(const char* name, std::string_view value) {
    writer_->Key(name);
    writer_->String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    return *this;
}

// The value must be finite: by default rapidjson's writer refuses NaN and infinity, which would
// leave the name without a value.
MessageWriter& MessageWriter::number(const char* name, double value) {
    writer_->Key(name);
    writer_->Double(value);
    return *this;
}

MessageWriter& MessageWriter::integer(const char* name, std::int64_t value) {
    writer_->Key(name);
    writer_->Int64(value);
    return *this;
}

MessageWriter& MessageWriter::flag(const char* name, bool value) {
    writer_->Key(name);
    writer_->Bool(value);
    return *this;
}

MessageWriter& MessageWriter::null(const char* name) {
    writer_->Key(name);
    writer_->Null();
    return *this;
}

MessageWriter& MessageWriter::texts(const char* name, const std::vector<std::string>& values) {
    writer_->Key(name);
    writer_->StartArray();
    for (const auto& value : values) {
        writer_->String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    writer_->EndArray();
    return *this;
}

// Replays the value into the writer, so its JSON type is kept: an id 7 goes back as 7 and an id
// "7" as "7".
MessageWriter& MessageWriter::value(const char* name, const rapidjson::Value& value) {
    writer_->Key(name);
    value.Accept(*writer_);
    return *this;
}

// Call it once, after the last member, since it closes the object. MessageWriter("reload") with
// integer("view", 3) gives {"type":"reload","view":3}.
std::string MessageWriter::finish() {
    writer_->EndObject();
    return std::string(buffer_->GetString(), buffer_->GetSize());
}

std::optional<rapidjson::Document> parse_message(std::string_view text, std::string& why) {
    rapidjson::Document document;
    // The iterative parser keeps its state off the call stack, so deep nesting cannot exhaust the
    // stack. Encoding validation makes malformed UTF-8 a parse error, so strings reach the readers
    // as valid UTF-8.
    document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(
        text.data(), text.size());
    if (document.HasParseError()) {
        why = std::string("not JSON: ") + rapidjson::GetParseError_En(document.GetParseError());
        return std::nullopt;
    }
    if (!document.IsObject()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    return document;
}

// The message must be an object, as parse_message() ensures, because members are looked up at
// once. The answer names the first member that fails: {"type":"view-failed","view":2} gives
// "view-failed without a valid reason".
std::optional<std::string> check_host_message(const rapidjson::Document& message) {
    auto type = message.FindMember("type");
    if (type == message.MemberEnd() || !type->value.IsString()) {
        return "a message without a type";
    }
    const std::string name = type->value.GetString();
    for (const auto& shape : shapes()) {
        if (name != shape.type) {
            continue;
        }
        for (const auto& member : shape.members) {
            auto found = message.FindMember(member.name);
            if (found == message.MemberEnd() || !holds(found->value, member.kind)) {
                return name + " without a valid " + member.name;
            }
        }
        return std::nullopt;
    }
    return "an unknown message type " + name;
}

}  // namespace quivo::engine_runtime
