// The real environment, registry and files behind runtime discovery.
#pragma once

#include "core/runtime/runtime_discovery.h"

namespace quivo::win {

class ProcessEnvironment final : public EnvironmentView {
  public:
    // An empty optional can be told apart from a variable that is set to an empty string.
    std::optional<std::wstring> variable(std::wstring_view name) const override;
};

class SystemRegistry final : public RegistryView {
  public:
    // Root and bitness are inputs beside the key, so one key path can be looked up under several
    // roots and registry views.
    std::optional<std::wstring> string_value(RegistryRoot root, RegistryBitness bitness,
                                             std::wstring_view key,
                                             std::wstring_view value_name) const override;
};

class LocalFiles final : public FileSystemView {
  public:
    bool file_exists(std::wstring_view path) const override;
    std::optional<std::wstring> product_version(std::wstring_view path) const override;
};

}  // namespace quivo::win
