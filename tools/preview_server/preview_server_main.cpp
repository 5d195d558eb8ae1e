// quivo_preview_server [--port N] [--bind ADDR]: serves the embedded content on
// http://<content scheme>.localhost:PORT/ (port 8080 by default, 0 for any free port) and prints
// one line "listening on http://<content scheme>.localhost:PORT/" once it accepts connections.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/config/product_identity.h"
#include "core/config/shell_config.h"
#include "core/content/content_handler.h"
#include "core/content/embedded_content.h"
#include "core/hookup/shell_schemes.h"
#include "preview_server.h"

namespace {

struct Options {
    int port = 8080;
    std::string bind_address = "127.0.0.1";
};

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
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
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr, "usage: quivo_preview_server [--port N] [--bind ADDR]\n");
        return 2;
    }

    // The schemes as the shell sets them up for its window "main".
    const quivo::ShellContext context = quivo::build_shell_context(quivo::embedded_content());
    const quivo::WindowEntry& main_window = context.config.windows.front();
    quivo::PreviewServer server(quivo::shell_scheme_router(
        quivo::ContentHandler(*context.files,
                              quivo::shell_content_settings(context.config, main_window)),
        main_window.use_https_scheme));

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
