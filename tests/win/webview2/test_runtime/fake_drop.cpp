// Dragging files onto the view: a data object carrying a file list (CF_HDROP), played on the
// drop target the host registered for the view's window.
#include <shlobj.h>

#include <cwchar>

#include "fake_web_view.h"

namespace quivo::test_runtime {
namespace {

// A DROPFILES block with the paths, each ended by a null, the list by one more.
HGLOBAL file_list(const std::vector<std::wstring>& paths) {
    std::size_t characters = 1;
    for (const auto& path : paths) {
        characters += path.size() + 1;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                                sizeof(DROPFILES) + characters * sizeof(wchar_t));
    if (block == nullptr) {
        return nullptr;
    }
    auto* header = static_cast<DROPFILES*>(GlobalLock(block));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(header + 1);
    for (const auto& path : paths) {
        std::wmemcpy(names, path.c_str(), path.size());
        names += path.size() + 1;
    }
    GlobalUnlock(block);
    return block;
}

class FileListData final : public ComObject<IDataObject> {
  public:
    explicit FileListData(std::vector<std::wstring> paths) : paths_(std::move(paths)) {}

    // Every call hands out a new block the caller owns (it may release it with DragFinish).
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (format == nullptr || medium == nullptr) {
            return E_INVALIDARG;
        }
        if (QueryGetData(format) != S_OK) {
            return DV_E_FORMATETC;
        }
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = file_list(paths_);
        medium->pUnkForRelease = nullptr;
        return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return format && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL)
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
    std::vector<std::wstring> paths_;
};

// The target the runtime keeps on its own window: it takes nothing.
class RuntimeDropTarget final : public ComObject<IDropTarget> {
  public:
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        return refuse(effect);
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        return refuse(effect);
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        return refuse(effect);
    }

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {InterfaceEntry{IID_IDropTarget, "IDropTarget"}};
    }

  private:
    static HRESULT refuse(DWORD* effect) {
        Runtime::get().log("event drag reached-runtime");
        if (effect != nullptr) {
            *effect = DROPEFFECT_NONE;
        }
        return S_OK;
    }
};

}  // namespace

void FakeWebView::register_own_drop_target(HWND view_window) {
    OleInitialize(nullptr);  // a second call only counts
    Ref<RuntimeDropTarget> target(new RuntimeDropTarget());
    const HRESULT registered = RegisterDragDrop(view_window, target.get());
    Runtime::get().log("event view-drop-target " + log_value(registered));
}

void FakeWebView::file_drag(POINT point, const std::vector<std::wstring>& paths, bool leave) {
    auto& runtime = Runtime::get();
    // The system keeps a registered drop target in this window property.
    auto* target =
        view_window_ ? static_cast<IDropTarget*>(GetPropW(view_window_, L"OleDropTargetInterface"))
                     : nullptr;
    if (target == nullptr) {
        runtime.log("event drag no-target");
        return;
    }
    runtime.log(std::string("event drag ") + (leave ? "leave" : "drop") + " " +
                std::to_string(point.x) + "," + std::to_string(point.y) +
                " files=" + std::to_string(paths.size()));
    Ref<FileListData> data(new FileListData(paths));
    POINT screen = point;
    ClientToScreen(view_window_, &screen);
    POINTL at{screen.x, screen.y};
    DWORD effect = DROPEFFECT_COPY;
    HRESULT entered = target->DragEnter(data.get(), MK_LBUTTON, at, &effect);
    effect = DROPEFFECT_COPY;
    HRESULT over = target->DragOver(MK_LBUTTON, at, &effect);
    if (leave) {
        HRESULT left = target->DragLeave();
        runtime.log("answer drag enter=" + log_value(entered) + " over=" + log_value(over) +
                    " leave=" + log_value(left));
        return;
    }
    effect = DROPEFFECT_COPY;
    HRESULT dropped = target->Drop(data.get(), MK_LBUTTON, at, &effect);
    runtime.log("answer drag enter=" + log_value(entered) + " over=" + log_value(over) +
                " drop=" + log_value(dropped) + " effect=" + log_value(effect));
}

}  // namespace quivo::test_runtime
