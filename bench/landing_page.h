// The landing page the benchmarks measure, as stored in the embedded table.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "core/embedded_content.h"
#include "core/embedded_file_table.h"

namespace quivo::bench {

// The landing page's entry; ends the program when the table has none.
inline const EmbeddedFile& landing_page_file() {
    const EmbeddedFile* file = embedded_content().find("/index.html");
    if (file == nullptr) {
        std::fprintf(stderr, "the embedded table has no /index.html\n");
        std::abort();
    }
    return *file;
}

}  // namespace quivo::bench
