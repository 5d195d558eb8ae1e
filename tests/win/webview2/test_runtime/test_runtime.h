// A stand-in for the web view runtime's client library, for tests only. Tests lay it out as a
// runtime folder (<folder>\EBWebView\x64\EmbeddedBrowserWebView.dll) and let the shell's loader
// find it. It records every call made on its objects to a log, can hide interfaces and fail
// chosen calls, and plays scripted page events, recording what the host answered.
//
// Configured by environment variables, read when the environment is created:
//   QUIVO_TEST_RUNTIME_LOG     file the log lines are appended to (UTF-8, one line each)
//   QUIVO_TEST_RUNTIME_OMIT    interfaces QueryInterface refuses: "ICoreWebView2_13,..."
//   QUIVO_TEST_RUNTIME_FAIL    calls that fail, comma-separated "Interface.Method=0x80004005";
//                              "Interface.Method:completion=0x..." delivers the code to the
//                              completion handler instead; the entry point is named
//                              "entry.CreateWebViewEnvironmentWithOptionsInternal". A code
//                              followed by "*N" fails the first N calls only, by "@N" every
//                              call from the Nth on (counted over the process's life)
//   QUIVO_TEST_RUNTIME_SCRIPT  event script played after the host's first navigation
//
// Log lines, in the order things happen:
//   Interface.Method(arg, ...)          a call of the host; "... unexpected" for members the
//                                       shell has no business calling
//   option Name value                   what the host's environment options answered
//   event ...                           what the runtime did or played; right after the entry
//                                       point's line, "event environment-requested counter=N":
//                                       the performance counter when the request arrived
//   answer resource <uri> status=N reason="..." headers="..." body="..." (or "none")
//   answer preflight <uri> ...          the same for the OPTIONS pre-flight the runtime sends
//                                       before a cross-origin call with headers of its own
//   event resource <uri> blocked-by-preflight, body-lost, sent-to-network
//   answer navigation-starting <uri> cancel=N
//   answer new-window <uri> handled=N new-window=object|null
//   answer drag enter=.. over=.. drop=.. effect=..
//   event browser-process-exited        after a browser exit, once the profile folder is free
//                                       (until then, environments on it are refused:
//   event environment-refused 0x...     ERROR_INVALID_STATE, or 0x80070270 while the session ends)
//   event session-ending processes-ended, session-ended, session-goes-on view-black
//                                       the system's WM_QUERYENDSESSION and WM_ENDSESSION as the
//                                       runtime lives them (session_end.cpp); meanwhile scripts
//                                       are dropped ("event script-dropped") and Reload fails
//   event document N <uri>              the Nth document of the web view committed
//   event script document=N             after each ExecuteScript: the document it runs in (the
//                                       next one once a navigation has started)
// Strings are quoted with C escapes; objects show as "object" or "null", windows as "window".
//
// Script lines (from the script file, or one per WM_COPYDATA sent to the message-only window of
// class "QuivoTestRuntimeDispatch"), played on the most recent web view (the verbs are one table,
// script_verbs.cpp; an unknown verb logs "event unknown <line>" and then "event usage <verb>
// <words>" for every verb):
//   resource <uri> [context=N] [source=N] [method=M] [from=<document uri>] [header=Name:Value]...
//            [body=rest of line]   a request made as a browser makes it (see page_request): the
//                                  Origin header is the runtime's own, from the requesting
//                                  document (`from`, else the current one); a cross-origin
//                                  fetch (context 7 or 8) with headers of its own is pre-flighted
//   lose-bodies on|off             cross-origin POSTs that follow a pre-flight lose their body
//   navigate <uri>                 a navigation the page starts (the host's Navigate plays the
//                                  same: starting, the document request, loading, completed)
//   navigate-start <uri>           only its start: NavigationStarting and the document request;
//                                  the old document stays until
//   navigate-commit                the next document: ContentLoading, NavigationCompleted
//   navigate-end [<uri>]           or none: NavigationCompleted alone (a download); with <uri>,
//                                  a page restored from the history at <uri> without
//                                  ContentLoading
//   frame-message <source> <json>  a frame posts a web message: like the real runtime, raised on
//                                  the frame's own object, not on the web view's event
//   new-window <uri>               a page asks for a new window
//   message <source uri> <json>    a page posts a web message
//   close                          a page calls window.close()
//   drop <x>,<y> <path>|<path>     files dragged onto the view and dropped at (x, y)
//   drag-leave <x>,<y> <path>      files dragged onto the view and taken away again
//   text-drop <x>,<y> <text>       text dragged (in the page or from another program) and
//                                  dropped at (x, y)
//   text-drag-leave <x>,<y> <text> the same, taken away again
//   accelerator-key <vk> [ctrl] [alt] [altgr] [shift] [repeat]
//                                  a key pressed in the page, offered to the host first
//                                  (fake_accelerator_key.h)
//   lose-view-window               the view's window goes, as with its browser
//   hang on|off                    a scripted page that loops: script completions and input
//                                  wait until "hang off"; like the real runtime, it is reported
//                                  unresponsive (every 2 s) only while input waits for it
//   renew-drop-target              the runtime registers its view's drop target again
//   drop-target-window             a window inside the view, with the runtime's target on it
//   drop-files-message <x>,<y> <path>|<path>
//                                  files dropped where no target stands: WM_DROPFILES to the
//                                  top-level window
// Drops on the runtime's own target: with external drops refused every drag is refused (the
// page's too); otherwise a dropped file is opened as a page (a navigation to its file: address).
//   QUIVO_TEST_RUNTIME_DROP_TARGET=late: the view's window gets no target of its own
//   process-failed <kind>          a process of the runtime failed (ProcessFailed with the
//                                  COREWEBVIEW2_PROCESS_FAILED_KIND number); with kind 0, the
//                                  browser process, the web view is dead afterwards: Navigate
//                                  and Reload fail
//   busy <ticks> <ms>              a page busy for <ticks> ticks of <ms> milliseconds (a long
//                                  script): script completions and input wait meanwhile; at each
//                                  tick the renderer is reported unresponsive while input waits
//   input                          the user's input (a click or a key) reaches the page: "event
//                                  input taken", or with a busy page "event input waits" until
//                                  it is free
// Request bodies (resource lines): "body=rest of line" as it is; "body-size=N" a stream of N
// bytes that announces its size; "body-unsized=N" the same without announcing it (Stat fails);
// "body-fail=0x..." after the first read, Read fails with that code. Such a body stream logs
// "event request-body <uri> read=N" when it goes, N being the bytes handed out.
//
// The files follow the runtime's objects (fake_environment, fake_controller, fake_web_view,
// fake_settings, fake_event_args, fake_web_resources, fake_drop, fake_accelerator_key; the
// process's state, log and failures in runtime_state); what a page does sits behind
// PageBehaviour (page_behaviour.h), scripted here (scripted_page.h). The engine runtime
// (../engine_runtime/engine_environment.h) is the same objects with pages run by Chromium.
#pragma once

#include "logged_values.h"
#include "runtime_objects.h"
#include "runtime_state.h"
