#include "core/bridge/bridge_scripts.h"

#include <span>

#include "core/base/program_fault.h"
#include "core/bridge/answer_writer.h"
#include "core/content/embedded_file_table.h"

namespace quivo {
namespace {

// Replaces the quoted placeholder "<name>" with `value` as a JavaScript string literal.
void fill(std::string& script, std::string_view placeholder, std::string_view value) {
    const std::string quoted = "\"" + std::string(placeholder) + "\"";
    const std::string literal = json_string(value);
    // The search resumes behind the inserted literal. A value equal to the placeholder's own name
    // would put the same quoted text back, and searching again from `at` would then never end.
    for (std::size_t at = script.find(quoted); at != std::string::npos;
         at = script.find(quoted, at + literal.size())) {
        script.replace(at, quoted.size(), literal);
    }
}

// The embedded scripts as written, with their placeholders.
std::vector<std::string> unpacked_scripts() {
    const auto unpacked =
        decode_brotli(std::span<const std::uint8_t>(kPackedBridgeScripts, kPackedBridgeScriptsSize),
                      kUnpackedBridgeScriptsSize);
    if (!unpacked) {
        throw ProgramFault("the embedded bridge scripts do not decode");
    }
    std::vector<std::string> scripts;
    const std::string_view text(reinterpret_cast<const char*>(unpacked->data()), unpacked->size());
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\0', start);
        // Text after the last NUL is dropped, so "a", NUL, "b" gives only "a"; the count below
        // then catches a script that lost its terminator.
        if (end == std::string_view::npos) {
            break;
        }
        scripts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (scripts.size() != kBridgeScriptCount) {
        throw ProgramFault("the embedded bridge scripts are not as many as expected");
    }
    return scripts;
}

}  // namespace

std::string bridge_call_address(std::string_view bridge_word, bool secure_form) {
    std::string address = secure_form ? "https://" : "http://";
    address.append(bridge_word).append(".localhost/");
    return address;
}

std::vector<std::string> bridge_scripts(const BridgeScriptSettings& settings) {
    std::vector<std::string> scripts = unpacked_scripts();
    for (std::string& script : scripts) {
        fill(script, "__QUIVO_BRIDGE_KEY__", settings.key);
        fill(script, "__QUIVO_CALL_ADDRESS__",
             bridge_call_address(settings.bridge_word, settings.secure_form));
        fill(script, "__QUIVO_CONTENT_WORD__", settings.content_word);
        fill(script, "__QUIVO_WINDOW_LABEL__", settings.window_label);
        fill(script, "__QUIVO_WEBVIEW_LABEL__", settings.webview_label);
    }
    return scripts;
}

}  // namespace quivo
