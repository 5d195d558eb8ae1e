// The landing page the benchmarks measure, as stored in the embedded table, and the request the
// web view's runtime raises for it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/config/product_identity.h"
#include "core/content/embedded_content.h"
#include "core/content/embedded_file_table.h"
#include "core/content/http_exchange.h"
#include "core/content/local_origin.h"

namespace quivo::bench {

// The content handler's address of the landing page: "<content scheme>://localhost/".
inline std::string landing_page_address() {
    return std::string(kContentWord) + "://localhost/";
}

// The landing page's entry; ends the program when the table has none.
inline const EmbeddedFile& landing_page_file() {
    const EmbeddedFile* file = embedded_content().find("/index.html");
    if (file == nullptr) {
        std::fprintf(stderr, "the embedded table has no /index.html\n");
        std::abort();
    }
    return *file;
}

// The request as the web view's runtime raises it for the first page.
inline HttpRequest first_page_request() {
    return HttpRequest{"GET",
                       local_origin(kContentWord, false) + "/",
                       {{"Accept",
                         "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,"
                         "image/webp,image/apng,*/*;q=0.8"},
                        {"Upgrade-Insecure-Requests", "1"},
                        {"User-Agent",
                         "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, "
                         "like Gecko) Chrome/120.0.0.0 Safari/537.36 Edg/120.0.0.0"},
                        {"sec-ch-ua-platform", "\"Windows\""}},
                       {}};
}

}  // namespace quivo::bench
