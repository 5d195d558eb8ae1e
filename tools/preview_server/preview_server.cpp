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
        int status = 500;
        HeaderList headers;
        std::string body;
        answer(request.method, request.get_header_value("Host"), request.target,
               {request.headers.begin(), request.headers.end()}, request.body, status, headers,
               body);
        response.status = status;
        for (const auto& [name, value] : headers) {
            response.set_header(name, value);
        }
        response.body = std::move(body);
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

void PreviewServer::answer(const std::string& method, const std::string& host,
                           const std::string& target,
                           const std::multimap<std::string, std::string>& headers,
                           const std::string& body, int& status, HeaderList& answer_headers,
                           std::string& answer_body) const {
    const std::string word = host_scheme_word(host);
    const auto scheme = schemes_.find(word);
    if (scheme == schemes_.end()) {
        status = 404;
        answer_headers = {{"content-type", "text/plain"}};
        answer_body = "no scheme named \"" + word + "\"";
        return;
    }
    HttpRequest request;
    request.method = method;
    request.address = scheme_address(word, target);
    request.headers.assign(headers.begin(), headers.end());
    request.body.assign(body.begin(), body.end());
    HttpAnswer result = scheme->second(request);
    status = result.status;
    answer_headers = std::move(result.headers);
    answer_body.assign(result.body.begin(), result.body.end());
}

}  // namespace quivo
