// Random bytes from the operating system's generator: ProcessPrng where the system has it
// (Windows 10 and later), else RtlGenRandom, else the system-preferred generator of
// BCryptGenRandom. All three are looked up at run time, so no generator's DLL is loaded at start
// that the run does not use.
#pragma once

#include <cstdint>
#include <span>

#include "win/base/system_error.h"

namespace quivo::win {

Status fill_with_system_random(std::span<std::uint8_t> bytes);

}  // namespace quivo::win
