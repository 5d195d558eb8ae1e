#include "win/app/app_queries.h"

#include <optional>

namespace quivo::win {

Result<std::string> AppQueries::runtime_version() {
    std::optional<Result<std::string>> version;
    windows_.for_each([&](const MainWindow& window) {
        if (!version && window.web_view() != nullptr) {
            version = window.web_view()->runtime_version();
        }
    });
    if (!version) {
        return Error::message("no web view is running");
    }
    return std::move(*version);
}

std::string AppQueries::package_kind() {
    return std::string(kNotInstalledPackageKind);
}

}  // namespace quivo::win
