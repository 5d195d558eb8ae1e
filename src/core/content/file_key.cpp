#include "core/content/file_key.h"

namespace quivo {

std::string file_key(std::string_view path) {
    std::string key;
    key.reserve(path.size() + 1);
    std::size_t start = 0;
    // One pass, the end of the path closing the last component like a separator.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/' && path[i] != '\\') {
            continue;
        }
        const std::string_view component = path.substr(start, i - start);
        if (!component.empty() && component != ".") {
            key += '/';
            key += component;
        }
        start = i + 1;
    }
    if (key.empty()) {
        key.push_back('/');
    }
    return key;
}

}  // namespace quivo
