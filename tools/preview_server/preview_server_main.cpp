// quivo_preview_server [--port N] [--bind ADDR] [--bridge-key K] [--print-bridge-scripts]
//                      [--print-host-stand-in]
// Serves the embedded content on http://<content word>.localhost:PORT/ (port 8080 by default, 0
// for any free port) and the page bridge's call scheme on http://<bridge word>.localhost:PORT/,
// and prints one line "listening on http://<content word>.localhost:PORT/" once it accepts
// connections. The bridge's key is K, or drawn at random. With --print-bridge-scripts it prints
// the scripts the shell injects for that key, in order, as one JSON array, and ends. With
// --print-host-stand-in it prints, as one JSON string, the script that gives a document what the
// runtime would (run it before the bridge's scripts): the host message channel, the document's
// name on its calls and the scripts the shell runs in it (answers and events), read from
// http://<message word>.localhost/events; then the document's events reach it and a call
// without the key is held until it goes.
//
// Each call the bridge refuses prints one line on standard output that says why: the operation,
// the caller's address, its window and the rule that refused it; the page's answer is the shell's.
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

#include "core/base/percent_decoding.h"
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
    bool print_host_stand_in = false;
};

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--print-bridge-scripts") {
            options.print_bridge_scripts = true;
            continue;
        }
        if (option == "--print-host-stand-in") {
            options.print_host_stand_in = true;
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

// The value of `name` in the query of `address`, percent-decoded; empty when absent.
std::string query_value(std::string_view address, std::string_view name) {
    const std::size_t question = address.find('?');
    std::string_view query =
        question == std::string_view::npos ? std::string_view() : address.substr(question + 1);
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
            return quivo::percent_decode_utf8(pair.substr(equals + 1));
        }
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    }
    return {};
}

// The path of `address` ("/post" of "http://host:1/post?x"): from the first '/' after the host.
std::string_view path_of(std::string_view address) {
    const std::size_t host = address.find("//");
    const std::size_t slash = address.find('/', host == std::string_view::npos ? 0 : host + 2);
    if (slash == std::string_view::npos) {
        return "/";
    }
    const std::string_view rest = address.substr(slash);
    return rest.substr(0, rest.find('?'));
}

// One line per refused call, out at once: the author reads it while the page runs.
void print_refusal(std::string_view line) {
    std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stdout);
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
                                   .bridge_word = quivo::kBridgeWord,
                                   .content_word = quivo::kContentWord});
        std::printf("%s\n", scripts.dump(2).c_str());
        return 0;
    }
    if (options.print_host_stand_in) {
        const nlohmann::json script = quivo::host_stand_in_script(kPostedMessageWord);
        std::printf("%s\n", script.dump().c_str());
        return 0;
    }

    auto bridge = quivo::PreviewBridge::create(options.bridge_key, &print_refusal);
    if (!bridge) {
        std::fprintf(stderr, "quivo_preview_server: %s\n", bridge.error().text().c_str());
        return 1;
    }
    // The schemes as the shell sets them up for its window "main", the bridge's calls answered by
    // the preview's bridge.
    const quivo::ShellContext context = quivo::build_shell_context(quivo::embedded_content());
    const quivo::WindowEntry& main_window = context.config.windows.front();
    quivo::HostRouter router = quivo::shell_host_router(
        quivo::ContentHandler(*context.files,
                              quivo::shell_content_settings(context.config, main_window)),
        main_window.use_https_scheme, [&bridge](const quivo::HttpRequest& request) {
            return bridge.value()->answer_call(request);
        });
    router.add(std::string(kPostedMessageWord), [&bridge](const quivo::HttpRequest& request) {
        quivo::PreviewBridge& preview = *bridge.value();
        const std::string_view path = path_of(request.address);
        const std::string token = query_value(request.address, "document");
        const std::string address = query_value(request.address, "address");
        const quivo::HttpAnswer done{204, {{"access-control-allow-origin", "*"}}, {}};
        const std::string text(request.body.begin(), request.body.end());
        if (path == "/post") {
            // The host stand-in's posts: the answer runs through the document's stream.
            if (auto script = preview.answer_posted(text, address, token)) {
                preview.run_in(token, std::move(*script));
            }
            return done;
        }
        if (path == "/loaded") {
            preview.page_loaded(token, address);
            return done;
        }
        if (path == "/gone") {
            preview.document_gone(token);
            return done;
        }
        // A test's own stand-in: the answer's body is the script to run.
        const quivo::HeaderMatch source =
            quivo::find_single_header(request.headers, "quivo-document");
        const auto script = preview.answer_posted(text, source.count == 1 ? *source.value : "");
        if (!script) {
            return quivo::HttpAnswer{204, {}, {}};
        }
        return quivo::HttpAnswer{
            200, {{"content-type", "text/javascript"}}, {script->begin(), script->end()}};
    });
    quivo::PreviewServer server(std::move(router));
    server.add_script_streams(
        std::string(kPostedMessageWord), "/events",
        [&bridge](const quivo::HttpRequest& request) -> std::optional<quivo::ScriptStream> {
            const std::string token = query_value(request.address, "document");
            if (token.empty()) {
                return std::nullopt;
            }
            quivo::PreviewBridge* preview = bridge.value().get();
            const quivo::DocumentId document =
                preview->open_document(token, query_value(request.address, "address"));
            return quivo::ScriptStream{[preview, document](std::chrono::milliseconds wait) {
                                           return preview->next_script(document, wait);
                                       },
                                       [preview, document] { preview->document_gone(document); }};
        });

    const int port = server.bind(options.bind_address, options.port);
    if (port <= 0) {
        std::fprintf(stderr, "quivo_preview_server: cannot listen on %s:%d\n",
                     options.bind_address.c_str(), options.port);
        return 1;
    }
    std::printf("listening on http://%s.localhost:%d/\n", std::string(quivo::kContentWord).c_str(),
                port);
    std::fflush(stdout);
    return server.serve() ? 0 : 1;
}
