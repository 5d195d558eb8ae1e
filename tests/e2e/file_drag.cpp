/*
 * Runs one complete OLE drag on the calling thread, with a data object that holds the paths and a
 * drop source that ends the drag by itself. The pointer is placed first, then DoDragDrop loops: it
 * asks the source whether to go on, while the target under the pointer queries the data object and
 * fetches the list from it. The outcome is returned once that loop has ended.
 */
#include "file_drag.h"

#include <oleidl.h>
#include <shlobj.h>

#include <cwchar>

#include "dropped_file_list.h"
#include "win/com/com_object.h"

namespace quivo::e2e {
namespace {

using test_support::dropped_file_list;

// Offers a single format, CF_HDROP in global memory, and refuses writes and change notifications.
class DraggedFiles final : public win::ComObject<IDataObject> {
  public:
    explicit DraggedFiles(std::vector<std::wstring> paths) : paths_(std::move(paths)) {}

    // Every call hands out a new block the caller owns.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (format == nullptr || medium == nullptr) {
            return E_INVALIDARG;
        }
        if (QueryGetData(format) != S_OK) {
            return DV_E_FORMATETC;
        }
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = dropped_file_list(paths_);
        // With no release object named here, ReleaseStgMedium frees the block itself.
        medium->pUnkForRelease = nullptr;
        return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        // tymed is a bit mask, so a request for TYMED_HGLOBAL | TYMED_ISTREAM is accepted too.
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
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
        if (direction != DATADIR_GET || formats == nullptr) {
            return E_NOTIMPL;
        }
        // An lindex of -1 stands for the whole content.
        FORMATETC list{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return SHCreateStdEnumFmtEtc(1, &list, formats);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

  private:
    std::vector<std::wstring> paths_;
};

// The user holding the button: the drag goes on for a few of the system's looks at it, long
// enough for the target under the pointer to be entered and dragged over, then drops.
class HeldButton final : public win::ComObject<IDropSource> {
  public:
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
        if (escape) {
            return DRAGDROP_S_CANCEL;
        }
        // Calls 1 to 5 continue and the sixth drops. The key state is ignored, so no button has to
        // be down.
        return ++looks_ < kLooksBeforeDrop ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

  private:
    static constexpr int kLooksBeforeDrop = 6;
    // Never reset, so each drag needs a new source.
    int looks_ = 0;
};

}  // namespace

FileDragOutcome drag_files(POINT screen_point, const std::vector<std::wstring>& paths) {
    auto data = win::make_com<DraggedFiles>(paths);
    auto source = win::make_com<HeldButton>();
    FileDragOutcome outcome;
    if (!data || !source) {
        outcome.result = E_OUTOFMEMORY;
        return outcome;
    }
    // Must come before DoDragDrop, which finds its target from the pointer's position.
    SetCursorPos(screen_point.x, screen_point.y);
    // Blocks until the drop or a cancel. Both are success codes, so compare with DRAGDROP_S_DROP
    // to tell them apart.
    outcome.result = DoDragDrop(data.Get(), source.Get(), DROPEFFECT_COPY, &outcome.effect);
    return outcome;
}

}  // namespace quivo::e2e
