// The page bridge's fixed names: what pages, the injected scripts and the shell agree on. The
// README's "Page bridge" section lists them for page authors.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/hookup/request_body_limit.h"

namespace quivo {

// Properties of `window` that the injected scripts define, all read-only.
inline constexpr std::string_view kBridgeObjectName = "__QUIVO__";       // the bridge object
inline constexpr std::string_view kShellMarkerName = "__QUIVO_SHELL__";  // true inside the shell
inline constexpr std::string_view kMessageShimName = "__QUIVO_POST__";   // posts to the shell
inline constexpr std::string_view kAnswerDispatcherName = "__QUIVO_DISPATCH__";  // settles a call
inline constexpr std::string_view kEventDispatcherName = "__QUIVO_EVENT__";  // delivers an event

// Request headers of a call on the HTTP transport, and the answer's success header.
inline constexpr std::string_view kCallbackHeader = "quivo-callback";
inline constexpr std::string_view kErrorCallbackHeader = "quivo-error";
inline constexpr std::string_view kKeyHeader = "quivo-key";
inline constexpr std::string_view kStatusHeader = "quivo-status";  // "ok" or "error"

// Elements carrying this attribute drag the window (double click: toggle maximised).
inline constexpr std::string_view kDragRegionAttribute = "data-quivo-drag-region";

// The names under which the shell's own events reach pages: this prefix and the event's name.
inline constexpr std::string_view kShellEventPrefix = "quivo://";

// The largest call payload the shell reads, on either transport, is kMaxBridgePayloadBytes
// (core/hookup/request_body_limit.h); larger calls get an error.

// How many calls without the right key are held unanswered at once per web view; once that many
// are held, further ones are dropped at once with an empty answer that no page can read.
inline constexpr std::size_t kMaxHeldBridgeRequests = 64;

}  // namespace quivo
