// The view's window on the engine: the host's frames painted at the controller's bounds, with
// each frame acknowledged once painted (the host keeps at most two in flight), and the mouse,
// wheel and keys typed into it sent to the page. Keys the runtime offers the host first
// (AcceleratorKeyPressed) are raised here; a press on a drag region acts on the root window's
// caption.
#pragma once

#include <windows.h>

#include <wincodec.h>
#include <wrl/client.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine_messages.h"
#include "win/base/window_subclass.h"

namespace quivo::engine_runtime {

class EngineViewWindow {
  public:
    // `make` starts a message for this view, `send` sends it.
    EngineViewWindow(HWND window, bool paint, std::function<MessageWriter(const char*)> make,
                     std::function<void(MessageWriter&)> send);

    void frame(const rapidjson::Document& message);
    void caption_press(const rapidjson::Document& message);
    // A document committed: its first painted frame is logged.
    void new_document() {
        painted_once_ = false;
        frame_since_document_ = false;
    }

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR id, DWORD_PTR data);
    // True when the message was taken.
    bool handle(UINT message, WPARAM wparam, LPARAM lparam);
    void paint();
    void mouse(const char* kind, const char* button, WPARAM wparam, POINT at, int clicks,
               double delta_x = 0, double delta_y = 0);
    // False when the host handled the key as an accelerator: the page does not get it.
    bool offer_accelerator(UINT message, WPARAM key, LPARAM lparam);
    void key(const char* kind, WPARAM key, LPARAM lparam);

    HWND window_;
    bool paint_;
    std::function<MessageWriter(const char*)> make_;
    std::function<void(MessageWriter&)> send_;
    win::WindowSubclass subclass_;
    Microsoft::WRL::ComPtr<IWICImagingFactory> codecs_;
    std::vector<std::uint8_t> pixels_;  // BGRA, top row first
    int width_ = 0;
    int height_ = 0;
    std::vector<double> unacknowledged_;
    bool painted_once_ = false;
    bool frame_since_document_ = false;
    int clicks_ = 0;               // of the press that is down
    bool drop_next_char_ = false;  // its key went to the host as an accelerator
    wchar_t high_surrogate_ = 0;
};

}  // namespace quivo::engine_runtime
