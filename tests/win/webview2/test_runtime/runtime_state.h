// The stand-in runtime's state for this process: its configuration, log and failures, and the
// dispatch window through which completions, events and script lines reach the UI thread.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "logged_values.h"

namespace quivo::test_runtime {

std::wstring environment_variable(const wchar_t* name);
std::vector<std::string> split(const std::string& text, char separator);

class Runtime {
  public:
    static Runtime& get();

    // Reads the configuration and creates the dispatch window on the calling thread.
    void start();

    // Appends one line to the log.
    void log(const std::string& line);

    // The failure configured for a call ("Interface.Method" or "Interface.Method:completion").
    std::optional<HRESULT> failure(const std::string& call) const;
    bool omitted(std::string_view interface_name) const;

    // Runs `work` later from the thread's message dispatching, as the runtime does with
    // completions and events.
    void post(std::function<void()> work);

    // Plays the lines of the event script, one after another.
    void play_script_once();
    // Plays one script line now (also reached through WM_COPYDATA sent to the dispatch window).
    void play(const std::string& line);

    // The most recently created web view, which scripted events go to.
    class FakeWebView* web_view = nullptr;

    // Runs `work` after `milliseconds`, from the thread's message dispatching.
    void post_later(UINT milliseconds, std::function<void()> work);
    // Profile folders whose browser exited and that the runtime has not released yet.
    std::set<std::wstring> held_folders;
    // From the system's question whether the session may end until it says the session goes on
    // (session_end.cpp).
    bool session_ending = false;

  private:
    std::mutex log_lock_;
    std::string log_path_;
    std::vector<std::string> omitted_;
    struct Failure {
        HRESULT code = S_OK;
        long long first_calls = -1;  // "*N": only the first N calls fail
        long long from_call = 1;     // "@N": calls from the Nth on fail
    };
    std::string failure_setting_;
    std::map<std::string, Failure> failures_;
    mutable std::map<std::string, long long> calls_;
    std::string script_path_;
    bool script_played_ = false;
    HWND dispatch_window_ = nullptr;
    std::map<UINT_PTR, std::function<void()>> later_;
    UINT_PTR last_later_ = 0;
    friend LRESULT CALLBACK dispatch_window_procedure(HWND, UINT, WPARAM, LPARAM);
};

// Watches the thread's windows for the system's session-end messages, as the real runtime's
// processes hear them; once per thread.
void watch_session_end();
// While the session ends: the failure of creating an environment, reloading or navigating;
// S_OK otherwise.
HRESULT session_end_failure();

// Records a call and returns the failure configured for it (S_OK if none).
template <class... Args>
HRESULT record_call(const char* interface_name, const char* method, const Args&... args) {
    std::string line = std::string(interface_name) + "." + method + "(";
    bool first = true;
    ((line += (first ? "" : ", ") + log_value(args), first = false), ...);
    line += ")";
    auto& runtime = Runtime::get();
    runtime.log(line);
    return runtime.failure(std::string(interface_name) + "." + method).value_or(S_OK);
}

HRESULT record_unexpected(const char* interface_name, const char* method);

// This library's own module: window classes are registered for it, so that copies of the
// library loaded from different folders keep their windows apart.
HINSTANCE library_instance();

// Logs the call and returns the configured failure, if any.
#define QUIVO_RECORD(INTERFACE, METHOD, ...)                          \
    do {                                                              \
        if (HRESULT configured_ = ::quivo::test_runtime::record_call( \
                #INTERFACE, #METHOD __VA_OPT__(, ) __VA_ARGS__);      \
            FAILED(configured_)) {                                    \
            return configured_;                                       \
        }                                                             \
    } while (false)

// A member the shell has no business calling: logged as unexpected, E_NOTIMPL.
#define QUIVO_NOT_USED(INTERFACE, METHOD, PARAMS)                             \
    HRESULT STDMETHODCALLTYPE METHOD PARAMS override {                        \
        return ::quivo::test_runtime::record_unexpected(#INTERFACE, #METHOD); \
    }

// A stored property with a logged getter and setter; the setter then runs `AFTER_PUT`.
#define QUIVO_PROPERTY_THEN(INTERFACE, NAME, TYPE, INITIAL, AFTER_PUT) \
    TYPE NAME##_ = INITIAL;                                            \
    HRESULT STDMETHODCALLTYPE get_##NAME(TYPE* value) override {       \
        QUIVO_RECORD(INTERFACE, get_##NAME);                           \
        if (!value)                                                    \
            return E_POINTER;                                          \
        *value = NAME##_;                                              \
        return S_OK;                                                   \
    }                                                                  \
    HRESULT STDMETHODCALLTYPE put_##NAME(TYPE value) override {        \
        QUIVO_RECORD(INTERFACE, put_##NAME, value);                    \
        NAME##_ = value;                                               \
        AFTER_PUT;                                                     \
        return S_OK;                                                   \
    }

// A stored property with a logged getter and setter.
#define QUIVO_PROPERTY(INTERFACE, NAME, TYPE, INITIAL) \
    QUIVO_PROPERTY_THEN(INTERFACE, NAME, TYPE, INITIAL, (void)0)

// The same, telling the object's `property_changed(name)` after a put.
#define QUIVO_WATCHED_PROPERTY(INTERFACE, NAME, TYPE, INITIAL) \
    QUIVO_PROPERTY_THEN(INTERFACE, NAME, TYPE, INITIAL, property_changed(#NAME))

#define QUIVO_STRING_PROPERTY(INTERFACE, NAME)                               \
    std::optional<std::wstring> NAME##_;                                     \
    HRESULT STDMETHODCALLTYPE get_##NAME(LPWSTR* value) override {           \
        QUIVO_RECORD(INTERFACE, get_##NAME);                                 \
        return ::quivo::test_runtime::give_optional_string(NAME##_, value);  \
    }                                                                        \
    HRESULT STDMETHODCALLTYPE put_##NAME(LPCWSTR value) override {           \
        QUIVO_RECORD(INTERFACE, put_##NAME, value);                          \
        NAME##_ = value ? std::optional<std::wstring>(value) : std::nullopt; \
        return S_OK;                                                         \
    }

// A CoTaskMem copy for an out-string, as the runtime hands them out.
}  // namespace quivo::test_runtime
