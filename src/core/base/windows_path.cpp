#include "core/base/windows_path.h"

#include <optional>
#include <vector>

namespace quivo {
namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

bool is_drive_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Folds ASCII letters and nothing else, so the bytes of other UTF-8 characters compare exactly: a
// share spelled with "É" differs from one with "é".
char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool is_drive(std::string_view text) {
    return text.size() == 2 && is_drive_letter(text[0]) && text[1] == ':';
}

// The run of non-separators that starts at `from`.
std::string_view name_at(std::string_view path, std::size_t from) {
    std::size_t end = from;
    while (end < path.size() && !is_separator(path[end])) {
        ++end;
    }
    return path.substr(from, end - from);
}

// Returns path.size() when only separators are left, and name_at then gives an empty name.
std::size_t skip_separators(std::string_view path, std::size_t from) {
    while (from < path.size() && is_separator(path[from])) {
        ++from;
    }
    return from;
}

// `device` is rebuilt with single backslashes, so its size can differ from `length`:
// "//server//share" has length 15 but a device of 14 characters. The length takes in the separator
// after a drive ("C:\" is 3) but not the one after a share. A device without `absolute` is a
// drive-relative path such as "C:a".
struct Root {
    std::size_t length = 0;  // bytes of the path the root takes
    std::string device;      // "C:", "\\server\share", "\\?\C:", ...; empty for none
    bool absolute = false;
};

// A root that starts with two separators: UNC or one of the device forms. None when the names
// it needs are missing.
std::optional<Root> double_separator_root(std::string_view path) {
    // The caller has seen two separators, so index 2 is at most the path's size and substr cannot
    // throw. A third separator makes this name empty, which rules the root out.
    const std::string_view first = name_at(path, 2);
    if (first.empty() || 2 + first.size() == path.size()) {
        return std::nullopt;
    }
    const std::size_t second_at = skip_separators(path, 2 + first.size());
    const std::string_view second = name_at(path, second_at);
    if (second.empty()) {
        return std::nullopt;
    }
    Root root;
    // A share is absolute even with no separator after it, unlike a bare drive.
    root.absolute = true;
    root.device = "\\\\" + std::string(first) + "\\" + std::string(second);
    root.length = second_at + second.size();
    const bool device_form = first == "?" || first == ".";
    if (device_form && equal_ignoring_case(second, "UNC")) {
        // "\\?\UNC\server\share": the server and share belong to the root.
        for (int part = 0; part < 2 && root.length < path.size(); ++part) {
            // Each round takes one more name into the root and moves its end. "\\?\UNC\server"
            // runs out after one round and keeps the shorter root.
            const std::size_t at = skip_separators(path, root.length);
            const std::string_view name = name_at(path, at);
            if (name.empty()) {
                break;
            }
            root.device.append("\\").append(name);
            root.length = at + name.size();
        }
    }
    return root;
}

// The length counts bytes of `path` as given, so callers can cut the rest off with substr. A plain
// relative path gives an empty, non-absolute root of length 0.
Root parse_root(std::string_view path) {
    Root root;
    if (path.empty()) {
        return root;
    }
    if (is_separator(path[0])) {
        if (path.size() > 1 && is_separator(path[1])) {
            if (auto found = double_separator_root(path)) {
                return *found;
            }
        }
        // Two separators without the names they need end up here too: "\\server" has the root "\"
        // and the rest "\server", which normalises to "\server".
        root.length = 1;
        root.absolute = true;
        return root;
    }
    if (path.size() >= 2 && is_drive(path.substr(0, 2))) {
        root.device = std::string(path.substr(0, 2));
        root.length = 2;
        if (path.size() > 2 && is_separator(path[2])) {
            root.absolute = true;
            root.length = 3;
        }
    }
    return root;
}

// The names of `text` with "." dropped and ".." taking back the name before it; a ".." with
// nothing to take back stays only when the path may climb above its start.
std::string normalize_names(std::string_view text, bool may_climb) {
    std::vector<std::string_view> names;
    std::size_t at = 0;
    while (at < text.size()) {
        at = skip_separators(text, at);
        const std::string_view name = name_at(text, at);
        at += name.size();
        // The name is empty when separators end the text.
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            // A ".." that was kept must not be taken back by the next one. With climbing allowed,
            // "a\..\..\b" pushes and pops "a", keeps the second ".." and gives "..\b"; without it
            // the result is "b".
            if (!names.empty() && names.back() != "..") {
                names.pop_back();
            } else if (may_climb) {
                names.push_back(name);
            }
            continue;
        }
        names.push_back(name);
    }
    std::string joined;
    for (const std::string_view name : names) {
        if (!joined.empty()) {
            joined.push_back(kWindowsPathSeparator);
        }
        joined.append(name);
    }
    return joined;
}

// The separator comes from `absolute` alone, so the tail must not start with one. "C:" with "a"
// gives "C:\a" when absolute and "C:a" when not; an empty tail leaves the bare root, as in
// "\\server\share\".
std::string with_root(const Root& root, std::string tail) {
    if (root.absolute) {
        return root.device + kWindowsPathSeparator + tail;
    }
    return root.device + tail;
}

// Where the last name of `path` starts and ends, trailing separators and a drive left out.
std::string_view last_name(std::string_view path) {
    std::size_t start = 0;
    // Without this "C:file.txt" would give the drive as part of the name, and "C:" would be a name
    // itself.
    if (path.size() >= 2 && is_drive(path.substr(0, 2))) {
        start = 2;
    }
    std::size_t end = path.size();
    while (end > start && is_separator(path[end - 1])) {
        --end;
    }
    std::size_t begin = end;
    while (begin > start && !is_separator(path[begin - 1])) {
        --begin;
    }
    return path.substr(begin, end - begin);
}

}  // namespace

std::string normalize_windows_path(std::string_view path) {
    if (path.empty()) {
        return ".";
    }
    const Root root = parse_root(path);
    std::string tail = normalize_names(path.substr(root.length), !root.absolute);
    // "a\.." reduces to nothing and becomes ".", and "C:" becomes "C:.". An absolute root needs no
    // such filler.
    if (tail.empty() && !root.absolute) {
        tail = ".";
    }
    // With an empty tail the root already ends in the separator that with_root adds, so a second
    // one would be wrong for "C:\".
    if (!tail.empty() && is_separator(path.back())) {
        tail.push_back(kWindowsPathSeparator);
    }
    return with_root(root, std::move(tail));
}

std::string join_windows_paths(std::span<const std::string> parts) {
    std::string joined;
    std::string_view first;
    for (const std::string& part : parts) {
        if (part.empty()) {
            continue;
        }
        if (joined.empty()) {
            // Kept apart from `joined` because the separators put between parts can make a double
            // one that no part contained.
            first = part;
        } else {
            joined.push_back(kWindowsPathSeparator);
        }
        joined.append(part);
    }
    if (joined.empty()) {
        return ".";
    }
    // Two separators in front make a UNC root only when the first part meant one: it starts
    // with exactly two separators and a name.
    const bool first_means_unc = first.size() > 2 && is_separator(first[0]) &&
                                 is_separator(first[1]) && !is_separator(first[2]);
    if (!first_means_unc) {
        // The parts "\", "server" and "share" join to "\\server\share", which would parse as a
        // share; collapsing the front gives "\server\share".
        const std::size_t leading = skip_separators(joined, 0);
        if (leading >= 2) {
            joined.replace(0, leading, 1, kWindowsPathSeparator);
        }
    }
    return normalize_windows_path(joined);
}

namespace {

// The resolution; without a current folder, none when the parts need one. The parts are
// walked from the right only to find where the path becomes absolute; what they contribute is
// joined once, left to right, so the work is linear in their size.
std::optional<std::string> resolve(std::span<const std::string> parts,
                                   const std::string_view* current_folder) {
    std::string device;
    std::string start;  // the current folder or another drive's root, when they play a part
    // What each part that plays a part adds after its root, right to left.
    std::vector<std::string_view> pieces;
    bool absolute = false;
    for (std::size_t remaining = parts.size() + 1; remaining-- > 0;) {
        std::string_view path;
        if (remaining > 0) {
            path = parts[remaining - 1];
            if (path.empty()) {
                continue;
            }
        } else if (current_folder == nullptr) {
            return std::nullopt;
        } else if (device.empty() ||
                   equal_ignoring_case(parse_root(*current_folder).device, device)) {
            path = *current_folder;
        } else {
            // Another drive than the current folder's: its own current folder is not kept.
            start = device + kWindowsPathSeparator;
            path = start;
        }
        const Root root = parse_root(path);
        if (!root.device.empty()) {
            if (device.empty()) {
                device = root.device;
            } else if (!equal_ignoring_case(root.device, device)) {
                continue;  // a path on another drive or share plays no part
            }
        }
        if (absolute) {
            if (!device.empty()) {
                break;
            }
            continue;
        }
        pieces.push_back(path.substr(root.length));
        absolute = root.absolute;
        if (absolute && !device.empty()) {
            break;
        }
    }
    std::size_t size = 0;
    for (const std::string_view piece : pieces) {
        size += piece.size() + 1;
    }
    std::string tail;
    tail.reserve(size);
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        tail.append(*piece).push_back(kWindowsPathSeparator);
    }
    Root resolved;
    resolved.device = device;
    resolved.absolute = absolute;
    std::string result = with_root(resolved, normalize_names(tail, !absolute));
    return result.empty() ? "." : result;
}

}  // namespace

std::string resolve_windows_path(std::span<const std::string> parts,
                                 std::string_view current_folder) {
    // Always holds a value, because the empty result is returned only for a null folder pointer.
    return *resolve(parts, &current_folder);
}

std::optional<std::string> resolve_windows_path_alone(std::span<const std::string> parts) {
    return resolve(parts, nullptr);
}

std::string windows_path_dirname(std::string_view path) {
    if (path.empty()) {
        return ".";
    }
    const Root root = parse_root(path);
    std::size_t root_end = root.length;
    // A device that starts with a separator is a share or device form, whose root length stops
    // before the next separator.
    if (!root.device.empty() && is_separator(root.device[0])) {
        if (root.length == path.size()) {
            return std::string(path);  // a UNC or device root only
        }
        root_end += 1;  // the separator after the share
    }
    std::size_t end = path.size();
    // Three steps back, none past the root: trailing separators, the last name, the separators
    // before it. "C:\a\b\" ends as "C:\a", "C:\a" as "C:\".
    while (end > root_end && is_separator(path[end - 1])) {
        --end;
    }
    while (end > root_end && !is_separator(path[end - 1])) {
        --end;
    }
    while (end > root_end && is_separator(path[end - 1])) {
        --end;
    }
    if (end == 0) {
        return ".";  // a single relative name
    }
    return std::string(path.substr(0, end));
}

std::string windows_path_basename(std::string_view path, std::string_view suffix) {
    std::string_view name = last_name(path);
    // The strict size check keeps a name that is all suffix: ".txt" stays whole, while
    // "Report.TXT" without ".txt" is "Report".
    if (!suffix.empty() && name.size() > suffix.size() &&
        equal_ignoring_case(name.substr(name.size() - suffix.size()), suffix)) {
        name.remove_suffix(suffix.size());
    }
    return std::string(name);
}

std::string windows_path_extname(std::string_view path) {
    const std::string_view name = last_name(path);
    const std::size_t dot = name.rfind('.');
    // The last dot of ".." is at index 1, so the test for a leading dot does not catch it.
    if (dot == std::string_view::npos || dot == 0 || name == "..") {
        return {};
    }
    return std::string(name.substr(dot));
}

bool is_absolute_windows_path(std::string_view path) {
    if (path.empty()) {
        return false;
    }
    // "\a" counts as absolute here although resolving it still needs a drive from elsewhere; "C:a"
    // does not count.
    return is_separator(path[0]) ||
           (path.size() > 2 && is_drive(path.substr(0, 2)) && is_separator(path[2]));
}

}  // namespace quivo
