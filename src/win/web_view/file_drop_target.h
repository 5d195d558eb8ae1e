// Drags over the web view. The runtime keeps OLE drop targets of its own on its child windows;
// they carry every in-page drag (selected text into a field, HTML5 drag and drop, text and links
// from other programs). The shell wraps each of them: file-list drags (CF_HDROP) belong to the
// shell, which reads the dragged paths and the cursor position and hands them to the drag-drop
// handler instead of letting the runtime open a dropped file as a page; every other drag goes
// on to the runtime's own target unchanged.
#pragma once

#include <windows.h>

#include <oleidl.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win/base/loop_control.h"
#include "win/base/window_subclass.h"
#include "win/com/com_apartment.h"
#include "win/com/com_object.h"
#include "win/web_view/web_view_settings.h"

namespace quivo::win {

// The full paths of a file-list drag (CF_HDROP), or none when the data holds no readable file
// list. With `finish_drop` the file list is released with DragFinish, as the end of a drop asks
// for.
std::optional<std::vector<std::string>> read_dragged_files(IDataObject* data, bool finish_drop);

// Whether the data offers a file list (CF_HDROP through an HGLOBAL).
bool offers_file_list(IDataObject* data);

class FileDropTarget final : public ComObject<IDropTarget> {
  public:
    // Positions are reported in client coordinates of `host`. Drags other than file lists go
    // to `runtime_target` (refused when there is none). Null when memory runs out.
    static Microsoft::WRL::ComPtr<FileDropTarget> create(
        HWND host, FileDragHandler handler, Microsoft::WRL::ComPtr<IDropTarget> runtime_target);

    FileDropTarget(HWND host, FileDragHandler handler,
                   Microsoft::WRL::ComPtr<IDropTarget> runtime_target);

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD key_state, POINTL point,
                                        DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD key_state, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD key_state, POINTL point,
                                   DWORD* effect) override;

    // The target this one stands in front of; null when the window had none.
    IDropTarget* runtime_target() const { return runtime_target_.Get(); }

  private:
    ~FileDropTarget() override = default;
    PhysicalPoint client_position(POINTL point) const;
    void deliver(FileDragEvent event) const;

    // Who the drag in progress belongs to, decided when it entered.
    enum class Owner { nobody, shell, runtime };

    HWND host_;
    FileDragHandler handler_;
    LoopControl* loop_;
    Microsoft::WRL::ComPtr<IDropTarget> runtime_target_;
    Owner owner_ = Owner::nobody;
    // The files of the shell's drag in progress, read when it entered; none when unreadable.
    std::optional<std::vector<std::string>> dragged_;
};

// The shell's targets in front of the runtime's on every descendant window of the host window.
// The runtime creates windows (and registers their targets) after the controller exists too, and
// may register a new target on a window after a drag, so the windows are looked at again when
// a window is created below the host (a hook on window creation in this thread) and when a drag
// ends; nothing polls. A window whose target is not ours any more (new, or re-registered by the
// runtime) is wrapped then. On destruction every runtime target is put back where its window
// still exists.
class FileDropRegistration {
  public:
    // A handler that throws is a fatal error of `loop` (reported at once without one).
    FileDropRegistration(HWND host, FileDragHandler handler, LoopControl* loop = nullptr);
    ~FileDropRegistration();
    FileDropRegistration(const FileDropRegistration&) = delete;
    FileDropRegistration& operator=(const FileDropRegistration&) = delete;

    // Wraps the targets of windows not wrapped yet. Called when the windows may have changed;
    // tests call it directly.
    void rescan();

    // The windows whose target is the shell's now.
    std::vector<HWND> windows() const;

    // Runs `done` once, when the next window is wrapped (none were when this was asked).
    void when_first_wrapped(std::function<void()> done);

  private:
    struct Wrapped {
        HWND window;
        Microsoft::WRL::ComPtr<FileDropTarget> target;
    };
    // The registrations of this thread and its window-creation hook, while any exists.
    struct ThreadRegistrations {
        FileDropRegistration* first = nullptr;
        HHOOK creation_hook = nullptr;
    };
    static ThreadRegistrations& registrations_of_this_thread();
    friend struct WindowProcedure;
    LRESULT on_host_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LoopControl* loop_for_failures() const { return loop_; }
    // WM_DROPFILES of the main window, the host's parent.
    LRESULT on_main_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK creation_hook(int code, WPARAM wparam, LPARAM lparam);
    void wrap(HWND window) noexcept;

    // First: OLE ends after the targets below are released.
    ComApartment ole_;
    HWND host_;
    FileDragHandler handler_;
    LoopControl* loop_;
    std::vector<Wrapped> wrapped_;
    WindowSubclass subclass_;
    WindowSubclass main_subclass_;
    std::function<void()> on_first_wrap_;
    bool look_again_posted_ = false;
    FileDropRegistration* next_ = nullptr;
};

}  // namespace quivo::win
