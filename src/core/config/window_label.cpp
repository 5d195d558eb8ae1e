/*
 * Tests a label byte by byte against an ASCII set, so each byte of a multi-byte UTF-8 character
 * fails.
 */
#include "core/config/window_label.h"

#include <algorithm>

namespace quivo {

bool is_valid_window_label(std::string_view label) {
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '/' || c == ':' || c == '_';
    };
    return !label.empty() && std::all_of(label.begin(), label.end(), allowed);
}

}  // namespace quivo
