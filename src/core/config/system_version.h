// The operating system's version number and the choices the shell makes from it.
#pragma once

#include <cstdint>

namespace quivo {

struct SystemVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
};

// Windows 7 (6.1): no dark mode and no transparent child windows.
bool is_windows_7(const SystemVersion& version);

// Dark mode exists on Windows 10 from build 17763 on.
bool supports_dark_mode(const SystemVersion& version);

// Which uxtheme export 135 is: the preferred-application-mode function from build 18362 on,
// the allow-dark-mode-for-application function before.
bool uses_preferred_app_mode(const SystemVersion& version);

// Window attribute that switches the caption to dark: 19 before build 18986, 20 from it on.
std::uint32_t dark_caption_attribute(const SystemVersion& version);

// From build 22000 on a window takes the rectangle suggested with a DPI change as it is.
bool takes_suggested_dpi_rect(const SystemVersion& version);

}  // namespace quivo
