// The host's environment options, read and logged as the runtime reads them.
#pragma once

#include "test_runtime.h"

namespace quivo::test_runtime {

// What the runtime uses of them.
struct EnvironmentOptions {
    std::wstring arguments;  // AdditionalBrowserArguments
    std::wstring language;
};

// Reads and logs every option, as the runtime reads them.
EnvironmentOptions log_options(IUnknown* options);

}  // namespace quivo::test_runtime
