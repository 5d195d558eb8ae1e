#include "win/web_view/file_drop_target.h"

#include <shellapi.h>

#include <new>

#include "win/base/wide_text.h"

namespace quivo::win {

std::optional<std::vector<std::string>> read_dragged_files(IDataObject* data, bool finish_drop) {
    if (data == nullptr) {
        return std::nullopt;
    }
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium))) {
        return std::nullopt;
    }
    if (medium.tymed != TYMED_HGLOBAL || medium.hGlobal == nullptr) {
        ReleaseStgMedium(&medium);
        return std::nullopt;
    }
    const auto drop = static_cast<HDROP>(medium.hGlobal);
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        const UINT copied = DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(copied);
        paths.push_back(to_utf8(path));
    }
    // A medium that the data object still owns (pUnkForRelease) goes back to it; freeing it
    // here as well would free it twice.
    if (finish_drop && medium.pUnkForRelease == nullptr) {
        DragFinish(drop);
    } else {
        ReleaseStgMedium(&medium);
    }
    return paths;
}

FileDropTarget::FileDropTarget(HWND host, FileDragHandler handler)
    : host_(host), handler_(std::move(handler)) {}

Microsoft::WRL::ComPtr<FileDropTarget> FileDropTarget::create(HWND host, FileDragHandler handler) {
    return make_com<FileDropTarget>(host, std::move(handler));
}

PhysicalPoint FileDropTarget::client_position(POINTL point) const {
    POINT client{point.x, point.y};
    ScreenToClient(host_, &client);
    return {client.x, client.y};
}

void FileDropTarget::deliver(FileDragEvent event) const {
    if (!handler_) {
        return;
    }
    try {
        handler_(event);
    } catch (...) {
        // The caller is OLE: nothing may cross back into it.
    }
}

HRESULT STDMETHODCALLTYPE FileDropTarget::DragEnter(IDataObject* data, DWORD, POINTL point,
                                                    DWORD* effect) {
    try {
        dragged_ = read_dragged_files(data, false);
    } catch (...) {
        dragged_.reset();
    }
    if (effect != nullptr) {
        *effect = dragged_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    if (dragged_) {
        deliver({FileDragEvent::Kind::enter, *dragged_, client_position(point)});
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FileDropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
    if (effect != nullptr) {
        *effect = dragged_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    if (dragged_) {
        deliver({FileDragEvent::Kind::over, *dragged_, client_position(point)});
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FileDropTarget::DragLeave() {
    if (dragged_) {
        deliver({FileDragEvent::Kind::leave, {}, {}});
    }
    dragged_.reset();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FileDropTarget::Drop(IDataObject* data, DWORD, POINTL point,
                                               DWORD* effect) {
    std::optional<std::vector<std::string>> dropped;
    try {
        dropped = read_dragged_files(data, true);
    } catch (...) {
    }
    dragged_.reset();
    if (effect != nullptr) {
        *effect = dropped ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    if (dropped) {
        deliver({FileDragEvent::Kind::drop, std::move(*dropped), client_position(point)});
    }
    return S_OK;
}

FileDropRegistration::FileDropRegistration(HWND host, FileDragHandler handler) {
    // OLE drag and drop needs OLE on this thread, not only COM; a second call only counts.
    OleInitialize(nullptr);
    const auto target = FileDropTarget::create(host, std::move(handler));
    if (!target) {
        return;
    }
    struct Registering {
        IDropTarget* target;
        std::vector<HWND>* windows;
    } registering{target.Get(), &windows_};
    EnumChildWindows(
        host,
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* r = reinterpret_cast<Registering*>(parameter);
            // The runtime keeps a target of its own on its windows, which would refuse files
            // now that its external drops are off: ours takes its place.
            RevokeDragDrop(window);
            if (SUCCEEDED(RegisterDragDrop(window, r->target))) {
                try {
                    r->windows->push_back(window);
                } catch (...) {
                    RevokeDragDrop(window);  // nothing may leave a system callback
                    return FALSE;
                }
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&registering));
}

FileDropRegistration::~FileDropRegistration() {
    for (HWND window : windows_) {
        if (IsWindow(window)) {
            RevokeDragDrop(window);
        }
    }
}

}  // namespace quivo::win
