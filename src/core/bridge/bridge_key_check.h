// The per-run key every call carries: compared in constant time, so that how long a refusal
// takes tells a page nothing about how much of its guess was right.
#pragma once

#include <string_view>

namespace quivo {

// Whether `offered` is exactly `expected`. The time taken depends on the lengths only.
bool bridge_key_matches(std::string_view expected, std::string_view offered) noexcept;

}  // namespace quivo
