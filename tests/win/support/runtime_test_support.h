// Helpers for tests that run the loader against the stand-in runtime: runtime folders, scoped
// environment variables, the runtime's log, handlers made from lambdas, message pumping.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "win/com/com_handler.h"
#include "win/webview2/webview2_interfaces.h"

namespace quivo::test {

// The folder of the running test program.
std::filesystem::path program_folder();

// A new empty folder under the temporary folder, removed with the object.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// `text` with every "{content}" and "{bridge}" replaced by the shell's content and call scheme
// words, so that expected addresses follow the product identity: "http://{content}.localhost/"
// is the local origin's root.
std::string with_scheme_words(std::string text);

// Lays out `folder` as a runtime folder holding the stand-in runtime (a copy of the build's own
// stand-in runtime folder's library).
void lay_out_runtime(const std::filesystem::path& folder);

// Sets (or, with nullopt, removes) an environment variable for the object's life.
class ScopedVariable {
  public:
    ScopedVariable(const wchar_t* name, std::optional<std::wstring> value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    std::wstring name_;
    std::optional<std::wstring> previous_;
};

std::vector<std::string> read_lines(const std::filesystem::path& file);
bool contains_line(const std::vector<std::string>& lines, const std::string& line);
// Index of the first line that starts with `prefix` (its scheme-word placeholders filled in),
// or -1.
int find_line(const std::vector<std::string>& lines, const std::string& prefix);

// Dispatches the thread's messages until `done` holds or `milliseconds` pass.
bool pump_until(const std::function<bool()>& done, DWORD milliseconds = 10000);

// A text as the stand-in runtime's log shows it: in double quotes, with C escapes.
std::string quoted(const std::wstring& text);

// A handler object whose Invoke runs a function: Handler<ICoreWebView2XHandler, Args...>, the
// same handler objects the shell hands the runtime.
template <class Interface, class... Args>
using Handler = win::ComHandler<Interface, Args...>;

// A plain top-level window for a web view to live in.
HWND create_host_window();

using EnvironmentHandler = Handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                   HRESULT, ICoreWebView2Environment*>;
using ControllerHandler = Handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                  HRESULT, ICoreWebView2Controller*>;

// A host window over a runtime folder of the stand-in runtime that logs to `log_path_`, with no
// interface left out, no call failing and no page events played. Whatever the test creates is
// closed and released in TearDown.
class StandInRuntimeFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the environment through the loader and waits for the runtime to deliver it.
    void create_environment();

    std::vector<std::string> log() const { return read_lines(log_path_); }

    TemporaryFolder folder_;
    std::filesystem::path log_path_ = folder_.path() / L"runtime.log";
    ScopedVariable fixed_{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",
                          (folder_.path() / L"runtime").wstring()};
    ScopedVariable logged_{L"QUIVO_TEST_RUNTIME_LOG", log_path_.wstring()};
    ScopedVariable no_omissions_{L"QUIVO_TEST_RUNTIME_OMIT", std::nullopt};
    ScopedVariable no_failures_{L"QUIVO_TEST_RUNTIME_FAIL", std::nullopt};
    ScopedVariable no_script_{L"QUIVO_TEST_RUNTIME_SCRIPT", std::nullopt};
    HWND host_ = nullptr;
    Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
    Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller_;
    Microsoft::WRL::ComPtr<ICoreWebView2> web_view_;
};

}  // namespace quivo::test
