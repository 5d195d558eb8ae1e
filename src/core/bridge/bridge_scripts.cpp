#include "core/bridge/bridge_scripts.h"

#include "core/bridge/answer_writer.h"

namespace quivo {
namespace {

// Replaces the quoted placeholder "<name>" with `value` as a JavaScript string literal.
void fill(std::string& script, std::string_view placeholder, std::string_view value) {
    const std::string quoted = "\"" + std::string(placeholder) + "\"";
    const std::string literal = json_string(value);
    for (std::size_t at = script.find(quoted); at != std::string::npos;
         at = script.find(quoted, at + literal.size())) {
        script.replace(at, quoted.size(), literal);
    }
}

}  // namespace

std::string bridge_call_address(std::string_view bridge_word, bool secure_form) {
    std::string address = secure_form ? "https://" : "http://";
    address.append(bridge_word).append(".localhost/");
    return address;
}

std::vector<std::string> bridge_scripts(const BridgeScriptSettings& settings) {
    std::vector<std::string> scripts(kBridgeScriptSources.begin(), kBridgeScriptSources.end());
    for (std::string& script : scripts) {
        fill(script, "__QUIVO_BRIDGE_KEY__", settings.key);
        fill(script, "__QUIVO_CALL_ADDRESS__",
             bridge_call_address(settings.bridge_word, settings.secure_form));
        fill(script, "__QUIVO_WINDOW_LABEL__", settings.window_label);
        fill(script, "__QUIVO_WEBVIEW_LABEL__", settings.webview_label);
    }
    return scripts;
}

}  // namespace quivo
