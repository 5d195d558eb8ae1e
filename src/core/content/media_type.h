// The media type ("content-type") of a served file: by signature first, then by extension.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quivo {

// The type a known file signature at the start of `bytes` names, or an empty view if none
// matches. Covers executables and libraries, archives, audio, electronic books, office
// documents, fonts, images, video, and the text forms HTML, XML and shell script.
std::string_view sniff_media_type(std::span<const std::uint8_t> bytes) noexcept;

// The type for the text after the last "." of `path` (the whole path if it has none), compared
// case-sensitively; "text/html" for anything not in the table.
std::string_view media_type_for_extension(std::string_view path) noexcept;

// A path ending in ".svg" is decided by extension; otherwise a sniffed type wins unless it is
// "text/plain", and the extension decides the rest.
std::string_view media_type_for(std::string_view path,
                                std::span<const std::uint8_t> bytes) noexcept;

}  // namespace quivo
