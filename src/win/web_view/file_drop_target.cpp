#include "win/web_view/file_drop_target.h"

#include "win/base/window_procedure.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <new>
#include <utility>

#include "win/base/system_function.h"
#include "win/base/wide_text.h"

namespace quivo::win {
namespace {

// The shell's file-list functions, looked up at the first drop.
constinit const SystemFunction<decltype(&DragQueryFileW)> query_dropped_file{L"shell32.dll",
                                                                             "DragQueryFileW"};
constinit const SystemFunction<decltype(&DragQueryPoint)> query_drop_point{L"shell32.dll",
                                                                           "DragQueryPoint"};
constinit const SystemFunction<decltype(&DragFinish)> finish_drop_list{L"shell32.dll",
                                                                       "DragFinish"};

using Microsoft::WRL::ComPtr;

constexpr UINT_PTR kSubclassId = 0x51D0;
// Posted to the host window when its windows may have changed: a window was created below it,
// or a drag has just ended (the runtime may register a new target on a window it has).
constexpr UINT kLookAgainMessage = WM_APP + 0x51D;

FORMATETC file_list_format() {
    return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// The drop target registered on `window`. OLE keeps it, for windows of this process, in the
// window property "OleDropTargetInterface" (what RegisterDragDrop sets and RevokeDragDrop
// clears; the system reads nothing else to find a window's target). There is no documented call
// that hands out a window's target, and taking the runtime's target over is what lets in-page
// drags keep working.
IDropTarget* registered_target(HWND window) {
    return static_cast<IDropTarget*>(GetPropW(window, L"OleDropTargetInterface"));
}

// The full paths of a file list; none when one of them is no text (a lone surrogate).
std::optional<std::vector<std::string>> dropped_paths(HDROP drop) noexcept {
    std::optional<std::vector<std::string>> paths;
    try {
        paths.emplace();
        if (!query_dropped_file) {
            return paths;
        }
        const UINT count = query_dropped_file(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count && paths; ++i) {
            const UINT length = query_dropped_file(drop, i, nullptr, 0);
            std::wstring path(length + 1, L'\0');
            const UINT copied = query_dropped_file(drop, i, path.data(), length + 1);
            path.resize(copied);
            if (auto converted = to_utf8(path)) {
                paths->push_back(std::move(converted).value());
            } else {
                paths.reset();
            }
        }
    } catch (const std::bad_alloc&) {
        paths.reset();
    }
    return paths;
}

// Asks the registration on `host` to look at its windows again once the current work is done.
void look_again_later(HWND host) {
    PostMessageW(host, kLookAgainMessage, 0, 0);
}

}  // namespace

FileDropRegistration::ThreadRegistrations& FileDropRegistration::registrations_of_this_thread() {
    // The window-creation hook is called by the system with no data of ours; windows, hooks and
    // drop targets all belong to one thread, so the list does too.
    thread_local ThreadRegistrations registrations;
    return registrations;
}

bool offers_file_list(IDataObject* data) {
    if (data == nullptr) {
        return false;
    }
    FORMATETC format = file_list_format();
    if (data->QueryGetData(&format) == S_OK) {
        return true;
    }
    // Not every source answers the query; what it hands out decides then.
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium))) {
        return false;
    }
    ReleaseStgMedium(&medium);
    return true;
}

std::optional<std::vector<std::string>> read_dragged_files(IDataObject* data, bool finish_drop) {
    if (data == nullptr) {
        return std::nullopt;
    }
    FORMATETC format = file_list_format();
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium))) {
        return std::nullopt;
    }
    if (medium.tymed != TYMED_HGLOBAL || medium.hGlobal == nullptr) {
        ReleaseStgMedium(&medium);
        return std::nullopt;
    }
    const auto drop = static_cast<HDROP>(medium.hGlobal);
    std::optional<std::vector<std::string>> paths = dropped_paths(drop);
    // A medium that the data object still owns (pUnkForRelease) goes back to it; freeing it
    // here as well would free it twice.
    if (finish_drop && medium.pUnkForRelease == nullptr && finish_drop_list) {
        finish_drop_list(drop);
    } else {
        ReleaseStgMedium(&medium);
    }
    return paths;
}

FileDropTarget::FileDropTarget(HWND host, FileDragHandler handler,
                               ComPtr<IDropTarget> runtime_target)
    : host_(host), handler_(std::move(handler)), runtime_target_(std::move(runtime_target)) {}

ComPtr<FileDropTarget> FileDropTarget::create(HWND host, FileDragHandler handler,
                                              ComPtr<IDropTarget> runtime_target) {
    return make_com<FileDropTarget>(host, std::move(handler), std::move(runtime_target));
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

HRESULT STDMETHODCALLTYPE FileDropTarget::DragEnter(IDataObject* data, DWORD key_state,
                                                    POINTL point, DWORD* effect) {
    dragged_.reset();
    if (!offers_file_list(data)) {
        owner_ = runtime_target_ ? Owner::runtime : Owner::nobody;
        if (owner_ == Owner::runtime) {
            return runtime_target_->DragEnter(data, key_state, point, effect);
        }
        if (effect != nullptr) {
            *effect = DROPEFFECT_NONE;
        }
        return S_OK;
    }
    owner_ = Owner::shell;
    dragged_ = read_dragged_files(data, false);
    if (effect != nullptr) {
        *effect = dragged_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    if (dragged_) {
        deliver({FileDragEvent::Kind::enter, *dragged_, client_position(point)});
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FileDropTarget::DragOver(DWORD key_state, POINTL point, DWORD* effect) {
    if (owner_ == Owner::runtime) {
        return runtime_target_->DragOver(key_state, point, effect);
    }
    if (effect != nullptr) {
        *effect = dragged_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    if (dragged_) {
        deliver({FileDragEvent::Kind::over, *dragged_, client_position(point)});
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FileDropTarget::DragLeave() {
    look_again_later(host_);
    const Owner owner = std::exchange(owner_, Owner::nobody);
    if (owner == Owner::runtime) {
        return runtime_target_->DragLeave();
    }
    if (dragged_) {
        deliver({FileDragEvent::Kind::leave, {}, {}});
    }
    dragged_.reset();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FileDropTarget::Drop(IDataObject* data, DWORD key_state, POINTL point,
                                               DWORD* effect) {
    look_again_later(host_);
    const Owner owner = std::exchange(owner_, Owner::nobody);
    if (owner == Owner::runtime) {
        return runtime_target_->Drop(data, key_state, point, effect);
    }
    const bool entered = dragged_.has_value();
    dragged_.reset();
    std::optional<std::vector<std::string>> dropped;
    if (owner == Owner::shell && entered) {
        dropped = read_dragged_files(data, true);
    }
    if (effect != nullptr) {
        *effect = dropped ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    if (dropped) {
        deliver({FileDragEvent::Kind::drop, std::move(*dropped), client_position(point)});
    }
    return S_OK;
}

FileDropRegistration::FileDropRegistration(HWND host, FileDragHandler handler, LoopControl* loop)
    // OLE drag and drop needs OLE on this thread, not only COM. Without it no target can be
    // registered, and the web view tells the runtime to refuse external drops instead.
    : ole_(ComApartment::Kind::ole), host_(host), handler_(std::move(handler)), loop_(loop) {
    rescan();
    if (auto subclass = WindowSubclass::install(
            host_, &WindowProcedure::of_subclass<&FileDropRegistration::on_host_message>,
            kSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
        subclass_ = std::move(subclass).value();
    }
    // Files dropped where no drop target stands reach the main window (it accepts files) as
    // WM_DROPFILES: they go to the same handler.
    if (const HWND main_window = GetParent(host_)) {
        if (auto subclass = WindowSubclass::install(
                main_window, &WindowProcedure::of_subclass<&FileDropRegistration::on_main_message>,
                kSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
            main_subclass_ = std::move(subclass).value();
        }
    }
    ThreadRegistrations& registrations = registrations_of_this_thread();
    next_ = registrations.first;
    registrations.first = this;
    if (registrations.creation_hook == nullptr) {
        // Without the hook, only the windows found now and after drags are wrapped.
        registrations.creation_hook = SetWindowsHookExW(
            WH_CBT, &FileDropRegistration::creation_hook, nullptr, GetCurrentThreadId());
    }
}

FileDropRegistration::~FileDropRegistration() {
    ThreadRegistrations& registrations = registrations_of_this_thread();
    for (FileDropRegistration** link = &registrations.first; *link != nullptr;
         link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
    if (registrations.first == nullptr && registrations.creation_hook != nullptr) {
        UnhookWindowsHookEx(registrations.creation_hook);
        registrations.creation_hook = nullptr;
    }
    subclass_.remove();
    main_subclass_.remove();
    for (const Wrapped& wrapped : wrapped_) {
        if (!IsWindow(wrapped.window) ||
            registered_target(wrapped.window) != static_cast<IDropTarget*>(wrapped.target.Get())) {
            continue;  // gone, or the runtime has put a target of its own there since
        }
        RevokeDragDrop(wrapped.window);
        if (IDropTarget* runtime = wrapped.target->runtime_target()) {
            RegisterDragDrop(wrapped.window, runtime);
        }
    }
}

LRESULT FileDropRegistration::on_host_message(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
    if (message == kLookAgainMessage) {
        look_again_posted_ = false;
        rescan();
        return 0;
    }
    return call_next_subclass(window, message, wparam, lparam);
}

LRESULT FileDropRegistration::on_main_message(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
    if (message != WM_DROPFILES) {
        return call_next_subclass(window, message, wparam, lparam);
    }
    const auto drop = reinterpret_cast<HDROP>(wparam);
    POINT at{};
    if (query_drop_point) {
        // The main window's client area, which the host covers from 0, 0.
        query_drop_point(drop, &at);
    }
    std::optional<std::vector<std::string>> paths = dropped_paths(drop);
    if (finish_drop_list) {
        finish_drop_list(drop);  // the list is ours to free, whatever happens to it
    }
    if (paths && !paths->empty() && handler_) {
        handler_({FileDragEvent::Kind::drop, std::move(*paths), PhysicalPoint{at.x, at.y}});
    }
    return 0;
}

LRESULT CALLBACK FileDropRegistration::creation_hook(int code, WPARAM wparam, LPARAM lparam) {
    // The runtime registers a new window's target right after creating it: the look is posted,
    // so it happens once that work is done.
    if (code == HCBT_CREATEWND) {
        const HWND parent = reinterpret_cast<CBT_CREATEWNDW*>(lparam)->lpcs->hwndParent;
        for (FileDropRegistration* registration = registrations_of_this_thread().first;
             registration != nullptr; registration = registration->next_) {
            const HWND host = registration->host_;
            if (parent != nullptr && (parent == host || IsChild(host, parent)) &&
                !registration->look_again_posted_) {
                registration->look_again_posted_ = true;
                look_again_later(host);
            }
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

void FileDropRegistration::rescan() {
    // Windows that went away take their entries with them.
    std::erase_if(wrapped_, [](const Wrapped& wrapped) { return !IsWindow(wrapped.window); });
    EnumChildWindows(
        host_,
        [](HWND window, LPARAM parameter) -> BOOL {
            reinterpret_cast<FileDropRegistration*>(parameter)->wrap(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
}

void FileDropRegistration::wrap(HWND window) noexcept {
    // Only targets registered by this thread can be read and replaced: the property of a window
    // of another process holds an address of that process.
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) {
        return;
    }
    IDropTarget* current = registered_target(window);
    // A window without a target of the runtime's is left alone: registering one there would
    // make the runtime's own later registration fail.
    if (current == nullptr) {
        return;
    }
    auto known = std::find_if(wrapped_.begin(), wrapped_.end(),
                              [window](const Wrapped& w) { return w.window == window; });
    if (known != wrapped_.end() && static_cast<IDropTarget*>(known->target.Get()) == current) {
        return;
    }
    const bool seen = known != wrapped_.end();
    const std::size_t at = static_cast<std::size_t>(known - wrapped_.begin());
    ComPtr<IDropTarget> runtime(current);  // keeps it alive across the revocation
    ComPtr<FileDropTarget> ours;
    try {
        wrapped_.reserve(wrapped_.size() + 1);  // so that the entry below can be kept
        ours = FileDropTarget::create(host_, handler_, runtime);
    } catch (const std::bad_alloc&) {
        return;  // nothing may leave a system callback; the next scan tries again
    }
    if (!ours || FAILED(RevokeDragDrop(window))) {
        return;
    }
    if (FAILED(RegisterDragDrop(window, ours.Get()))) {
        RegisterDragDrop(window, runtime.Get());  // leave the window as it was
        return;
    }
    if (seen) {
        wrapped_[at].target = ours;  // the runtime registered a new target there
    } else {
        wrapped_.push_back({window, ours});
    }
    if (auto wrapped_late = std::exchange(on_first_wrap_, nullptr)) {
        try {
            wrapped_late();
        } catch (...) {
            // nothing may leave a system callback
        }
    }
}

void FileDropRegistration::when_first_wrapped(std::function<void()> done) {
    on_first_wrap_ = std::move(done);
}

std::vector<HWND> FileDropRegistration::windows() const {
    std::vector<HWND> windows;
    for (const Wrapped& wrapped : wrapped_) {
        windows.push_back(wrapped.window);
    }
    return windows;
}

}  // namespace quivo::win
