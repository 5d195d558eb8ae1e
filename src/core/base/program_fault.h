#pragma once

#include <exception>
#include <memory>
#include <string>

namespace quivo {

// A fault of the program itself, not of its input: a broken build or a wrong call. It is thrown,
// and std::terminate reports it as a fatal error when nothing catches it. It keeps its message in
// a string of ours: the standard exception classes keep theirs in the library's old reference-
// counted string, whose code quivo.exe does not link.
class ProgramFault : public std::exception {
  public:
    explicit ProgramFault(std::string message)
        : message_(std::make_shared<const std::string>(std::move(message))) {}

    const char* what() const noexcept override { return message_->c_str(); }

  private:
    // Shared, so that copying the exception, as throwing may do, cannot fail.
    std::shared_ptr<const std::string> message_;
};

}  // namespace quivo
