// The stand-in runtime itself, driven the way the shell will drive it: a host window, a
// controller, handlers, filters, a navigation and scripted page events. Later web view tests
// rely on what it records, so what it records is checked here.
#include <gtest/gtest.h>

#include <shlwapi.h>
#include <wrl/client.h>

#include <fstream>

#include "runtime_test_support.h"
#include "win/base/wide_text.h"
#include "win/webview2/webview2_loader.h"

namespace quivo::test {
namespace {

using Microsoft::WRL::ComPtr;

class StandInRuntimeTest : public StandInRuntimeFixture {
  protected:
    // Environment, then a controller through ICoreWebView2Environment10 when offered.
    void create_web_view() {
        // ASSERT macros only return from the function they stand in, so a fatal failure in a
        // helper has to be passed on with ASSERT_NO_FATAL_FAILURE. Callers wrap create_web_view
        // the same way.
        ASSERT_NO_FATAL_FAILURE(create_environment());

        bool controller_ready = false;
        // The handler only stores what it receives and makes no assertion on the code, so a test
        // can provoke a failed completion and inspect controller_result_ afterwards.
        auto on_controller =
            ControllerHandler::create([&](HRESULT code, ICoreWebView2Controller* created) {
                controller_result_ = code;
                controller_ = created;
                controller_ready = true;
                return S_OK;
            });
        ComPtr<ICoreWebView2Environment10> environment10;
        // As() queries for the interface, so a runtime told to omit ICoreWebView2Environment10
        // sends control to the plain creation call below.
        if (SUCCEEDED(environment_.As(&environment10))) {
            ComPtr<ICoreWebView2ControllerOptions> options;
            ASSERT_EQ(environment10->CreateCoreWebView2ControllerOptions(&options), S_OK);
            ASSERT_EQ(options->put_IsInPrivateModeEnabled(FALSE), S_OK);
            ASSERT_EQ(environment10->CreateCoreWebView2ControllerWithOptions(host_, options.Get(),
                                                                             on_controller.Get()),
                      S_OK);
        } else {
            ASSERT_EQ(environment_->CreateCoreWebView2Controller(host_, on_controller.Get()), S_OK);
        }
        // Checked before any pumping: a handler invoked from inside the creation call would
        // already have set the flag here.
        EXPECT_FALSE(controller_ready) << "completion comes later, from the message loop";
        ASSERT_TRUE(pump_until([&] { return controller_ready; }));
        // A failed completion leaves no controller, and that is not an error here. Tests that need
        // the view therefore assert web_view_ themselves after this helper returns.
        if (controller_) {
            ASSERT_EQ(controller_->get_CoreWebView2(&web_view_), S_OK);
        }
    }

    // Pumps until the log holds a line starting with `prefix`.
    bool wait_for(const std::string& prefix) {
        // The log is fetched again on each poll, since lines are added while messages are being
        // pumped. A result of zero or more is the index of the matching line.
        return pump_until([&] { return find_line(log(), prefix) >= 0; });
    }

    // Starts as E_PENDING so that a completion that never ran cannot be mistaken for S_OK or for
    // the error a test expects.
    HRESULT controller_result_ = E_PENDING;
};

TEST_F(StandInRuntimeTest, RecordsCallsInOrderAndHostsAViewWindow) {
    ASSERT_NO_FATAL_FAILURE(create_web_view());
    ASSERT_TRUE(web_view_);
    HWND view = GetWindow(host_, GW_CHILD);
    ASSERT_TRUE(view) << "the runtime's window lives inside the host window";
    // The bounds start at 0,0, so right and bottom equal the width and height. A client rectangle
    // also starts at 0,0, which is why 300 and 200 can be compared directly below.
    ASSERT_EQ(controller_->put_Bounds(RECT{0, 0, 300, 200}), S_OK);
    RECT client{};
    GetClientRect(view, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    ComPtr<ICoreWebView2Settings> settings;
    ASSERT_EQ(web_view_->get_Settings(&settings), S_OK);
    ASSERT_EQ(settings->put_IsStatusBarEnabled(FALSE), S_OK);
    ComPtr<ICoreWebView2_13> web_view13;
    ASSERT_EQ(web_view_.As(&web_view13), S_OK);
    ComPtr<ICoreWebView2Profile> profile;
    ASSERT_EQ(web_view13->get_Profile(&profile), S_OK);
    ASSERT_EQ(profile->put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK), S_OK);

    auto lines = log();
    // Calls made through a later interface are logged under that interface's name, and arguments
    // appear as numbers: FALSE as 0, the dark scheme as 2. Object and window arguments appear only
    // as words, so the text does not depend on addresses.
    std::vector<std::string> expected = {
        "ICoreWebView2Environment10.CreateCoreWebView2ControllerOptions()",
        "ICoreWebView2ControllerOptions.put_IsInPrivateModeEnabled(0)",
        "ICoreWebView2Environment10.CreateCoreWebView2ControllerWithOptions(window, object, "
        "object)",
        "event controller-created",
        "ICoreWebView2Controller.get_CoreWebView2()",
        "ICoreWebView2Controller.put_Bounds({0,0,300,200})",
        "ICoreWebView2.get_Settings()",
        "ICoreWebView2Settings.put_IsStatusBarEnabled(0)",
        "ICoreWebView2_13.get_Profile()",
        "ICoreWebView2Profile.put_PreferredColorScheme(2)",
    };
    // Starting below index 0 lets the first expected line be the first in the log. Each later line
    // must have a strictly greater index than the one before; other lines may lie between them, so
    // this checks order and not an exact log.
    int previous = -1;
    for (const auto& line : expected) {
        int at = find_line(lines, line);
        EXPECT_GT(at, previous) << line << " (in order)";
        previous = at;
    }
}

TEST_F(StandInRuntimeTest, HidesOmittedInterfacesAndFailsChosenCalls) {
    // Hiding Environment10 forces the else branch in create_web_view; hiding ICoreWebView2_13 is
    // checked further down with As().
    ScopedVariable omit(L"QUIVO_TEST_RUNTIME_OMIT", L"ICoreWebView2Environment10,ICoreWebView2_13");
    // Two kinds of failure: a bare method name makes the call itself return the code, while
    // ":completion" lets the call return S_OK and hands the code to the handler. create_web_view
    // asserts S_OK on the creation call, so only the second kind can be used there.
    ScopedVariable fail(L"QUIVO_TEST_RUNTIME_FAIL",
                        L"ICoreWebView2Settings.put_IsScriptEnabled=0x80004005,"
                        L"ICoreWebView2Environment.CreateCoreWebView2Controller:completion="
                        L"0x80070005");
    ASSERT_NO_FATAL_FAILURE(create_web_view());
    EXPECT_TRUE(contains_line(
        log(), "ICoreWebView2Environment.CreateCoreWebView2Controller(window, object)"))
        << "without Environment10 the plain creation is used";
    // 0x80070005 from the variable is E_ACCESSDENIED, delivered through the handler and not as the
    // call's return value.
    EXPECT_EQ(controller_result_, E_ACCESSDENIED);
    EXPECT_FALSE(controller_);

    // Sets the same variable again without the completion entry, so the second creation succeeds
    // while put_IsScriptEnabled still fails. The omit list stays in force throughout.
    ScopedVariable succeed(L"QUIVO_TEST_RUNTIME_FAIL",
                           L"ICoreWebView2Settings.put_IsScriptEnabled=0x80004005");
    ASSERT_NO_FATAL_FAILURE(create_web_view());
    ASSERT_TRUE(web_view_);
    ComPtr<ICoreWebView2_13> web_view13;
    EXPECT_EQ(web_view_.As(&web_view13), E_NOINTERFACE);
    ComPtr<ICoreWebView2_22> web_view22;
    EXPECT_EQ(web_view_.As(&web_view22), S_OK) << "only the named interfaces are hidden";
    ComPtr<ICoreWebView2Settings> settings;
    ASSERT_EQ(web_view_->get_Settings(&settings), S_OK);
    // 0x80004005 is E_FAIL. The next call on the same object succeeds, showing that the failure is
    // tied to one method and not to the whole interface.
    EXPECT_EQ(settings->put_IsScriptEnabled(TRUE), E_FAIL);
    EXPECT_EQ(settings->put_IsZoomControlEnabled(FALSE), S_OK);
}

// A host that answers local requests, refuses one navigation and handles new windows.
TEST_F(StandInRuntimeTest, PlaysPageEventsAndRecordsTheHostsAnswers) {
    auto script = folder_.path() / L"events.txt";
    // The temporary stream is closed at the end of this statement, so the script is completely
    // written before the variable names its path.
    std::ofstream(script) << with_scheme_words(
        "navigate https://refused.example/\n"
        "resource http://{content}.localhost/app.js context=6\n"
        "resource https://{content}.localhost/app.js context=6\n"
        "new-window https://quivo.korvanex.io/other\n"
        "message http://{content}.localhost/ \"hello\"\n"
        "close\n");
    ScopedVariable scripted(L"QUIVO_TEST_RUNTIME_SCRIPT", script.wstring());
    ASSERT_NO_FATAL_FAILURE(create_web_view());
    ASSERT_TRUE(web_view_);
    ComPtr<ICoreWebView2_22> web_view22;
    ASSERT_EQ(web_view_.As(&web_view22), S_OK);
    // The pattern covers only the http form. The script's https request for the same app.js
    // therefore has to be logged as not-intercepted.
    ASSERT_EQ(web_view22->AddWebResourceRequestedFilterWithRequestSourceKinds(
                  win::to_wide(with_scheme_words("http://{content}.*")).value().c_str(),
                  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
                  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL),
              S_OK);

    // Requests are answered through a deferral, completed after Invoke has returned.
    struct Pending {
        // Holding references to the arguments and the deferral keeps both usable after the handler
        // has returned.
        ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args;
        ComPtr<ICoreWebView2Deferral> deferral;
    };
    std::vector<Pending> pending;
    using ResourceHandler = Handler<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                                    ICoreWebView2WebResourceRequestedEventArgs*>;
    auto on_resource = ResourceHandler::create(
        [&](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
            Pending request{args, nullptr};
            EXPECT_EQ(args->GetDeferral(&request.deferral), S_OK);
            pending.push_back(request);
            return S_OK;
        });
    auto answer_pending = [&] {
        for (auto& request : pending) {
            static const char body[] = "<p>hi</p>";
            ComPtr<IStream> content;
            // SHCreateMemStream returns a stream that already carries one reference; Attach takes
            // it over without adding another. The body array has 10 bytes with its terminator, so
            // 9 are sent.
            content.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(body), sizeof body - 1));
            ComPtr<ICoreWebView2WebResourceResponse> response;
            EXPECT_EQ(environment_->CreateWebResourceResponse(
                          content.Get(), 200, L"OK", L"content-type: text/html\n", &response),
                      S_OK);
            ComPtr<ICoreWebView2HttpResponseHeaders> headers;
            response->get_Headers(&headers);
            // Added after the response was created, so the x-extra line in the logged answer shows
            // that changes through the headers object reach the response.
            headers->AppendHeader(L"x-extra", L"1");
            // The response has to be in place before Complete, which tells the runtime that the
            // answer is final.
            request.args->put_Response(response.Get());
            request.deferral->Complete();
        }
        // Emptied because this runs on every poll; a request left in the list would be answered
        // and completed a second time.
        pending.clear();
    };
    // One token serves all the registrations, each overwriting the last, because no handler is
    // removed individually.
    EventRegistrationToken token{};
    ASSERT_EQ(web_view_->add_WebResourceRequested(on_resource.Get(), &token), S_OK);

    using StartingHandler = Handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                                    ICoreWebView2NavigationStartingEventArgs*>;
    auto on_starting =
        StartingHandler::create([](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            LPWSTR uri = nullptr;
            args->get_Uri(&uri);
            // Matches refused.example from the script but not the first navigation, so one handler
            // yields both cancel=0 and cancel=1 in the log.
            bool refuse = std::wstring(uri).find(L"refused") != std::wstring::npos;
            // The getter allocates the string and the caller frees it. The search above ran on a
            // copy, so nothing refers to the buffer any more.
            CoTaskMemFree(uri);
            return refuse ? args->put_Cancel(TRUE) : S_OK;
        });
    ASSERT_EQ(web_view_->add_NavigationStarting(on_starting.Get(), &token), S_OK);

    using NewWindowHandler = Handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                                     ICoreWebView2NewWindowRequestedEventArgs*>;
    auto on_new_window = NewWindowHandler::create(
        [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
            // Marks the request as handled without supplying a window, which the log shows as
            // handled=1 new-window=null.
            return args->put_Handled(TRUE);
        });
    ASSERT_EQ(web_view_->add_NewWindowRequested(on_new_window.Get(), &token), S_OK);

    std::wstring message;
    using MessageHandler = Handler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                                   ICoreWebView2WebMessageReceivedEventArgs*>;
    auto on_message =
        MessageHandler::create([&](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            // Null at the start so that the CoTaskMemFree below is harmless when no string is
            // returned.
            LPWSTR text = nullptr;
            if (SUCCEEDED(args->TryGetWebMessageAsString(&text))) {
                message = text;
            }
            CoTaskMemFree(text);
            return S_OK;
        });
    ASSERT_EQ(web_view_->add_WebMessageReceived(on_message.Get(), &token), S_OK);

    bool close_requested = false;
    using CloseHandler =
        Handler<ICoreWebView2WindowCloseRequestedEventHandler, ICoreWebView2*, IUnknown*>;
    auto on_close = CloseHandler::create([&](ICoreWebView2*, IUnknown*) {
        close_requested = true;
        return S_OK;
    });
    ASSERT_EQ(web_view_->add_WindowCloseRequested(on_close.Get(), &token), S_OK);

    // Comes after all the handlers are registered, so none of the events it sets off is missed.
    ASSERT_EQ(web_view_->Navigate(
                  win::to_wide(with_scheme_words("http://{content}.localhost/")).value().c_str()),
              S_OK);
    // The predicate also does work: each poll answers the requests collected so far, outside their
    // handlers. "close" is the script's last line, so its event marks the end of the run.
    ASSERT_TRUE(pump_until([&] {
        answer_pending();
        return find_line(log(), "event window-close-requested") >= 0;
    }));
    EXPECT_TRUE(close_requested);
    // The handler receives the plain text, while the log keeps the message as JSON, with quotes
    // around hello.
    EXPECT_EQ(message, L"hello");

    auto lines = log();
    // Both intercepted requests, the page and app.js, get the same answer, so one suffix serves
    // both expected lines.
    const std::string answer =
        " status=200 reason=\"OK\" headers=\"content-type: text/html\\nx-extra: 1\\n\" "
        "body=\"<p>hi</p>\"";
    for (const std::string& line : std::vector<std::string>{
             "answer navigation-starting \"http://{content}.localhost/\" cancel=0",
             "event resource \"http://{content}.localhost/\" context=1 source=1",
             "answer resource \"http://{content}.localhost/\"" + answer,
             "answer navigation-starting \"https://refused.example/\" cancel=1",
             "event resource \"http://{content}.localhost/app.js\" context=6 source=1",
             "answer resource \"http://{content}.localhost/app.js\"" + answer,
             "event resource \"https://{content}.localhost/app.js\" not-intercepted",
             "answer new-window \"https://quivo.korvanex.io/other\" handled=1 new-window=null",
             "event web-message \"http://{content}.localhost/\" \"\\\"hello\\\"\"",
         }) {
        EXPECT_TRUE(contains_line(lines, with_scheme_words(line))) << with_scheme_words(line);
    }
    EXPECT_LT(find_line(lines, with_scheme_words(
                                   "answer navigation-starting \"http://{content}.localhost/\"")),
              find_line(lines, "answer navigation-starting \"https://refused.example/\""))
        << "the host's navigation comes before the script";
}

// Covers file drags onto the view: how a target is swapped in, what it receives, and that it must
// be registered again after the first drag.
TEST_F(StandInRuntimeTest, DropsFilesOnTheTargetRegisteredForTheViewWindow) {
    ASSERT_NO_FATAL_FAILURE(create_web_view());
    HWND view = GetWindow(host_, GW_CHILD);
    ASSERT_TRUE(view);

    // Records the order of calls, the file names and the drop point. It lives on the stack, so
    // Release only counts and never deletes.
    struct Target final : IDropTarget {
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
            if (iid == IID_IUnknown || iid == IID_IDropTarget) {
                *object = this;
                AddRef();
                return S_OK;
            }
            *object = nullptr;
            return E_NOINTERFACE;
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
        ULONG STDMETHODCALLTYPE Release() override { return --references; }
        HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
            events += "enter ";
            *effect = DROPEFFECT_COPY;
            return S_OK;
        }
        HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
            events += "over ";
            *effect = DROPEFFECT_COPY;
            return S_OK;
        }
        HRESULT STDMETHODCALLTYPE DragLeave() override {
            events += "leave ";
            return S_OK;
        }
        HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL point,
                                       DWORD* effect) override {
            events += "drop ";
            // Asks for the file list as a global memory handle; -1 is the index for the whole
            // content and not one piece of it.
            FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
            STGMEDIUM medium{};
            if (SUCCEEDED(data->GetData(&format, &medium))) {
                auto drop = static_cast<HDROP>(medium.hGlobal);
                // The index 0xFFFFFFFF asks for the number of files instead of a name.
                UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
                for (UINT i = 0; i < count; ++i) {
                    wchar_t name[MAX_PATH];
                    DragQueryFileW(drop, i, name, MAX_PATH);
                    files.push_back(name);
                }
                DragFinish(drop);
            }
            // OLE passes the drop point in screen coordinates, so the test converts its own point
            // before comparing.
            at = point;
            *effect = DROPEFFECT_COPY;
            return S_OK;
        }
        // Starts at 1 for the test's own hold on the object.
        ULONG references = 1;
        std::string events;
        std::vector<std::wstring> files;
        POINTL at{};
    } target;
    // Like the real runtime's, the view's window comes with a target of its own.
    EXPECT_EQ(RegisterDragDrop(view, &target), DRAGDROP_E_ALREADYREGISTERED);
    // A window takes one drop target at a time, so the existing one has to be revoked before ours
    // can be registered.
    ASSERT_EQ(RevokeDragDrop(view), S_OK);
    ASSERT_EQ(RegisterDragDrop(view, &target), S_OK);

    auto send = [](const std::string& line) {
        // This process's: runs of other tests have theirs on the same desktop.
        HWND dispatch = nullptr;
        // Passing the previous match makes FindWindowExW continue after it, so the loop visits
        // each window of this class until one belongs to this process. If none does, dispatch ends
        // as null and send returns false.
        while ((dispatch = FindWindowExW(HWND_MESSAGE, dispatch, L"QuivoTestRuntimeDispatch",
                                         nullptr)) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(dispatch, &owner);
            if (owner == GetCurrentProcessId()) {
                break;
            }
        }
        // The size is passed along with the pointer and leaves out the terminator: "drop 1,1 x"
        // would be sent as 10 bytes.
        COPYDATASTRUCT data{0, static_cast<DWORD>(line.size()), const_cast<char*>(line.data())};
        // SendMessageW returns only after the message has been processed, so the pointers to the
        // local structure and the line stay valid for the whole call.
        return dispatch && SendMessageW(dispatch, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    };
    // The point is relative to the view, and "|" separates the paths, so a path may contain a
    // space, as the second one does.
    ASSERT_TRUE(send("drop 10,20 C:\\a.txt|C:\\b c.txt"));
    ASSERT_TRUE(wait_for("answer drag")) << ::testing::PrintToString(log());
    EXPECT_EQ(target.events, "enter over drop ");
    EXPECT_EQ(target.files, (std::vector<std::wstring>{L"C:\\a.txt", L"C:\\b c.txt"}));
    POINT expected{10, 20};
    // Converts the script's point to the screen. With the view's client area at 100,50, for
    // example, 10,20 becomes 110,70.
    ClientToScreen(view, &expected);
    EXPECT_EQ(target.at.x, expected.x);
    EXPECT_EQ(target.at.y, expected.y);
    // Zeros are the S_OK results of the target's methods; effect=1 is the DROPEFFECT_COPY that it
    // wrote back.
    EXPECT_TRUE(contains_line(log(), "answer drag enter=0 over=0 drop=0 effect=1"));

    // After its first drag the stand-in renews its own target on the window, as the real
    // runtime can; ours goes back on for the next drag.
    EXPECT_TRUE(contains_line(log(), "event view-drop-target-renewed"));
    // OLE keeps a window's registered target in this property, so a different pointer shows that
    // ours is no longer the one in place.
    EXPECT_NE(GetPropW(view, L"OleDropTargetInterface"), static_cast<IDropTarget*>(&target));
    ASSERT_EQ(RevokeDragDrop(view), S_OK);
    ASSERT_EQ(RegisterDragDrop(view, &target), S_OK);

    target.events.clear();
    ASSERT_TRUE(send("drag-leave 1,1 C:\\a.txt"));
    // The prefix includes "leave=0" because the first drag's answer is still in the log; the
    // shorter "answer drag" would match that line at once.
    ASSERT_TRUE(wait_for("answer drag enter=0 over=0 leave=0"));
    EXPECT_EQ(target.events, "enter over leave ");
    // The target is a local object, so it is taken off the window before it goes out of scope.
    RevokeDragDrop(view);
}

}  // namespace
}  // namespace quivo::test
