// Finding a request header by name, without regard to case, and telling a doubled one apart.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/content/http_exchange.h"

namespace quivo {

struct HeaderMatch {
    std::size_t count = 0;               // how many headers carry the name
    const std::string* value = nullptr;  // the first one's value
};

// Whether header name `given` is `lower` (lower case), without regard to case.
bool header_name_is(std::string_view given, std::string_view lower) noexcept;

// `name` is lower case.
HeaderMatch find_single_header(const HeaderList& headers, std::string_view name) noexcept;

}  // namespace quivo
