#include "preview_server.h"

#include <httplib.h>

#include <utility>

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

PreviewServer::PreviewServer(SchemeRouter router)
    : server_(std::make_unique<httplib::Server>()), router_(std::move(router)) {
    const httplib::Server::Handler handler = [this](const httplib::Request& request,
                                                    httplib::Response& response) {
        HttpRequest ours;
        ours.method = request.method;
        ours.address = preview_request_address(request.get_header_value("Host"), request.target,
                                               router_.secure_form());
        ours.headers.assign(request.headers.begin(), request.headers.end());
        ours.body.assign(request.body.begin(), request.body.end());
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

int PreviewServer::bind(const std::string& address, int port) {
    if (port == 0) {
        return server_->bind_to_any_port(address);
    }
    return server_->bind_to_port(address, port) ? port : -1;
}

bool PreviewServer::serve() {
    return server_->listen_after_bind();
}

void PreviewServer::stop() {
    server_->stop();
}

WebResourceAnswer PreviewServer::answer(HttpRequest request) const {
    const SchemeRouter::Scheme* scheme = router_.scheme_for(request.address);
    if (scheme == nullptr) {
        const std::string text = "not an address of the shell: " + request.address;
        return WebResourceAnswer{404, "Not Found", "content-type: text/plain\n",
                                 std::vector<std::uint8_t>(text.begin(), text.end())};
    }
    return router_.answer(*scheme, std::move(request));
}

}  // namespace quivo
