// A window message of the shell's own, registered by name at its first use and kept: its
// constructor only records the name, so a function-local static of it is initialised at compile
// time. Two threads that ask at once both register and get the same number.
#pragma once

#include <windows.h>

#include <atomic>

namespace quivo::win {

class RegisteredMessage {
  public:
    constexpr explicit RegisteredMessage(const wchar_t* name) : name_(name) {}
    RegisteredMessage(const RegisteredMessage&) = delete;
    RegisteredMessage& operator=(const RegisteredMessage&) = delete;

    // The message's number; 0 while the system cannot register it.
    UINT id() const;

  private:
    const wchar_t* name_;
    mutable std::atomic<UINT> id_{0};
};

}  // namespace quivo::win
