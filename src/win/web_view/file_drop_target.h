// Files dropped on the web view: an OLE drop target on the runtime's windows that reads the
// dragged file list and hands the paths and the cursor position to the drag-drop handler, in
// place of the runtime's own handling (which would open a dropped file as a page).
#pragma once

#include <windows.h>

#include <oleidl.h>
#include <wrl/client.h>

#include <optional>
#include <string>
#include <vector>

#include "win/base/com_object.h"
#include "win/web_view/web_view_settings.h"

namespace quivo::win {

// The full paths of a file-list drag (CF_HDROP), or none when the data holds no file list. With
// `finish_drop` the file list is released with DragFinish, as the end of a drop asks for.
std::optional<std::vector<std::string>> read_dragged_files(IDataObject* data, bool finish_drop);

class FileDropTarget final : public ComObject<IDropTarget> {
  public:
    // Positions are reported in client coordinates of `host`. Null when memory runs out.
    static Microsoft::WRL::ComPtr<FileDropTarget> create(HWND host, FileDragHandler handler);

    FileDropTarget(HWND host, FileDragHandler handler);

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD key_state, POINTL point,
                                        DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD key_state, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD key_state, POINTL point,
                                   DWORD* effect) override;

  private:
    ~FileDropTarget() override = default;
    PhysicalPoint client_position(POINTL point) const;
    void deliver(FileDragEvent event) const;

    HWND host_;
    FileDragHandler handler_;
    // The files of the drag in progress, read when it entered.
    std::optional<std::vector<std::string>> dragged_;
};

// The drop target registered on every child window of the host window, revoked again when the
// object goes (from windows that still exist).
class FileDropRegistration {
  public:
    FileDropRegistration() = default;
    FileDropRegistration(HWND host, FileDragHandler handler);
    ~FileDropRegistration();
    FileDropRegistration(const FileDropRegistration&) = delete;
    FileDropRegistration& operator=(const FileDropRegistration&) = delete;

    const std::vector<HWND>& windows() const { return windows_; }

  private:
    std::vector<HWND> windows_;
};

}  // namespace quivo::win
