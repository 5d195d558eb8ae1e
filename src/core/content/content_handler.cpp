/*
 * Turns a request address into an HTTP answer from the embedded files. The address is first
 * reduced to a path, the path is tried as a short series of file keys, and the hit is wrapped with
 * headers. An address of another host yields an empty path and so ends at the landing page. After
 * construction the handler's own members are only read, and the file table is held by reference,
 * so it must outlive the handler.
 */
#include "core/content/content_handler.h"

#include <algorithm>
#include <array>

#include "core/base/percent_decoding.h"
#include "core/base/text_excerpt.h"
#include "core/base/utf8_text.h"
#include "core/config/shell_config.h"
#include "core/content/file_key.h"
#include "core/content/local_origin.h"
#include "core/content/media_type.h"

namespace quivo {
namespace {

constexpr std::string_view kAllowOriginHeader = "access-control-allow-origin";
constexpr std::string_view kContentTypeHeader = "content-type";
constexpr std::string_view kContentPolicyHeader = "content-security-policy";
constexpr std::string_view kNotFoundText = "asset not found: ";

bool ends_with_html(std::string_view key) {
    return key.ends_with(".html");
}

std::vector<std::uint8_t> to_bytes(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace

// The initialisers of the origin and the prefix read settings_, not the parameter, which has been
// moved from by then. This relies on settings_ being declared before them in the class. With a
// longest key of 200 bytes, if that exceeds the excerpt length, the path limit is 200 * 3 + 2 =
// 602.
ContentHandler::ContentHandler(const EmbeddedFileTable& files, ContentSettings settings,
                               ContentDiagnostics diagnostics)
    : files_(files),
      settings_(std::move(settings)),
      diagnostics_(std::move(diagnostics)),
      page_origin_(local_origin(settings_.content_scheme, settings_.secure_form)),
      address_prefix_(settings_.content_scheme + "://localhost") {
    std::size_t longest_key = 0;
    for (const EmbeddedFile& file : files_.entries()) {
        longest_key = std::max(longest_key, file.key.size());
    }
    // Every byte of the longest key percent-encoded, and a separator before and after; never
    // below an excerpt's length, so a short path is answered alike by any table.
    longest_path_ = std::max(longest_key, kMaxExcerptBytes) * 3 + 2;
}

std::string_view ContentHandler::request_path(std::string_view address) const {
    // Two searches for one character each: a search for either of two costs a look-up per byte.
    address = address.substr(0, std::min(address.find('?'), address.find('#')));
    // The prefix is compared byte for byte, so scheme and host must be spelt exactly as in the
    // settings.
    if (!address.starts_with(address_prefix_)) {
        return {};
    }
    std::string_view rest = address.substr(address_prefix_.size());
    // A port still names the host localhost ("localhost:8080/docs" is the path "/docs"); any other
    // text before the first "/" makes another host ("localhostdocs/", "localhost@x/").
    if (rest.starts_with(':')) {
        const std::size_t slash = rest.find('/');
        const std::string_view port = rest.substr(1, slash - 1);  // to the end without a "/"
        // An empty port passes too: "localhost:/docs" gives "/docs", and "localhost:8080" without
        // a slash gives an empty path.
        if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return {};
        }
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    if (!rest.empty() && rest.front() != '/') {
        return {};
    }
    return rest;
}

Resolution ContentHandler::resolve(std::string_view raw_path) const {
    // Dropping one trailing slash makes "docs/" and "docs" try the same keys: "/docs",
    // "/docs.html", "/docs/index.html", then "/index.html".
    if (raw_path.ends_with('/')) {
        raw_path.remove_suffix(1);
    }
    Resolution resolution;
    std::string& path = resolution.path;
    // No key can match a longer path: straight to the landing page, the last candidate,
    // without decoding.
    const bool unmatchable = raw_path.size() > longest_path_;
    path = unmatchable ? text_excerpt(raw_path) : percent_decode_utf8(raw_path);
    // The root "/" has become empty by now and is served as index.html directly, without a
    // reported fallback.
    if (path.empty()) {
        path = "index.html";
    } else if (path.front() == '/') {
        path.erase(0, 1);
    }

    // The candidates in order; each is only built when the one before it missed.
    constexpr std::array<std::string_view, 3> kSuffixes{"", ".html", "/index.html"};
    constexpr std::size_t kCandidates = 4;
    std::string candidate;
    // An overlong path starts at the last index, so only the landing page is looked up.
    for (std::size_t i = unmatchable ? kCandidates - 1 : 0; i < kCandidates; ++i) {
        if (i < kSuffixes.size()) {
            candidate.assign(path).append(kSuffixes[i]);
        } else {
            candidate.assign("index.html");
        }
        const std::string key = file_key(candidate);
        std::optional<std::vector<std::uint8_t>> bytes = files_.lookup(key);
        // A stored file that fails to decode counts as a miss as well, and the next candidate is
        // tried.
        if (!bytes) {
            // Checking diagnostics_ here spares building the message when nobody listens. The last
            // candidate has no fallback to name.
            if (i + 1 < kCandidates && diagnostics_) {
                const std::string fallback = i + 1 < kSuffixes.size()
                                                 ? path + std::string(kSuffixes[i + 1])
                                                 : std::string("index.html");
                report(DiagnosticLevel::debug,
                       "Asset `" + path + "` not found; fallback to " + fallback);
            }
            continue;
        }
        ServedFile file;
        if (ends_with_html(key)) {
            const std::string_view text(reinterpret_cast<const char*>(bytes->data()),
                                        bytes->size());
            // Valid pages keep their buffer. Otherwise the repaired copy is complete before it
            // replaces the bytes that the view still points into.
            if (!is_valid_utf8(text)) {
                *bytes = to_bytes(repair_utf8(text));
            }
            // Tested on the key that hit, not the requested path, so "docs" served from
            // "/docs.html" carries the policy too.
            file.content_policy = settings_.content_security_policy;
        }
        file.bytes = std::move(*bytes);
        // Works from the requested path and must follow the move, since it inspects file.bytes.
        // For "docs" the extension table has no entry, so without a decisive signature the type is
        // text/html.
        file.media_type = media_type_for(path, file.bytes);
        resolution.file = std::move(file);
        return resolution;
    }
    // Reached only when even the landing page could not be served.
    report(DiagnosticLevel::error, std::string(kNotFoundText) + text_excerpt(path));
    return resolution;
}

HttpAnswer ContentHandler::answer(const HttpRequest& request) const {
    Resolution resolution = resolve(request_path(request.address));
    HttpAnswer answer;
    if (!resolution.file) {
        // This answer carries neither the configured extra headers nor the content policy.
        answer.status = 500;
        answer.headers = {{std::string(kAllowOriginHeader), page_origin_},
                          {std::string(kContentTypeHeader), "text/plain"}};
        answer.body = to_bytes(std::string(kNotFoundText) + text_excerpt(resolution.path));
        return answer;
    }
    ServedFile& file = *resolution.file;
    answer.status = 200;
    // Room for the extra headers plus the up to three added below.
    answer.headers.reserve(settings_.extra_response_headers.size() + 3);
    // Configured headers come first and are not checked against the handler's own, so a name set
    // in both places appears twice.
    answer.headers.insert(answer.headers.end(), settings_.extra_response_headers.begin(),
                          settings_.extra_response_headers.end());
    answer.headers.emplace_back(kAllowOriginHeader, page_origin_);
    answer.headers.emplace_back(kContentTypeHeader, file.media_type);
    if (file.content_policy) {
        // The resolution is local to this call, so policy and body can be moved out instead of
        // copied.
        answer.headers.emplace_back(kContentPolicyHeader, std::move(*file.content_policy));
    }
    answer.body = std::move(file.bytes);
    return answer;
}

void ContentHandler::report(DiagnosticLevel level, const std::string& text) const {
    // Calling an empty std::function would throw, and a handler without diagnostics is the
    // default.
    if (diagnostics_) {
        diagnostics_(level, text);
    }
}

}  // namespace quivo
