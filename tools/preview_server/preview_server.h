// A loopback HTTP server that answers like the shell's web view does. Each request's address is
// made from its Host header and its target (Host "quivo-shell.localhost:8080", target "/a?b" make
// http://quivo-shell.localhost:8080/a?b) and goes through the shell's own host router, as an
// intercepted request does: the same matching, rewriting, address check and handlers. So each
// answer is the one the shell gives for that address.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/hookup/host_router.h"

namespace httplib {
class Server;
}

namespace quivo {

// The address a request stands for: "http://" (or "https://" in the secure form) followed by
// `host` and `target`, or `target` itself when it is already an absolute address.
std::string preview_request_address(std::string_view host, std::string_view target,
                                    bool secure_form);

// `block`, a header block of the answer path ("name: value\n" per header), as header pairs.
HeaderList headers_of_block(std::string_view block);

// One stream of scripts to a document, as server-sent events (the preview's stand-in for the
// shell running scripts in its documents). `next` waits up to the time given for the next script
// and gives none when there is none yet; `end` runs once, when the connection has gone.
struct ScriptStream {
    std::function<std::optional<std::string>(std::chrono::milliseconds)> next;
    std::function<void()> end;
};

// Opens the stream a GET request asks for, or none (the request then gets 404).
using ScriptStreamOpener = std::function<std::optional<ScriptStream>(const HttpRequest&)>;

// `script` as one server-sent event: a "data:" line per line of the script, then an empty line.
std::string script_event(std::string_view script);

class PreviewServer {
  public:
    explicit PreviewServer(HostRouter router);
    ~PreviewServer();
    PreviewServer(const PreviewServer&) = delete;
    PreviewServer& operator=(const PreviewServer&) = delete;

    // Binds to `address`:`port` (0: any free port); the port bound, or -1 on failure.
    int bind(const std::string& address, int port);

    // GET requests of `path` under the host whose first label is `word` open script streams;
    // an idle stream gets a comment line every half second, which also finds a closed one.
    void add_script_streams(std::string word, std::string path, ScriptStreamOpener open);

    // Serves until stop(); false if it could not run.
    bool serve();
    void stop();

    // The answer to `request`, whose address is the preview address: the router's, or 404 for
    // an address that is not the shell's (the web view would send it to the network).
    WebResourceAnswer answer(HttpRequest request) const;

  private:
    std::unique_ptr<httplib::Server> server_;
    HostRouter router_;
    std::string stream_word_;
    std::string stream_path_;
    ScriptStreamOpener open_stream_;
};

}  // namespace quivo
