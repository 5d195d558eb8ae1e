// The web view's Win32 pieces in the test process under Wine: the missing-runtime dialog's
// configuration, the profile folder, the settings taken from a window entry, the handler
// objects and the file drop target.
#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/config/product_identity.h"
#include "core/content/local_origin.h"
#include "win/base/wide_text.h"
#include "win/com/com_handler.h"
#include "win/com/com_object.h"
#include "win/web_view/completion_wait.h"
#include "win/web_view/file_drop_target.h"
#include "win/web_view/missing_runtime_dialog.h"
#include "win/web_view/profile_folder.h"
#include "win/web_view/web_view_host_window.h"
#include "win/web_view/web_view_settings.h"
#include "win/webview2/webview2_interfaces.h"

namespace quivo::win {
namespace {

using Microsoft::WRL::ComPtr;

// The whole text is compared, line breaks included. The address stands in it twice, as the link's
// target and as its visible words, and both have to change together.
TEST(MissingRuntimeDialog, TextReadsAsTheUserSeesItWithOneLink) {
    EXPECT_EQ(missing_runtime_dialog_text(),
              L"Could not find the WebView2 Runtime.\n\n"
              L"Make sure it is installed or download it from "
              L"<A HREF=\"https://developer.microsoft.com/microsoft-edge/webview2/\">"
              L"https://developer.microsoft.com/microsoft-edge/webview2/</A>\n\n"
              L"You may have it installed on another user account, but it is not available for "
              L"this one.\n");
}

TEST(MissingRuntimeDialog, IsAnOwnerlessErrorWithOnlyAnOkButton) {
    // The configuration keeps a pointer to this string and no copy, as the pszContent check below
    // shows by comparing pointers. The string must therefore outlive every use of the
    // configuration.
    const std::wstring text = missing_runtime_dialog_text();
    const TASKDIALOGCONFIG config = missing_runtime_dialog_config(text);
    EXPECT_EQ(config.cbSize, sizeof(TASKDIALOGCONFIG));
    EXPECT_EQ(config.hwndParent, nullptr);
    EXPECT_EQ(config.hInstance, nullptr);
    // Without the hyperlink flag the A HREF markup would show as plain characters. The
    // cancellation flag lets Escape and the title bar's close button work although there is no
    // Cancel button.
    EXPECT_EQ(config.dwFlags,
              static_cast<TASKDIALOG_FLAGS>(TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION));
    EXPECT_EQ(config.dwCommonButtons, TDCBF_OK_BUTTON);
    EXPECT_STREQ(config.pszWindowTitle, L"Error");
    EXPECT_EQ(config.pszMainIcon, TD_ERROR_ICON);
    EXPECT_EQ(config.pszMainInstruction, nullptr);
    EXPECT_EQ(config.pszContent, text.c_str());
    EXPECT_EQ(config.cButtons, 0u);
    EXPECT_EQ(config.cRadioButtons, 0u);
    EXPECT_EQ(config.pszVerificationText, nullptr);
    EXPECT_EQ(config.pszExpandedInformation, nullptr);
    EXPECT_EQ(config.pszFooter, nullptr);
    EXPECT_EQ(config.pfCallback, &missing_runtime_dialog_callback);
    // The callback gets no context, so all it can act on are the arguments of the notification
    // itself.
    EXPECT_EQ(config.lpCallbackData, 0);
    EXPECT_EQ(config.cxWidth, 0u);
}

TEST(MissingRuntimeDialog, EveryNotificationOtherThanALinkIsAnsweredWithOk) {
    // S_OK matters most for TDN_BUTTON_CLICKED: S_FALSE there would keep the dialog open. The
    // window is null, so these answers must not depend on a live dialog.
    for (UINT notification : {TDN_CREATED, TDN_DIALOG_CONSTRUCTED, TDN_BUTTON_CLICKED,
                              TDN_DESTROYED, TDN_TIMER, TDN_HELP}) {
        EXPECT_EQ(missing_runtime_dialog_callback(nullptr, notification, IDOK, 0, 0), S_OK)
            << notification;
    }
}

TEST(ProfileFolder, IsTheLocalApplicationDataFolderJoinedWithTheIdentifier) {
    wchar_t local[MAX_PATH] = {};
    // The environment variable gives a second source for the folder, to hold against the
    // function's result. If it is unset, the test stops here.
    ASSERT_GT(GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH), 0u);
    const auto folder = web_view_profile_folder(L"io.korvanex.quivo.desktop");
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(
        _wcsicmp(folder->c_str(), (std::wstring(local) + L"\\io.korvanex.quivo.desktop").c_str()),
        0)
        << std::string(folder->begin(), folder->end());
}

TEST(WebViewSettings, ThisBuildsMainWindow) {
    const WindowEntry entry;  // the shell's defaults are the configuration's values
    bool dropped = false;
    // The page load handler comes first in the braces and the drag handler second. The drag
    // handler sets a flag so that the test can tell later whether it was really passed on.
    const WebViewSettings settings = web_view_settings(
        entry, first_address(entry.start_page, kContentWord, false), std::wstring(L"C:\\profile"),
        {[](PageLoadStage, const std::string&) {}, [&](const FileDragEvent&) { dropped = true; }});
    EXPECT_EQ(settings.start_address, local_origin(kContentWord, false) + "/");
    EXPECT_TRUE(settings.visible);
    EXPECT_TRUE(settings.focused);
    EXPECT_FALSE(settings.transparent);
    EXPECT_FALSE(settings.background.has_value());
    EXPECT_FALSE(settings.zoom_hot_keys);
    EXPECT_FALSE(settings.swipe_navigation);
    EXPECT_TRUE(settings.autoplay_without_gesture);
    EXPECT_FALSE(settings.private_profile);
    EXPECT_FALSE(settings.scripts_disabled);
    EXPECT_TRUE(settings.general_autofill);
    EXPECT_FALSE(settings.developer_tools);
    EXPECT_FALSE(settings.user_agent.has_value());
    EXPECT_FALSE(settings.browser_arguments.has_value());
    EXPECT_FALSE(settings.proxy.has_value());
    EXPECT_EQ(settings.scroll_bar_style, ScrollBarStyle::standard);
    EXPECT_FALSE(settings.browser_extensions);
    EXPECT_TRUE(settings.default_context_menus);
    EXPECT_TRUE(settings.browser_accelerator_keys);
    EXPECT_EQ(settings.profile_folder, std::optional<std::wstring>(L"C:\\profile"));
    EXPECT_TRUE(settings.page_load_handler);
    ASSERT_TRUE(settings.drag_drop_handler);
    // Calling the stored handler shows that it is the one given above, which a test for a
    // non-empty function alone would not.
    settings.drag_drop_handler({});
    EXPECT_TRUE(dropped);
}

// The entry's values differ from the results of the default entry above, so a setting that is not
// carried over shows up as a failure. Developer tools are the exception: they stay off although
// the entry asks for them.
TEST(WebViewSettings, FollowTheWindowEntryExceptForDeveloperTools) {
    WindowEntry entry;
    entry.focus = false;
    entry.transparent = true;
    // The alpha of 0 must not be taken for "no colour": the background still arrives, with its
    // channels.
    entry.background_colour = Rgba{1, 2, 3, 0};
    entry.zoom_hotkeys_enabled = true;
    entry.incognito = true;
    entry.javascript_disabled = true;
    entry.user_agent = "agent";
    entry.additional_browser_args = "--x";
    entry.proxy = ProxySetting{ProxySetting::Kind::socks5, "h", 1};
    // The style is a string in the entry and an enumerator in the settings, so this covers the
    // translation between them.
    entry.scroll_bar_style = "fluentOverlay";
    entry.browser_extensions_enabled = true;
    entry.devtools = true;
    // A drag handler is still passed in below. Switching the entry's flag off has to leave it out
    // of the settings, and its absence is what the last check looks for.
    entry.drag_drop_enabled = false;
    const WebViewSettings settings =
        web_view_settings(entry, "a", std::nullopt,
                          {[](PageLoadStage, const std::string&) {}, [](const FileDragEvent&) {}});
    EXPECT_FALSE(settings.focused);
    EXPECT_TRUE(settings.transparent);
    ASSERT_TRUE(settings.background.has_value());
    EXPECT_EQ(settings.background->blue, 3);
    EXPECT_TRUE(settings.zoom_hot_keys);
    EXPECT_TRUE(settings.private_profile);
    EXPECT_TRUE(settings.scripts_disabled);
    EXPECT_EQ(settings.user_agent, std::optional<std::string>("agent"));
    EXPECT_EQ(settings.browser_arguments, std::optional<std::string>("--x"));
    ASSERT_TRUE(settings.proxy.has_value());
    EXPECT_EQ(settings.proxy->kind, ProxySetting::Kind::socks5);
    EXPECT_EQ(settings.scroll_bar_style, ScrollBarStyle::fluent_overlay);
    EXPECT_TRUE(settings.browser_extensions);
    EXPECT_FALSE(settings.developer_tools);
    // No folder passed in means none in the settings; no default is put in its place.
    EXPECT_FALSE(settings.profile_folder.has_value());
    EXPECT_FALSE(settings.drag_drop_handler) << "the runtime keeps dropped files";
}

using CloseHandler =
    ComHandler<ICoreWebView2WindowCloseRequestedEventHandler, ICoreWebView2*, IUnknown*>;

TEST(ComHandler, AnswersForItsOwnInterfaceOnlyAndGoesWithTheLastReference) {
    // The callable holds a share of this number, and the weak pointer watches it without keeping
    // it alive. That makes the deletion of the handler visible from outside.
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    ComPtr<ICoreWebView2WindowCloseRequestedEventHandler> handler =
        CloseHandler::create([alive](ICoreWebView2*, IUnknown*) {
            ++*alive;
            return S_OK;
        });
    // From here the callable inside the handler is the only owner, so `watch` expires exactly when
    // that callable is destroyed.
    alive.reset();
    ASSERT_TRUE(handler);

    // Each successful As adds a reference, so the handler is held three times once `unknown` and
    // `same` are filled.
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(handler.As(&unknown), S_OK);
    ComPtr<ICoreWebView2WindowCloseRequestedEventHandler> same;
    EXPECT_EQ(handler.As(&same), S_OK);
    EXPECT_EQ(same.Get(), handler.Get());
    // Another handler interface of the same runtime has to be refused. Accepting it would let a
    // caller use the object through the wrong method table.
    ComPtr<ICoreWebView2NavigationCompletedEventHandler> other;
    EXPECT_EQ(handler.As(&other), E_NOINTERFACE);
    // QueryInterface is called directly because As supplies an output pointer itself. A null one
    // must give an error code and not a write through null.
    EXPECT_EQ(handler->QueryInterface(__uuidof(IUnknown), nullptr), E_POINTER);

    EXPECT_EQ(handler->Invoke(nullptr, nullptr), S_OK);
    // The count went from 0 to 1, so Invoke ran the callable once and handed its S_OK back.
    EXPECT_EQ(*watch.lock(), 1);
    // Two of the three references go first, and the callable has to survive them. Only the reset
    // of `handler` below may end it.
    unknown.Reset();
    same.Reset();
    EXPECT_FALSE(watch.expired());
    handler.Reset();
    EXPECT_TRUE(watch.expired()) << "the last Release deletes the handler and its callable";
}

// The caller of Invoke is COM code, which cannot handle a C++ exception, so each one has to become
// an error code at this border.
TEST(ComHandler, NoExceptionLeavesInvoke) {
    auto throwing = CloseHandler::create(
        [](ICoreWebView2*, IUnknown*) -> HRESULT { throw std::runtime_error("page gone"); });
    EXPECT_EQ(throwing->Invoke(nullptr, nullptr), E_UNEXPECTED);
    // std::bad_alloc is a std::exception too, so it has to be told apart before the general case
    // to keep its own code, E_OUTOFMEMORY.
    auto exhausted =
        CloseHandler::create([](ICoreWebView2*, IUnknown*) -> HRESULT { throw std::bad_alloc(); });
    EXPECT_EQ(exhausted->Invoke(nullptr, nullptr), E_OUTOFMEMORY);
}

// A data object carrying a file list, as the shell's drag source hands it over. With
// `keeps_medium` it owns the block it hands out (pUnkForRelease), as some sources do.
class FileListData final : public IDataObject {
  public:
    // With `offers_files` false the object keeps its paths but refuses to hand them out, which
    // makes it a drag without a file list.
    FileListData(std::vector<std::wstring> paths, bool keeps_medium, bool offers_files = true)
        : paths_(std::move(paths)), keeps_medium_(keeps_medium), offers_files_(offers_files) {}

    // Declared ahead of releaser_, which is bound to it by reference and does the counting.
    int blocks_released = 0;

    // Both identifiers give the same pointer, so that callers comparing IUnknown pointers see one
    // object.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IDataObject) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }  // lives on the stack

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        // tymed is a set of flags, since a caller may accept several media at once. It is
        // therefore tested for the bit and not for equality.
        if (!offers_files_ || format->cfFormat != CF_HDROP ||
            (format->tymed & TYMED_HGLOBAL) == 0) {
            return DV_E_FORMATETC;
        }
        // The list is a run of null-terminated paths closed by one more null, and the 1 is for
        // that last null. For C:\a.txt and D:\b this gives 1 + 9 + 5 = 15 characters.
        std::size_t characters = 1;
        for (const auto& path : paths_) {
            characters += path.size() + 1;
        }
        // GMEM_ZEROINIT supplies all the terminators, because the loop below copies only the
        // characters of the paths.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                                    sizeof(DROPFILES) + characters * sizeof(wchar_t));
        auto* header = static_cast<DROPFILES*>(GlobalLock(block));
        // pFiles is the distance in bytes from the start of the block to the first path. fWide
        // tells the reader that the names are wide characters.
        header->pFiles = sizeof(DROPFILES);
        header->fWide = TRUE;
        auto* names = reinterpret_cast<wchar_t*>(header + 1);
        for (const auto& path : paths_) {
            std::wmemcpy(names, path.c_str(), path.size());
            // Steps over the path and the zero behind it, which is already in the block.
            names += path.size() + 1;
        }
        GlobalUnlock(block);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        // This pointer decides who owns the block. When it is null the receiver frees the block;
        // otherwise ReleaseStgMedium calls Release on it and leaves the block alone.
        medium->pUnkForRelease = keeps_medium_ ? &releaser_ : nullptr;
        if (keeps_medium_) {
            // The medium carries a reference of its own, which the receiver gives back when it
            // releases the medium.
            releaser_.AddRef();
        }
        return S_OK;
    }
    // GetData is the only source of files here. A receiver that asked through QueryGetData or
    // EnumFormatEtc first would get E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

    // Counts how often the receiver hands a kept block back.
    class Releaser final : public IUnknown {
      public:
        explicit Releaser(int& released) : released_(released) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // The returned counts are fixed numbers. The object is a member of FileListData and lives
        // as long as that does, so nothing may depend on them.
        ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
        ULONG STDMETHODCALLTYPE Release() override {
            ++released_;
            return 1;
        }

      private:
        int& released_;
    };

  private:
    std::vector<std::wstring> paths_;
    bool keeps_medium_;
    bool offers_files_;
    // Starts at 1 for the test that owns the object, so balanced AddRef and Release calls bring it
    // back to 1.
    ULONG references_ = 1;
    Releaser releaser_{blocks_released};
};

// The target is called directly, in the order OLE would use, and its window is not registered for
// drag and drop. Each event the handler receives is kept in events_ for the tests to compare.
class FileDropTargetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 200, 150, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(host_, nullptr);
        target_ = FileDropTarget::create(
            host_, [this](const FileDragEvent& event) { events_.push_back(event); }, nullptr);
        ASSERT_TRUE(target_);
    }
    void TearDown() override { DestroyWindow(host_); }

    // A screen point `dx`, `dy` from the host's client origin.
    POINTL screen_point(LONG dx, LONG dy) const {
        // OLE passes screen coordinates. With the host's client origin at 200,150, an offset of
        // 10,20 becomes the screen point 210,170, and the target has to turn it back into 10,20.
        POINT origin{0, 0};
        ClientToScreen(host_, &origin);
        return {origin.x + dx, origin.y + dy};
    }

    HWND host_ = nullptr;
    ComPtr<FileDropTarget> target_;
    std::vector<FileDragEvent> events_;
};

TEST_F(FileDropTargetTest, PathsAndClientPositionsOfADropReachTheHandler) {
    FileListData data({L"C:\\docs\\report.pdf", L"C:\\фото\\снимок.png"}, false);
    // The source offers copy and move, and the target must narrow that to copy. If it answered
    // move, the source might delete the user's files after the drop.
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target_->DragEnter(&data, MK_LBUTTON, screen_point(10, 20), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    // DragOver brings no data object, so the paths expected in the second event can only be the
    // ones remembered from DragEnter.
    EXPECT_EQ(target_->DragOver(MK_LBUTTON, screen_point(15, 25), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(target_->Drop(&data, MK_LBUTTON, screen_point(30, 40), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));

    // The handler gets UTF-8, so the Cyrillic folder and file names are spelled out as their
    // bytes.
    const std::vector<std::string> paths = {"C:\\docs\\report.pdf",
                                            "C:\\\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE\\"
                                            "\xD1\x81\xD0\xBD\xD0\xB8\xD0\xBC\xD0\xBE\xD0\xBA.png"};
    ASSERT_EQ(events_.size(), 3u);
    EXPECT_EQ(events_[0].kind, FileDragEvent::Kind::enter);
    EXPECT_EQ(events_[0].paths, paths);
    EXPECT_EQ(events_[0].position, (PhysicalPoint{10, 20}));
    EXPECT_EQ(events_[1].kind, FileDragEvent::Kind::over);
    EXPECT_EQ(events_[1].paths, paths);
    EXPECT_EQ(events_[1].position, (PhysicalPoint{15, 25}));
    EXPECT_EQ(events_[2].kind, FileDragEvent::Kind::drop);
    EXPECT_EQ(events_[2].paths, paths);
    EXPECT_EQ(events_[2].position, (PhysicalPoint{30, 40}));
}

TEST_F(FileDropTargetTest, LeaveCarriesNeitherPathsNorPosition) {
    FileListData data({L"C:\\a.txt"}, false);
    DWORD effect = DROPEFFECT_COPY;
    // Entering first gives the target paths and a position to remember, so the empty leave event
    // below shows that it does not pass them on.
    target_->DragEnter(&data, MK_LBUTTON, screen_point(1, 2), &effect);
    EXPECT_EQ(target_->DragLeave(), S_OK);
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[1].kind, FileDragEvent::Kind::leave);
    EXPECT_TRUE(events_[1].paths.empty());
    EXPECT_EQ(events_[1].position, (PhysicalPoint{}));
}

TEST_F(FileDropTargetTest, DataWithoutAFileListIsRefusedAndNotReported) {
    FileListData no_files({L"C:\\a.txt"}, false, false);
    IDataObject* text = &no_files;
    DWORD effect = DROPEFFECT_COPY;
    // A refusal is still S_OK; it is the effect, set to DROPEFFECT_NONE, that tells the source
    // nothing will be taken.
    EXPECT_EQ(target_->DragEnter(text, MK_LBUTTON, screen_point(1, 1), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    // The effect is put back to copy before each call. Otherwise the NONE left by the previous
    // call would hide a method that does not write it.
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target_->DragOver(MK_LBUTTON, screen_point(2, 2), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target_->Drop(text, MK_LBUTTON, screen_point(2, 2), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_TRUE(events_.empty());
}

// Text as a page or another program drags it (CF_UNICODETEXT), no file list.
class TextData final : public ComObject<IDataObject> {
  public:
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    // Only Unicode text is confirmed, so a target asking for CF_HDROP learns that this is not a
    // file drag. GetData refuses everything, because the tests never read the text itself.
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return format->cfFormat == CF_UNICODETEXT ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

  private:
    // The private destructor keeps the object off the stack, unlike FileListData, so the tests
    // create it with make_com.
    ~TextData() override = default;
};

// The runtime's own target on its window: records every call with what it was given, and
// answers a move as an in-page drop does.
class RecordingTarget final : public ComObject<IDropTarget> {
  public:
    // `data` is a bare pointer without a reference, meant only for comparing identities.
    // `effect_in` is what the caller offered, before record overwrites it with the answer.
    struct Call {
        std::string step;
        IDataObject* data;
        DWORD keys;
        LONG x;
        LONG y;
        DWORD effect_in;
    };
    std::vector<Call> calls;

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                        DWORD* effect) override {
        return record("enter", data, keys, point, effect);
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override {
        return record("over", nullptr, keys, point, effect);
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        // A leave has no arguments, so the record holds null and zeros. It also answers S_OK,
        // where the other steps answer S_FALSE.
        calls.push_back({"leave", nullptr, 0, 0, 0, 0});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                   DWORD* effect) override {
        return record("drop", data, keys, point, effect);
    }

  private:
    ~RecordingTarget() override = default;
    HRESULT record(const char* step, IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
        // The offered effect has to be saved before the next step replaces it with
        // DROPEFFECT_MOVE.
        calls.push_back({step, data, keys, point.x, point.y, effect ? *effect : 0});
        if (effect != nullptr) {
            *effect = DROPEFFECT_MOVE;
        }
        return S_FALSE;  // a code of the runtime's own goes back unchanged too
    }
};

// OLE keeps a window's registered target in this window property, so the tests can see whose
// target is in front. No reference is added: the pointer holds only while the registration does,
// and it is null for a window without a target.
IDropTarget* registered_target(HWND window) {
    return static_cast<IDropTarget*>(GetPropW(window, L"OleDropTargetInterface"));
}

// A host window holding one child window that carries the runtime's target, as the runtime's
// window does.
class WrappedRuntimeTargetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // RegisterDragDrop fails on a thread where OleInitialize has not run.
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        host_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(host_, nullptr);
        view_ = add_view_window();
        ASSERT_NE(view_, nullptr);
        runtime_ = make_com<RecordingTarget>();
        // The runtime's target is in place before register_shell is called, so that the shell
        // finds something to wrap.
        ASSERT_EQ(RegisterDragDrop(view_, runtime_.Get()), S_OK);
    }
    void TearDown() override {
        // The order matters. The registration goes first and puts the runtime's target back, then
        // that target is revoked while its window still exists, and OLE is shut down last.
        registration_.reset();
        RevokeDragDrop(view_);
        DestroyWindow(host_);
        OleUninitialize();
    }

    // Creates a child without a drop target. A test registers one on it when it needs one.
    HWND add_view_window() const {
        return CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, host_,
                               nullptr, nullptr, nullptr);
    }
    // Kept out of SetUp so that each test decides when the shell takes the windows over.
    void register_shell() {
        registration_ = std::make_unique<FileDropRegistration>(
            host_, [this](const FileDragEvent& event) { events_.push_back(event); });
    }

    HWND host_ = nullptr;
    HWND view_ = nullptr;
    ComPtr<RecordingTarget> runtime_;
    std::unique_ptr<FileDropRegistration> registration_;
    std::vector<FileDragEvent> events_;
};

TEST_F(WrappedRuntimeTargetTest, TextDragsReachTheRuntimesTargetUnchanged) {
    register_shell();
    // Only the child that carries a target is listed; the host itself is not.
    EXPECT_EQ(registration_->windows(), std::vector<HWND>{view_});
    IDropTarget* target = registered_target(view_);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target, static_cast<IDropTarget*>(runtime_.Get())) << "the shell's target is first";

    const ComPtr<TextData> text = make_com<TextData>();
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // The recorder's S_FALSE has to come back as it is. A wrapper that answered a plain S_OK of
    // its own would fail here.
    EXPECT_EQ(target->DragEnter(text.Get(), MK_LBUTTON | MK_SHIFT, {130, 140}, &effect), S_FALSE);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE)) << "the runtime's answer";
    // Each call offers a different effect, and the recorder overwrites it every time. The values
    // checked in effect_in therefore prove that each offer got through.
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragOver(MK_LBUTTON, {131, 141}, &effect), S_FALSE);
    effect = DROPEFFECT_LINK;
    EXPECT_EQ(target->Drop(text.Get(), MK_CONTROL, {132, 142}, &effect), S_FALSE);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
    // The drop ended the first drag, so a second one is begun to have something to leave.
    EXPECT_EQ(target->DragEnter(text.Get(), MK_LBUTTON, {1, 2}, &effect), S_FALSE);
    EXPECT_EQ(target->DragLeave(), S_OK);

    const auto& calls = runtime_->calls;
    ASSERT_EQ(calls.size(), 5u);
    const IDataObject* data = text.Get();
    EXPECT_EQ(calls[0].step, "enter");
    EXPECT_EQ(calls[0].data, data);
    EXPECT_EQ(calls[0].keys, static_cast<DWORD>(MK_LBUTTON | MK_SHIFT));
    // The runtime expects screen coordinates. The host stands at 100,100, so a point converted for
    // the shell's handler would arrive here as 30,40.
    EXPECT_EQ(calls[0].x, 130);
    EXPECT_EQ(calls[0].y, 140);
    EXPECT_EQ(calls[0].effect_in, static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_MOVE));
    EXPECT_EQ(calls[1].step, "over");
    EXPECT_EQ(calls[1].x, 131);
    EXPECT_EQ(calls[1].effect_in, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(calls[2].step, "drop");
    EXPECT_EQ(calls[2].data, data);
    EXPECT_EQ(calls[2].keys, static_cast<DWORD>(MK_CONTROL));
    EXPECT_EQ(calls[2].y, 142);
    EXPECT_EQ(calls[2].effect_in, static_cast<DWORD>(DROPEFFECT_LINK));
    EXPECT_EQ(calls[4].step, "leave");
    EXPECT_TRUE(events_.empty()) << "the shell hears nothing of a text drag";
}

TEST_F(WrappedRuntimeTargetTest, FileDragsGoToTheShellOnlyAndTheRuntimeGetsItsTargetBack) {
    register_shell();
    IDropTarget* target = registered_target(view_);
    ASSERT_NE(target, nullptr);
    FileListData files({L"C:\\docs\\a.txt"}, false);
    POINT origin{0, 0};
    ClientToScreen(host_, &origin);
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // The drag starts over the child window, yet the reported position is counted from the host's
    // client origin, which is why the points are built from `origin`.
    EXPECT_EQ(target->DragEnter(&files, MK_LBUTTON, {origin.x + 5, origin.y + 6}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(target->Drop(&files, MK_LBUTTON, {origin.x + 7, origin.y + 8}, &effect), S_OK);
    EXPECT_TRUE(runtime_->calls.empty()) << "the runtime would open the file as a page";
    // Enter and drop were called without a move in between, so two events are expected.
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[1].kind, FileDragEvent::Kind::drop);
    EXPECT_EQ(events_[1].paths, std::vector<std::string>{"C:\\docs\\a.txt"});
    EXPECT_EQ(events_[1].position, (PhysicalPoint{7, 8}));

    registration_.reset();
    // The very same pointer has to return, so that drops on the runtime's window work as before
    // once the shell lets go.
    EXPECT_EQ(registered_target(view_), static_cast<IDropTarget*>(runtime_.Get()));
}

TEST_F(WrappedRuntimeTargetTest, WindowsTheRuntimeAddsLaterAreTakenOverToo) {
    register_shell();
    const HWND later = add_view_window();
    ASSERT_NE(later, nullptr);
    const ComPtr<RecordingTarget> later_runtime = make_com<RecordingTarget>();
    ASSERT_EQ(RegisterDragDrop(later, later_runtime.Get()), S_OK);
    const HWND bare = add_view_window();  // no target: left alone
    ASSERT_NE(bare, nullptr);

    // Creating a window below the host asks it to look at its windows again.
    const DWORD until = GetTickCount() + 5000;
    // The host acts only when its messages are dispatched, so the test pumps them itself. It stops
    // as soon as the target has changed, or after five seconds, and the checks below then fail.
    while (registered_target(later) == later_runtime.Get() && GetTickCount() < until) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        Sleep(20);
    }
    EXPECT_NE(registered_target(later), static_cast<IDropTarget*>(later_runtime.Get()));
    EXPECT_EQ(registered_target(bare), nullptr);
    // These are view_ and `later`; `bare` is not counted, as it has no target to wrap.
    EXPECT_EQ(registration_->windows().size(), 2u);

    const ComPtr<TextData> text = make_com<TextData>();
    DWORD effect = DROPEFFECT_COPY;
    registered_target(later)->DragEnter(text.Get(), MK_LBUTTON, {1, 1}, &effect);
    EXPECT_EQ(later_runtime->calls.size(), 1u);
    registration_.reset();
    EXPECT_EQ(registered_target(later), static_cast<IDropTarget*>(later_runtime.Get()));
    // TearDown revokes only view_, so the target on this extra window has to be revoked here,
    // while OLE is still running.
    RevokeDragDrop(later);
}

TEST_F(WrappedRuntimeTargetTest, ATargetTheRuntimeRenewsAfterADragIsWrappedAgainWithoutPolling) {
    register_shell();
    IDropTarget* first = registered_target(view_);
    ASSERT_NE(first, static_cast<IDropTarget*>(runtime_.Get()));
    const ComPtr<TextData> text = make_com<TextData>();
    DWORD effect = DROPEFFECT_COPY;
    first->DragEnter(text.Get(), MK_LBUTTON, {1, 1}, &effect);
    first->DragLeave();
    // As the runtime can: a new target of its own on the same window once the drag is over.
    const ComPtr<RecordingTarget> renewed = make_com<RecordingTarget>();
    // Revoking removes the shell's wrapper and OLE's reference to it, so `first` must not be used
    // from here on.
    ASSERT_EQ(RevokeDragDrop(view_), S_OK);
    ASSERT_EQ(RegisterDragDrop(view_, renewed.Get()), S_OK);

    // The end of the drag asked the host to look again; nothing else wakes it: no timer.
    int timers = 0;
    // The loop runs for the full 1.5 seconds even if the wrapping comes sooner, because it also
    // has to show that no WM_TIMER arrives in that time.
    const DWORD until = GetTickCount() + 1500;
    while (GetTickCount() < until) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            timers += message.message == WM_TIMER ? 1 : 0;
            DispatchMessageW(&message);
        }
        Sleep(20);
    }
    IDropTarget* again = registered_target(view_);
    EXPECT_NE(again, static_cast<IDropTarget*>(renewed.Get())) << "the renewed target is wrapped";
    EXPECT_EQ(timers, 0);
    ASSERT_NE(again, nullptr);
    again->DragEnter(text.Get(), MK_LBUTTON, {1, 1}, &effect);
    EXPECT_EQ(renewed->calls.size(), 1u) << "text drags reach the renewed target";
    registration_.reset();
    // What comes back is the renewed target and not the one found at the start, so the wrapper
    // must remember the target it last replaced.
    EXPECT_EQ(registered_target(view_), static_cast<IDropTarget*>(renewed.Get()));
}

TEST(DraggedFiles, ABlockTheSourceKeepsGoesBackToIt) {
    // Freeing a block the data object still owns would free it twice.
    FileListData kept({L"C:\\a.txt", L"D:\\b"}, true);
    const auto paths = read_dragged_files(&kept, true);
    ASSERT_TRUE(paths.has_value());
    EXPECT_EQ(*paths, (std::vector<std::string>{"C:\\a.txt", "D:\\b"}));
    // Exactly one release is right: none would leave the source waiting for its block, and a
    // second would give back a reference the receiver does not hold.
    EXPECT_EQ(kept.blocks_released, 1);
    // Without a data object there is no value at all, which differs from an empty list of files.
    EXPECT_FALSE(read_dragged_files(nullptr, false).has_value());
}

// A message-only window whose messages run a function, standing in for the runtime's posted
// completions.
class PostedWork {
  public:
    PostedWork() {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        // The lambda captures nothing, so it converts to a plain window procedure. The function to
        // run comes with the message, as a pointer in lparam.
        window_class.lpfnWndProc = [](HWND window, UINT message, WPARAM wparam,
                                      LPARAM lparam) -> LRESULT {
            if (message == WM_APP) {
                (*reinterpret_cast<std::function<void()>*>(lparam))();
                return 0;
            }
            return DefWindowProcW(window, message, wparam, lparam);
        };
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"QuivoTestPostedWork";
        RegisterClassExW(&window_class);
        // A child of HWND_MESSAGE is never shown and gets no broadcasts, so the WM_APP messages it
        // handles are the ones the test posts.
        window_ = CreateWindowExW(0, L"QuivoTestPostedWork", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~PostedWork() { DestroyWindow(window_); }
    // Only the address is posted, so the function has to outlive the delivery of the message. The
    // non-const reference keeps callers from passing a temporary.
    void post(std::function<void()>& work) const {
        PostMessageW(window_, WM_APP, 0, reinterpret_cast<LPARAM>(&work));
    }

  private:
    HWND window_ = nullptr;
};

TEST(WebViewHostWindow, FocusGoesOnToTheRuntimesWindowAndIsNotPulledBack) {
    const HWND main_window = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                             50, 50, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(main_window, nullptr);
    SetForegroundWindow(main_window);
    auto host = create_web_view_host_window(main_window, true);
    ASSERT_TRUE(host) << host.error().describe();
    // An edit control inside the host takes the place of the runtime's window, to which the host
    // has to hand its focus.
    const HWND runtime_window = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100,
                                                20, host.value(), nullptr, nullptr, nullptr);
    // This control is a child of the main window and lies outside the host, so focusing it takes
    // the focus away from the web view.
    const HWND sibling = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 250, 100, 20,
                                         main_window, nullptr, nullptr, nullptr);
    ASSERT_NE(runtime_window, nullptr);
    ASSERT_NE(sibling, nullptr);

    SetFocus(host.value());
    EXPECT_EQ(GetFocus(), runtime_window) << "focus given to the host reaches the runtime";
    SetFocus(sibling);
    EXPECT_EQ(GetFocus(), sibling) << "focus that leaves is not pulled back";
    // Coming back a second time shows that the host still hands the focus on after losing it once.
    SetFocus(host.value());
    EXPECT_EQ(GetFocus(), runtime_window);
    DestroyWindow(main_window);
}

TEST(WideText, ConvertsBothWaysAndFailsRatherThanAlter) {
    // Six Cyrillic letters of two bytes each, a space and an emoji of four bytes make 17 bytes. In
    // UTF-16 they become 9 units, as the emoji U+1F600 takes the surrogate pair D83D DE00.
    const std::string text = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xF0\x9F\x98\x80";
    const auto wide = to_wide(text);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide.value(), std::wstring(L"\u041F\u0440\u0438\u0432\u0435\u0442 \xD83D\xDE00"));
    const auto back = to_utf8(wide.value());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value(), text);
    // Empty text is valid and has to convert; an empty result must not be mistaken for a failed
    // conversion.
    EXPECT_TRUE(to_wide("").ok());
    EXPECT_TRUE(to_utf8(L"").ok());

    // The three cases are a high surrogate followed by a letter, a low surrogate alone and a high
    // surrogate at the end of the text.
    for (const std::wstring& broken :
         {std::wstring{L'a', wchar_t(0xD800), L'b'}, std::wstring{wchar_t(0xDC00)},
          std::wstring{L'x', wchar_t(0xD83D)}}) {
        EXPECT_FALSE(to_utf8(broken)) << "a lone surrogate is no text";
    }
    // In turn: a byte that UTF-8 never uses, an overlong form of the null character, an encoded
    // surrogate, and a three-byte sequence cut off after two bytes. Replacing any of them with a
    // substitute character would alter the text, so the conversion must fail.
    for (const std::string& broken : {std::string("a\xFF"), std::string("\xC0\x80"),
                                      std::string("\xED\xA0\x80"), std::string("\xE2\x82")}) {
        EXPECT_FALSE(to_wide(broken)) << "not UTF-8";
    }
}

TEST(CompletionWait, DispatchesTheThreadsMessagesUntilTheCompletionArrives) {
    PostedWork posted;
    bool done = false;
    int other_work = 0;
    std::function<void()> unrelated = [&] { ++other_work; };
    // The wait sees this change because it looks at `done` itself and not at a copy taken when it
    // began.
    std::function<void()> completion = [&] { done = true; };
    posted.post(unrelated);
    posted.post(completion);
    posted.post(unrelated);  // after the completion: left for the event loop
    // The flag has to be tested after every message. A wait that emptied the whole queue would run
    // `unrelated` twice, and other_work would be 2.
    EXPECT_TRUE(dispatch_messages_until(done).ok());
    EXPECT_TRUE(done);
    EXPECT_EQ(other_work, 1);
    MSG left{};
    // The third message is still queued. Taking it out here without dispatching it also leaves no
    // pointer to a local function behind for later tests.
    EXPECT_TRUE(PeekMessageW(&left, nullptr, WM_APP, WM_APP, PM_REMOVE));
}

TEST(CompletionWait, QuitAbandonsTheWaitAndStaysQueuedForTheEventLoop) {
    bool done = false;
    // Quit is requested before the wait starts and `done` is never set, so the quit message is the
    // only thing that can end the wait.
    PostQuitMessage(7);
    const Status waited = dispatch_messages_until(done);
    ASSERT_FALSE(waited.ok());
    EXPECT_FALSE(waited.error().text().empty());
    MSG quit{};
    // The wait must leave a quit message behind with its exit code of 7. If it swallowed the
    // message, the event loop would never learn that the program should end.
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(quit.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(quit.wParam, 7u);
}

TEST(CompletionWait, AnArrivedCompletionNeedsNoMessage) {
    // The flag is already set and nothing is posted, so the wait has to test it before asking for
    // a message. Asking first would block on an empty queue.
    const bool done = true;
    EXPECT_TRUE(dispatch_messages_until(done).ok());
}

}  // namespace
}  // namespace quivo::win
