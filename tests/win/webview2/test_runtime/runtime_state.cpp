#include "runtime_state.h"

#include <fstream>
#include <sstream>

namespace quivo::test_runtime {

std::wstring environment_variable(const wchar_t* name) {
    wchar_t buffer[32768];
    DWORD length = GetEnvironmentVariableW(name, buffer, static_cast<DWORD>(std::size(buffer)));
    return length > 0 && length < std::size(buffer) ? std::wstring(buffer, length) : std::wstring();
}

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

namespace {

constexpr wchar_t kDispatchWindowClass[] = L"QuivoTestRuntimeDispatch";
constexpr UINT kRunPosted = WM_APP + 1;

}  // namespace

LRESULT CALLBACK dispatch_window_procedure(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
    if (message == WM_TIMER) {
        KillTimer(window, wparam);
        auto& later = Runtime::get().later_;
        if (auto found = later.find(wparam); found != later.end()) {
            auto work = std::move(found->second);
            later.erase(found);
            work();
        }
        return 0;
    }
    if (message == kRunPosted) {
        auto* work = reinterpret_cast<std::function<void()>*>(lparam);
        (*work)();
        delete work;
        return 0;
    }
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        std::string line(static_cast<const char*>(data->lpData), data->cbData);
        Runtime::get().post([line] { Runtime::get().play(line); });
        return TRUE;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HINSTANCE library_instance() {
    HMODULE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&library_instance), &module);
    return module;
}

HRESULT record_unexpected(const char* interface_name, const char* method) {
    Runtime::get().log(std::string(interface_name) + "." + method + " unexpected");
    return E_NOTIMPL;
}

Runtime& Runtime::get() {
    static Runtime runtime;
    return runtime;
}

void Runtime::start() {
    {
        std::lock_guard lock(log_lock_);
        log_path_ = utf8(environment_variable(L"QUIVO_TEST_RUNTIME_LOG"));
    }
    omitted_ = split(utf8(environment_variable(L"QUIVO_TEST_RUNTIME_OMIT")), ',');
    // Counts go on across environments of one process (a recreated web view is a second one).
    const std::string failure_setting = utf8(environment_variable(L"QUIVO_TEST_RUNTIME_FAIL"));
    if (failure_setting != failure_setting_) {
        failure_setting_ = failure_setting;
        failures_.clear();
        calls_.clear();
    }
    for (const auto& entry : split(failure_setting_, ',')) {
        auto equals = entry.find('=');
        if (equals == entry.npos || failures_.count(entry.substr(0, equals)) != 0) {
            continue;
        }
        const std::string value = entry.substr(equals + 1);
        Failure failure;
        std::size_t used = 0;
        failure.code = static_cast<HRESULT>(std::stoul(value, &used, 0));
        if (used < value.size() && value[used] == '*') {
            failure.first_calls = std::stoll(value.substr(used + 1));
        } else if (used < value.size() && value[used] == '@') {
            failure.from_call = std::stoll(value.substr(used + 1));
        }
        failures_[entry.substr(0, equals)] = failure;
    }
    script_path_ = utf8(environment_variable(L"QUIVO_TEST_RUNTIME_SCRIPT"));
    script_played_ = false;
    if (dispatch_window_ == nullptr || !IsWindow(dispatch_window_) ||
        GetWindowThreadProcessId(dispatch_window_, nullptr) != GetCurrentThreadId()) {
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
        for (HWND window = nullptr;
             (window = FindWindowExW(HWND_MESSAGE, window, kDispatchWindowClass, nullptr));) {
            if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
                retired.push_back(window);
            }
        }
        for (HWND window : retired) {
            DestroyWindow(window);
        }
        dispatch_window_ = CreateWindowExW(0, kDispatchWindowClass, L"", 0, 0, 0, 0, 0,
                                           HWND_MESSAGE, nullptr, library_instance(), nullptr);
    }
    watch_session_end();
}

void Runtime::log(const std::string& line) {
    // The engine's reader thread logs too.
    std::lock_guard lock(log_lock_);
    if (log_path_.empty()) {
        return;
    }
    if (FILE* file = _wfopen(wide(log_path_).c_str(), L"ab")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
        std::fclose(file);
    }
}

std::optional<HRESULT> Runtime::failure(const std::string& call) const {
    auto it = failures_.find(call);
    if (it == failures_.end()) {
        return std::nullopt;
    }
    const long long number = ++calls_[call];
    const Failure& failure = it->second;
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

void Runtime::post(std::function<void()> work) {
    auto* posted = new std::function<void()>(std::move(work));
    if (!PostMessageW(dispatch_window_, kRunPosted, 0, reinterpret_cast<LPARAM>(posted))) {
        log("event post-failed");
        delete posted;
    }
}

void Runtime::post_later(UINT milliseconds, std::function<void()> work) {
    const UINT_PTR id = ++last_later_;
    later_[id] = std::move(work);
    if (SetTimer(dispatch_window_, id, milliseconds, nullptr) == 0) {
        log("event post-failed");
        later_.erase(id);
    }
}

void Runtime::play_script_once() {
    if (script_played_ || script_path_.empty()) {
        return;
    }
    script_played_ = true;
    std::ifstream script(wide(script_path_).c_str());
    std::string line;
    while (std::getline(script, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line.front() != '#') {
            post([line] { Runtime::get().play(line); });
        }
    }
}

}  // namespace quivo::test_runtime
