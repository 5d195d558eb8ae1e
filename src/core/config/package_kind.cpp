/*
 * Maps a marker file's content to a package kind and a kind back to its word; both directions
 * share package_kind_text, so the spellings cannot drift apart.
 */
#include "core/config/package_kind.h"

namespace quivo {

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    // The mark goes first, since it is not in the white space set and would otherwise stop the
    // trimming.
    if (text.starts_with(byte_order_mark)) {
        text.remove_prefix(byte_order_mark.size());
    }
    constexpr std::string_view space = " \t\r\n";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

}  // namespace

PackageKind package_kind_from_marker(std::optional<std::string_view> marker_content) {
    // The limit counts the raw content, surrounding white space included.
    if (!marker_content || marker_content->size() > kPackageKindMarkerLimit) {
        return PackageKind::not_installed;
    }
    if (trimmed(*marker_content) == package_kind_text(PackageKind::nsis)) {
        return PackageKind::nsis;
    }
    return PackageKind::not_installed;
}

std::string_view package_kind_text(PackageKind kind) {
    switch (kind) {
        case PackageKind::nsis:
            return "nsis";
        case PackageKind::not_installed:
            break;
    }
    return "none";
}

}  // namespace quivo
