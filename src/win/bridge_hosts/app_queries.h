// The app group's answers from the running shell: the web view runtime's version as the
// environment in use reports it, and the package kind.
#pragma once

#include "core/bridge/groups/app_group.h"
#include "win/window/window_registry.h"

namespace quivo::win {

class AppQueries final : public AppHost {
  public:
    explicit AppQueries(const WindowRegistry& windows) : windows_(windows) {}

    // The version reported by the environment of the first window's web view (the web views of
    // a process share one runtime).
    Result<std::string> runtime_version() override;
    // Read from the marker the installer leaves beside quivo.exe.
    PackageKind package_kind() override;

  private:
    const WindowRegistry& windows_;
};

}  // namespace quivo::win
