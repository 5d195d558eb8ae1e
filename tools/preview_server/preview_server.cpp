/*
 * Serves the browser's requests over httplib by rewriting each into the shell's own HttpRequest,
 * with a full address, and passing it to the HostRouter. One handler, set for every route in the
 * constructor, takes them all: a GET for the stream path on the stream host becomes a long-lived
 * event stream of scripts, and the rest go through answer(). The handler reads the stream members
 * without a lock, so add_script_streams belongs before serve(), as does a successful bind().
 */
#include "preview_server.h"

#include <httplib.h>

#include <utility>

#include "core/bridge/bridge_names.h"

namespace quivo {

std::string preview_request_address(std::string_view host, std::string_view target,
                                    bool secure_form) {
    if (target.starts_with("http://") || target.starts_with("https://")) {
        return std::string(target);
    }
    std::string address = secure_form ? "https://" : "http://";
    address += host;
    address += target;
    return address;
}

// Splits at the first ": " only, so "a: b: c" gives the value "b: c"; a line without that
// separator is dropped. The last line needs no newline.
HeaderList headers_of_block(std::string_view block) {
    HeaderList headers;
    while (!block.empty()) {
        const std::size_t end = block.find('\n');
        const std::string_view line = block.substr(0, end);
        const std::size_t colon = line.find(": ");
        if (colon != std::string_view::npos) {
            headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
        }
        block = end == std::string_view::npos ? std::string_view() : block.substr(end + 1);
    }
    return headers;
}

// An event ends at a blank line, so each line of the script gets its own "data: " field and
// EventSource joins them again with newlines: "a\nb" becomes "data: a\ndata: b\n\n".
std::string script_event(std::string_view script) {
    std::string event;
    while (true) {
        const std::size_t end = script.find('\n');
        event += "data: ";
        event += script.substr(0, end);
        event += '\n';
        if (end == std::string_view::npos) {
            break;
        }
        script.remove_prefix(end + 1);
    }
    event += '\n';
    return event;
}

PreviewServer::PreviewServer(HostRouter router)
    : server_(std::make_unique<httplib::Server>()), router_(std::move(router)) {
    // Held calls and script streams each keep a worker until their document goes.
    server_->new_task_queue = [] { return new httplib::ThreadPool(2 * kMaxHeldBridgeRequests); };
    const httplib::Server::Handler handler = [this](const httplib::Request& request,
                                                    httplib::Response& response) {
        HttpRequest ours;
        ours.method = request.method;
        const std::string host = request.get_header_value("Host");
        ours.address = preview_request_address(host, request.target, router_.secure_form());
        ours.headers.assign(request.headers.begin(), request.headers.end());
        ours.body.assign(request.body.begin(), request.body.end());
        // The dot keeps a longer host word that merely begins with stream_word_ from matching.
        if (open_stream_ && request.method == "GET" && request.path == stream_path_ &&
            host.starts_with(stream_word_ + ".")) {
            std::optional<ScriptStream> stream = open_stream_(ours);
            if (!stream) {
                response.status = 404;
                return;
            }
            // Both callbacks below run after this handler has returned, so they share ownership of
            // the stream.
            auto shared = std::make_shared<ScriptStream>(std::move(*stream));
            response.status = 200;
            response.set_header("access-control-allow-origin", "*");
            response.set_header("cache-control", "no-store");
            response.set_chunked_content_provider(
                "text/event-stream",
                [shared](std::size_t, httplib::DataSink& sink) {
                    const std::optional<std::string> script =
                        shared->next(std::chrono::milliseconds(500));
                    // With no script within the wait, a comment line goes out, which EventSource
                    // ignores; a failed write is how a closed connection shows, and it ends the
                    // stream.
                    const std::string chunk = script ? script_event(*script) : ":\n\n";
                    return sink.write(chunk.data(), chunk.size());
                },
                [shared](bool) { shared->end(); });
            return;
        }
        const WebResourceAnswer answered = answer(std::move(ours));
        response.status = answered.status;
        for (const auto& [name, value] : headers_of_block(answered.header_block)) {
            response.set_header(name, value);
        }
        response.body.assign(answered.body.begin(), answered.body.end());
    };
    // Every path of every method the library knows (GET also answers HEAD); the routes, unlike
    // a pre-routing hook, see the request body.
    const std::string every_path = ".*";
    server_->Get(every_path, handler);
    server_->Post(every_path, handler);
    server_->Put(every_path, handler);
    server_->Patch(every_path, handler);
    server_->Delete(every_path, handler);
    server_->Options(every_path, handler);
}

PreviewServer::~PreviewServer() = default;

// Returns the port in use, the one the system picked when `port` is 0, or -1 on failure.
int PreviewServer::bind(const std::string& address, int port) {
    if (port == 0) {
        return server_->bind_to_any_port(address);
    }
    return server_->bind_to_port(address, port) ? port : -1;
}

void PreviewServer::add_script_streams(std::string word, std::string path,
                                       ScriptStreamOpener open) {
    stream_word_ = std::move(word);
    stream_path_ = std::move(path);
    open_stream_ = std::move(open);
}

// Blocks until stop() is called from another thread.
bool PreviewServer::serve() {
    return server_->listen_after_bind();
}

// A call waiting in PreviewBridge::answer_call is not woken by this; PreviewBridge::stop() does
// that.
void PreviewServer::stop() {
    server_->stop();
}

WebResourceAnswer PreviewServer::answer(HttpRequest request) const {
    const HostRouter::Scheme* scheme = router_.scheme_for(request.address);
    if (scheme == nullptr) {
        const std::string text = "not an address of the shell: " + request.address;
        return WebResourceAnswer{404, "Not Found", "content-type: text/plain\n",
                                 std::vector<std::uint8_t>(text.begin(), text.end())};
    }
    return router_.answer(*scheme, std::move(request));
}

}  // namespace quivo
