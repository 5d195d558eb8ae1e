// The scripts handed to the web view at its creation, in order, to run in every document before
// the document's own: the message shim, the marker and bridge object, the call client (with the
// run's key), the document's labels, the core helpers, the groups' helpers. Their sources live
// in scripts/*.js and are embedded at build time, Brotli-compressed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quivo {

inline constexpr std::size_t kBridgeScriptCount = 6;

// As embedded: the scripts with their placeholders, each ended by a NUL byte, in one stream.
extern const std::size_t kPackedBridgeScriptsSize;
extern const std::size_t kUnpackedBridgeScriptsSize;
extern const std::uint8_t kPackedBridgeScripts[];

struct BridgeScriptSettings {
    std::string_view key;
    std::string_view window_label;
    std::string_view webview_label;
    std::string_view bridge_word;   // the call scheme's word
    std::string_view content_word;  // the content scheme's word: documents there are the shell's
    bool secure_form = false;
};

// "http://<bridge word>.localhost/": a call's name, percent-encoded, follows.
std::string bridge_call_address(std::string_view bridge_word, bool secure_form);

// The six scripts, in order, ready to inject.
std::vector<std::string> bridge_scripts(const BridgeScriptSettings& settings);

}  // namespace quivo
