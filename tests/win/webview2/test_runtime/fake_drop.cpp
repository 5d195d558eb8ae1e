// Dragging onto the view: data objects carrying a file list (CF_HDROP) or text, played on the
// drop target registered for the view's window, and the runtime's own target, which takes
// in-page drags as the real one does.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cwchar>
#include <optional>

#include "dropped_file_list.h"
#include "fake_controller.h"

namespace quivo::test_runtime {
namespace {

using test_support::dropped_file_list;

HGLOBAL text_block(const std::wstring& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (text.size() + 1) * sizeof(wchar_t));
    if (block == nullptr) {
        return nullptr;
    }
    std::wmemcpy(static_cast<wchar_t*>(GlobalLock(block)), text.c_str(), text.size());
    GlobalUnlock(block);
    return block;
}

// Data of one format: a file list (CF_HDROP) or Unicode text (CF_UNICODETEXT).
class DragData final : public ComObject<IDataObject> {
  public:
    DragData(CLIPFORMAT format, std::vector<std::wstring> items)
        : format_(format), items_(std::move(items)) {}

    // Every call hands out a new block the caller owns (it may release it with DragFinish).
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (format == nullptr || medium == nullptr) {
            return E_INVALIDARG;
        }
        if (QueryGetData(format) != S_OK) {
            return DV_E_FORMATETC;
        }
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal =
            format_ == CF_HDROP ? dropped_file_list(items_) : text_block(items_.front());
        medium->pUnkForRelease = nullptr;
        return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return format && format->cfFormat == format_ && (format->tymed & TYMED_HGLOBAL)
                   ? S_OK
                   : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) {
            out->ptd = nullptr;
        }
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {InterfaceEntry{IID_IDataObject, "IDataObject"}};
    }

  private:
    CLIPFORMAT format_;
    std::vector<std::wstring> items_;
};

// The data object of the drag being played, so the runtime's target can tell whether it was
// handed the same one.
IDataObject* played_data = nullptr;

// The target the runtime keeps on its own window. Like the real one it takes in-page drags
// (text, links, HTML5 drag and drop) and, since external drops are allowed unless the host
// turned them off, files too, which the real runtime would open as a page. It records what
// reached it: the step, the kind of data, the key state and the point in client coordinates.
class RuntimeDropTarget final : public ComObject<IDropTarget> {
  public:
    explicit RuntimeDropTarget(HWND window) : window_(window) {}

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                        DWORD* effect) override {
        kind_ = kind_of(data);
        record("enter " + kind_, data, keys, point);
        return take(effect);
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override {
        record("over", nullptr, keys, point);
        return take(effect);
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        Runtime::get().log("event runtime-drag leave");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                   DWORD* effect) override {
        record("drop " + kind_of(data), data, keys, point);
        const HRESULT taken = take(effect);
        // By default the real runtime opens a dropped file as a page.
        if (kind_of(data) == "files" && !refused()) {
            if (auto first = first_file(data)) {
                Runtime::get().post([window = window_, address = file_address(*first)] {
                    FakeController* controller = controller_of(window);
                    if (PageBehaviour* page =
                            controller ? controller->web_view().page() : nullptr) {
                        page->open_dropped_file(address);
                    }
                });
            }
        }
        return taken;
    }

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {InterfaceEntry{IID_IDropTarget, "IDropTarget"}};
    }

  private:
    static std::string kind_of(IDataObject* data) {
        FORMATETC files{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        FORMATETC text{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        if (data == nullptr) {
            return "none";
        }
        if (data->QueryGetData(&files) == S_OK) {
            return "files";
        }
        return data->QueryGetData(&text) == S_OK ? "text" : "other";
    }
    void record(const std::string& step, IDataObject* data, DWORD keys, POINTL point) const {
        POINT client{point.x, point.y};
        ScreenToClient(window_, &client);
        std::string line = "event runtime-drag " + step + " keys=" + std::to_string(keys) +
                           " at=" + std::to_string(client.x) + "," + std::to_string(client.y);
        if (data != nullptr) {
            line += std::string(" same-data=") + (data == played_data ? "1" : "0");
        }
        Runtime::get().log(line);
    }
    // The controller of the view `window` belongs to (the view's window, or one inside it).
    static FakeController* controller_of(HWND window) {
        for (HWND at = window; at != nullptr; at = GetParent(at)) {
            if (FakeController* controller = FakeController::of(at)) {
                return controller;
            }
        }
        return nullptr;
    }
    // Like the real runtime, refused external drops take every drag away, the page's own too.
    bool refused() const {
        FakeController* controller = controller_of(window_);
        return controller != nullptr && controller->AllowExternalDrop_ == FALSE;
    }
    HRESULT take(DWORD* effect) const {
        if (effect != nullptr) {
            *effect = refused() ? DROPEFFECT_NONE : *effect & (DROPEFFECT_COPY | DROPEFFECT_MOVE);
        }
        return S_OK;
    }
    static std::optional<std::wstring> first_file(IDataObject* data) {
        FORMATETC files{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        if (FAILED(data->GetData(&files, &medium))) {
            return std::nullopt;
        }
        std::optional<std::wstring> path;
        wchar_t name[MAX_PATH] = {};
        if (DragQueryFileW(static_cast<HDROP>(medium.hGlobal), 0, name, MAX_PATH) > 0) {
            path = name;
        }
        ReleaseStgMedium(&medium);
        return path;
    }
    static std::wstring file_address(std::wstring path) {
        std::replace(path.begin(), path.end(), L'\\', L'/');
        return L"file:///" + path;
    }

    HWND window_;
    std::string kind_;
};

}  // namespace

void FakeWebView::register_own_drop_target(HWND view_window) {
    OleInitialize(nullptr);  // a second call only counts
    Ref<RuntimeDropTarget> target(new RuntimeDropTarget(view_window));
    const HRESULT registered = RegisterDragDrop(view_window, target.get());
    Runtime::get().log("event view-drop-target " + log_value(registered));
}

void FakeWebView::drag(POINT point, const std::vector<std::wstring>& items, bool text, bool leave) {
    auto& runtime = Runtime::get();
    // The system keeps a registered drop target in this window property.
    // On the view's window, or else on a window inside it that has a target.
    HWND target_window = view_window_;
    auto* target =
        view_window_ ? static_cast<IDropTarget*>(GetPropW(view_window_, L"OleDropTargetInterface"))
                     : nullptr;
    for (HWND child = view_window_ ? GetWindow(view_window_, GW_CHILD) : nullptr;
         target == nullptr && child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        target = static_cast<IDropTarget*>(GetPropW(child, L"OleDropTargetInterface"));
        target_window = child;
    }
    if (target == nullptr) {
        runtime.log("event drag no-target");
        return;
    }
    runtime.log(std::string("event drag ") + (leave ? "leave" : "drop") + " " +
                std::to_string(point.x) + "," + std::to_string(point.y) +
                (text ? " text" : " files=" + std::to_string(items.size())));
    Ref<DragData> data(new DragData(text ? CF_UNICODETEXT : CF_HDROP, items));
    played_data = data.get();
    POINT screen = point;
    ClientToScreen(target_window, &screen);
    POINTL at{screen.x, screen.y};
    // An in-page drag may move; files from the Explorer are offered as a copy.
    const DWORD offered = text ? DROPEFFECT_COPY | DROPEFFECT_MOVE : DROPEFFECT_COPY;
    DWORD effect = offered;
    HRESULT entered = target->DragEnter(data.get(), MK_LBUTTON, at, &effect);
    effect = offered;
    HRESULT over = target->DragOver(MK_LBUTTON, at, &effect);
    if (leave) {
        HRESULT left = target->DragLeave();
        played_data = nullptr;
        runtime.log("answer drag enter=" + log_value(entered) + " over=" + log_value(over) +
                    " leave=" + log_value(left));
    } else {
        effect = offered;
        HRESULT dropped = target->Drop(data.get(), MK_LBUTTON, at, &effect);
        played_data = nullptr;
        runtime.log("answer drag enter=" + log_value(entered) + " over=" + log_value(over) +
                    " drop=" + log_value(dropped) + " effect=" + log_value(effect));
    }
    if (!drop_target_renewed_ && target_window == view_window_) {
        drop_target_renewed_ = true;
        renew_drop_target();
    }
}

void FakeWebView::renew_drop_target() {
    if (view_window_ == nullptr || !IsWindow(view_window_)) {
        return;
    }
    RevokeDragDrop(view_window_);
    Runtime::get().log("event view-drop-target-renewed");
    register_own_drop_target(view_window_);
}

void FakeWebView::add_drop_target_window() {
    if (view_window_ == nullptr || !IsWindow(view_window_)) {
        return;
    }
    RECT client{};
    GetClientRect(view_window_, &client);
    const HWND window =
        CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom,
                        view_window_, nullptr, library_instance(), nullptr);
    Runtime::get().log(std::string("event drop-target-window ") + (window ? "made" : "failed"));
    if (window != nullptr) {
        register_own_drop_target(window);
    }
}

void FakeWebView::drop_files_message(POINT point, const std::vector<std::wstring>& paths) {
    // What the system sends a window that accepts files when no drop target stands where the
    // files are dropped: WM_DROPFILES to the top-level window, with a file list it owns.
    const HWND top = view_window_ ? GetAncestor(view_window_, GA_ROOT) : nullptr;
    HGLOBAL list = dropped_file_list(paths);
    if (top == nullptr || list == nullptr) {
        Runtime::get().log("event drop-files-message failed");
        return;
    }
    auto* files = static_cast<DROPFILES*>(GlobalLock(list));
    files->pt = point;
    files->fNC = FALSE;
    GlobalUnlock(list);
    Runtime::get().log("event drop-files-message " + std::to_string(paths.size()));
    PostMessageW(top, WM_DROPFILES, reinterpret_cast<WPARAM>(list), 0);
}

}  // namespace quivo::test_runtime
