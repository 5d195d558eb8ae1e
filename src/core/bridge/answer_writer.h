// Writing what the bridge sends to pages as JSON: operations' answers, events' payloads and the
// error texts. Every such text is written here, over the JSON library's writer, so that quoting
// and numbers come out one way; nothing is assembled by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include "core/bridge/operation_group.h"

namespace quivo {

// The JSON writer's output: appended to `text`, or with none only counted. It takes no room
// ahead (the library's own buffer reserves six bytes a character of every string, for escapes
// it may need), so a large value from a page is held about once; and one stream type for every
// use keeps the writer's code once in the executable.
struct JsonTextStream {
    using Ch = char;
    std::string* text = nullptr;
    std::size_t size = 0;
    // Out of line: the writer puts characters from many places.
    void Put(char c);
    void Flush() {}
};

// Writes one JSON value, built up call by call; object members are a key() followed by their
// value.
class AnswerWriter {
  public:
    AnswerWriter& null();
    AnswerWriter& flag(bool flag);
    AnswerWriter& text(std::string_view text);
    // The shortest exact form ("1.5", "1.0"); a number JSON cannot hold (infinite, not a number)
    // is null.
    AnswerWriter& number(double number);
    AnswerWriter& integer(std::int64_t number);
    AnswerWriter& begin_object();
    AnswerWriter& key(std::string_view key);
    AnswerWriter& end_object();
    AnswerWriter& begin_list();
    AnswerWriter& end_list();
    // {x, y} and {width, height}.
    AnswerWriter& point(std::int64_t x, std::int64_t y);
    AnswerWriter& size(std::int64_t width, std::int64_t height);
    // A parsed value as it came. Written recursively: check its nesting first when it comes from
    // a page.
    AnswerWriter& value(const rapidjson::Value& value);
    // JSON text this writer wrote earlier (a payload written once for many documents).
    AnswerWriter& written(std::string_view json);

    // The text written so far; a complete value once every object and list is ended.
    std::string_view json() const { return text_; }
    BridgeValue answer() const { return BridgeValue{text_, std::nullopt}; }

  private:
    std::string text_;
    JsonTextStream stream_{&text_};
    rapidjson::Writer<JsonTextStream> writer_{stream_};
};

// Answers of one plain value.
BridgeValue text_answer(std::string_view text);
BridgeValue flag_answer(bool flag);
BridgeValue number_answer(double number);
BridgeValue integer_answer(std::int64_t number);
// Raw bytes, which pages get as an ArrayBuffer.
BridgeValue bytes_answer(std::vector<std::uint8_t> bytes);

// `text` as a JSON string, which is also a JavaScript string literal.
std::string json_string(std::string_view text);

// How many bytes `value` takes written as JSON, counted without writing it.
std::size_t json_size(const rapidjson::Value& value);
// `value` written as JSON into a string of exactly that size: a large value from a page is held
// once, with no buffer grown past it (the writer's own buffer reserves six bytes a character
// of a string, for escapes it may need).
std::string exact_json(const rapidjson::Value& value);

}  // namespace quivo
