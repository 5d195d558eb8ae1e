// Windows path arithmetic on UTF-8 text, as pages know it from the usual path helpers: both '\'
// and '/' separate, results use '\'. A path's root is one of
//   "C:" (drive-relative) or "C:\" (drive-absolute),
//   "\\server\share" (UNC),
//   "\\?\C:", "\\?\UNC\server\share" or "\\?\name" (and the same with "\\.\": device forms),
//   "\" (the current drive's root),
// and the rest is normalised: "." and repeated separators go, ".." takes back one name but
// never climbs over the root.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quivo {

inline constexpr char kWindowsPathSeparator = '\\';
inline constexpr char kWindowsPathDelimiter = ';';

// "." for an empty path; a trailing separator stays.
std::string normalize_windows_path(std::string_view path);

// The non-empty parts joined with '\' and normalised; "." when there are none. A leading
// double separator only makes a UNC root when the first part itself starts with one.
std::string join_windows_paths(std::span<const std::string> parts);

// Resolves the parts from right to left until a drive-absolute or UNC path is formed, starting
// from `current_folder` (an absolute path) when the parts do not get there. A drive-relative
// part of another drive than the current folder's resolves against that drive's root.
// Normalised, without a trailing separator except on a root.
std::string resolve_windows_path(std::span<const std::string> parts,
                                 std::string_view current_folder);
// The same when the parts get there without the current folder; none when they need it.
std::optional<std::string> resolve_windows_path_alone(std::span<const std::string> parts);

// The path without its last name (trailing separators ignored); the root stays; "." for a
// single relative name.
std::string windows_path_dirname(std::string_view path);

// The last name (trailing separators ignored, never the drive), without `suffix` when it ends
// with it (ASCII letters compared without case) and is longer than it.
std::string windows_path_basename(std::string_view path, std::string_view suffix = {});

// The last name's extension from its last '.', or "" when it has none or is a dot file.
std::string windows_path_extname(std::string_view path);

// Starts with a separator, or with a drive letter, a colon and a separator.
bool is_absolute_windows_path(std::string_view path);

}  // namespace quivo
