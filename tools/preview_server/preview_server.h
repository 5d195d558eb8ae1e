// A loopback HTTP server that answers like the shell's web view does: the first label of the
// Host header names the scheme (http://quivo.localhost:8080/ reaches the content handler), and
// each request is handed to that scheme's handler in the shell's own address form.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/content/http_exchange.h"

namespace httplib {
class Server;
}

namespace quivo {

using PreviewSchemeHandler = std::function<HttpAnswer(const HttpRequest&)>;

// "quivo.localhost:8080" -> "quivo": the Host header's first label, in lower case.
std::string host_scheme_word(std::string_view host);

// The shell's address for a request target: "/a.html?x=1" -> "<word>://localhost/a.html?x=1".
// An absolute target ("http://host/path?q") keeps its path and query only.
std::string scheme_address(std::string_view word, std::string_view target);

class PreviewServer {
  public:
    PreviewServer();
    ~PreviewServer();
    PreviewServer(const PreviewServer&) = delete;
    PreviewServer& operator=(const PreviewServer&) = delete;

    // Requests whose Host names `word` go to `handler`; other words get 404.
    void add_scheme(std::string word, PreviewSchemeHandler handler);

    // Binds to `address`:`port` (0: any free port); the port bound, or -1 on failure.
    int bind(const std::string& address, int port);

    // Serves until stop(); false if it could not run.
    bool serve();
    void stop();

  private:
    // The answer of the scheme that `host` names; 404 when no scheme has that word.
    HttpAnswer answer(std::string_view host, std::string_view target, HttpRequest request) const;

    std::unique_ptr<httplib::Server> server_;
    std::map<std::string, PreviewSchemeHandler, std::less<>> schemes_;
};

}  // namespace quivo
