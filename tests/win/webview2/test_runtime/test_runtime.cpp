/*
 * Stands in for the WebView2 runtime in tests: it exports the entry point the loader calls, logs
 * what the host passes, and completes the request with a fake environment or a configured failure.
 * Each request first runs Runtime::start, which reads the settings from environment variables and
 * makes sure the calling thread has a dispatch window; logging, failure lookup and posting rely on
 * that state. Completions, script lines and lines sent by WM_COPYDATA are posted to that window,
 * so they run later, from its thread's message loop. Runtime::play then turns one text line into a
 * call on the current fake web view.
 */
#include "test_runtime.h"

#include <shlobj.h>
#include <wrl/client.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <sstream>

#include "fake_accelerator_key.h"
#include "fake_web_view.h"

namespace quivo::test_runtime {
namespace {

// The name is the same in each loaded copy of the library, which is how start() finds the windows
// of other copies.
constexpr wchar_t kDispatchWindowClass[] = L"QuivoTestRuntimeDispatch";
// The lparam carries a heap-allocated std::function that the window procedure takes over; wparam
// is unused.
constexpr UINT kRunPosted = WM_APP + 1;

// Gives an empty string for an unset variable as well as an empty one, so callers treat both as
// "not configured".
std::wstring environment_variable(const wchar_t* name) {
    wchar_t buffer[32768];
    DWORD length = GetEnvironmentVariableW(name, buffer, static_cast<DWORD>(std::size(buffer)));
    // When the buffer is too small the API returns the size it needs instead of the length copied,
    // so a length at or above the buffer size must not be used to build the string.
    return length > 0 && length < std::size(buffer) ? std::wstring(buffer, length) : std::wstring();
}

// Empty parts are dropped: "a,,b" gives "a" and "b", and an empty text gives no parts, so an unset
// setting yields an empty list.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) {
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

// Runs on the thread that created the dispatch window, whenever that thread handles messages.
LRESULT CALLBACK dispatch_window_procedure(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
    if (message == kRunPosted) {
        auto* work = reinterpret_cast<std::function<void()>*>(lparam);
        (*work)();
        // post() gave up ownership when the message was queued, so the work is deleted here, after
        // it has run.
        delete work;
        return 0;
    }
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        // The sender's memory is only valid while this message is handled, and cbData gives the
        // length without relying on a terminator, so the bytes are copied into a string first.
        std::string line(static_cast<const char*>(data->lpData), data->cbData);
        // Playing is posted rather than done here because WM_COPYDATA is sent synchronously: the
        // sender would otherwise wait until the whole event, with the host's reactions to it, was
        // over.
        Runtime::get().post([line] { Runtime::get().play(line); });
        return TRUE;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// The host's options, as the runtime reads them: every value is logged, strings are freed with
// CoTaskMemFree as the runtime does.
template <class Options>
Microsoft::WRL::ComPtr<Options> query_options(IUnknown* options, const char* name) {
    // Stays null when the interface is missing, so callers test the result and skip that group of
    // options.
    Microsoft::WRL::ComPtr<Options> queried;
    if (FAILED(options->QueryInterface(IID_PPV_ARGS(&queried)))) {
        Runtime::get().log(std::string("option ") + name + " missing");
    }
    return queried;
}

void log_options(IUnknown* options) {
    auto& runtime = Runtime::get();
    if (options == nullptr) {
        runtime.log("option none");
        return;
    }
    Microsoft::WRL::ComPtr<IMalloc> task_memory;
    CoGetMalloc(1, &task_memory);
    // Logs one string option. The value starts as null, so a getter that fails without touching it
    // leaves null for CoTaskMemFree, which accepts that.
    auto text = [&](const char* name, auto& object, auto getter) {
        LPWSTR value = nullptr;
        HRESULT result = (object.Get()->*getter)(&value);
        std::string line = std::string("option ") + name + " " + log_value(value);
        if (FAILED(result)) {
            // DidAlloc gives 1 for task memory, 0 for foreign memory and -1 when it can't tell;
            // only a definite 0 is reported.
            line += " failed";
        } else if (value && task_memory && task_memory->DidAlloc(value) == 0) {
            line += " not-task-memory";
        }
        runtime.log(line);
        CoTaskMemFree(value);
    };
    // The initial argument fixes the type the getter writes through: BOOL{} makes value a BOOL, an
    // enumeration's {} makes it that enumeration. It is also what gets logged if the getter fails
    // without writing.
    auto number = [&](const char* name, auto& object, auto getter, auto initial) {
        auto value = initial;
        HRESULT result = (object.Get()->*getter)(&value);
        runtime.log(std::string("option ") + name + " " + log_value(value) +
                    (FAILED(result) ? " failed" : ""));
    };
    using O1 = ICoreWebView2EnvironmentOptions;
    if (auto o = query_options<O1>(options, "ICoreWebView2EnvironmentOptions")) {
        text("AdditionalBrowserArguments", o, &O1::get_AdditionalBrowserArguments);
        text("Language", o, &O1::get_Language);
        text("TargetCompatibleBrowserVersion", o, &O1::get_TargetCompatibleBrowserVersion);
        number("AllowSingleSignOnUsingOSPrimaryAccount", o,
               &O1::get_AllowSingleSignOnUsingOSPrimaryAccount, BOOL{});
    }
    using O2 = ICoreWebView2EnvironmentOptions2;
    if (auto o = query_options<O2>(options, "ICoreWebView2EnvironmentOptions2")) {
        number("ExclusiveUserDataFolderAccess", o, &O2::get_ExclusiveUserDataFolderAccess, BOOL{});
    }
    using O3 = ICoreWebView2EnvironmentOptions3;
    if (auto o = query_options<O3>(options, "ICoreWebView2EnvironmentOptions3")) {
        number("IsCustomCrashReportingEnabled", o, &O3::get_IsCustomCrashReportingEnabled, BOOL{});
    }
    using O4 = ICoreWebView2EnvironmentOptions4;
    if (auto o = query_options<O4>(options, "ICoreWebView2EnvironmentOptions4")) {
        UINT32 count = 0;
        ICoreWebView2CustomSchemeRegistration** schemes = nullptr;
        HRESULT result = o->GetCustomSchemeRegistrations(&count, &schemes);
        runtime.log("option CustomSchemeRegistrations " + std::to_string(count) +
                    (FAILED(result) ? " failed" : ""));
        // Both the elements and the array belong to the caller: each registration is released
        // before the array that holds the pointers is freed. A null array skips the loop even if a
        // count was reported.
        for (UINT32 i = 0; schemes && i < count; ++i) {
            if (schemes[i]) {
                schemes[i]->Release();  // handed over with a reference each
            }
        }
        CoTaskMemFree(schemes);
    }
    using O5 = ICoreWebView2EnvironmentOptions5;
    if (auto o = query_options<O5>(options, "ICoreWebView2EnvironmentOptions5")) {
        number("EnableTrackingPrevention", o, &O5::get_EnableTrackingPrevention, BOOL{});
    }
    using O6 = ICoreWebView2EnvironmentOptions6;
    if (auto o = query_options<O6>(options, "ICoreWebView2EnvironmentOptions6")) {
        number("AreBrowserExtensionsEnabled", o, &O6::get_AreBrowserExtensionsEnabled, BOOL{});
    }
    using O7 = ICoreWebView2EnvironmentOptions7;
    if (auto o = query_options<O7>(options, "ICoreWebView2EnvironmentOptions7")) {
        number("ChannelSearchKind", o, &O7::get_ChannelSearchKind,
               COREWEBVIEW2_CHANNEL_SEARCH_KIND{});
        number("ReleaseChannels", o, &O7::get_ReleaseChannels, COREWEBVIEW2_RELEASE_CHANNELS{});
    }
    using O8 = ICoreWebView2EnvironmentOptions8;
    if (auto o = query_options<O8>(options, "ICoreWebView2EnvironmentOptions8")) {
        number("ScrollBarStyle", o, &O8::get_ScrollBarStyle, COREWEBVIEW2_SCROLLBAR_STYLE{});
    }
}

// "name=value" words after the address of a scripted request.
struct RequestWords {
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT;
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS source =
        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT;
    std::wstring method = L"GET";
    HeaderList headers;
    std::string body;
    BodyStreamPlan stream;
    std::wstring from;  // the requesting document; empty: the current one
};

// Reads words up to the end of the line. Unknown names are passed over, and when a name is
// repeated the last value wins, except for headers, which add up.
RequestWords read_request_words(std::istringstream& words) {
    RequestWords request;
    std::string word;
    while (words >> word) {
        // Only the first equals sign separates, so "header=Cookie:a=b" keeps "Cookie:a=b" as its
        // value.
        auto equals = word.find('=');
        std::string name = word.substr(0, equals);
        std::string value = equals == word.npos ? "" : word.substr(equals + 1);
        // The body takes the rest of the line, spaces included, so it has to be the last word:
        // "method=POST body=a b c" reads "a" as the value, then " b c" from the stream, and gives
        // "a b c".
        if (name == "body") {
            std::string rest;
            std::getline(words, rest);
            request.body = value + rest;
            break;
        }
        // Both names set the length of a generated body; they differ in whether that length is
        // announced. They can be combined with body-fail, since all of them fill the same stream
        // plan.
        if (name == "body-size" || name == "body-unsized") {
            request.stream.size = std::stoull(value);
            request.stream.announced = name == "body-size";
            request.stream.synthetic = true;
        } else if (name == "body-fail") {
            // Parsed as unsigned with base 0, so hexadecimal codes such as 0x80004005 work; that
            // value would be out of range for std::stoi.
            request.stream.read_failure = static_cast<HRESULT>(std::stoul(value, nullptr, 0));
            request.stream.synthetic = true;
        }
        if (name == "context") {
            request.context = static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(std::stoi(value));
        } else if (name == "source") {
            request.source =
                static_cast<COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS>(std::stoul(value));
        } else if (name == "method") {
            request.method = wide(value);
        } else if (name == "from") {
            request.from = wide(value);
        } else if (name == "header") {
            // Words end at white space, so a header value can't contain any.
            // "header=Accept:text/html" gives the name "Accept" and the value "text/html"; without
            // a colon the value is empty.
            auto colon = value.find(':');
            request.headers.emplace_back(wide(value.substr(0, colon)),
                                         colon == value.npos ? L"" : wide(value.substr(colon + 1)));
        }
    }
    return request;
}

}  // namespace

std::string utf8(std::wstring_view text) {
    // A length of zero makes the conversion call fail, so empty text is answered before it. The
    // same holds for wide().
    if (text.empty()) {
        return {};
    }
    // The first call only measures. As the length is passed explicitly, no terminator is counted
    // or written, and the result has exactly the converted size.
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                   0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                        nullptr, nullptr);
    return result;
}

std::wstring wide(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        size);
    return result;
}

// Keeps logged text on one line and unambiguous by escaping quotes, backslashes and control
// characters: a tab becomes \t and byte 1 becomes \x01.
std::string quoted(std::string_view bytes) {
    std::string text = "\"";
    // Unsigned, because as a signed char the bytes of multi-byte UTF-8 characters would be
    // negative, fall under 0x20 and be escaped; this way they pass through unchanged.
    for (unsigned char c : bytes) {
        switch (c) {
            case '"':
                text += "\\\"";
                break;
            case '\\':
                text += "\\\\";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\r':
                text += "\\r";
                break;
            case '\t':
                text += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\x%02X", c);
                    text += escape;
                } else {
                    text += static_cast<char>(c);
                }
        }
    }
    return text + "\"";
}

// Hands the caller a copy it must free with CoTaskMemFree, as COM string getters do.
HRESULT give_string(std::wstring_view text, LPWSTR* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    // One element more than the text, since a string view needn't be terminated: "abc" takes 4
    // elements, 8 bytes.
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (copy == nullptr) {
        *value = nullptr;
        return E_OUTOFMEMORY;
    }
    std::wmemcpy(copy, text.data(), text.size());
    copy[text.size()] = L'\0';
    *value = copy;
    return S_OK;
}

// A missing text succeeds with a null pointer, which differs from an empty text: that one is
// allocated and holds just the terminator.
HRESULT give_optional_string(const std::optional<std::wstring>& text, LPWSTR* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    if (!text) {
        *value = nullptr;
        return S_OK;
    }
    return give_string(std::wstring_view(*text), value);
}

// Finds the module by an address inside it, which gives this library rather than the host's
// executable. The reference count is left alone, so the handle needs no FreeLibrary.
HINSTANCE library_instance() {
    HMODULE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&library_instance), &module);
    return module;
}

// For calls the tests don't expect: the log line makes them visible, and the host gets E_NOTIMPL.
HRESULT record_unexpected(const char* interface_name, const char* method) {
    Runtime::get().log(std::string(interface_name) + "." + method + " unexpected");
    return E_NOTIMPL;
}

// Created on first use, one for each loaded copy of the library, and shared by the entry point,
// the window procedure and the timer callback.
Runtime& Runtime::get() {
    static Runtime runtime;
    return runtime;
}

// Runs for each environment request and may run repeatedly: log path, omissions and script are
// read afresh, while failure counts and the dispatch window are kept where they still apply.
void Runtime::start() {
    log_path_ = utf8(environment_variable(L"QUIVO_TEST_RUNTIME_LOG"));
    omitted_ = split(utf8(environment_variable(L"QUIVO_TEST_RUNTIME_OMIT")), ',');
    // Counts go on across environments of one process (a recreated web view is a second one).
    const std::string failure_setting = utf8(environment_variable(L"QUIVO_TEST_RUNTIME_FAIL"));
    // Compares the whole setting: unchanged text keeps the rules and their counts, any change
    // starts both from nothing.
    if (failure_setting != failure_setting_) {
        failure_setting_ = failure_setting;
        failures_.clear();
        calls_.clear();
    }
    for (const auto& entry : split(failure_setting_, ',')) {
        auto equals = entry.find('=');
        // The first entry for a name wins. After an unchanged setting the names are already
        // present, so the loop leaves them as they are.
        if (equals == entry.npos || failures_.count(entry.substr(0, equals)) != 0) {
            continue;
        }
        const std::string value = entry.substr(equals + 1);
        Failure failure;
        std::size_t used = 0;
        // Base 0 accepts hexadecimal, and used tells where the number ended. For "0x80004005*2" it
        // is 10, the character there is '*', and first_calls becomes 2; "0x80004005@3" sets
        // from_call to 3 instead.
        failure.code = static_cast<HRESULT>(std::stoul(value, &used, 0));
        if (used < value.size() && value[used] == '*') {
            failure.first_calls = std::stoll(value.substr(used + 1));
        } else if (used < value.size() && value[used] == '@') {
            failure.from_call = std::stoll(value.substr(used + 1));
        }
        failures_[entry.substr(0, equals)] = failure;
    }
    script_path_ = utf8(environment_variable(L"QUIVO_TEST_RUNTIME_SCRIPT"));
    // Lets the script play again for the new environment.
    script_played_ = false;
    // Messages reach a window only through the thread that created it, so a request from another
    // thread needs a new window, even if the old one still exists.
    if (dispatch_window_ == nullptr || !IsWindow(dispatch_window_) ||
        GetWindowThreadProcessId(dispatch_window_, nullptr) != GetCurrentThreadId()) {
        // Static, because a second registration of the same class by this module would fail.
        static const ATOM registered = [] {
            WNDCLASSEXW window_class{};
            window_class.cbSize = sizeof window_class;
            window_class.lpfnWndProc = dispatch_window_procedure;
            window_class.hInstance = library_instance();
            window_class.lpszClassName = kDispatchWindowClass;
            return RegisterClassExW(&window_class);
        }();
        (void)registered;
        // One stand-in serves a thread at a time: retire the dispatch windows of copies of the
        // library loaded before this one, so that scripted events reach this copy.
        std::vector<HWND> retired;
        // Windows are collected first and destroyed afterwards: the search continues from the
        // previous window, which must still exist. Only those of the current thread are taken, as
        // a thread can't destroy another's window.
        for (HWND window = nullptr;
             (window = FindWindowExW(HWND_MESSAGE, window, kDispatchWindowClass, nullptr));) {
            if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
                retired.push_back(window);
            }
        }
        for (HWND window : retired) {
            DestroyWindow(window);
        }
        // A message-only window: never visible, but reachable by class name through FindWindowExW.
        dispatch_window_ = CreateWindowExW(0, kDispatchWindowClass, L"", 0, 0, 0, 0, 0,
                                           HWND_MESSAGE, nullptr, library_instance(), nullptr);
    }
}

// Does nothing without a log path. The file is opened and closed for each line, so earlier lines
// can be read while the process is still running; binary mode keeps the line end a single '\n'.
void Runtime::log(const std::string& line) {
    if (log_path_.empty()) {
        return;
    }
    if (FILE* file = _wfopen(wide(log_path_).c_str(), L"ab")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
        std::fclose(file);
    }
}

// Tells whether this call is to fail, and with what code. Asking counts as a call, so it must be
// asked once per real call; names without a rule aren't counted.
std::optional<HRESULT> Runtime::failure(const std::string& call) const {
    auto it = failures_.find(call);
    if (it == failures_.end()) {
        return std::nullopt;
    }
    const long long number = ++calls_[call];
    const Failure& failure = it->second;
    // Numbers start at 1. With first_calls 2, calls 1 and 2 fail and call 3 passes; with from_call
    // 3, calls 1 and 2 pass. A negative first_calls sets no upper limit.
    if (number < failure.from_call || (failure.first_calls >= 0 && number > failure.first_calls)) {
        return std::nullopt;
    }
    return failure.code;
}

bool Runtime::omitted(std::string_view interface_name) const {
    for (const auto& name : omitted_) {
        if (name == interface_name) {
            return true;
        }
    }
    return false;
}

// Needs the window made by start(): with a null handle the message would be queued for the thread
// itself, where no window procedure would run the work.
void Runtime::post(std::function<void()> work) {
    auto* posted = new std::function<void()>(std::move(work));
    // A queued message owns the work from here on; if queuing fails nobody else will free it, so
    // it is deleted below.
    if (!PostMessageW(dispatch_window_, kRunPosted, 0, reinterpret_cast<LPARAM>(posted))) {
        log("event post-failed");
        delete posted;
    }
}

void Runtime::play_script_once() {
    if (script_played_ || script_path_.empty()) {
        return;
    }
    // Set before reading, so a script counts as played even if its file can't be opened.
    script_played_ = true;
    std::ifstream script(wide(script_path_).c_str());
    std::string line;
    while (std::getline(script, line)) {
        // A carriage return left at the end would become part of values read to the end of the
        // line, such as a body or JSON.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line.front() != '#') {
            // Each line is a message of its own, so the lines keep their order and the thread can
            // handle other messages between them.
            post([line] { Runtime::get().play(line); });
        }
    }
}

namespace {

// A busy page: while it stays busy the real runtime reports its renderer unresponsive again every
// few seconds; the reports left to make, one per tick of a thread timer.
int busy_reports_left = 0;

void CALLBACK report_busy_page(HWND, UINT, UINT_PTR timer, DWORD) {
    FakeWebView* view = Runtime::get().web_view;
    if (view != nullptr && busy_reports_left > 0) {
        // Counted down before the report, so whatever the host does in response already sees the
        // new count.
        --busy_reports_left;
        Ref<FakeWebView>::share(view)->process_failed(
            COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE);
    }
    // Stops on the tick that makes the last report, or once the web view is gone. A timer without
    // a window is known only by the identifier passed in, so that is what ends it.
    if (view == nullptr || busy_reports_left <= 0) {
        KillTimer(nullptr, timer);
    }
}

}  // namespace

// Plays one line of the form "kind address rest". The second word is read for every kind, though
// some use it as a switch, a number or a point, and some not at all.
void Runtime::play(const std::string& line) {
    if (web_view == nullptr) {
        log("event ignored " + quoted(line));
        return;
    }
    Ref<FakeWebView> view = Ref<FakeWebView>::share(web_view);
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    std::string address;
    words >> address;
    if (kind == "resource") {
        // The stream stands just after the address, so the remaining words are the request's
        // options.
        auto request = read_request_words(words);
        view->page_request(wide(address), request.context, request.source, request.method,
                           std::move(request.headers), std::move(request.body), request.stream,
                           request.from);
    } else if (kind == "lose-bodies") {
        view->lose_bodies(address == "on");
    } else if (kind == "navigate") {
        view->navigation(wide(address), TRUE);
    } else if (kind == "navigate-start") {
        view->start_navigation(wide(address), TRUE);
    } else if (kind == "navigate-commit") {
        view->commit_navigation();
    } else if (kind == "frame-message") {
        std::string json;
        // Skips the blanks before the JSON, then takes the line to its end, so spaces inside the
        // JSON survive.
        std::getline(words >> std::ws, json);
        view->frame_web_message(wide(address), wide(json));
    } else if (kind == "new-window") {
        view->new_window_request(wide(address));
    } else if (kind == "message") {
        std::string json;
        std::getline(words >> std::ws, json);
        view->web_message(wide(address), wide(json));
    } else if (kind == "accelerator-key") {
        std::string rest;
        std::getline(words, rest);
        // The second word was already taken from the stream, so it is joined again with the rest,
        // whose leading space is still there.
        play_accelerator_key(address + rest);
    } else if (kind == "close") {
        view->close_request();
    } else if (kind == "text-drop" || kind == "text-drag-leave") {
        POINT point{};
        // "text-drop 5,7 hello world" gives the point (5, 7) and the text "hello world". The point
        // stays at 0,0 if the word doesn't have this form.
        std::sscanf(address.c_str(), "%ld,%ld", &point.x, &point.y);
        std::string text;
        std::getline(words >> std::ws, text);
        view->drag(point, {wide(text)}, true, kind == "text-drag-leave");
    } else if (kind == "busy") {
        // busy <reports> <milliseconds between them>
        int interval = 0;
        words >> interval;
        // The count is set before the timer starts. "busy 3 500" reports after about 500, 1000 and
        // 1500 milliseconds, and the third tick ends the timer.
        busy_reports_left = std::stoi(address);
        SetTimer(nullptr, 0, static_cast<UINT>(interval), &report_busy_page);
    } else if (kind == "process-failed") {
        view->process_failed(static_cast<COREWEBVIEW2_PROCESS_FAILED_KIND>(std::stoi(address)));
    } else if (kind == "drop" || kind == "drag-leave") {
        // drop <x>,<y> <path>|<path>...
        POINT point{};
        std::sscanf(address.c_str(), "%ld,%ld", &point.x, &point.y);
        std::string list;
        std::getline(words >> std::ws, list);
        std::vector<std::wstring> paths;
        // Paths are separated by '|', which Windows doesn't allow in file names, so they may
        // contain spaces and commas.
        for (const auto& path : split(list, '|')) {
            paths.push_back(wide(path));
        }
        view->drag(point, paths, false, kind == "drag-leave");
    } else {
        log("event unknown " + quoted(line));
    }
}

}  // namespace quivo::test_runtime

using namespace quivo::test_runtime;

// The client library's entry point, as the loader calls it.
extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(
        BOOL check_running_instance, int runtime_kind, PCWSTR user_data_folder, IUnknown* options,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    // When the request arrived, on the performance counter every process of the machine shares:
    // a benchmark reads how long the host took to get here.
    LARGE_INTEGER requested{};
    // Taken before anything else, so that reading settings and creating the window don't add to
    // the measured time.
    QueryPerformanceCounter(&requested);
    auto& runtime = Runtime::get();
    // Has to come before the call is recorded, as it sets the log path and the failure rules.
    runtime.start();
    HRESULT configured =
        record_call("entry", "CreateWebViewEnvironmentWithOptionsInternal", check_running_instance,
                    runtime_kind, user_data_folder, options, handler);
    runtime.log("event environment-requested counter=" + std::to_string(requested.QuadPart));
    // The arrival is logged even when the call is set to fail. The host then gets the code
    // directly and its handler is never invoked.
    if (FAILED(configured)) {
        return configured;
    }
    if (handler == nullptr) {
        return E_POINTER;
    }
    log_options(options);
    std::wstring folder = user_data_folder ? user_data_folder : L"";
    if (!folder.empty()) {
        SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);  // the runtime makes the folder
    }
    // A rule of its own, apart from the one for the entry call: here the call succeeds and the
    // failure arrives through the handler. It is looked up now, so it counts requests in the order
    // they came in.
    auto failure = runtime.failure("entry.CreateWebViewEnvironmentWithOptionsInternal:completion");
    // Posted, so the handler runs only after this function has returned, when the host's thread
    // handles messages. The folder is captured as a string of its own because the caller's pointer
    // need not last that long.
    runtime.post([folder, failure,
                  handler = Ref<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::share(
                      handler)] {
        if (failure) {
            handler->Invoke(*failure, nullptr);
            return;
        }
        Ref<FakeEnvironment> environment(new FakeEnvironment(folder));
        Runtime::get().log("event environment-created");
        handler->Invoke(S_OK, environment.get());
    });
    return S_OK;
}
