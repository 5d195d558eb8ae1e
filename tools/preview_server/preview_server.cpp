#include "preview_server.h"

#include <httplib.h>

#include <cctype>

namespace quivo {

std::string host_scheme_word(std::string_view host) {
    const std::size_t end = host.find_first_of(".:");
    std::string word(host.substr(0, end));
    for (char& c : word) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return word;
}

std::string scheme_address(std::string_view word, std::string_view target) {
    if (const std::size_t scheme_end = target.find("://");
        scheme_end != std::string_view::npos && !target.starts_with('/')) {
        const std::size_t path = target.find_first_of("/?", scheme_end + 3);
        target = path == std::string_view::npos ? std::string_view() : target.substr(path);
    }
    std::string address(word);
    address += "://localhost";
    if (!target.starts_with('/')) {
        address += '/';
    }
    address += target;
    return address;
}

PreviewServer::PreviewServer() : server_(std::make_unique<httplib::Server>()) {
    const httplib::Server::Handler handler = [this](const httplib::Request& request,
                                                    httplib::Response& response) {
        HttpRequest ours;
        ours.method = request.method;
        ours.headers.assign(request.headers.begin(), request.headers.end());
        ours.body.assign(request.body.begin(), request.body.end());
        const HttpAnswer answered =
            answer(request.get_header_value("Host"), request.target, std::move(ours));
        response.status = answered.status;
        for (const auto& [name, value] : answered.headers) {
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

void PreviewServer::add_scheme(std::string word, PreviewSchemeHandler handler) {
    schemes_[std::move(word)] = std::move(handler);
}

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

HttpAnswer PreviewServer::answer(std::string_view host, std::string_view target,
                                 HttpRequest request) const {
    const std::string word = host_scheme_word(host);
    const auto scheme = schemes_.find(word);
    if (scheme == schemes_.end()) {
        const std::string text = "no scheme named \"" + word + "\"";
        return HttpAnswer{404, {{"content-type", "text/plain"}}, {text.begin(), text.end()}};
    }
    request.address = scheme_address(word, target);
    return scheme->second(request);
}

}  // namespace quivo
