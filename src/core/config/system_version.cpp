/*
 * Plain comparisons on a version triple. The last three functions read the build alone, so they
 * rely on build numbers rising across major and minor versions: Windows 7's 7601 falls below each
 * threshold.
 */
#include "core/config/system_version.h"

namespace quivo {

bool is_windows_7(const SystemVersion& version) {
    return version.major == 6 && version.minor == 1;
}

bool supports_dark_mode(const SystemVersion& version) {
    return version.major == 10 && version.minor == 0 && version.build >= 17763;
}

bool uses_preferred_app_mode(const SystemVersion& version) {
    return version.build >= 18362;
}

std::uint32_t dark_caption_attribute(const SystemVersion& version) {
    return version.build < 18986 ? 19 : 20;
}

bool takes_suggested_dpi_rect(const SystemVersion& version) {
    return version.build >= 22000;
}

}  // namespace quivo
