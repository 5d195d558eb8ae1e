// quivo_preview_server [--port N] [--bind ADDR] [--bridge-key K] [--print-bridge-scripts]
// Serves the embedded content on http://<content word>.localhost:PORT/ (port 8080 by default, 0
// for any free port) and the page bridge's call scheme on http://<bridge word>.localhost:PORT/,
// and prints one line "listening on http://<content word>.localhost:PORT/" once it accepts
// connections. The bridge's key is K, or drawn at random. With --print-bridge-scripts it prints
// the scripts the shell injects for that key, in order, as one JSON array, and ends.
//
// For browser tests, texts that a document posts through the message shim can be handed in as
// POST bodies under the host "<message word>.localhost" with the document's address in the
// header "quivo-document": the answer is the script the shell would run in that document, or
// 204 when it would run none.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/base/z85.h"
#include "core/bridge/bridge_scripts.h"
#include "core/bridge/header_lookup.h"
#include "core/config/product_identity.h"
#include "core/config/shell_config.h"
#include "core/content/content_handler.h"
#include "core/content/embedded_content.h"
#include "core/hookup/shell_schemes.h"
#include "preview_bridge.h"
#include "preview_server.h"

namespace {

constexpr std::string_view kPostedMessageWord = "preview-message";

struct Options {
    int port = 8080;
    std::string bind_address = "127.0.0.1";
    std::string bridge_key;
    bool print_bridge_scripts = false;
};

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--print-bridge-scripts") {
            options.print_bridge_scripts = true;
            continue;
        }
        if (i + 1 >= argc) {
            return false;
        }
        const std::string_view value = argv[++i];
        if (option == "--port") {
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), options.port);
            if (error != std::errc() || end != value.data() + value.size() || options.port < 0 ||
                options.port > 65535) {
                return false;
            }
        } else if (option == "--bind") {
            options.bind_address = std::string(value);
        } else if (option == "--bridge-key" && !value.empty()) {
            options.bridge_key = std::string(value);
        } else {
            return false;
        }
    }
    return true;
}

// 16 random bytes as 20 characters of Z85, like the shell's key.
std::string random_bridge_key() {
    std::random_device random;
    std::uint8_t bytes[16];
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    return *quivo::encode_z85(bytes);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: quivo_preview_server [--port N] [--bind ADDR] [--bridge-key K] "
                     "[--print-bridge-scripts]\n");
        return 2;
    }
    if (options.bridge_key.empty()) {
        options.bridge_key = random_bridge_key();
    }
    if (options.print_bridge_scripts) {
        const nlohmann::json scripts =
            quivo::bridge_scripts({.key = options.bridge_key,
                                   .window_label = quivo::kMainWindowLabel,
                                   .webview_label = quivo::kMainWindowLabel,
                                   .bridge_word = quivo::kBridgeScheme});
        std::printf("%s\n", scripts.dump(2).c_str());
        return 0;
    }

    auto bridge = quivo::PreviewBridge::create(options.bridge_key);
    if (!bridge) {
        std::fprintf(stderr, "quivo_preview_server: %s\n", bridge.error().text().c_str());
        return 1;
    }
    // The schemes as the shell sets them up for its window "main", the bridge's calls answered by
    // the preview's bridge.
    const quivo::ShellContext context = quivo::build_shell_context(quivo::embedded_content());
    const quivo::WindowEntry& main_window = context.config.windows.front();
    quivo::SchemeRouter router = quivo::shell_scheme_router(
        quivo::ContentHandler(*context.files,
                              quivo::shell_content_settings(context.config, main_window)),
        main_window.use_https_scheme, [&bridge](const quivo::HttpRequest& request) {
            return bridge.value()->answer_call(request);
        });
    router.add(std::string(kPostedMessageWord), [&bridge](const quivo::HttpRequest& request) {
        const quivo::HeaderMatch source =
            quivo::find_single_header(request.headers, "quivo-document");
        const std::string text(request.body.begin(), request.body.end());
        const auto script =
            bridge.value()->answer_posted(text, source.count == 1 ? *source.value : "");
        if (!script) {
            return quivo::HttpAnswer{204, {}, {}};
        }
        return quivo::HttpAnswer{
            200, {{"content-type", "text/javascript"}}, {script->begin(), script->end()}};
    });
    quivo::PreviewServer server(std::move(router));

    const int port = server.bind(options.bind_address, options.port);
    if (port <= 0) {
        std::fprintf(stderr, "quivo_preview_server: cannot listen on %s:%d\n",
                     options.bind_address.c_str(), options.port);
        return 1;
    }
    std::printf("listening on http://%s.localhost:%d/\n",
                std::string(quivo::kContentScheme).c_str(), port);
    std::fflush(stdout);
    return server.serve() ? 0 : 1;
}
