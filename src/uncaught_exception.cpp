// What std::terminate does in quivo.exe: an exception that nobody caught, or one that left a
// noexcept function, is a fatal error like any other. It is reported in one line on standard
// error and the process ends with exit code 101.
//
// The standard library's own handler does the same job with a demangled type name, which links
// the whole demangler into the executable; this definition replaces it, so the library's is
// never linked.
#include <windows.h>

#include <exception>
#include <string>

#include "win/fatal_error.h"

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    std::string report = "quivo: terminate called";
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& failure) {
            report += " after an uncaught exception: ";
            report += failure.what();
        } catch (...) {
            report += " after an uncaught exception";
        }
    }
    quivo::win::write_standard_error_line(report);
    ExitProcess(quivo::win::kFatalExitCode);
}

}  // namespace __gnu_cxx
