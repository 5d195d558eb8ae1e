// The engine runtime's library against a fake engine host (fake_engine_host.py) that speaks the
// wire protocol without a browser: the library's mapping of the host's messages to the runtime's
// events and completions, its painting and input, and its answers to hosts that fail, stay
// silent or send malformed messages.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "driver_support.h"
#include "runtime_test_support.h"
#include "win/webview2/webview2_loader.h"

namespace quivo::test {
namespace {

using Microsoft::WRL::ComPtr;

using NavigationCompletedHandler =
    Handler<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*,
            ICoreWebView2NavigationCompletedEventArgs*>;
using NavigationStartingHandler =
    Handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
            ICoreWebView2NavigationStartingEventArgs*>;
using ResourceHandler = Handler<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                                ICoreWebView2WebResourceRequestedEventArgs*>;
using MessageHandler = Handler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                               ICoreWebView2WebMessageReceivedEventArgs*>;
using ScriptHandler = Handler<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>;
using ProcessFailedHandler = Handler<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*,
                                     ICoreWebView2ProcessFailedEventArgs*>;
using NewWindowHandler = Handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                                 ICoreWebView2NewWindowRequestedEventArgs*>;
using CloseHandler =
    Handler<ICoreWebView2WindowCloseRequestedEventHandler, ICoreWebView2*, IUnknown*>;
using AcceleratorHandler =
    Handler<ICoreWebView2AcceleratorKeyPressedEventHandler, ICoreWebView2Controller*,
            ICoreWebView2AcceleratorKeyPressedEventArgs*>;

// With length -1 the conversion counts the terminator too, so "hi" needs 3 bytes and pop_back()
// removes the extra zero. Null and empty text both give an empty string.
std::string utf8(const wchar_t* text) {
    if (text == nullptr || *text == L'\0') {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.pop_back();
    return result;
}

// Takes over the string: WebView2's getters allocate it with CoTaskMemAlloc and the caller frees
// it, so each pointer may be passed here only once. Null is fine for both calls.
std::string text_of(LPWSTR text) {
    std::string result = utf8(text);
    CoTaskMemFree(text);
    return result;
}

// Looks for the fragment inside single lines, so a text that runs across a line break is not
// found.
bool log_has(const std::vector<std::string>& lines, const std::string& fragment) {
    for (const auto& line : lines) {
        if (line.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Puts the whole log in a failed assertion's output, one entry to a line.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The root window's non-client presses, kept from the system's own handling (a modal move loop).
LRESULT CALLBACK record_caption(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                DWORD_PTR data) {
    // Only presses on the caption are kept; those on borders or buttons, and all other messages,
    // go on to the window. `data` is the address of the fixture's caption_, which therefore has to
    // outlive the subclass.
    if ((message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONDBLCLK) && wparam == HTCAPTION) {
        reinterpret_cast<std::vector<UINT>*>(data)->push_back(message);
        return 0;
    }
    return DefSubclassProc(window, message, wparam, lparam);
}

// Gives each test its own folder, log, host window and environment variables. A test calls
// create_environment() or create_web_view(), steers the fake host with tell_page(), and judges the
// outcome by the recorded events and by the lines of the log.
class EngineRuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes before any window or web view, since the runtime's objects need COM on this
        // thread. TearDown() balances it as its last step, after the interface pointers are
        // released.
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        host_ = create_host_window();
        ASSERT_TRUE(host_);
        // The id 1 and the procedure together identify the subclass, so TearDown() must pass the
        // same pair to remove it.
        SetWindowSubclass(host_, record_caption, 1, reinterpret_cast<DWORD_PTR>(&caption_));
    }
    void TearDown() override {
        // Null when a test never made a web view or already released it. Close() comes before the
        // pointers are reset so that the view ends while its host window still exists.
        if (controller_) {
            controller_->Close();
        }
        controller_.Reset();
        web_view_.Reset();
        environment_.Reset();
        RemoveWindowSubclass(host_, record_caption, 1);
        DestroyWindow(host_);
        // Let the hosts see their connections close.
        pump_until([] { return false; }, 200);
        OleUninitialize();
    }

    // The environment's creation through the loader: its result code.
    HRESULT create_environment() {
        // E_PENDING stands for "the handler has not run"; the wait below ends as soon as the
        // handler stores another code.
        HRESULT result = E_PENDING;
        auto on_environment =
            EnvironmentHandler::create([&](HRESULT code, ICoreWebView2Environment* created) {
                result = code;
                // A failed creation is expected to pass null here, which leaves environment_
                // empty; the test of failing hosts checks that.
                environment_ = created;
                return S_OK;
            });
        // The same folder is used by every environment of a test, so a test that creates several
        // has to wait until the earlier browser has let go of it.
        const std::wstring profile = (folder_.path() / L"profile").wstring();
        EXPECT_EQ(CreateCoreWebView2EnvironmentWithOptions(nullptr, profile.c_str(), nullptr,
                                                           on_environment.Get()),
                  S_OK);
        // Well past the start bound: the creation must end by itself.
        EXPECT_TRUE(pump_until([&] { return result != E_PENDING; }, 20000));
        return result;
    }

    // An ASSERT leaves only this function, not the test that called it, so callers wrap the call
    // in ASSERT_NO_FATAL_FAILURE to stop there as well.
    void create_web_view() {
        ASSERT_EQ(create_environment(), S_OK) << joined(log());
        bool ready = false;
        auto on_controller =
            ControllerHandler::create([&](HRESULT code, ICoreWebView2Controller* created) {
                EXPECT_EQ(code, S_OK);
                // Assigning the raw pointer takes a reference of its own, so the controller
                // outlives the callback.
                controller_ = created;
                ready = true;
                return S_OK;
            });
        ASSERT_EQ(environment_->CreateCoreWebView2Controller(host_, on_controller.Get()), S_OK);
        ASSERT_TRUE(pump_until([&] { return ready; }));
        ASSERT_TRUE(controller_);
        ASSERT_EQ(controller_->get_CoreWebView2(&web_view_), S_OK);
        EventRegistrationToken token{};
        // Both handlers are registered before the test's first navigation, so failures_ and
        // completions_ miss none of the events the test causes. Tests index into them and so
        // depend on the order of their own steps.
        web_view_->add_ProcessFailed(
            ProcessFailedHandler::create([this](ICoreWebView2*,
                                                ICoreWebView2ProcessFailedEventArgs* args) {
                COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
                args->get_ProcessFailedKind(&kind);
                failures_.push_back(kind);
                return S_OK;
            }).Get(),
            &token);
        web_view_->add_NavigationCompleted(
            NavigationCompletedHandler::create(
                [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
                    BOOL success = FALSE;
                    COREWEBVIEW2_WEB_ERROR_STATUS status{};
                    args->get_IsSuccess(&success);
                    args->get_WebErrorStatus(&status);
                    completions_.emplace_back(success, status);
                    return S_OK;
                })
                .Get(),
            &token);
    }

    // Posts `text` to the page, which the fake host reads as what to do next.
    void tell_page(const wchar_t* text) {
        ASSERT_EQ(web_view_->PostWebMessageAsString(text), S_OK);
    }

    bool wait_for_log(const std::string& fragment, DWORD milliseconds = 10000) {
        // The log is read again on each check while messages are pumped: without the pump the
        // runtime could not do the work on this thread that the awaited line reports.
        return pump_until([&] { return log_has(log(), fragment); }, milliseconds);
    }

    // Runs a script and waits for its result: every message the host sent before it is handled.
    std::string run_script(const wchar_t* source) {
        std::string result;
        bool done = false;
        EXPECT_EQ(
            web_view_->ExecuteScript(source, ScriptHandler::create([&](HRESULT code, LPCWSTR json) {
                                                 // The result is JSON, so a string comes back with
                                                 // its quotes: the script 1+1 yields "ran 1+1"
                                                 // including the quotation marks.
                                                 EXPECT_EQ(code, S_OK);
                                                 result = utf8(json);
                                                 done = true;
                                                 return S_OK;
                                             }).Get()),
            S_OK);
        EXPECT_TRUE(pump_until([&] { return done; }));
        return result;
    }

    std::vector<std::string> log() const { return read_lines(log_path_); }
    // Takes the host window's first child, which is enough as long as a test has a single web
    // view.
    HWND view_window() const { return GetWindow(host_, GW_CHILD); }

    // Declared first because the log path below is built from it. Members are destroyed in reverse
    // order, so the folder goes last, after the interface pointers and the variables that name
    // paths inside it.
    TemporaryFolder folder_;
    std::filesystem::path log_path_ = folder_.path() / L"runtime.log";
    ScopedVariable runtime_{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", QUIVO_ENGINE_RUNTIME_FOLDER};
    ScopedVariable logged_{L"QUIVO_TEST_RUNTIME_LOG", log_path_.wstring()};
    ScopedVariable launcher_{L"QUIVO_ENGINE_HOST", QUIVO_FAKE_ENGINE_HOST};
    // The start bound in milliseconds. The expected texts of the failing hosts contain this
    // number, so the two have to change together.
    ScopedVariable bound_{L"QUIVO_ENGINE_START_MS", L"1500"};
    ScopedVariable mode_{L"QUIVO_FAKE_HOST_MODE", L"page"};
    // The tests on browser arguments and on scripts put a ScopedVariable of their own over the
    // ones given no value here.
    ScopedVariable no_arguments_{L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", std::nullopt};
    ScopedVariable no_failures_{L"QUIVO_TEST_RUNTIME_FAIL", std::nullopt};
    ScopedVariable no_script_{L"QUIVO_TEST_RUNTIME_SCRIPT", std::nullopt};
    HWND host_ = nullptr;
    std::vector<UINT> caption_;
    std::vector<COREWEBVIEW2_PROCESS_FAILED_KIND> failures_;
    std::vector<std::pair<BOOL, COREWEBVIEW2_WEB_ERROR_STATUS>> completions_;
    ComPtr<ICoreWebView2Environment> environment_;
    ComPtr<ICoreWebView2Controller> controller_;
    ComPtr<ICoreWebView2> web_view_;
};

TEST_F(EngineRuntimeTest, StartsTheHostWithTheBrowserArgumentsAndReportsItsVersion) {
    // Set before the environment is created, because the host receives its arguments in the start
    // message. The inner quotes group `--lang=a b`, and the expected line shows them gone.
    ScopedVariable arguments(L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS",
                             L"--remote-debugging-port=9 \"--lang=a b\"");
    ASSERT_EQ(create_environment(), S_OK) << joined(log());
    LPWSTR version = nullptr;
    ASSERT_EQ(environment_->get_BrowserVersionString(&version), S_OK);
    EXPECT_EQ(text_of(version), "156.0.7000.0");
    const auto lines = log();
    // A quoted value with spaces stays one argument; the profile goes to the host as a Unix path.
    EXPECT_TRUE(log_has(lines, "got start [\"--remote-debugging-port=9\", \"--lang=a b\"] /"))
        << joined(lines);
    EXPECT_TRUE(log_has(lines, "event engine started 156.0.7000.0")) << joined(lines);
}

// Takes one page through its whole life. The steps build on each other: completions_[0] belongs to
// the first navigation and completions_[1] to the cancelled one, and the posted message carries
// the address that the first navigation set.
TEST_F(EngineRuntimeTest, RaisesTheHostsPageEventsAndCompletesItsCalls) {
    ASSERT_NO_FATAL_FAILURE(create_web_view());
    // A separate pointer for the handler to capture by value, so it keeps its own reference for
    // making responses.
    ComPtr<ICoreWebView2Environment> environment = environment_;
    EventRegistrationToken token{};
    // WebResourceRequested is raised only for addresses that match a filter, so without this the
    // handler below would not run.
    ASSERT_EQ(web_view_->AddWebResourceRequestedFilter(L"http://quivo-shell.localhost/*",
                                                       COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL),
              S_OK);
    ASSERT_EQ(
        web_view_->add_WebResourceRequested(
            ResourceHandler::create([environment](
                                        ICoreWebView2*,
                                        ICoreWebView2WebResourceRequestedEventArgs* args) {
                // The length 5 leaves out the terminating zero, which would otherwise become part
                // of the body and break the expected "body=hello".
                ComPtr<IStream> body(SHCreateMemStream(reinterpret_cast<const BYTE*>("hello"), 5));
                ComPtr<ICoreWebView2WebResourceResponse> response;
                environment->CreateWebResourceResponse(body.Get(), 200, L"OK",
                                                       L"Content-Type: text/html", &response);
                args->put_Response(response.Get());
                return S_OK;
            }).Get(),
            &token),
        S_OK);
    // Captured by reference: the same handler lets the first navigation pass and cancels the
    // second once the test sets this to true.
    bool cancel = false;
    web_view_->add_NavigationStarting(
        NavigationStartingHandler::create([&](ICoreWebView2*,
                                              ICoreWebView2NavigationStartingEventArgs* args) {
            args->put_Cancel(cancel);
            return S_OK;
        }).Get(),
        &token);
    std::vector<std::pair<std::string, std::string>> messages;
    web_view_->add_WebMessageReceived(
        MessageHandler::create([&](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            LPWSTR source = nullptr;
            LPWSTR text = nullptr;
            args->get_Source(&source);
            args->TryGetWebMessageAsString(&text);
            messages.emplace_back(text_of(source), text_of(text));
            return S_OK;
        }).Get(),
        &token);

    // A navigation through the filters: the document's request answered by the handler.
    ASSERT_EQ(web_view_->Navigate(L"http://quivo-shell.localhost/"), S_OK);
    // The completion comes after the document's request was answered, so the log can be checked
    // right away.
    ASSERT_TRUE(pump_until([&] { return !completions_.empty(); })) << joined(log());
    EXPECT_EQ(completions_[0].first, TRUE);
    EXPECT_TRUE(log_has(log(),
                        "resource GET http://quivo-shell.localhost/ status=200 reason=OK "
                        "body=hello"))
        << joined(log());
    LPWSTR source = nullptr;
    ASSERT_EQ(web_view_->get_Source(&source), S_OK);
    EXPECT_EQ(text_of(source), "http://quivo-shell.localhost/");

    EXPECT_EQ(run_script(L"1+1"), "\"ran 1+1\"");

    // A cancelled navigation completes once, unsuccessful, though the host reports it too.
    cancel = true;
    ASSERT_EQ(web_view_->Navigate(L"https://elsewhere.test/"), S_OK);
    // Shows that the host itself took the cancellation, which is the moment a second completion
    // could arrive.
    ASSERT_TRUE(wait_for_log("navigation cancelled https://elsewhere.test/"));
    // The script's answer comes after everything the host sent earlier. A duplicate completion
    // would have been handled by now, so the count of 2 below really rules it out.
    run_script(L"0");
    ASSERT_EQ(completions_.size(), 2u);
    EXPECT_EQ(completions_[1],
              std::make_pair(BOOL{FALSE}, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED));

    // The page's post carries the posting document's address.
    tell_page(L"hi");
    ASSERT_TRUE(pump_until([&] { return !messages.empty(); }));
    EXPECT_EQ(messages[0],
              std::make_pair(std::string("http://quivo-shell.localhost/"), std::string("hi")));

    // A new window is answered with whether the host handled it; nothing opens either way.
    web_view_->add_NewWindowRequested(
        NewWindowHandler::create([](ICoreWebView2*,
                                    ICoreWebView2NewWindowRequestedEventArgs* args) {
            args->put_Handled(TRUE);
            return S_OK;
        }).Get(),
        &token);
    // The fake host reacts with a request for a new window, named "w1" in the answer it logs.
    tell_page(L"window-open");
    EXPECT_TRUE(wait_for_log("got new-window-decision {\"handled\": true, \"request\": \"w1\""))
        << joined(log());

    // Counted instead of flagged, and the wait asks for exactly one event.
    int closes = 0;
    web_view_->add_WindowCloseRequested(CloseHandler::create([&](ICoreWebView2*, IUnknown*) {
                                            ++closes;
                                            return S_OK;
                                        }).Get(),
                                        &token);
    tell_page(L"close");
    EXPECT_TRUE(pump_until([&] { return closes == 1; }));

    tell_page(L"crash");
    ASSERT_TRUE(pump_until([&] { return !failures_.empty(); }));
    // The renderer is gone but not the browser, so the view keeps working. When the whole browser
    // exits, Reload() fails with ERROR_INVALID_STATE, as the test of malformed messages checks.
    EXPECT_EQ(failures_[0], COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
    EXPECT_EQ(web_view_->Reload(), S_OK) << "a renderer's exit leaves the web view usable";
}

// Follows a frame from the host to the screen and then input from the window to the host.
// SendMessageW calls the window's procedure directly, so each input has been sent by the time the
// call returns.
TEST_F(EngineRuntimeTest, PaintsFramesAcknowledgesThemAndSendsInputToThePage) {
    ASSERT_NO_FATAL_FAILURE(create_web_view());
    // A hidden window gets no WM_PAINT, and with painting on the acknowledgement awaited below is
    // sent only from paint().
    ShowWindow(host_, SW_SHOW);
    ASSERT_EQ(controller_->put_Bounds(RECT{0, 0, 320, 200}), S_OK);
    HWND view = view_window();
    ASSERT_TRUE(view);

    // The host's 8x4 red frame, stretched over the controller's bounds.
    tell_page(L"frame");
    // The acknowledgement follows the drawing, so from here on the pixels can be read from the
    // window.
    ASSERT_TRUE(wait_for_log("got frame-ack {\"frame\": 1")) << joined(log());
    HDC dc = GetDC(view);
    // Two opposite corners and the middle. From 8x4 to 320x200 each frame pixel covers 40 by 50
    // view pixels, so a frame drawn unstretched would miss the last two points.
    for (const POINT at : {POINT{2, 2}, POINT{160, 100}, POINT{317, 197}}) {
        const COLORREF pixel = GetPixel(dc, at.x, at.y);
        // The bounds leave room for JPEG's losses, which do not return pure red exactly.
        EXPECT_TRUE(GetRValue(pixel) > 200 && GetGValue(pixel) < 60 && GetBValue(pixel) < 60)
            << at.x << "," << at.y << ": " << std::hex << pixel;
    }
    ReleaseDC(view, dc);
    EXPECT_TRUE(log_has(log(), "event engine first-frame counter=")) << joined(log());

    // A press in the page, then a double click: the page gets both, with their click counts.
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 60));
    SendMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(50, 60));
    SendMessageW(view, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(50, 60));
    POINT wheel_at{40, 70};
    // Wheel messages carry screen coordinates. The view converts them back, so the host has to
    // report 40 and 70 whatever the window's place on the screen.
    ClientToScreen(view, &wheel_at);
    SendMessageW(view, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA),
                 MAKELPARAM(wheel_at.x, wheel_at.y));
    // Used as a barrier: the host answers after reading the input sent before, so its log lines
    // are complete.
    run_script(L"0");
    auto lines = log();
    EXPECT_TRUE(log_has(lines,
                        "\"button\": \"left\", \"buttons\": 1, \"clickCount\": 1, "
                        "\"deltaX\": 0.0, \"deltaY\": 0.0, \"kind\": \"down\""))
        << joined(lines);
    EXPECT_TRUE(log_has(lines,
                        "\"clickCount\": 2, \"deltaX\": 0.0, \"deltaY\": 0.0, \"kind\": "
                        "\"down\""))
        << joined(lines);
    // A wheel turned away from the user scrolls the page up, at the pointer's place in the view.
    EXPECT_TRUE(log_has(lines,
                        "\"deltaX\": 0.0, \"deltaY\": -100.0, \"kind\": \"wheel\", "
                        "\"modifiers\": 0, \"view\": 1, \"x\": 40.0, \"y\": 70.0"))
        << joined(lines);

    // A press the host finds on a drag region acts on the root window's caption.
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 5));
    // The press makes a round trip: the view sends it to the host, the host answers with a caption
    // press, and the view passes that to the root window, where record_caption() stores it.
    ASSERT_TRUE(pump_until([&] { return caption_.size() == 1; })) << joined(log());
    EXPECT_EQ(caption_[0], static_cast<UINT>(WM_NCLBUTTONDOWN));
    // The double click goes out with a click count of 2, which comes back and selects the
    // non-client double click.
    SendMessageW(view, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(30, 5));
    ASSERT_TRUE(pump_until([&] { return caption_.size() == 2; }));
    EXPECT_EQ(caption_[1], static_cast<UINT>(WM_NCLBUTTONDBLCLK));

    // Keys with Ctrl held are offered to the host first; a handled one never reaches the page.
    EventRegistrationToken token{};
    controller_->add_AcceleratorKeyPressed(
        AcceleratorHandler::create([](ICoreWebView2Controller*,
                                      ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
            UINT key = 0;
            args->get_VirtualKey(&key);
            // Only S is claimed. P is offered too but refused, so the test sees both outcomes for
            // a key with Ctrl held.
            args->put_Handled(key == 'S');
            return S_OK;
        }).Get(),
        &token);
    // Sent messages do not change the keyboard state, so Ctrl is set by hand in the thread's
    // table, which GetKeyState reads. 0x80 is the bit for a held key.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(view, WM_KEYDOWN, 'S', 1);
    // Sent after the handled S, this key down also clears the mark that would make the view drop
    // the next character.
    SendMessageW(view, WM_KEYDOWN, 'P', 1);
    // Ctrl must be up again before A is sent; otherwise A would be offered as an accelerator and
    // the last check below would fail.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    SendMessageW(view, WM_KEYDOWN, 'A', 1);
    // Sent by hand, because only a message loop's TranslateMessage turns a key press into a
    // character.
    SendMessageW(view, WM_CHAR, 'a', 1);
    run_script(L"0");
    lines = log();
    // The numbers are the keys' ASCII codes: 83 is S, 80 is P and, further down, 65 is A.
    EXPECT_TRUE(contains_line(lines, "answer accelerator-key vk=83 handled=1")) << joined(lines);
    EXPECT_TRUE(contains_line(lines, "answer accelerator-key vk=80 handled=0")) << joined(lines);
    // The absence means something only because the script run above made sure that the host had
    // read every key.
    EXPECT_FALSE(log_has(lines, "\"code\": \"KeyS\"")) << "a handled key stays with the host";
    EXPECT_TRUE(log_has(lines, "\"code\": \"KeyP\"")) << joined(lines);
    // The lower-case `key` comes from Shift being up; `code` names the physical key and keeps its
    // capital.
    EXPECT_TRUE(log_has(lines, "\"code\": \"KeyA\", \"key\": \"a\", \"kind\": \"rawKeyDown\""))
        << joined(lines);
    EXPECT_TRUE(log_has(lines,
                        "\"key\": \"a\", \"kind\": \"char\", \"modifiers\": 0, "
                        "\"text\": \"a\""))
        << joined(lines);
    EXPECT_FALSE(contains_line(lines, "answer accelerator-key vk=65 handled=0"))
        << "a plain letter goes straight to the page";
}

// Tests that do not look at pixels turn painting off: the host is told, and a frame that comes
// anyway is acknowledged at once, unpainted.
TEST_F(EngineRuntimeTest, WithPaintingOffAcknowledgesFramesWithoutPaintingThem) {
    // Set before the web view is created; the host must learn it at that point, as the check for
    // "paint" in its log shows.
    ScopedVariable no_painting(L"QUIVO_ENGINE_PAINT", L"0");
    ASSERT_NO_FATAL_FAILURE(create_web_view());
    ShowWindow(host_, SW_SHOW);
    ASSERT_EQ(controller_->put_Bounds(RECT{0, 0, 320, 200}), S_OK);
    tell_page(L"frame");
    // The view acknowledges from frame() itself here, without waiting for a WM_PAINT.
    ASSERT_TRUE(wait_for_log("got frame-ack {\"frame\": 1")) << joined(log());
    EXPECT_TRUE(log_has(log(), "\"paint\": false")) << joined(log());
    // This line is written only by a paint after a decoded frame, so its absence shows that the
    // frame was not decoded and shown.
    EXPECT_FALSE(log_has(log(), "event engine first-frame")) << joined(log());
}

// A host that cannot start its browser, or is not there: the creation fails with the cause in
// the log, within the start bound.
TEST_F(EngineRuntimeTest, FailsTheCreationWithTheCauseWhenTheHostDoesNotStart) {
    struct Case {
        const wchar_t* mode;
        const wchar_t* launcher;  // null: the fake host
        HRESULT code;
        const char* cause;
    };
    // The first two hosts both run into the time limit but at different stages: one never
    // connects, the other connects and says nothing. The last uses the working mode, so only its
    // launcher path can be the cause.
    const Case cases[] = {
        {L"absent", nullptr, HRESULT_FROM_WIN32(ERROR_TIMEOUT),
         "event engine failed the host did not connect within 1500 ms"},
        {L"silent", nullptr, HRESULT_FROM_WIN32(ERROR_TIMEOUT),
         "event engine failed no hello from the host within 1500 ms"},
        {L"wrong-token", nullptr, E_ACCESSDENIED,
         "event engine failed the host's hello carries a wrong token"},
        {L"failed", nullptr, E_FAIL, "event engine failed the host failed: no Chromium found"},
        {L"bad-length", nullptr, E_FAIL, "a message length out of bounds: 0"},
        {L"page", L"C:\\nowhere\\quivo-engine-host", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
         "event engine failed no host launcher at C:\\nowhere\\quivo-engine-host"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(utf8(entry.mode));
        ScopedVariable mode(L"QUIVO_FAKE_HOST_MODE", entry.mode);
        // Optional because only the last case replaces the launcher. It ends with its pass of the
        // loop, so the override does not reach another case.
        std::optional<ScopedVariable> launcher;
        if (entry.launcher) {
            launcher.emplace(L"QUIVO_ENGINE_HOST", entry.launcher);
        }
        // A cause logged by an earlier case must not satisfy this one's check.
        DeleteFileW(log_path_.c_str());
        EXPECT_EQ(create_environment(), entry.code);
        EXPECT_FALSE(environment_);
        EXPECT_TRUE(log_has(log(), entry.cause)) << joined(log());
    }
}

// A host that sends what the protocol does not allow, or whose browser exits: the connection
// ends with the reason logged and every web view learns its browser is gone; the next
// environment starts a new host.
TEST_F(EngineRuntimeTest, EndsTheConnectionOnAMalformedMessageAndReportsTheBrowserGone) {
    // Each text tells the fake host what to send, paired with the reason the library has to log.
    // The two lengths lie at the extremes, 0 and 2147483647 (2^31 - 1). The last entry is no
    // malformed message but an orderly report of the browser's exit.
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"bad length", "event engine closed a message length out of bounds: 0"},
        {L"bad huge", "event engine closed a message length out of bounds: 2147483647"},
        {L"bad json", "event engine closed not JSON"},
        {L"bad array", "event engine closed not a JSON object"},
        {L"bad type", "event engine closed an unknown message type dance"},
        {L"bad member", "event engine closed frame without a valid frame"},
        {L"exit", "event engine browser-exited the browser exited"},
    };
    // The log is kept through all the cases, so release lines are counted, not merely searched
    // for.
    int exits = 0;
    for (const auto& [what, reason] : cases) {
        SCOPED_TRACE(utf8(what));
        ASSERT_NO_FATAL_FAILURE(create_web_view());
        tell_page(what);
        ASSERT_TRUE(pump_until([&] { return !failures_.empty(); })) << joined(log());
        // For the web view a broken connection is the same as a dead browser, whichever side
        // caused it.
        EXPECT_EQ(failures_[0], COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
        EXPECT_TRUE(log_has(log(), reason)) << joined(log());
        // A view whose browser is gone refuses its calls with an error and does not wait for an
        // answer that cannot come.
        EXPECT_EQ(web_view_->Navigate(L"http://quivo-shell.localhost/"),
                  HRESULT_FROM_WIN32(ERROR_INVALID_STATE));
        EXPECT_EQ(web_view_->Reload(), HRESULT_FROM_WIN32(ERROR_INVALID_STATE));
        controller_->Close();
        controller_.Reset();
        web_view_.Reset();
        environment_.Reset();
        // A failure left over from this case would end the next case's wait before anything had
        // happened.
        failures_.clear();
        // Like the real runtime, the profile folder is free again once it says so.
        ++exits;
        // The third case, for example, waits for a third release line. The next environment uses
        // the same profile folder, so starting it sooner could meet a browser that still holds it.
        ASSERT_TRUE(pump_until([&] {
            int released = 0;
            for (const auto& line : log()) {
                released += line.starts_with("event browser-process-exited");
            }
            return released >= exits;
        })) << joined(log());
    }
    int starts = 0;
    for (const auto& line : log()) {
        starts += line.starts_with("event engine started");
    }
    // Seven cases must give seven starts; fewer would mean that an environment had joined a host
    // from an earlier case.
    EXPECT_EQ(starts, static_cast<int>(std::size(cases))) << "each environment had its own host";
}

// The real runtime's fault, switched on as on the scripted pages: after a pre-flight, the
// cross-origin POST comes without its body.
TEST_F(EngineRuntimeTest, LosesThePostsBodyAfterItsPreflightOnlyWhenSwitchedOn) {
    // Runs the same page without the fault and then with it, so the missing body can only come
    // from the switch.
    for (const bool lose : {false, true}) {
        SCOPED_TRACE(lose ? "lose-bodies on" : "bodies kept");
        const auto script = folder_.path() / L"script.txt";
        {
            // The block closes the file, so its lines are written out before the runtime reads it.
            std::ofstream file(script);
            // A verb of the page's own is Chromium's on the engine; an unknown one gets the usage.
            file << (lose ? "lose-bodies on\n" : "# nothing\n") << "navigate http://x.test/\n"
                 << "dance\n";
        }
        ScopedVariable played(L"QUIVO_TEST_RUNTIME_SCRIPT", script.wstring());
        ASSERT_NO_FATAL_FAILURE(create_web_view());
        std::vector<std::pair<std::string, std::string>> requests;  // method, body
        ComPtr<ICoreWebView2Environment> environment = environment_;
        EventRegistrationToken token{};
        // Covers the bridge's address only. The navigation to remote.test does not reach the
        // handler and so does not count among the requests.
        web_view_->AddWebResourceRequestedFilter(L"http://quivo-bridge.localhost/*",
                                                 COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
        web_view_->add_WebResourceRequested(
            ResourceHandler::create([&, environment](
                                        ICoreWebView2*,
                                        ICoreWebView2WebResourceRequestedEventArgs* args) {
                ComPtr<ICoreWebView2WebResourceRequest> request;
                args->get_Request(&request);
                LPWSTR method = nullptr;
                request->get_Method(&method);
                ComPtr<IStream> content;
                request->get_Content(&content);
                std::string body;
                char buffer[256];
                ULONG read = 0;
                // Read may report success with fewer bytes than asked for or with none, so the
                // count ends the loop. A request without a body can have no stream at all, which
                // the first condition covers.
                while (content && SUCCEEDED(content->Read(buffer, sizeof buffer, &read)) &&
                       read > 0) {
                    body.append(buffer, read);
                }
                requests.emplace_back(text_of(method), body);
                ComPtr<ICoreWebView2WebResourceResponse> response;
                // The pre-flight and the POST get the same answer; its headers allow the other
                // origin and the page's own request header.
                environment->CreateWebResourceResponse(
                    nullptr, 200, L"OK",
                    L"Access-Control-Allow-Origin: *\nAccess-Control-Allow-Headers: quivo-key",
                    &response);
                args->put_Response(response.Get());
                return S_OK;
            }).Get(),
            &token);
        // The page has to come from another origin than the bridge, as only a cross-origin request
        // is preceded by a pre-flight.
        ASSERT_EQ(web_view_->Navigate(L"https://remote.test/"), S_OK);
        ASSERT_TRUE(pump_until([&] { return !completions_.empty(); }));
        run_script(L"0");  // the script's lines are played by now
        tell_page(L"preflight http://quivo-bridge.localhost/call");
        // Two requests are due, the OPTIONS pre-flight and then the POST. Waiting for both keeps
        // the indexes below valid.
        ASSERT_TRUE(pump_until([&] { return requests.size() == 2; })) << joined(log());
        EXPECT_EQ(requests[0].first, "OPTIONS");
        // The method arrives unchanged in both passes; only the body is emptied when the fault is
        // on.
        EXPECT_EQ(requests[1],
                  std::make_pair(std::string("POST"), std::string(lose ? "" : "the body")));
        // The log must name the loss when it happens and stay silent otherwise.
        EXPECT_EQ(log_has(log(), "body-lost"), lose) << joined(log());
        const auto lines = log();
        EXPECT_TRUE(contains_line(lines, "event not-played-here \"navigate http://x.test/\""))
            << joined(lines);
        EXPECT_TRUE(contains_line(lines, "event unknown \"dance\"")) << joined(lines);
        EXPECT_TRUE(contains_line(lines, "event usage lose-bodies on|off")) << joined(lines);
        // Closed inside the loop because the request handler refers to `requests`, which ends with
        // this pass.
        controller_->Close();
        controller_.Reset();
        web_view_.Reset();
        environment_.Reset();
        // Without this the second pass would take the first one's completion for its own and go on
        // too early.
        completions_.clear();
        // The second pass expects the same "event" lines, so the first one's must not be there to
        // satisfy it.
        DeleteFileW(log_path_.c_str());
    }
}

// quivo.exe on the engine runtime with a host that does not start: what it shows for a failed
// creation, exit code 101, and no hang.
TEST_F(EngineRuntimeTest, QuivoEndsWithItsCreationFailureWhenTheHostIsRefused) {
    const auto error_file = folder_.path() / L"stderr.txt";
    // The last member makes the handle inheritable, without which the child could not write to the
    // file as its standard error.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE standard_error =
        CreateFileW(error_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    // The mode is given for the child alone. The check of the log at the end relies on the child
    // writing to the fixture's log as well.
    auto child =
        driver::Child::start(QUIVO_EXE, {L"QUIVO_FAKE_HOST_MODE=wrong-token"}, standard_error);
    // Only this process's handle is closed; the child writes through the one it inherited.
    CloseHandle(standard_error);
    ASSERT_TRUE(child);
    // The wait is far longer than the start bound, so running out of it means a hang and gives no
    // exit code to compare.
    EXPECT_EQ(child->wait_for_exit(60000), std::optional<DWORD>(101u));
    std::ifstream report(error_file);
    // Reads the whole file. The extra parentheses keep the line from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(report)), {});
    EXPECT_NE(text.find("failed to create webview"), std::string::npos) << text;
    // Ties the exit to the intended cause: the same message and exit code could follow from
    // another failed creation.
    EXPECT_TRUE(log_has(log(), "event engine failed the host's hello carries a wrong token"))
        << joined(log());
}

}  // namespace
}  // namespace quivo::test
