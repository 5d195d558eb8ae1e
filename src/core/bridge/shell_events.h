// The shell's own events, one row each: the name pages listen to, the payload's type as the page
// declarations write it, and who receives it (listeners of a window's pages, or the app group's
// listeners). The shell raises them by these names and the declarations are made from the same
// rows, so a page's listener is checked against what the shell sends. Payload keys are
// snake_case, as in every answer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quivo {

enum class ShellEventAudience : std::uint8_t {
    window,       // `listen` in the window's top-level documents
    application,  // `app:register_listener`
};

enum class ShellEventId : std::uint8_t {
    resize,
    move,
    close_requested,
    destroyed,
    focus,
    blur,
    scale_change,
    theme_changed,
    page_load,
    drag_enter,
    drag_over,
    drag_drop,
    drag_leave,
    menu_picked,
    session_ending,
    session_end,
};

struct ShellEvent {
    ShellEventId id;
    std::string_view name;
    std::string_view payload;  // a TypeScript type over the declarations' Quivo* types
    ShellEventAudience audience = ShellEventAudience::window;
};

// The `reason` of the session's end events.
inline constexpr std::string_view kSessionEndLogoff = "logoff";
inline constexpr std::string_view kSessionEndShutdown = "shutdown";
inline constexpr std::string_view kSessionEndCloseApp = "close-app";
inline constexpr std::array<std::string_view, 3> kSessionEndReasons = {
    kSessionEndLogoff, kSessionEndShutdown, kSessionEndCloseApp};

// In the order of ShellEventId. Positions and sizes are physical pixels.
inline constexpr std::array<ShellEvent, 16> kShellEvents = {{
    {ShellEventId::resize, "quivo://resize", "QuivoSize"},
    {ShellEventId::move, "quivo://move", "QuivoPoint"},
    {ShellEventId::close_requested, "quivo://close-requested", "null"},
    {ShellEventId::destroyed, "quivo://destroyed", "null"},
    {ShellEventId::focus, "quivo://focus", "null"},
    {ShellEventId::blur, "quivo://blur", "null"},
    {ShellEventId::scale_change, "quivo://scale-change",
     "{ scale_factor: number; size: QuivoSize }"},
    {ShellEventId::theme_changed, "quivo://theme-changed", "QuivoTheme"},
    {ShellEventId::page_load, "quivo://page-load",
     "{ url: string; event: \"started\" | \"finished\" }"},
    {ShellEventId::drag_enter, "quivo://drag-enter", "{ paths: string[]; position: QuivoPoint }"},
    {ShellEventId::drag_over, "quivo://drag-over", "{ position: QuivoPoint }"},
    {ShellEventId::drag_drop, "quivo://drag-drop", "{ paths: string[]; position: QuivoPoint }"},
    {ShellEventId::drag_leave, "quivo://drag-leave", "null"},
    {ShellEventId::menu_picked, "quivo://menu-picked", "string"},
    {ShellEventId::session_ending, "quivo://session-ending",
     "{ reason: QuivoSessionEndReason; critical: boolean }", ShellEventAudience::application},
    {ShellEventId::session_end, "quivo://session-end",
     "{ reason: QuivoSessionEndReason; critical: boolean; ending: boolean }",
     ShellEventAudience::application},
}};

// At compile time only, so that the shell's code holds the names it raises and not the table,
// whose payload types only the declarations need.
consteval const ShellEvent& shell_event(ShellEventId id) {
    return kShellEvents[static_cast<std::size_t>(id)];
}

// The name as a C string: every name above is a literal, so its data ends with a zero.
consteval const char* shell_event_name(ShellEventId id) {
    return shell_event(id).name.data();
}

// The row of a shell event's name, or null for a name the shell never raises.
constexpr const ShellEvent* shell_event_named(std::string_view name) {
    for (const ShellEvent& event : kShellEvents) {
        if (event.name == name) {
            return &event;
        }
    }
    return nullptr;
}

}  // namespace quivo
