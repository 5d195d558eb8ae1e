// File keys: the one spelling under which a content file is stored and looked up.
#pragma once

#include <string>
#include <string_view>

namespace quivo {

// "/" followed by the path's components joined by "/": components are split at "/" and "\",
// empty and "." components disappear, ".." stays. "index.html" -> "/index.html",
// "docs\a.html" -> "/docs/a.html", "a//b/./c" -> "/a/b/c", "" -> "/".
std::string file_key(std::string_view path);

}  // namespace quivo
