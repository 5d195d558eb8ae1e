// Window labels: the keys of the window registry.
#pragma once

#include <string_view>

namespace quivo {

inline constexpr std::string_view kInvalidWindowLabelMessage =
    "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.";

// A label is valid when it is not empty and holds only ASCII letters and digits, '-', '/', ':'
// and '_'.
bool is_valid_window_label(std::string_view label);

}  // namespace quivo
