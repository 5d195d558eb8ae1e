#include "win/web_view/missing_runtime_dialog.h"

#include <shellapi.h>

#include "win/base/system_function.h"

namespace quivo::win {
namespace {

// Looked up when the dialog is shown: a start that finds its runtime never loads them.
constinit const SystemFunction<decltype(&TaskDialogIndirect)> task_dialog{L"comctl32.dll",
                                                                          "TaskDialogIndirect"};
constinit const SystemFunction<decltype(&ShellExecuteW)> shell_execute{L"shell32.dll",
                                                                       "ShellExecuteW"};

}  // namespace

std::wstring missing_runtime_dialog_text() {
    std::wstring text = L"Could not find the WebView2 Runtime.\n\n";
    text += L"Make sure it is installed or download it from <A HREF=\"";
    // The address goes in twice: here as the link target handed to the callback, below as the
    // words the user sees.
    text += kRuntimeDownloadAddress;
    text += L"\">";
    text += kRuntimeDownloadAddress;
    text += L"</A>\n\n";
    text +=
        L"You may have it installed on another user account, but it is not available for "
        L"this one.\n";
    return text;
}

TASKDIALOGCONFIG missing_runtime_dialog_config(const std::wstring& text) {
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = nullptr;
    config.hInstance = nullptr;
    // Without the hyperlink flag the anchor would appear as literal markup; the cancellation flag
    // lets Escape and Alt+F4 close the dialog.
    config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    config.pszWindowTitle = L"Error";
    config.pszMainIcon = TD_ERROR_ICON;
    config.pszContent = text.c_str();
    config.pfCallback = &missing_runtime_dialog_callback;
    config.lpCallbackData = 0;
    config.cxWidth = 0;
    return config;
}

HRESULT CALLBACK missing_runtime_dialog_callback(HWND, UINT notification, WPARAM, LPARAM lparam,
                                                 LONG_PTR) {
    if (notification == TDN_HYPERLINK_CLICKED && lparam != 0 && shell_execute) {
        // Whether a browser opened or not, the dialog stays.
        shell_execute(nullptr, nullptr, reinterpret_cast<LPCWSTR>(lparam), nullptr, nullptr,
                      SW_SHOWNORMAL);
    }
    return S_OK;
}

void show_missing_runtime_dialog() {
    const std::wstring text = missing_runtime_dialog_text();
    const TASKDIALOGCONFIG config = missing_runtime_dialog_config(text);
    int button = 0;
    // A failure, a missing function among them, shows nothing.
    if (task_dialog) {
        task_dialog(&config, &button, nullptr, nullptr);
    }
}

}  // namespace quivo::win
