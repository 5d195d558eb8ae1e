// Failing renderer and browser processes: reloads, recreation, and a recreation that fails.
#include "web_view_scenarios.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/config/product_identity.h"
#include "core/content/local_origin.h"
#include "driver_support.h"

#include "web_view_scenario_support.h"

namespace quivo::driver {

// A busy page reported unresponsive again and again: nothing happens. A renderer that keeps
// exiting: three reloads within the minute, then the start address once, then nothing. A browser
// process that exits: a new environment, controller and web view in the same host window, with the
// same settings and handlers, and the old handlers removed.
int process_failures(const std::wstring& exe, const std::wstring& runtime) {
    RuntimeLog log;
    std::optional<Child> child;
    // start_shell also fills child, so child is dereferenced only after the null check below.
    const HWND window = start_shell(child, exe, runtime, log);
    if (window == nullptr) {
        return 1;
    }
    // The exact log line of a navigation to the start address. It serves both as something to wait
    // for and as the last entry of the expected sequence further down.
    const std::string start =
        "ICoreWebView2.Navigate(\"http://" + std::string(quivo::kContentWord) + ".localhost/\")";
    check(log.wait_for("answer resource"), "the first page is answered");

    // A busy page with nobody typing is never reported; with the user's input waiting, it is
    // reported unresponsive again and again as the real runtime does: left alone.
    int mark = log.size();
    check(play(child->id(), "busy 3 200"), "the stand-in runtime plays a busy page");
    // An absence cannot be waited for, so a fixed pause gives an unwanted report time to reach the
    // log before the count is taken.
    Sleep(1000);
    check(log.count("event process-failed 2", mark) == 0,
          "with no input waiting, nothing reports it");
    // Moving the mark forward keeps the quiet page above out of the counts that follow.
    mark = log.size();
    check(play(child->id(), "busy 4 300") && play(child->id(), "input"),
          "the stand-in runtime plays a busy page, and a click that waits for it");
    // The count must be exactly four when it is polled: fewer keeps the wait going, and a fifth
    // report would make it fail.
    check(wait_until([&] { return log.count("event process-failed 2", mark) == 4; }, 10000),
          "the runtime reports the busy page unresponsive four times");
    check(log.wait_for("event input taken", mark, 5000), "and then the page takes the click");
    // The mark still lies before the busy page, so the search after this pause covers all four
    // reports and whatever the shell did late in answer to them.
    Sleep(500);
    check(
        log.find("ICoreWebView2.Reload", mark) < 0 && log.find("ICoreWebView2.Navigate", mark) < 0,
        "a busy page is neither reloaded nor navigated away from");

    // Start-up has already logged a navigation to the start address. Without a new mark, the wait
    // for the fourth exit would be met by that old line.
    mark = log.size();
    // Kind 1 is a renderer that exited, kind 2 one that is unresponsive. The exits are the first,
    // third, fourth and sixth entries: the first three each use up a reload and the sixth gets the
    // start address, while the two kind 2 entries must not count towards the limit.
    for (const char* kind : {"1", "2", "1", "1", "2", "1"}) {
        check(play(child->id(), std::string("process-failed ") + kind),
              std::string("the stand-in runtime plays a failed renderer of kind ") + kind);
    }
    check(log.wait_for(start, mark, 5000), "the fourth exit goes to the start address");
    // Leaves time for a surplus reload or navigation, which would then appear as an extra entry
    // and break the sequence.
    Sleep(500);
    // One copy of the log is taken so that both iterators below belong to the same vector; mark is
    // an index into it.
    const std::vector<std::string> after_renderers = log.lines();
    check_sequence(
        lines_starting(
            std::vector<std::string>(after_renderers.begin() + mark, after_renderers.end()),
            {"event process-failed", "ICoreWebView2.Reload", "ICoreWebView2.Navigate"}),
        {"event process-failed 1", "ICoreWebView2.Reload()", "event process-failed 2",
         "event process-failed 1", "ICoreWebView2.Reload()", "event process-failed 1",
         "ICoreWebView2.Reload()", "event process-failed 2", "event process-failed 1", start},
        "renderer exits: three reloads, the start address once; unresponsive reports nothing");
    mark = log.size();
    check(play(child->id(), "process-failed 4"), "the stand-in runtime plays a failed helper");
    Sleep(300);
    check(
        log.find("ICoreWebView2.Reload", mark) < 0 && log.find("ICoreWebView2.Navigate", mark) < 0,
        "a helper process failing is left to the runtime");

    // A call without the run's key is held while its document lives.
    const std::string keyless =
        "http://" + std::string(quivo::kBridgeWord) + ".localhost/event%3Alisten";
    mark = log.size();
    check(play(child->id(), "resource " + keyless +
                                " context=8 method=POST header=content-type:application/json "
                                "body=null"),
          "the stand-in runtime plays a call without the key");
    // Taking a deferral keeps the request open after its handler returns. It stays unanswered on
    // purpose, so that the browser exit below happens with a call still pending.
    check(log.wait_for("ICoreWebView2WebResourceRequestedEventArgs.GetDeferral(", mark, 5000),
          "the call without the key is held");

    const HWND host = host_window_of(window);
    // Counted from the start of the log, while only one web view has been created. The dot after
    // ICoreWebView2 leaves out registrations on the controller and the environment, whose names
    // continue differently.
    const int added_before = log.count("ICoreWebView2.add_");
    mark = log.size();
    check(play(child->id(), "process-failed 0"), "the stand-in runtime plays its browser exiting");
    // Start-up makes its navigation after creation, settings and handlers, and recreation is
    // expected to do the same. Most checks below therefore read the log once instead of waiting.
    check(log.wait_for(start, mark, 20000), "the recreated web view goes to the start address");
    check(log.find("entry.CreateWebViewEnvironmentWithOptionsInternal(", mark) >= 0 &&
              log.find("ICoreWebView2Environment10.CreateCoreWebView2ControllerWithOptions(window",
                       mark) >= 0,
          "a new environment and controller are created");
    const int released = log.find("event browser-process-exited", mark);
    const int recreated = log.find("entry.CreateWebViewEnvironmentWithOptionsInternal(", mark);
    // A missing line gives a negative position, so released is tested too: with -1 for it, any
    // recreation would seem to come later.
    check(released >= 0 && recreated > released,
          "the new environment is asked for only after the runtime said the browser released "
          "the profile folder");
    check(log.find("event environment-refused", mark) < 0, "and is not refused");
    // IsWindow also covers the case where both lookups gave null, which would compare equal.
    check(host_window_of(window) == host && IsWindow(host), "in the same host window");
    const int held_answered = log.find("answer resource " + quoted(keyless) + " status=400", mark);
    const int old_closed = log.find("ICoreWebView2Controller.Close()", mark);
    check(held_answered >= 0 && old_closed >= 0 && held_answered < old_closed,
          "the held call is answered before the old controller closes, by its own environment");
    // Searched without a mark because the call was made before the browser exit.
    check(log.find("event resource " + quoted(keyless) + " sent-to-network") < 0,
          "no held call goes on to the network");
    // This and the next check compare numbers only: as many handlers added and removed since the
    // exit as the first web view had added.
    check(log.count("ICoreWebView2.add_", mark) == added_before,
          "every handler is added again (" + std::to_string(added_before) + ")");
    check(log.count("ICoreWebView2.remove_", mark) == added_before,
          "and the old web view's handlers are removed");
    check(log.find("ICoreWebView2Settings.put_IsStatusBarEnabled(0)", mark) >= 0 &&
              log.find("ICoreWebView2_22.AddWebResourceRequestedFilterWithRequestSourceKinds(",
                       mark) >= 0,
          "with the same settings and request filters");
    // The answer comes after the navigation, so it needs a wait of its own; the mark excludes the
    // first page's answer.
    check(log.wait_for("answer resource \"http://" + std::string(quivo::kContentWord) +
                           ".localhost/\" status=200",
                       mark, 5000),
          "the recreated web view is answered from the embedded files");
    check(child->running() && IsWindowVisible(window), "the main window stays open");
    close_and_expect_clean_exit(*child, window);
    return failed_checks() == 0 ? 0 : 1;
}

// A runtime that cannot tell when the old browser let go of the profile folder: the shell
// recreates at once, is refused while the folder is held, and succeeds on its one retry.
int recreation_retry(const std::wstring& exe, const std::wstring& runtime) {
    RuntimeLog log;
    std::optional<Child> child;
    // Environment5 is the interface that offers add_BrowserProcessExited. Leaving it out takes
    // away the notice that the profile folder is free.
    const HWND window = start_shell(child, exe, runtime, log,
                                    {L"QUIVO_TEST_RUNTIME_OMIT=ICoreWebView2Environment5"});
    if (window == nullptr) {
        return 1;
    }
    check(log.wait_for("answer resource"), "the first page is answered");
    // Keeps start-up's own environment request out of the count, which would otherwise be three.
    const int mark = log.size();
    check(play(child->id(), "process-failed 0"), "the stand-in runtime plays its browser exiting");
    check(log.wait_for("answer resource \"" + kLocalOrigin + "/\" status=200", mark, 20000),
          "the recreated web view is answered from the embedded files");
    check(log.count("entry.CreateWebViewEnvironmentWithOptionsInternal(", mark) == 2,
          "two attempts at a new environment");
    const int refused = log.find("event environment-refused 0x8007139F", mark);
    const int released = log.find("event browser-process-exited", mark);
    // Searching from just past the refusal skips the attempt that was refused. With that attempt
    // at 40, the refusal at 41 and the release at 45, a retry at 50 passes.
    const int second = log.find("entry.CreateWebViewEnvironmentWithOptionsInternal(", refused + 1);
    check(refused >= 0 && released > refused && second > released,
          "the first is refused while the folder is held, the retry comes after its release");
    check(child->running() && IsWindowVisible(window), "the main window stays open");
    close_and_expect_clean_exit(*child, window);
    return failed_checks() == 0 ? 0 : 1;
}

// A web view that cannot be recreated (both attempts fail) leaves the window open and empty,
// says why on standard error, and the run ends with exit code 0 when the user closes it.
int failed_recreation(const std::wstring& exe, const std::wstring& runtime) {
    RuntimeLog log;
    const std::filesystem::path error_file = temporary_path(L"qwe");
    // The TRUE makes the handle inheritable, so the child can write its standard error to the
    // file.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    // Read sharing is needed because the file is read below while the child still has it open for
    // writing.
    HANDLE standard_error =
        CreateFileW(error_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    std::optional<Child> child;
    // The @2 lets start-up's own environment request succeed and makes the later ones fail, so the
    // window opens normally and both recreation attempts get 0x80004005, which is E_FAIL.
    const HWND window = start_shell(
        child, exe, runtime, log,
        {L"QUIVO_TEST_RUNTIME_FAIL=entry.CreateWebViewEnvironmentWithOptionsInternal=0x80004005@2"},
        standard_error);
    // The child has its own inherited handle by now. Closing this one before the null check covers
    // both ways out.
    CloseHandle(standard_error);
    if (window == nullptr) {
        return 1;
    }
    check(log.wait_for("answer resource"), "the first page is answered");
    const int mark = log.size();
    check(play(child->id(), "process-failed 0"), "the stand-in runtime plays its browser exiting");
    check(wait_until(
              [&] {
                  return log.count("entry.CreateWebViewEnvironmentWithOptionsInternal(", mark) == 2;
              },
              20000),
          "the recreation is tried twice");
    // The wait above ends as soon as the second attempt is logged, so a third could only show up
    // after a pause.
    Sleep(1500);
    check(log.count("entry.CreateWebViewEnvironmentWithOptionsInternal(", mark) == 2,
          "and no more");
    check(child->running() && IsWindowVisible(window), "the main window stays open, empty");
    const std::string report = read_file(error_file);
    // The ending is the system's own text for the injected error, looked up at run time because it
    // can differ with the system's language.
    const std::string expected =
        "runtime error: failed to create webview: WebView2 error: " + system_text(E_FAIL);
    check(report.find(expected) != std::string::npos, "standard error reads \"" + expected + "\"");
    if (report.find(expected) == std::string::npos) {
        std::printf("  standard error: %s\n", report.c_str());
    }
    close_and_expect_clean_exit(*child, window);
    // Deleted only after the child has exited, since its open handle does not share deletion.
    DeleteFileW(error_file.c_str());
    return failed_checks() == 0 ? 0 : 1;
}

}  // namespace quivo::driver
