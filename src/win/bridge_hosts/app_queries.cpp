/*
 * Answers the version query by walking the open windows, and the package query from the
 * installer's marker.
 */
#include "win/bridge_hosts/app_queries.h"

#include <optional>

#include "win/bridge_hosts/installed_package_kind.h"

namespace quivo::win {

Result<std::string> AppQueries::runtime_version() {
    std::optional<Result<std::string>> version;
    windows_.for_each([&](const MainWindow& window) {
        // The first web view's answer stands even when it is an error; later windows are not
        // asked.
        if (!version && window.web_view() != nullptr) {
            version = window.web_view()->runtime_version();
        }
    });
    if (!version) {
        return Error::message("no web view is running");
    }
    return std::move(*version);
}

PackageKind AppQueries::package_kind() {
    return installed_package_kind();
}

}  // namespace quivo::win
