/*
 * Compares header names by folding ASCII A to Z alone, and counts every match so that a caller can
 * refuse a doubled header.
 */
#include "core/bridge/header_lookup.h"

namespace quivo {

bool header_name_is(std::string_view given, std::string_view lower) noexcept {
    if (given.size() != lower.size()) {
        return false;
    }
    if (given == lower) {
        return true;  // as the runtime sends them
    }
    // A capital in `lower` can match only through the exact comparison above.
    for (std::size_t i = 0; i < given.size(); ++i) {
        char c = given[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lower[i]) {
            return false;
        }
    }
    return true;
}

HeaderMatch find_single_header(const HeaderList& headers, std::string_view name) noexcept {
    HeaderMatch match;
    for (const auto& [header, value] : headers) {
        if (header_name_is(header, name)) {
            if (match.count++ == 0) {
                // Points into `headers`, which must outlive the match.
                match.value = &value;
            }
        }
    }
    return match;
}

}  // namespace quivo
