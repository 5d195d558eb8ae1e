// Feeds arbitrary addresses to the content handler and arbitrary bytes to the pieces it is built
// from, and stops on any answer that breaks the handler's rules: a status other than 200 or
// 500, a body that is neither a stored file nor the not-found text, a decoded path that is not
// UTF-8, a UTF-8 check that disagrees with one written apart, or a file key that still holds
// empty or "." components.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/percent_decoding.h"
#include "core/base/utf8_text.h"
#include "core/config/product_identity.h"
#include "core/content/content_handler.h"
#include "core/content/embedded_file_table.h"
#include "core/content/file_key.h"
#include "core/content/media_type.h"
#include "utf8_oracle.h"

namespace {

using namespace quivo;

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Stored (uncompressed) Brotli meta-blocks: enough to build valid values without an encoder.
std::vector<std::uint8_t> stored_brotli(std::string_view data) {
    std::vector<std::uint8_t> out{0x00};
    // WBITS 16 (one 0 bit), ISLAST 0, MNIBBLES 4, MLEN-1 over 16 bits, ISUNCOMPRESSED 1.
    const auto length = static_cast<std::uint32_t>(data.size() - 1);
    std::uint64_t bits = (std::uint64_t{length} << 4) | (std::uint64_t{1} << 20);
    out[0] = static_cast<std::uint8_t>(bits);
    out.push_back(static_cast<std::uint8_t>(bits >> 8));
    out.push_back(static_cast<std::uint8_t>(bits >> 16));
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(0x03);  // ISLAST 1, ISLASTEMPTY 1
    return out;
}

struct Site {
    RuntimeFileTable files;
    std::vector<std::string> bodies;  // every answer body a hit may have
};

Site& site() {
    static const std::vector<std::pair<std::string, std::string>> contents{
        {"/index.html", "<!DOCTYPE html><p>home</p>"},
        {"/a.html", "<p>caf\xE9</p>"},
        {"/docs/index.html", "<div>docs</div>"},
        {"/../x", "parent"},
        {"/\xEF\xBF\xBD", "replacement"},
        {"/app.js", "let x;"},
    };
    static Site instance = [] {
        std::vector<RuntimeFileTable::Entry> entries;
        std::vector<std::string> bodies;
        for (const auto& [key, text] : contents) {
            entries.push_back({key, stored_brotli(text), text.size()});
            bodies.push_back(text);
            bodies.push_back(repair_utf8(text));
        }
        entries.push_back({"/broken", {0x1B, 0xFF, 0x00}, 0});
        return Site{RuntimeFileTable(std::move(entries)), std::move(bodies)};
    }();
    static const bool readable = [] {
        for (const auto& [key, text] : contents) {
            const auto bytes = instance.files.table().lookup(key);
            check(bytes && std::string(bytes->begin(), bytes->end()) == text);
        }
        return true;
    }();
    check(readable);
    return instance;
}

void check_answer(const HttpAnswer& answer, const Site& files) {
    const std::string body(answer.body.begin(), answer.body.end());
    if (answer.status == 200) {
        check(answer.headers.size() == 2);
        bool known = false;
        for (const std::string& candidate : files.bodies) {
            known = known || candidate == body;
        }
        check(known);
    } else {
        check(answer.status == 500);
        check(body.starts_with("asset not found: "));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    check(is_valid_utf8(input) == fuzz::is_utf8(input));
    const std::string decoded = percent_decode_utf8(input);
    check(fuzz::is_utf8(decoded));

    const std::string key = file_key(input);
    check(key.starts_with('/'));
    check(key == "/" || !key.ends_with('/'));
    check(key.find("//") == std::string::npos && key.find('\\') == std::string::npos);
    check(key.find("/./") == std::string::npos && !key.ends_with("/."));
    check(file_key(key) == key);

    check(!media_type_for(input, {data, size}).empty());
    (void)decode_brotli({data, size}, size);

    const Site& files = site();
    static const ContentHandler handler(files.files.table(), ContentSettings{});
    check_answer(handler.answer({"GET", std::string(input), {}, {}}), files);
    static const std::string local_root = std::string(kContentWord) + "://localhost/";
    check_answer(handler.answer({"GET", local_root + std::string(input), {}, {}}), files);
    return 0;
}
