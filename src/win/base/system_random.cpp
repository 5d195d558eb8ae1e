/*
 * Fills the caller's bytes from the first of three system generators that can be found, trying
 * them in a fixed order. Each lookup is a static that resolves when its turn comes, so a later DLL
 * is not touched once an earlier generator has succeeded. An error results only when the last
 * generator is missing or reports a failure.
 */
#include "win/base/system_random.h"

#include <bcrypt.h>

#include "win/base/system_function.h"

namespace quivo::win {

Status fill_with_system_random(std::span<std::uint8_t> bytes) {
    using ProcessPrngFunction = BOOL(WINAPI*)(PBYTE, SIZE_T);
    static constinit const SystemFunction<ProcessPrngFunction> process_prng{L"bcryptprimitives.dll",
                                                                            "ProcessPrng"};
    if (process_prng) {
        // Documented never to fail.
        process_prng(bytes.data(), bytes.size());
        return success();
    }
    // RtlGenRandom: the same system generator, exported by advapi32 under this name.
    using RtlGenRandomFunction = BOOLEAN(WINAPI*)(PVOID, ULONG);
    static constinit const SystemFunction<RtlGenRandomFunction> rtl_gen_random{L"advapi32.dll",
                                                                               "SystemFunction036"};
    // A missing function and a failed call both fall through to the next generator.
    if (rtl_gen_random && rtl_gen_random(bytes.data(), static_cast<ULONG>(bytes.size()))) {
        return success();
    }
    using GenRandomFunction = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, PUCHAR, ULONG, ULONG);
    static constinit const SystemFunction<GenRandomFunction> gen_random{L"bcrypt.dll",
                                                                        "BCryptGenRandom"};
    if (!gen_random) {
        return Error::message("the system offers no random generator");
    }
    const NTSTATUS status = gen_random(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                       BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    // An NTSTATUS is a failure when negative; zero and positive values are successes.
    if (status < 0) {
        return hresult_error(HRESULT_FROM_NT(status));
    }
    return success();
}

}  // namespace quivo::win
