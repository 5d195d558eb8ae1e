// Building the shell's context on a thread of its own with a large stack, while the main thread
// waits for it.
#pragma once

#include <cstddef>
#include <functional>

#include "core/config/shell_config.h"
#include "win/base/system_error.h"

namespace quivo::win {

inline constexpr std::size_t kConfigurationStackBytes = 8 * 1024 * 1024;

// Runs `work` on a new thread with `stack_bytes` of reserved stack and waits until it ends.
// Fails only when the thread cannot be created.
Status run_on_thread_with_stack(std::size_t stack_bytes, std::function<void()> work);

// The context built on the configuration thread (8 MiB stack). A failure to build it writes one
// line to standard error and ends the process with exit code 101 at once, on that thread. A
// failure to create the thread is returned as "unable to create thread with 8MiB stack".
Result<ShellContext> build_context_on_configuration_thread();

}  // namespace quivo::win
