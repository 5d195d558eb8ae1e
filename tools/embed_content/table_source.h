// The C++ source of an embedded file table: constant arrays and one accessor.
#pragma once

#include <string>
#include <vector>

#include "content_collection.h"

namespace quivo::embedding {

// The source that defines quivo::embedded_content() over `files`. Throws std::runtime_error
// when no index can be built (two files with the same key).
std::string table_source(const std::vector<CompressedFile>& files);

}  // namespace quivo::embedding
