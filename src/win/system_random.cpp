#include "win/system_random.h"

#include <bcrypt.h>

#include "win/system_function.h"

namespace quivo::win {

Status fill_with_system_random(std::span<std::uint8_t> bytes) {
    using ProcessPrngFunction = BOOL(WINAPI*)(PBYTE, SIZE_T);
    static const SystemFunction<ProcessPrngFunction> process_prng{L"bcryptprimitives.dll",
                                                                  "ProcessPrng"};
    if (process_prng) {
        // Documented to always succeed.
        process_prng(bytes.data(), bytes.size());
        return success();
    }
    const NTSTATUS status = BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) {
        return SystemError::from_hresult(HRESULT_FROM_NT(status));
    }
    return success();
}

}  // namespace quivo::win
