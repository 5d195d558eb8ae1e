/*
 * Subclasses a view's window so that the host's JPEG frames are drawn in it and its input goes
 * back as protocol messages. A frame is decoded to pixels and the window invalidated; the WM_PAINT
 * that follows stretches those pixels over the client area and then acknowledges the frames
 * received so far. In the other direction the subclass procedure passes window messages to one
 * switch, which translates mouse, key, character and focus messages and sends them through the two
 * callbacks given at construction. A key press is first offered to the controller as an
 * accelerator, and if that is handled, neither the key nor the character it produces is sent.
 */
#include "engine_view_window.h"

#include <windowsx.h>

#include <string>

#include "base64.h"
#include "fake_accelerator_key.h"
#include "fake_controller.h"

namespace quivo::engine_runtime {
namespace {

using test_runtime::Runtime;

// The high bit of GetKeyState tells whether the key is held; the low bit is the toggle state, so
// it is masked away. The state is that of the thread's message queue, which fits the message being
// handled.
bool down(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

// The protocol's modifier bits: 1 Alt, 2 Ctrl, 4 Meta, 8 Shift.
int modifiers() {
    return (down(VK_MENU) ? 1 : 0) | (down(VK_CONTROL) ? 2 : 0) |
           (down(VK_LWIN) || down(VK_RWIN) ? 4 : 0) | (down(VK_SHIFT) ? 8 : 0);
}

// Translates the MK_ flags to the DOM's `buttons` bits: left 1, right 2, middle 4. Left and middle
// held together give 5.
int buttons(WPARAM wparam) {
    return (wparam & MK_LBUTTON ? 1 : 0) | (wparam & MK_RBUTTON ? 2 : 0) |
           (wparam & MK_MBUTTON ? 4 : 0);
}

// The DOM's `key` and `code` of a virtual key.
std::pair<std::string, std::string> key_names(WPARAM key) {
    static const std::pair<WPARAM, const char*> kNamed[] = {
        {VK_RETURN, "Enter"},     {VK_BACK, "Backspace"},  {VK_TAB, "Tab"},
        {VK_ESCAPE, "Escape"},    {VK_SPACE, " "},         {VK_DELETE, "Delete"},
        {VK_INSERT, "Insert"},    {VK_HOME, "Home"},       {VK_END, "End"},
        {VK_PRIOR, "PageUp"},     {VK_NEXT, "PageDown"},   {VK_LEFT, "ArrowLeft"},
        {VK_RIGHT, "ArrowRight"}, {VK_UP, "ArrowUp"},      {VK_DOWN, "ArrowDown"},
        {VK_SHIFT, "Shift"},      {VK_CONTROL, "Control"}, {VK_MENU, "Alt"},
    };
    for (const auto& [vk, name] : kNamed) {
        if (vk == key) {
            // For most of these keys `code` equals `key`. Space differs because its `key` is the
            // character itself, and the modifiers because a plain VK_SHIFT does not tell the side,
            // so the left one is reported.
            const std::string code = key == VK_SPACE     ? "Space"
                                     : key == VK_SHIFT   ? "ShiftLeft"
                                     : key == VK_CONTROL ? "ControlLeft"
                                     : key == VK_MENU    ? "AltLeft"
                                                         : name;
            return {name, code};
        }
    }
    // The function keys have consecutive codes, so VK_F5 gives 5 - 1 + 1 = 5 and the name "F5" for
    // both values.
    if (key >= VK_F1 && key <= VK_F24) {
        const std::string name = "F" + std::to_string(key - VK_F1 + 1);
        return {name, name};
    }
    if (key >= 'A' && key <= 'Z') {
        // A letter's virtual key is its upper-case ASCII code. 'S' (83) without Shift becomes 83 -
        // 65 + 97 = 115, 's', while the code stays "KeyS".
        const char letter = static_cast<char>(down(VK_SHIFT) ? key : key - 'A' + 'a');
        return {std::string(1, letter), std::string("Key") + static_cast<char>(key)};
    }
    if (key >= '0' && key <= '9') {
        return {std::string(1, static_cast<char>(key)),
                std::string("Digit") + static_cast<char>(key)};
    }
    // The mapping gives the unshifted character in the low word and marks a dead key in the top
    // bit, which the mask removes. Only printable ASCII passes, and without a `code`.
    const UINT character = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_CHAR) & 0xFFFF;
    if (character >= 0x20 && character < 0x7F) {
        return {std::string(1, static_cast<char>(character)), ""};
    }
    return {"Unidentified", ""};
}

// Pressing Ctrl itself already makes down(VK_CONTROL) true, so offer_accelerator() needs this test
// to keep a bare modifier from being offered as a shortcut.
bool is_modifier(WPARAM key) {
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LSHIFT ||
           key == VK_RSHIFT || key == VK_LCONTROL || key == VK_RCONTROL || key == VK_LMENU ||
           key == VK_RMENU || key == VK_LWIN || key == VK_RWIN;
}

}  // namespace

EngineViewWindow::EngineViewWindow(HWND window, bool paint,
                                   std::function<MessageWriter(const char*)> make,
                                   std::function<void(MessageWriter&)> send)
    : window_(window), paint_(paint), make_(std::move(make)), send_(std::move(send)) {
    // The object's address travels as the subclass's reference data, so the object must stay where
    // it is while the subclass is installed. A failed installation is only logged: the object
    // exists, but no window message reaches it.
    if (auto installed = win::WindowSubclass::install(window, &EngineViewWindow::procedure, 1,
                                                      reinterpret_cast<DWORD_PTR>(this))) {
        subclass_ = std::move(*installed);
    } else {
        Runtime::get().log("event engine no-input " + installed.error().text());
    }
}

LRESULT CALLBACK EngineViewWindow::procedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<EngineViewWindow*>(data);
    // A taken message ends here with 0 and skips the window's earlier procedure; the others go on
    // down the subclass chain.
    if (self->handle(message, wparam, lparam)) {
        return 0;
    }
    return DefSubclassProc(window, message, wparam, lparam);
}

void EngineViewWindow::frame(const rapidjson::Document& message) {
    const double number = message["frame"].GetDouble();
    // With painting off the acknowledgement cannot wait for paint(), so it goes out at once and
    // the JPEG is not even decoded.
    if (!paint_) {
        auto ack = make_("frame-ack");
        ack.number("frame", number);
        send_(ack);
        return;
    }
    auto jpeg = base64_decode(text_of(message, "jpeg"));
    if (!jpeg) {
        Runtime::get().log("event engine bad-frame not-base64");
    }
    // The imaging factory is made for the first frame with valid base64 and kept. If that fails
    // the pointer stays null, this frame counts as not decoded and the next one tries again.
    if (jpeg && !codecs_) {
        CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                         IID_PPV_ARGS(&codecs_));
    }
    Microsoft::WRL::ComPtr<IWICStream> stream;
    Microsoft::WRL::ComPtr<IWICBitmapDecoder> decoder;
    Microsoft::WRL::ComPtr<IWICBitmapFrameDecode> decoded;
    Microsoft::WRL::ComPtr<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    // Each step uses the object the step before produced, so the chain stops at the first failure.
    // The stream reads the bytes in `jpeg` without copying them, so that buffer has to live until
    // CopyPixels is done.
    const bool ok = jpeg && codecs_ && SUCCEEDED(codecs_->CreateStream(&stream)) &&
                    SUCCEEDED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(jpeg->data()),
                                                           static_cast<DWORD>(jpeg->size()))) &&
                    SUCCEEDED(codecs_->CreateDecoderFromStream(
                        stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) &&
                    SUCCEEDED(decoder->GetFrame(0, &decoded)) &&
                    SUCCEEDED(codecs_->CreateFormatConverter(&converter)) &&
                    SUCCEEDED(converter->Initialize(decoded.Get(), GUID_WICPixelFormat32bppBGRA,
                                                    WICBitmapDitherTypeNone, nullptr, 0,
                                                    WICBitmapPaletteTypeCustom)) &&
                    SUCCEEDED(converter->GetSize(&width, &height)) && width > 0 && height > 0;
    if (ok) {
        // The cast makes the product a size_t before it can overflow a UINT. A frame of 8x4 takes
        // 8 * 4 * 4 = 128 bytes, in rows of 32.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
        if (SUCCEEDED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size()),
                                            pixels.data()))) {
            // Pixels and size change together and only after a successful copy, so after a bad
            // frame paint() still has the previous picture with its matching size.
            pixels_ = std::move(pixels);
            frame_since_document_ = true;
            width_ = static_cast<int>(width);
            height_ = static_cast<int>(height);
        }
    } else if (jpeg) {
        Runtime::get().log("event engine bad-frame not-decoded");
    }
    // A frame that failed to decode is queued as well, since the host waits for its
    // acknowledgement all the same. It is a list because Windows merges several invalidations into
    // one WM_PAINT.
    unacknowledged_.push_back(number);
    InvalidateRect(window_, nullptr, FALSE);
}

void EngineViewWindow::paint() {
    PAINTSTRUCT painting;
    // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(window_, &painting);
    RECT client{};
    GetClientRect(window_, &client);
    if (!pixels_.empty()) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // This mode drops surplus rows and columns instead of combining them, which keeps colours
        // intact when the frame is larger than the view.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, width_, height_, pixels_.data(),
                      &info, DIB_RGB_COLORS, SRCCOPY);
    } else {
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    EndPaint(window_, &painting);
    // Both flags are needed: a repaint after new_document() may still show the former document's
    // pixels, which must not count, and later frames of the same document must not log again.
    if (frame_since_document_ && !painted_once_) {
        // When the document first showed, on the counter every process shares: for the
        // start-up benchmark.
        painted_once_ = true;
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        Runtime::get().log("event engine first-frame counter=" + std::to_string(now.QuadPart));
    }
    // Every frame received so far is behind the one painted.
    for (double number : unacknowledged_) {
        auto ack = make_("frame-ack");
        ack.number("frame", number);
        send_(ack);
    }
    unacknowledged_.clear();
}

void EngineViewWindow::caption_press(const rapidjson::Document& message) {
    const int clicks = small_number(message["clickCount"]);
    // The message gives the point in the view's client coordinates, while a non-client press
    // carries screen coordinates.
    POINT at{small_number(message["x"]), small_number(message["y"])};
    ClientToScreen(window_, &at);
    HWND root = GetAncestor(window_, GA_ROOT);
    Runtime::get().log("event engine caption-press clicks=" + std::to_string(clicks));
    // As the caption answers a press: the view lets go of the mouse, and the root window gets
    // the non-client press (a drag, or maximise on a double click).
    ReleaseCapture();
    // The call returns only when the root window has dealt with the press, which for a drag can
    // mean the whole modal move loop.
    SendMessageW(root, clicks == 2 ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN, HTCAPTION,
                 MAKELPARAM(at.x, at.y));
}

// `at` must be in client coordinates. The held buttons come from the message's own flags, while
// the modifiers are read from the keyboard state.
void EngineViewWindow::mouse(const char* kind, const char* button, WPARAM wparam, POINT at,
                             int clicks, double delta_x, double delta_y) {
    auto message = make_("mouse");
    message.text("kind", kind)
        .number("x", at.x)
        .number("y", at.y)
        .text("button", button)
        .integer("buttons", buttons(wparam))
        .integer("clickCount", clicks)
        .integer("modifiers", modifiers())
        .number("deltaX", delta_x)
        .number("deltaY", delta_y);
    send_(message);
}

bool EngineViewWindow::offer_accelerator(UINT message, WPARAM key, LPARAM lparam) {
    // Like the real runtime: keys pressed with Ctrl or Alt held, function keys and Escape are
    // offered to the host before the page sees them.
    const bool ctrl_or_alt = down(VK_CONTROL) || down(VK_MENU) || message == WM_SYSKEYDOWN;
    const bool special = (key >= VK_F1 && key <= VK_F24) || key == VK_ESCAPE ||
                         (key >= VK_BROWSER_BACK && key <= VK_BROWSER_HOME);
    // Ctrl+S is offered, and so is F5 alone; a plain 'A' or a bare Ctrl goes straight to the page.
    if (is_modifier(key) || !(ctrl_or_alt || special)) {
        return true;
    }
    auto* controller = test_runtime::FakeController::of(window_);
    if (controller == nullptr) {
        return true;
    }
    test_runtime::Ref<test_runtime::FakeAcceleratorKeyArgs> args(
        new test_runtime::FakeAcceleratorKeyArgs(message == WM_SYSKEYDOWN
                                                     ? COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN
                                                     : COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN,
                                                 static_cast<UINT>(key), static_cast<INT>(lparam)));
    // The answer is read right after this call, so a handler has to set Handled while the event is
    // being raised.
    controller->accelerator_key(args.get());
    Runtime::get().log("answer accelerator-key vk=" + std::to_string(key) +
                       " handled=" + std::to_string(args->handled()));
    return !args->handled();
}

void EngineViewWindow::key(const char* kind, WPARAM key, LPARAM lparam) {
    auto [name, code] = key_names(key);
    auto message = make_("key");
    // `text` stays empty because the typed character follows in its own "char" message from
    // WM_CHAR; filling it here too would risk typing it twice.
    message.text("kind", kind)
        .text("key", name)
        .text("code", code)
        .text("text", "")
        .integer("windowsVirtualKeyCode", static_cast<std::int64_t>(key))
        .integer("modifiers", modifiers())
        .flag("autoRepeat", (lparam & (1 << 30)) != 0);
    send_(message);
}

bool EngineViewWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    // Meaningful only for the mouse messages. The macros keep the sign, so a captured drag to the
    // left of the view gives a negative x.
    const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    switch (message) {
        case WM_PAINT:
            paint();
            return true;
        case WM_ERASEBKGND:
            // Once there is a frame the background is not filled before it is drawn over, which
            // would flicker.
            return !pixels_.empty();
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK: {
            const bool twice = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ||
                               message == WM_MBUTTONDBLCLK;
            const char* button = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK ? "left"
                                 : message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK
                                     ? "right"
                                     : "middle";
            // Kept so that the release reports the same count as its press: a double click sends
            // 1, 1, 2, 2 for down, up, down, up.
            clicks_ = twice ? 2 : 1;
            SetFocus(window_);
            SetCapture(window_);  // the page gets the move and the release outside the view too
            mouse("down", button, wparam, at, clicks_);
            return true;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            const char* button = message == WM_LBUTTONUP   ? "left"
                                 : message == WM_RBUTTONUP ? "right"
                                                           : "middle";
            // A release whose press this window never saw counts as a single click.
            mouse("up", button, wparam, at, clicks_ == 0 ? 1 : clicks_);
            // The capture is kept while another button is still down, so releasing the right one
            // does not cut off a drag with the left.
            if (buttons(wparam) == 0) {
                ReleaseCapture();
            }
            return true;
        }
        case WM_MOUSEMOVE:
            mouse("move", wparam & MK_LBUTTON ? "left" : "none", wparam, at, 0);
            return true;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL: {
            POINT client = at;  // the wheel's position comes in screen coordinates
            ScreenToClient(window_, &client);
            // The delta is signed and may be a fraction of a notch: 30 out of 120 is 0.25, which
            // gives 25 pixels.
            const double notches = GET_WHEEL_DELTA_WPARAM(wparam) / double(WHEEL_DELTA);
            // 100 CSS pixels a notch; a wheel turned away from the user scrolls down.
            const double delta_x = message == WM_MOUSEHWHEEL ? notches * 100 : 0;
            const double delta_y = message == WM_MOUSEWHEEL ? -notches * 100 : 0;
            mouse("wheel", "none", GET_KEYSTATE_WPARAM(wparam), client, 0, delta_x, delta_y);
            return true;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (!offer_accelerator(message, wparam, lparam)) {
                // The message loop has usually translated the key already, so its WM_CHAR is
                // waiting in the queue and must be swallowed too.
                drop_next_char_ = true;
                return true;
            }
            // A handled key such as F5 yields no character and leaves the flag set; clearing it
            // here keeps it from eating the next key's character.
            drop_next_char_ = false;
            key("rawKeyDown", wparam, lparam);
            // The stand-in's window still logs the key, and Alt+F4 and the like still reach the
            // window's own handling.
            return false;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            key("keyUp", wparam, lparam);
            // WM_SYSKEYUP goes on to the default handling, which uses the release of Alt for the
            // window menu.
            return message == WM_KEYUP;
        case WM_CHAR:
        case WM_SYSCHAR: {
            if (drop_next_char_) {
                drop_next_char_ = false;
                return true;
            }
            const auto unit = static_cast<wchar_t>(wparam);
            // A character beyond U+FFFF arrives as two WM_CHAR messages, for example D83D and then
            // DE00. The first half waits here so that both are converted to UTF-8 together.
            if (unit >= 0xD800 && unit < 0xDC00) {
                high_surrogate_ = unit;
                return true;
            }
            std::wstring text;
            if (high_surrogate_ != 0 && unit >= 0xDC00 && unit < 0xE000) {
                text += high_surrogate_;
            }
            // Cleared in either case, so a first half without its second is dropped and cannot
            // join a later character.
            high_surrogate_ = 0;
            text += unit;
            // Enter's '\r' is let through as text; Backspace (8) and Tab (9) stop here. A
            // WM_SYSCHAR is never taken, so Alt combinations still reach the window's own
            // handling.
            if (unit < 0x20 && unit != L'\r') {
                return message == WM_CHAR;  // control characters act through their keys
            }
            auto typed = make_("key");
            typed.text("kind", "char")
                .text("key", test_runtime::utf8(text))
                .text("code", "")
                .text("text", test_runtime::utf8(text))
                .integer("windowsVirtualKeyCode", 0)
                .integer("modifiers", modifiers())
                .flag("autoRepeat", false);
            send_(typed);
            return message == WM_CHAR;
        }
        case WM_SETFOCUS: {
            auto focused = make_("focus");
            send_(focused);
            return false;
        }
        default:
            return false;
    }
}

}  // namespace quivo::engine_runtime
