// The table of the files below desktop-shell/, generated at build time by embed_content.
#pragma once

#include "core/content/embedded_file_table.h"

namespace quivo {

const EmbeddedFileTable& embedded_content();

}  // namespace quivo
