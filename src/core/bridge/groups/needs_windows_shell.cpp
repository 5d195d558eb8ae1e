/*
 * Puts the group's name into a fixed sentence and returns it as an error, without keeping any
 * state.
 */
#include "core/bridge/groups/needs_windows_shell.h"

#include <string>

namespace quivo {

Error needs_windows_shell(std::string_view group) {
    std::string text = "the ";
    text.append(group).append(
        " group needs the Windows shell; the preview server does not carry it");
    return Error::message(std::move(text));
}

}  // namespace quivo
