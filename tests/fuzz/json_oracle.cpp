#include "json_oracle.h"

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace quivo::fuzz {
namespace {

using Json = nlohmann::json;

// Looks for the member "key" of the outermost object, up to the text's first error.
class KeyFinder final : public nlohmann::json_sax<Json> {
  public:
    explicit KeyFinder(std::string_view wanted) : wanted_(wanted) {}

    bool found() const { return found_; }

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool string(string_t& text) override {
        found_ = found_ || (at_key_ && text == wanted_);
        return value();
    }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override {
        at_key_ = depth_ == 1 && outer_is_object_ && name == "key";
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    bool value() {
        at_key_ = false;
        return true;
    }
    bool open(bool object) {
        if (depth_++ == 0) {
            outer_is_object_ = object;
        }
        return value();
    }
    bool close() {
        --depth_;
        return value();
    }

    std::string_view wanted_;
    std::size_t depth_ = 0;
    bool outer_is_object_ = false;
    bool at_key_ = false;
    bool found_ = false;
};

}  // namespace

bool is_json(std::string_view text) {
    return Json::accept(text);
}

bool starts_keyed_object(std::string_view text, std::string_view key) {
    // The shell's JSON reader skips a byte order mark's bytes at the start, each on its own (a
    // lone 0xBB too); the text is judged as it reads it.
    for (const char mark : {'\xEF', '\xBB', '\xBF'}) {
        if (text.starts_with(mark)) {
            text.remove_prefix(1);
        }
    }
    KeyFinder finder(key);
    Json::sax_parse(text, &finder);
    return finder.found();
}

}  // namespace quivo::fuzz
