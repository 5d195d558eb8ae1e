/*
 * Starts an engine host for an environment and ties the runtime's calls to it. start() settles the
 * user data folder and the browser arguments, writes them into the start message and opens an
 * EngineConnection, whose events feed the shared EngineBrowser. The environment gives that same
 * browser to each page it makes, so its pages talk to one host. The connection's callbacks hold
 * the browser weakly, so an event that comes after the browser has gone does not touch it.
 */
#include "engine_environment.h"

#include <shellapi.h>

#include <filesystem>

#include "engine_page.h"
#include "runtime_state.h"
#include "unix_path.h"

namespace quivo::engine_runtime {
namespace {

using test_runtime::environment_variable;
using test_runtime::Runtime;
using test_runtime::utf8;

constexpr long long kDefaultStartBound = 20000;

std::wstring library_folder() {
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(test_runtime::library_instance(), path,
                                            static_cast<DWORD>(std::size(path)));
    // The returned length leaves out the closing zero, so the path is built from exactly the
    // characters written.
    return std::filesystem::path(std::wstring(path, length)).parent_path().wstring();
}

// Like the real runtime, a host that names no user data folder gets "<program>.WebView2" beside
// its executable.
std::wstring default_user_data_folder() {
    wchar_t path[MAX_PATH * 4];
    // A null module means the running program, where library_folder() asks for the library's own
    // file.
    const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    const std::filesystem::path program(std::wstring(path, length));
    // stem() drops the last extension only: C:\Apps\my.shell.exe gives C:\Apps\my.shell.WebView2.
    return (program.parent_path() / (program.stem().wstring() + L".WebView2")).wstring();
}

// The host's launcher beside the library, unless a test names another.
std::wstring launcher() {
    const std::wstring chosen = environment_variable(L"QUIVO_ENGINE_HOST");
    return chosen.empty() ? library_folder() + L"\\host\\quivo-engine-host" : chosen;
}

std::chrono::milliseconds start_bound() {
    const std::wstring chosen = environment_variable(L"QUIVO_ENGINE_START_MS");
    long long bound = kDefaultStartBound;
    if (!chosen.empty()) {
        // Text that does not begin with a number reads as 0 and takes the default below, as a
        // negative number does: "1500" gives 1500 ms, "abc" and "-5" give 20000 ms.
        bound = std::wcstoll(chosen.c_str(), nullptr, 10);
    }
    return std::chrono::milliseconds(bound > 0 ? bound : kDefaultStartBound);
}

}  // namespace

std::vector<std::string> split_arguments(const std::wstring& command_line) {
    std::vector<std::string> arguments;
    if (command_line.find_first_not_of(L" \t") == std::wstring::npos) {
        return arguments;
    }
    // The first word of a command line is read by the rules for a program's name: put one in
    // front.
    const std::wstring line = L"program " + command_line;
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(line.c_str(), &count);
    // Starts at 1 to skip the word put in front; a null result yields no arguments. For --a "--b=x
    // y" the words are program, --a and --b=x y, and the last two are returned.
    for (int i = 1; words && i < count; ++i) {
        arguments.push_back(utf8(words[i]));
    }
    // The array and its strings are one block, so it is freed only after the loop has copied the
    // words. LocalFree accepts null.
    LocalFree(words);
    return arguments;
}

void EngineEnvironment::start(const std::wstring& user_data_folder, const std::wstring& arguments,
                              const std::wstring& language, std::function<void(HRESULT)> done) {
    // Posts done instead of calling it, so that a failure found here is not reported from inside
    // start().
    auto fail = [done](HRESULT result, const std::string& cause) {
        Runtime::get().log("event engine failed " + cause);
        Runtime::get().post([done, result] { done(result); });
    };
    const std::wstring chosen_folder =
        user_data_folder.empty() ? default_user_data_folder() : user_data_folder;
    auto folder = unix_path(chosen_folder);
    if (!folder) {
        fail(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND),
             "no Unix path for the user data folder " + utf8(chosen_folder));
        return;
    }
    // Like the real runtime: the options' arguments, then the variable's.
    auto browser_arguments = split_arguments(arguments);
    for (auto& argument :
         split_arguments(environment_variable(L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS"))) {
        browser_arguments.push_back(std::move(argument));
    }
    MessageWriter start("start");
    start.text("userDataFolder", *folder)
        .texts("arguments", browser_arguments)
        .text("language", utf8(language));
    HostStart host{launcher(), start.finish(), start_bound()};
    // Weak, because the callbacks below live in the connection: a strong pointer there would keep
    // the browser alive for as long as the connection held them.
    std::weak_ptr<EngineBrowser> browser = browser_;
    ConnectionEvents events;
    events.started = [browser, done](HRESULT result, const std::string& cause,
                                     const std::string& version) {
        if (FAILED(result)) {
            Runtime::get().log("event engine failed " + cause);
            done(result);
            return;
        }
        if (auto alive = browser.lock()) {
            // Stored before done runs, so that browser_version() already has the answer when the
            // caller's handler asks for it.
            alive->version = version;
        }
        Runtime::get().log("event engine started " + version);
        done(S_OK);
    };
    events.message = [browser](const rapidjson::Document& message) {
        if (auto alive = browser.lock()) {
            alive->received(message);
        }
    };
    events.lost = [browser](const std::string& reason) {
        if (auto alive = browser.lock()) {
            alive->lost(reason);
        }
    };
    auto connection = EngineConnection::open(host, std::move(events));
    if (!connection) {
        // The caller needs a failing HRESULT even when the error carries only text, hence E_FAIL.
        fail(connection.error().has_code() ? connection.error().code() : E_FAIL,
             connection.error().text());
        return;
    }
    browser_->attach(std::move(*connection));
}

std::wstring EngineEnvironment::browser_version() const {
    return test_runtime::wide(browser_->version);
}

std::unique_ptr<test_runtime::PageBehaviour> EngineEnvironment::make_page(
    test_runtime::FakeWebView& view, HWND view_window) {
    return std::make_unique<EnginePage>(browser_, view, view_window);
}

bool EngineEnvironment::plays_verb(const std::string& verb) const {
    // The page's own events come from Chromium; what it cannot make, the real runtime's faults,
    // process failures, keys offered to the host and drops (and where the runtime keeps its
    // drop targets), can still be played.
    static const char* const kPlayed[] = {
        "lose-bodies",        "process-failed",    "accelerator-key", "drop",
        "drag-leave",         "text-drop",         "text-drag-leave", "renew-drop-target",
        "drop-target-window", "drop-files-message"};
    // The whole verb must match, in the same case: "drop" is played here, "navigate" is not.
    for (const char* played : kPlayed) {
        if (verb == played) {
            return true;
        }
    }
    return false;
}

}  // namespace quivo::engine_runtime

namespace quivo::test_runtime {

std::unique_ptr<EnvironmentBehaviour> make_environment_behaviour() {
    return std::make_unique<engine_runtime::EngineEnvironment>();
}

}  // namespace quivo::test_runtime
