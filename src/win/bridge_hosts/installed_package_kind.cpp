#include "win/bridge_hosts/installed_package_kind.h"

#include <windows.h>

#include <optional>
#include <string>

#include "win/base/executable_folder.h"
#include "win/base/unique_handle.h"
#include "win/base/wide_text.h"

namespace quivo::win {

namespace {

// The marker's content, or nothing when there is no readable file of at most the marker limit.
std::optional<std::string> read_marker(const std::wstring& path) {
    const UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return std::nullopt;
    }
    std::string content(kPackageKindMarkerLimit + 1, '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &read, nullptr)) {
        return std::nullopt;
    }
    content.resize(read);
    return content;
}

}  // namespace

PackageKind package_kind_in_folder(const std::wstring& folder) {
    const auto marker_name = to_wide(kPackageKindMarkerName);
    if (!marker_name) {
        return PackageKind::not_installed;
    }
    const auto content = read_marker(folder + L"\\" + marker_name.value());
    if (!content) {
        return PackageKind::not_installed;
    }
    return package_kind_from_marker(*content);
}

PackageKind installed_package_kind() {
    const auto folder = executable_folder();
    return folder ? package_kind_in_folder(*folder) : PackageKind::not_installed;
}

}  // namespace quivo::win
