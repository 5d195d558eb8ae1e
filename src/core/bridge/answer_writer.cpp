#include "core/bridge/answer_writer.h"

#include <cmath>
#include <utility>

namespace quivo {

AnswerWriter& AnswerWriter::null() {
    writer_.Null();
    return *this;
}

AnswerWriter& AnswerWriter::flag(bool flag) {
    writer_.Bool(flag);
    return *this;
}

AnswerWriter& AnswerWriter::text(std::string_view text) {
    writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    return *this;
}

AnswerWriter& AnswerWriter::number(double number) {
    // RapidJSON's writer would refuse such a number and write nothing, leaving a key without its
    // value.
    if (!std::isfinite(number)) {
        return null();
    }
    writer_.Double(number);
    return *this;
}

AnswerWriter& AnswerWriter::integer(std::int64_t number) {
    writer_.Int64(number);
    return *this;
}

AnswerWriter& AnswerWriter::begin_object() {
    writer_.StartObject();
    return *this;
}

AnswerWriter& AnswerWriter::key(std::string_view key) {
    writer_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
    return *this;
}

AnswerWriter& AnswerWriter::end_object() {
    writer_.EndObject();
    return *this;
}

AnswerWriter& AnswerWriter::begin_list() {
    writer_.StartArray();
    return *this;
}

AnswerWriter& AnswerWriter::end_list() {
    writer_.EndArray();
    return *this;
}

AnswerWriter& AnswerWriter::point(std::int64_t x, std::int64_t y) {
    return begin_object().key("x").integer(x).key("y").integer(y).end_object();
}

AnswerWriter& AnswerWriter::size(std::int64_t width, std::int64_t height) {
    return begin_object().key("width").integer(width).key("height").integer(height).end_object();
}

AnswerWriter& AnswerWriter::value(const rapidjson::Value& value) {
    // Replays the value as writer calls, so it can stand as a member or list element.
    value.Accept(writer_);
    return *this;
}

AnswerWriter& AnswerWriter::written(std::string_view json) {
    // The text goes in unparsed, so it must be one complete JSON value.
    writer_.RawValue(json.data(), json.size(), rapidjson::kObjectType);
    return *this;
}

BridgeValue text_answer(std::string_view text) {
    return AnswerWriter().text(text).answer();
}

BridgeValue flag_answer(bool flag) {
    return AnswerWriter().flag(flag).answer();
}

BridgeValue number_answer(double number) {
    return AnswerWriter().number(number).answer();
}

BridgeValue integer_answer(std::int64_t number) {
    return AnswerWriter().integer(number).answer();
}

BridgeValue bytes_answer(std::vector<std::uint8_t> bytes) {
    BridgeValue value;
    // Only the bytes are set; readers of the answer must test for them before using its JSON.
    value.bytes = std::move(bytes);
    return value;
}

void JsonTextStream::Put(char c) {
    if (text != nullptr) {
        text->push_back(c);
    } else {
        ++size;
    }
}

std::size_t json_size(const rapidjson::Value& value) {
    JsonTextStream counted;
    rapidjson::Writer<JsonTextStream> writer(counted);
    value.Accept(writer);
    return counted.size;
}

std::string exact_json(const rapidjson::Value& value) {
    std::string text;
    text.reserve(json_size(value));
    JsonTextStream appended{&text};
    rapidjson::Writer<JsonTextStream> writer(appended);
    value.Accept(writer);
    return text;
}

std::string json_string(std::string_view text) {
    // json() is a view into the temporary writer's buffer, so it is copied before that writer is
    // gone.
    return std::string(AnswerWriter().text(text).json());
}

}  // namespace quivo
