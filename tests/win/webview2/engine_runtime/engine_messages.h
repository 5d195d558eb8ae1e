// The messages of protocol.md: those the library writes, and the check of every message the host
// sends (its type known, each member it needs of the right type) before anything reads it.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quivo::engine_runtime {

// One message to the host, written member by member.
class MessageWriter {
  public:
    explicit MessageWriter(std::string_view type);
    MessageWriter& text(const char* name, std::string_view value);
    MessageWriter& number(const char* name, double value);
    MessageWriter& integer(const char* name, std::int64_t value);
    MessageWriter& flag(const char* name, bool value);
    MessageWriter& null(const char* name);
    MessageWriter& texts(const char* name, const std::vector<std::string>& values);
    // A value the host sent, given back as it came (request ids).
    MessageWriter& value(const char* name, const rapidjson::Value& value);
    std::string finish();

  private:
    // Held apart, so that a writer can be moved (the writer points to its buffer).
    std::unique_ptr<rapidjson::StringBuffer> buffer_;
    std::unique_ptr<rapidjson::Writer<rapidjson::StringBuffer>> writer_;
};

// Why a parsed message from the host is not one the protocol allows; nullopt when it is.
std::optional<std::string> check_host_message(const rapidjson::Document& message);

// Reads a message's text: nullopt for text that is not a JSON object.
std::optional<rapidjson::Document> parse_message(std::string_view text, std::string& why);

// A member's string (checked before), UTF-8.
inline std::string_view text_of(const rapidjson::Value& message, const char* name) {
    const auto& value = message[name];
    return {value.GetString(), value.GetStringLength()};
}

// A checked number member as a whole number, held within int's range (a number out of range
// names nothing the library knows).
inline int small_number(const rapidjson::Value& value) {
    const double number = value.GetDouble();
    return number < -2147483648.0  ? INT_MIN
           : number > 2147483647.0 ? INT_MAX
                                   : static_cast<int>(number);
}

}  // namespace quivo::engine_runtime
