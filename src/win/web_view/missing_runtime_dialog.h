// The one dialog of the shell: shown when no web view runtime can be found, with a link to the
// runtime's download page.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

namespace quivo::win {

// Microsoft's download page for the web view runtime.
inline constexpr wchar_t kRuntimeDownloadAddress[] =
    L"https://developer.microsoft.com/microsoft-edge/webview2/";

// The dialog's text, with the download page as a link in the task dialog's anchor markup.
std::wstring missing_runtime_dialog_text();

// The dialog as TaskDialogIndirect takes it; `text` must outlive the result.
TASKDIALOGCONFIG missing_runtime_dialog_config(const std::wstring& text);

// Opens a clicked link in the default browser and keeps the dialog open; every notification is
// answered with S_OK.
HRESULT CALLBACK missing_runtime_dialog_callback(HWND dialog, UINT notification, WPARAM wparam,
                                                 LPARAM lparam, LONG_PTR data);

// Shows the dialog and returns once the user has dismissed it. A dialog that cannot be shown
// is passed over: the caller's error follows either way.
void show_missing_runtime_dialog();

}  // namespace quivo::win
