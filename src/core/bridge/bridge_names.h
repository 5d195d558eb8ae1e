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
inline constexpr std::string_view kLengthHeader = "quivo-length";  // the body's bytes, decimal
inline constexpr std::string_view kCallIdHeader = "quivo-call";    // the call's id, 1-16 hex digits
// "ok", "error", or "transport": the call did not arrive whole (its body was lost, or its Origin
// header); it was not run, and the client sends it again by message.
inline constexpr std::string_view kStatusHeader = "quivo-status";

// A posted call's key, name, callbacks and id come before its payload, within this many bytes of
// the text's start; a text whose head does not hold them is dropped unread.
inline constexpr std::size_t kMaxPostedHeadBytes = 4096;

// How many call ids the shell remembers per document, to run each at most once.
inline constexpr std::size_t kRememberedCallIds = 1024;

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
