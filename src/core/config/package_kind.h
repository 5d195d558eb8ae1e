// How this copy of the shell was installed, as the app group reports it to pages. A package that
// installs the shell leaves a marker file beside quivo.exe naming its kind; a copy without one
// (a build tree, a copied folder) was not installed by a package.
#pragma once

#include <optional>
#include <string_view>

namespace quivo {

enum class PackageKind {
    not_installed,  // no marker, or one this version does not know
    nsis,           // installed by quivo-setup.exe
};

// The marker's file name, in the folder that holds quivo.exe. The installer writes it with the
// kind's word as its content ("nsis") and the uninstaller removes it with the program.
inline constexpr std::string_view kPackageKindMarkerName = "package-kind";

// A marker's content is at most this long; a longer file is not a marker of ours.
inline constexpr std::size_t kPackageKindMarkerLimit = 64;

// The kind a marker names: its content without surrounding ASCII white space (the installer's
// line ending, a byte-order mark a text editor added) must be a known kind's word, compared
// exactly. No marker (nullopt), an empty one or an unknown word: not installed by a package.
PackageKind package_kind_from_marker(std::optional<std::string_view> marker_content);

// The word pages see: "nsis", or "none" for a copy not installed by a package.
std::string_view package_kind_text(PackageKind kind);

}  // namespace quivo
