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
//   event document N <uri>              the Nth document of the web view committed
//   event script document=N             after each ExecuteScript: the document it runs in (the
//                                       next one once a navigation has started)
// Strings are quoted with C escapes; objects show as "object" or "null", windows as "window".
//
// Script lines (from the script file, or one per WM_COPYDATA sent to the message-only window of
// class "QuivoTestRuntimeDispatch"), played on the most recent web view:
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
//   accelerator-key <vk> [ctrl] [alt] [shift] [repeat]
//                                  a key pressed in the page, offered to the host first
//                                  (fake_accelerator_key.h)
//   process-failed <kind>          a process of the runtime failed (ProcessFailed with the
//                                  COREWEBVIEW2_PROCESS_FAILED_KIND number); with kind 0, the
//                                  browser process, the web view is dead afterwards: Navigate
//                                  and Reload fail
//   busy <reports> <ms>            a page that stays busy: like the real runtime, the renderer
//                                  is reported unresponsive again every <ms> milliseconds,
//                                  <reports> times
// Request bodies (resource lines): "body=rest of line" as it is; "body-size=N" a stream of N
// bytes that announces its size; "body-unsized=N" the same without announcing it (Stat fails);
// "body-fail=0x..." after the first read, Read fails with that code. Such a body stream logs
// "event request-body <uri> read=N" when it goes, N being the bytes handed out.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win/base/com_object.h"
#include "win/webview2/webview2_interfaces.h"

namespace quivo::test_runtime {

// ---- Formatting of logged values

std::string utf8(std::wstring_view text);
std::wstring wide(std::string_view text);
std::string quoted(std::string_view bytes);

inline std::string log_value(LPCWSTR text) {
    return text ? quoted(utf8(text)) : "null";
}
inline std::string log_value(LPWSTR text) {
    return log_value(static_cast<LPCWSTR>(text));
}
inline std::string log_value(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}
inline std::string log_value(const RECT& rect) {
    return "{" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom) + "}";
}
inline std::string log_value(const COREWEBVIEW2_COLOR& color) {
    return "{A=" + std::to_string(color.A) + ",R=" + std::to_string(color.R) +
           ",G=" + std::to_string(color.G) + ",B=" + std::to_string(color.B) + "}";
}
inline std::string log_value(const EventRegistrationToken& token) {
    return "token " + std::to_string(token.value);
}
inline std::string log_value(HWND window) {
    return window ? "window" : "null";
}
template <class T>
std::string log_value(T value) requires std::is_integral_v<T> || std::is_enum_v<T> {
    if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<std::underlying_type_t<T>>(value));
    } else {
        return std::to_string(value);
    }
}
template <class T>
std::string log_value(T* object) requires std::is_class_v<T> {
    return object ? "object" : "null";
}
// Out-parameters are not shown.
template <class T>
std::string log_value(T** out) {
    return out ? "out" : "null";
}

// ---- The runtime's state for this process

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

  private:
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
};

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

// A stored property with a logged getter and setter.
#define QUIVO_PROPERTY(INTERFACE, NAME, TYPE, INITIAL)           \
    TYPE NAME##_ = INITIAL;                                      \
    HRESULT STDMETHODCALLTYPE get_##NAME(TYPE* value) override { \
        QUIVO_RECORD(INTERFACE, get_##NAME);                     \
        if (!value)                                              \
            return E_POINTER;                                    \
        *value = NAME##_;                                        \
        return S_OK;                                             \
    }                                                            \
    HRESULT STDMETHODCALLTYPE put_##NAME(TYPE value) override {  \
        QUIVO_RECORD(INTERFACE, put_##NAME, value);              \
        NAME##_ = value;                                         \
        return S_OK;                                             \
    }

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
HRESULT give_optional_string(const std::optional<std::wstring>& text, LPWSTR* value);
HRESULT give_string(std::wstring_view text, LPWSTR* value);

// ---- COM object base: QueryInterface over an interface chain

struct InterfaceEntry {
    IID iid;
    const char* name;
};
#define QUIVO_INTERFACE(I)                  \
    ::quivo::test_runtime::InterfaceEntry { \
        __uuidof(I), #I                     \
    }

// The shell's own base, answering only for the listed interfaces of the chain and refusing
// those the configuration leaves out.
template <class Interface>
class ComObject : public win::ComObject<Interface> {
  protected:
    ~ComObject() override = default;
    // Every interface of the chain this object answers to.
    virtual std::vector<InterfaceEntry> interfaces() const = 0;

    void* find_interface(REFIID iid) override {
        if (iid == __uuidof(IUnknown)) {
            return static_cast<IUnknown*>(static_cast<Interface*>(this));
        }
        for (const auto& entry : interfaces()) {
            if (iid == entry.iid) {
                return Runtime::get().omitted(entry.name) ? nullptr : static_cast<Interface*>(this);
            }
        }
        return nullptr;
    }
};

// Adopts a new object (reference count 1) into a ComPtr-like holder.
template <class T>
class Ref {
  public:
    Ref() = default;
    explicit Ref(T* adopted) : object_(adopted) {}
    static Ref share(T* object) {
        if (object) {
            object->AddRef();
        }
        return Ref(object);
    }
    Ref(const Ref& other) : object_(other.object_) {
        if (object_)
            object_->AddRef();
    }
    Ref& operator=(Ref other) {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref() {
        if (object_)
            object_->Release();
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Hands out a new reference, as an out-parameter wants it.
    template <class U>
    HRESULT give(U** out) const {
        if (out == nullptr)
            return E_POINTER;
        *out = object_;
        if (object_)
            object_->AddRef();
        return S_OK;
    }

  private:
    T* object_ = nullptr;
};

// ---- Event handler lists

template <class Handler>
class HandlerList {
  public:
    HRESULT add(Handler* handler, EventRegistrationToken* token) {
        if (handler == nullptr || token == nullptr) {
            return E_POINTER;
        }
        token->value = ++last_token_;
        handlers_.emplace_back(token->value, Ref<Handler>::share(handler));
        return S_OK;
    }
    // Whether the token was registered.
    bool remove(EventRegistrationToken token) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->first == token.value) {
                handlers_.erase(it);
                return true;
            }
        }
        return false;
    }
    template <class... Args>
    void invoke(Args... args) {
        auto copy = handlers_;  // a handler may remove itself
        for (auto& [token, handler] : copy) {
            handler->Invoke(args...);
        }
    }
    bool empty() const { return handlers_.empty(); }

  private:
    inline static INT64 last_token_ = 0;
    std::vector<std::pair<INT64, Ref<Handler>>> handlers_;
};

}  // namespace quivo::test_runtime
