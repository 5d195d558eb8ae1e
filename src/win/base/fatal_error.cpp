/*
 * Assembles the whole report in one string and writes it with a single WriteFile call, whose
 * outcome is ignored because nothing is left to report a failure to.
 */
#include "win/base/fatal_error.h"

#include <windows.h>

namespace quivo::win {

void write_standard_error_line(std::string_view text) {
    const HANDLE stream = GetStdHandle(STD_ERROR_HANDLE);
    // Null means the process has no such stream, INVALID_HANDLE_VALUE that the lookup failed.
    if (stream == nullptr || stream == INVALID_HANDLE_VALUE) {
        return;
    }
    std::string line{text};
    line += '\n';
    DWORD written = 0;
    WriteFile(stream, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

void report_fatal_error(std::string_view thread_name, const FatalError& error) {
    std::string report = "quivo: thread '";
    report += thread_name;
    report += "' failed at ";
    report += error.where.file_name();
    report += ':';
    report += std::to_string(error.where.line());
    report += ": ";
    report += error.message;
    write_standard_error_line(report);
}

}  // namespace quivo::win
