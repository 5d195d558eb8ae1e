// The web view driver's scenarios, each a row of its table (web_view_driver.cpp); each prints
// what it checked and returns 0 only when every check held.
#pragma once

#include <string>

namespace quivo::driver {

// `dismiss`: ok, close or window-first.
int no_runtime(const std::wstring& exe, const std::wstring& dismiss);
int start_up(const std::wstring& exe, const std::wstring& runtime);
int process_failures(const std::wstring& exe, const std::wstring& runtime);
int recreation_retry(const std::wstring& exe, const std::wstring& runtime);
int failed_recreation(const std::wstring& exe, const std::wstring& runtime);
int failing_calls(const std::wstring& exe, const std::wstring& runtime);
int older_runtime(const std::wstring& exe, const std::wstring& runtime);
int theme_change(const std::wstring& exe, const std::wstring& runtime);
int closing(const std::wstring& exe, const std::wstring& runtime);
int session_end(const std::wstring& exe, const std::wstring& runtime);
int drops(const std::wstring& exe, const std::wstring& runtime);
int menus(const std::wstring& exe, const std::wstring& runtime);
int measure(const std::wstring& exe, const std::wstring& runtime, const std::wstring& plain,
            int runs);

}  // namespace quivo::driver
