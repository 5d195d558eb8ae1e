// The content handler: answers every request addressed to the local origin from the embedded
// file table, with fixed fallbacks so that unknown paths still get the landing page.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/product_identity.h"
#include "core/content/embedded_file_table.h"
#include "core/content/http_exchange.h"

namespace quivo {

enum class DiagnosticLevel { debug, error };

// Where the handler reports its fallbacks and failures. The shell installs none; tests do.
using ContentDiagnostics = std::function<void(DiagnosticLevel, std::string_view)>;

// What the handler needs of the configuration.
struct ContentSettings {
    std::string content_scheme{kContentWord};
    bool secure_form = false;
    HeaderList extra_response_headers;
    std::optional<std::string> content_security_policy;
};

// A file ready to send.
struct ServedFile {
    std::vector<std::uint8_t> bytes;
    std::string_view media_type;
    std::optional<std::string> content_policy;  // for a "content-security-policy" header
};

struct Resolution {
    std::string path;  // the path after decoding, as the fallbacks and the error text see it
    std::optional<ServedFile> file;
};

class ContentHandler {
  public:
    ContentHandler(const EmbeddedFileTable& files, ContentSettings settings,
                   ContentDiagnostics diagnostics = {});

    // Answers one request; only its address is consulted.
    HttpAnswer answer(const HttpRequest& request) const;

    // The path the handler serves for `address` ("<scheme>://localhost/path?query#fragment",
    // perhaps with a port after localhost): a part of `address`, or empty for any other host.
    std::string_view request_path(std::string_view address) const;

    // Finds the file for a request path, trying the path itself, then ".html", "/index.html"
    // and finally the landing page. A path longer than any key could match (every byte of the
    // longest key percent-encoded) goes to the landing page at once, undecoded; then the
    // resolution's path, like every text the handler reports, is an excerpt of it.
    Resolution resolve(std::string_view path) const;

    const std::string& page_origin() const noexcept { return page_origin_; }

  private:
    void report(DiagnosticLevel level, const std::string& text) const;

    const EmbeddedFileTable& files_;
    ContentSettings settings_;
    ContentDiagnostics diagnostics_;
    std::string page_origin_;
    std::string address_prefix_;    // "<scheme>://localhost"
    std::size_t longest_path_ = 0;  // the longest request path a key could match
};

}  // namespace quivo
