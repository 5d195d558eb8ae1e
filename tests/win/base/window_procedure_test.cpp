// The guarded window procedures: a message handler that throws answers 0, the system's dispatch
// returns normally, and the run ends with the fatal error and exit code 101, through the loop when
// the owner has one and at once when it has none.
#include "win/base/window_procedure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace quivo::win {
namespace {

constexpr UINT kThrow = WM_APP + 7;
constexpr wchar_t kClassName[] = L"QuivoWindowProcedureTest";

class ThrowingOwner {
  public:
    explicit ThrowingOwner(LoopControl* loop) : loop_(loop) {}
    int handled = 0;

    static constexpr const char* kMessageFailure = "test window failed";

    LRESULT on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == kThrow) {
            throw std::runtime_error("the handler gave up");
        }
        if (message == WM_APP) {
            ++handled;
            return 5;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }
    LoopControl* loop_for_failures() const { return loop_; }

  private:
    LoopControl* loop_;
};

struct PlainOwner {
    LRESULT on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == kThrow) {
            throw 7;
        }
        return DefSubclassProc(window, message, wparam, lparam);
    }
    LoopControl* loop_for_failures() const { return nullptr; }
};

HWND create_window(ThrowingOwner& owner) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &WindowProcedure::of_class<&ThrowingOwner::on_message>;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = kClassName;
    RegisterClassExW(&window_class);
    return CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), &owner);
}

// What the shell's loop does after the message, as a process exit.
[[noreturn]] void leave_as_the_loop_does(const LoopControl& loop) {
    const std::optional<std::int32_t> code = loop.leave_with();
    std::exit(code ? *code : 0);
}

void throw_in_a_class_window() {
    LoopControl loop;
    ThrowingOwner owner(&loop);
    const HWND window = create_window(owner);
    if (window == nullptr || SendMessageW(window, WM_APP, 0, 0) != 5 || owner.handled != 1) {
        std::exit(3);  // the owner did not get its messages
    }
    // Dispatch comes back normally, with 0, and the loop holds the failure until it is asked.
    if (SendMessageW(window, kThrow, 0, 0) != 0 || !loop.fatal_error()) {
        std::exit(4);
    }
    DestroyWindow(window);
    leave_as_the_loop_does(loop);
}

void throw_in_a_subclass_without_loop() {
    LoopControl unused;
    ThrowingOwner owner(&unused);
    const HWND window = create_window(owner);
    PlainOwner plain;
    if (!SetWindowSubclass(window, &WindowProcedure::of_subclass<&PlainOwner::on_message>, 1,
                           reinterpret_cast<DWORD_PTR>(&plain))) {
        std::exit(3);
    }
    SendMessageW(window, kThrow, 0, 0);
    std::exit(4);  // not reached: with no loop the failure ends the process at once
}

TEST(WindowProcedureDeathTest, AThrowingHandlerEndsTheRunWithTheFatalError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(throw_in_a_class_window(), testing::ExitedWithCode(101),
                "quivo: thread .main. failed at .*: test window failed: the handler gave up");
    EXPECT_EXIT(throw_in_a_subclass_without_loop(), testing::ExitedWithCode(101),
                "quivo: thread .main. failed at .*: window message failed\r?\n");
}

}  // namespace
}  // namespace quivo::win
