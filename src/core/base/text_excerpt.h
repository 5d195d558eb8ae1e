// How much of a text from a page an error or diagnostic repeats: a refusal must not grow with
// what the page sent.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quivo {

// The most bytes of a page's text that an error text repeats.
inline constexpr std::size_t kMaxExcerptBytes = 200;

// `text` itself when it has at most kMaxExcerptBytes bytes; else its first bytes up to that
// many, cut before a UTF-8 sequence that would not fit whole, and "…". Always valid UTF-8:
// bytes that are not are repaired (see repair_utf8).
std::string text_excerpt(std::string_view text);

}  // namespace quivo
