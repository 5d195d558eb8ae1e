// What std::terminate does in quivo.exe: an exception that nobody caught, or one that left a
// noexcept function, is a fatal error like any other. It is reported in one line on standard
// error and the process ends with exit code 101.
//
// The standard library's own handler does the same job with a demangled type name, which links
// the whole demangler into the executable; this definition replaces it, so the library's is
// never linked.
#include <windows.h>

#include <algorithm>
#include <exception>
#include <string_view>

#include "win/base/fatal_error.h"

namespace {

// The report is put together without allocating: the exception may be a failed allocation.
class FixedLine {
  public:
    void append(std::string_view text) {
        const std::size_t room = sizeof text_ - length_;
        const std::size_t taken = std::min(room, text.size());
        std::copy_n(text.data(), taken, text_ + length_);
        length_ += taken;
    }
    std::string_view text() const { return {text_, length_}; }

  private:
    char text_[512] = {};
    std::size_t length_ = 0;
};

void write_to_standard_error(std::string_view text) {
    const HANDLE stream = GetStdHandle(STD_ERROR_HANDLE);
    if (stream == nullptr || stream == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(stream, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    FixedLine report;
    report.append("quivo: terminate called");
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& failure) {
            report.append(" after an uncaught exception: ");
            report.append(failure.what());
        } catch (...) {
            report.append(" after an uncaught exception");
        }
    }
    write_to_standard_error(report.text());
    write_to_standard_error("\n");
    ExitProcess(quivo::win::kFatalExitCode);
}

}  // namespace __gnu_cxx
