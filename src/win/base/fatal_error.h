// Unrecoverable failures: a short report on standard error, then exit code 101. The process is
// a GUI program, so the report is only seen when the parent process handed over a stream.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace quivo::win {

inline constexpr int kFatalExitCode = 101;

struct FatalError {
    std::string message;
    std::source_location where = std::source_location::current();
};

// Writes "<thread> failed at <file>:<line>: <message>" and a line break to standard error, if
// the process has one. Never fails.
void report_fatal_error(std::string_view thread_name, const FatalError& error);

// Writes one line of text to standard error, if the process has one.
void write_standard_error_line(std::string_view text);

}  // namespace quivo::win
