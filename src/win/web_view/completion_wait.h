// Waiting for the web view runtime on the main thread: the runtime delivers its completions from
// the thread's own message dispatching, so the wait keeps dispatching the thread's messages and
// every window of the thread stays responsive meanwhile.
#pragma once

#include "win/base/system_error.h"

namespace quivo::win {

// Takes, translates and dispatches the thread's messages (any window) until `done` holds.
// Fails with the system error when taking a message fails, and with an error of its own on
// WM_QUIT, which it posts again so the event loop still ends.
Status dispatch_messages_until(const bool& done);

}  // namespace quivo::win
