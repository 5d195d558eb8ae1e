/*
 * Gives tests a private runtime folder, process environment and message loop, so the loader can be
 * run for real and judged by the log it leaves. The fixture's members set the variables before
 * SetUp copies the library into the folder they name; create_environment then calls the loader and
 * pumps messages until its callback arrives. Log lines are read afresh from the file on each call
 * and compared as plain text, with quoted building the runtime's spelling of a string. Variables
 * and window messages belong to the process and thread, so a test must pump on the thread that ran
 * SetUp.
 */
#include "runtime_test_support.h"

#include <algorithm>
#include <fstream>

#include "core/config/product_identity.h"
#include "win/base/wide_text.h"
#include "win/webview2/webview2_loader.h"

namespace quivo::test {

std::string with_scheme_words(std::string text) {
    for (const auto& [placeholder, word] :
         {std::pair<std::string_view, std::string_view>{"{content}", kContentWord},
          {"{bridge}", kBridgeWord}}) {
        // The search resumes after the inserted word, so replaced text is not scanned again and
        // the loop ends even if a word held a placeholder.
        for (std::size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + word.size())) {
            text.replace(at, placeholder.size(), word);
        }
    }
    return text;
}

std::filesystem::path program_folder() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(std::wstring(path, length)).parent_path();
}

TemporaryFolder::TemporaryFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // The process id separates test programs running at once, the counter separates folders within
    // one; remove_all clears what an earlier process with the same id left.
    static int counter = 0;
    path_ = std::filesystem::path(base) / (L"quivo-wv2-" + std::to_wstring(GetCurrentProcessId()) +
                                           L"-" + std::to_wstring(++counter));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
    // The error_code overload keeps a failed removal, such as a library still loaded from the
    // folder, from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void lay_out_runtime(const std::filesystem::path& folder) {
    auto library_folder = folder / L"EBWebView" / L"x64";
    std::filesystem::create_directories(library_folder);
    std::filesystem::copy_file(QUIVO_TEST_RUNTIME_LIBRARY,
                               library_folder / L"EmbeddedBrowserWebView.dll",
                               std::filesystem::copy_options::overwrite_existing);
}

ScopedVariable::ScopedVariable(const wchar_t* name, std::optional<std::wstring> value)
    : name_(name) {
    wchar_t buffer[32768];
    DWORD length = GetEnvironmentVariableW(name, buffer, 32768);
    // Zero means unset or empty; either way previous_ stays without a value and the destructor
    // removes the variable.
    if (length > 0 && length < 32768) {
        previous_ = std::wstring(buffer, length);
    }
    SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
}

ScopedVariable::~ScopedVariable() {
    SetEnvironmentVariableW(name_.c_str(), previous_ ? previous_->c_str() : nullptr);
}

std::vector<std::string> read_lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    // A file that can't be opened yields no lines, so a log not yet written reads as empty.
    std::ifstream stream(file);
    std::string line;
    while (std::getline(stream, line)) {
        lines.push_back(line);
    }
    return lines;
}

bool contains_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int find_line(const std::vector<std::string>& lines, const std::string& prefix) {
    const std::string wanted = with_scheme_words(prefix);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].starts_with(wanted)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool pump_until(const std::function<bool()>& done, DWORD milliseconds) {
    DWORD start = GetTickCount();
    while (!done()) {
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32
        // ms.
        if (GetTickCount() - start > milliseconds) {
            return false;
        }
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // A message just dispatched may have met the condition; otherwise the wait is capped at 20
        // ms, so a change that posts no message is still noticed.
        if (!done()) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }
    return true;
}

std::string quoted(const std::wstring& text) {
    std::string result = "\"";
    const std::string utf8 = win::to_utf8(text).value();
    for (char c : utf8) {
        switch (c) {
            case '"':
                result += "\\\"";
                break;
            case '\\':
                result += "\\\\";
                break;
            case '\n':
                result += "\\n";
                break;
            default:
                result += c;
        }
    }
    return result + "\"";
}

HWND create_host_window() {
    static constexpr wchar_t kHostClass[] = L"QuivoRuntimeTestHost";
    // The static initialiser registers the class once per process, since registering the same name
    // again would fail.
    static const ATOM registered = [] {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = DefWindowProcW;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = kHostClass;
        return RegisterClassExW(&window_class);
    }();
    (void)registered;
    return CreateWindowExW(0, kHostClass, L"host", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

void StandInRuntimeFixture::SetUp() {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    lay_out_runtime(folder_.path() / L"runtime");
    host_ = create_host_window();
    ASSERT_TRUE(host_);
}

void StandInRuntimeFixture::TearDown() {
    // Close comes before the references are dropped and while the host window exists;
    // OleUninitialize comes last, after the COM pointers are released.
    if (controller_) {
        controller_->Close();
    }
    controller_.Reset();
    web_view_.Reset();
    environment_.Reset();
    DestroyWindow(host_);
    OleUninitialize();
}

void StandInRuntimeFixture::create_environment() {
    bool environment_ready = false;
    auto on_environment =
        EnvironmentHandler::create([&](HRESULT code, ICoreWebView2Environment* created) {
            EXPECT_EQ(code, S_OK);
            environment_ = created;
            environment_ready = true;
            return S_OK;
        });
    ASSERT_EQ(
        CreateCoreWebView2EnvironmentWithOptions(nullptr, nullptr, nullptr, on_environment.Get()),
        S_OK);
    // S_OK above only says creation was started; the handler runs while messages are pumped here.
    ASSERT_TRUE(pump_until([&] { return environment_ready; }));
    ASSERT_TRUE(environment_);
}

}  // namespace quivo::test
