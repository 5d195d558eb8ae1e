// The web view runtime's COM interfaces, declared from the published ABI: interface IDs, bases
// and every vtable slot in order, including slots the shell never calls, so that objects built
// on these declarations line up with the runtime's. Everything here is ABI, nothing is ours to
// change: tests/win/webview2 checks each IID and slot against the recorded tables.
//
// Rules that keep the layout right with GCC: pure virtual methods only, no destructors, no
// overloaded names, enums of 32 bits, by-value structs passed by value.
//
// Slots named reserved_slot_N belong to newer interface versions whose members the shell never
// uses; they only keep the later slots in place. A few members that the shell never calls are
// declared without parameters for the same reason; calling them is a mistake.
#ifndef QUIVO_WIN_WEBVIEW2_WEBVIEW2_INTERFACES_H
#define QUIVO_WIN_WEBVIEW2_WEBVIEW2_INTERFACES_H

#include <windows.h>

#include <eventtoken.h>
#include <objidl.h>
#include <unknwn.h>

// ---- Enumerations (32-bit, values as the runtime defines them)

enum COREWEBVIEW2_WEB_RESOURCE_CONTEXT : INT32 {
    // These values count up and are not flags, so they can't be combined with OR: DOCUMENT |
    // STYLESHEET is 1 | 2 = 3, which is the value of IMAGE. To match several contexts, register
    // one filter per context, or use ALL, which is 0 and so is also what a zero-initialised
    // variable holds.
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL = 0,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT = 1,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET = 2,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE = 3,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MEDIA = 4,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FONT = 5,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT = 6,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_XML_HTTP_REQUEST = 7,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH = 8,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_TEXT_TRACK = 9,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_EVENT_SOURCE = 10,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_WEBSOCKET = 11,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MANIFEST = 12,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SIGNED_EXCHANGE = 13,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_PING = 14,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_CSP_VIOLATION_REPORT = 15,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER = 16,
};

// Flags.
enum COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS : UINT32 {
    // Each named kind is its own bit, so DOCUMENT | SERVICE_WORKER is 0x1 | 0x4 = 0x5. The enum is
    // unscoped and no flag operators are defined for it, so the OR yields a plain unsigned integer
    // that needs a static_cast back to the enum before it can be passed to a method.
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_NONE = 0x0,
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT = 0x1,
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_SHARED_WORKER = 0x2,
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_SERVICE_WORKER = 0x4,
    // ALL sets all 32 bits, not just the three named ones, whose union is only 0x7. Test for a
    // kind with a bitwise AND rather than by comparing with ALL. The unsigned underlying type is
    // what lets 0xFFFFFFFF fit, since it would be a narrowing error in an INT32 enum.
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL = 0xFFFFFFFF,
};

// The same type travels in both directions: the host passes it to MoveFocus on the controller, and
// reads it from the focus-request event arguments when the page gives focus up. NEXT and PREVIOUS
// correspond to Tab and Shift+Tab order, so a host with other controls around the view has to map
// them to its own tab order.
enum COREWEBVIEW2_MOVE_FOCUS_REASON : INT32 {
    COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC = 0,
    COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT = 1,
    COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS = 2,
};

// AUTO is zero, so a zero-initialised value means following the system setting and not a fixed
// light theme. The value is read and written through the profile, not through the view or its
// settings.
enum COREWEBVIEW2_PREFERRED_COLOR_SCHEME : INT32 {
    COREWEBVIEW2_PREFERRED_COLOR_SCHEME_AUTO = 0,
    COREWEBVIEW2_PREFERRED_COLOR_SCHEME_LIGHT = 1,
    COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK = 2,
};

// This is used by an environment option, so the choice is made before any view exists and is not a
// setting of a single view.
enum COREWEBVIEW2_SCROLLBAR_STYLE : INT32 {
    COREWEBVIEW2_SCROLLBAR_STYLE_DEFAULT = 0,
    COREWEBVIEW2_SCROLLBAR_STYLE_FLUENT_OVERLAY = 1,
};

// The search kind gives only the direction in which installed channels are tried; which channels
// take part is a separate flags value. The two are set through neighbouring members of the same
// options interface.
enum COREWEBVIEW2_CHANNEL_SEARCH_KIND : INT32 {
    COREWEBVIEW2_CHANNEL_SEARCH_KIND_MOST_STABLE = 0,
    COREWEBVIEW2_CHANNEL_SEARCH_KIND_LEAST_STABLE = 1,
};

// Flags.
enum COREWEBVIEW2_RELEASE_CHANNELS : UINT32 {
    // Channels combine with OR, for example STABLE | BETA = 0x1 | 0x2 = 0x3, and all four named
    // bits together give 0xF. As with the other flags enum here, the result of the OR is an
    // integer and must be cast back to this type.
    COREWEBVIEW2_RELEASE_CHANNELS_NONE = 0x0,
    COREWEBVIEW2_RELEASE_CHANNELS_STABLE = 0x1,
    COREWEBVIEW2_RELEASE_CHANNELS_BETA = 0x2,
    COREWEBVIEW2_RELEASE_CHANNELS_DEV = 0x4,
    COREWEBVIEW2_RELEASE_CHANNELS_CANARY = 0x8,
};

// The mode decides how the controller's bounds are read. With a rasterization scale of 1.5, bounds
// 800 wide cover 800 physical pixels in raw mode, but 1200 when the scale is applied. Code that
// already multiplies by the monitor scale must stay in raw mode, or the scale is counted twice.
enum COREWEBVIEW2_BOUNDS_MODE : INT32 {
    COREWEBVIEW2_BOUNDS_MODE_USE_RAW_PIXELS = 0,
    COREWEBVIEW2_BOUNDS_MODE_USE_RASTERIZATION_SCALE = 1,
};

// These are the runtime's own sequential codes. They are neither HTTP status codes nor HRESULTs,
// so they can't be tested with FAILED or compared with values such as 404. The HTTP status comes
// from a separate member on the second version of the navigation-completed arguments.
enum COREWEBVIEW2_WEB_ERROR_STATUS : INT32 {
    COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN = 0,
    COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_COMMON_NAME_IS_INCORRECT = 1,
    COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED = 2,
    COREWEBVIEW2_WEB_ERROR_STATUS_CLIENT_CERTIFICATE_CONTAINS_ERRORS = 3,
    COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_REVOKED = 4,
    COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID = 5,
    COREWEBVIEW2_WEB_ERROR_STATUS_SERVER_UNREACHABLE = 6,
    COREWEBVIEW2_WEB_ERROR_STATUS_TIMEOUT = 7,
    COREWEBVIEW2_WEB_ERROR_STATUS_ERROR_HTTP_INVALID_SERVER_RESPONSE = 8,
    COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED = 9,
    COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_RESET = 10,
    COREWEBVIEW2_WEB_ERROR_STATUS_DISCONNECTED = 11,
    COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT = 12,
    COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED = 13,
    COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED = 14,
    COREWEBVIEW2_WEB_ERROR_STATUS_REDIRECT_FAILED = 15,
    COREWEBVIEW2_WEB_ERROR_STATUS_UNEXPECTED_ERROR = 16,
    COREWEBVIEW2_WEB_ERROR_STATUS_VALID_AUTHENTICATION_CREDENTIALS_REQUIRED = 17,
    COREWEBVIEW2_WEB_ERROR_STATUS_VALID_PROXY_AUTHENTICATION_REQUIRED = 18,
};

// RELOAD is zero, so a variable initialised to zero already looks like a reload. Check the HRESULT
// of the getter before acting on the value, because a failed call can otherwise pass for a real
// answer.
enum COREWEBVIEW2_NAVIGATION_KIND : INT32 {
    COREWEBVIEW2_NAVIGATION_KIND_RELOAD = 0,
    COREWEBVIEW2_NAVIGATION_KIND_BACK_OR_FORWARD = 1,
    COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT = 2,
};

// The kinds differ greatly in what survives. When the browser process exits, the views that depend
// on it are gone and must be created again, whereas a render process exit can usually be handled
// by reloading. The browser exit is value 0, so an unchecked failed getter on a zeroed variable
// would look like the worst case.
enum COREWEBVIEW2_PROCESS_FAILED_KIND : INT32 {
    COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED = 0,
    COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED = 1,
    COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE = 2,
    COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED = 3,
    COREWEBVIEW2_PROCESS_FAILED_KIND_UTILITY_PROCESS_EXITED = 4,
    COREWEBVIEW2_PROCESS_FAILED_KIND_SANDBOX_HELPER_PROCESS_EXITED = 5,
    COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED = 6,
    COREWEBVIEW2_PROCESS_FAILED_KIND_PPAPI_PLUGIN_PROCESS_EXITED = 7,
    COREWEBVIEW2_PROCESS_FAILED_KIND_PPAPI_BROKER_PROCESS_EXITED = 8,
    COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED = 9,
};

// DEFAULT is not a refusal: it leaves the decision to the browser's normal handling, which may
// prompt the user. Code that wants to block a request has to use DENY explicitly and not rely on a
// zeroed value.
enum COREWEBVIEW2_PERMISSION_STATE : INT32 {
    COREWEBVIEW2_PERMISSION_STATE_DEFAULT = 0,
    COREWEBVIEW2_PERMISSION_STATE_ALLOW = 1,
    COREWEBVIEW2_PERMISSION_STATE_DENY = 2,
};

// System keys are those pressed together with Alt, and F10, following the Win32 split between
// WM_KEYDOWN and WM_SYSKEYDOWN. Alt+F4 therefore arrives as SYSTEM_KEY_DOWN, and a handler that
// tests only KEY_DOWN never sees it.
enum COREWEBVIEW2_KEY_EVENT_KIND : INT32 {
    COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN = 0,
    COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP = 1,
    COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN = 2,
    COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP = 3,
};

// The zero value is the strictest one, so a forgotten initialiser denies access. DENY_CORS sits
// between the other two in effect although it has the highest number, so these values can't be
// compared by size.
enum COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND : INT32 {
    COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_DENY = 0,
    COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_ALLOW = 1,
    COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND_DENY_CORS = 2,
};

// Flags; only the slot that carries it matters to the shell, so no values are named.
enum COREWEBVIEW2_PDF_TOOLBAR_ITEMS : UINT32 {};

// ---- Structures

struct COREWEBVIEW2_COLOR {
    // The field order is part of the ABI and differs from COLORREF, which keeps red in its low
    // byte. Opaque red here is A=255, R=255, G=0, B=0, which read as a little-endian 32-bit
    // integer is 0x0000FFFF. Fill the fields one at a time rather than copying a packed colour
    // over the struct.
    BYTE A;  // alpha comes first
    BYTE R;
    BYTE G;
    BYTE B;
};

// This is the lParam of a Win32 key message taken apart into fields. For lParam 0xC11D0001 the
// repeat count is 1 (low 16 bits), the scan code is 0x1D (bits 16 to 23), and the extended,
// previously-down and released bits (24, 30 and 31) are set while the Alt bit (29) is clear.
struct COREWEBVIEW2_PHYSICAL_KEY_STATUS {
    UINT32 RepeatCount;
    UINT32 ScanCode;
    // The flags are Win32 BOOLs of four bytes each. Changing them to bool would shrink the struct,
    // and the runtime, which fills it through a pointer, would then write past the end of the
    // caller's variable.
    BOOL IsExtendedKey;
    BOOL IsMenuKeyDown;
    BOOL WasKeyDown;
    BOOL IsKeyReleased;
};

// The colour is passed by value, so its size decides how it travels: on x64 a 4-byte struct goes
// in a register like an integer, while a struct of another size than 1, 2, 4 or 8 bytes goes by
// hidden address. A size change would thus alter the calling convention as well as the layout.
static_assert(sizeof(COREWEBVIEW2_COLOR) == 4);
// Six members of four bytes each give 6 * 4 = 24, with no padding because all of them share the
// same alignment.
static_assert(sizeof(COREWEBVIEW2_PHYSICAL_KEY_STATUS) == 24);
// The token wraps one 64-bit value. The add_ methods write it through a pointer and the remove_
// methods take it by value, so both the memory written and the register used depend on these 8
// bytes.
static_assert(sizeof(EventRegistrationToken) == 8);
// One enum is enough to check the rule, since the enums here fix their underlying type to INT32 or
// UINT32 explicitly, and both are four bytes. Getters write through enum pointers, so a narrower
// type would let the runtime overwrite neighbouring memory.
static_assert(sizeof(COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS) == 4);

// ---- Interfaces that only appear as parameters of members the shell never calls

struct ICoreWebView2BrowserProcessExitedEventArgs;
// These types stay incomplete, so a pointer to one can be passed around but not used: calling a
// method, even Release, or converting the pointer to IUnknown* does not compile. Code that starts
// to receive such an object needs the full definition first, or it has no typed way to give its
// reference back.
struct ICoreWebView2CookieManager;
struct ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler;
struct ICoreWebView2DOMContentLoadedEventArgs;
struct ICoreWebView2FrameInfo;
struct ICoreWebView2ObjectCollectionView;
struct ICoreWebView2PermissionRequestedEventArgs;
struct ICoreWebView2RasterizationScaleChangedEventHandler;
struct ICoreWebView2SourceChangedEventArgs;
struct ICoreWebView2WebResourceResponseReceivedEventArgs;

// ---- Forward declarations of the interfaces below

struct ICoreWebView2Environment;
// The forward declarations let the interfaces refer to each other in any order, for instance an
// environment method naming a handler whose Invoke names the environment. Only pointers to them
// are used before the definitions; a base class must already be complete, which is why each
// numbered version is defined after the one it derives from.
struct ICoreWebView2Environment2;
struct ICoreWebView2Environment3;
struct ICoreWebView2Environment4;
struct ICoreWebView2Environment5;
struct ICoreWebView2Environment6;
struct ICoreWebView2Environment7;
struct ICoreWebView2Environment8;
struct ICoreWebView2Environment9;
struct ICoreWebView2Environment10;
struct ICoreWebView2Environment11;
struct ICoreWebView2Environment12;
struct ICoreWebView2Environment13;
struct ICoreWebView2Environment14;
struct ICoreWebView2Environment15;
struct ICoreWebView2EnvironmentOptions;
struct ICoreWebView2EnvironmentOptions2;
struct ICoreWebView2EnvironmentOptions3;
struct ICoreWebView2EnvironmentOptions4;
struct ICoreWebView2EnvironmentOptions5;
struct ICoreWebView2EnvironmentOptions6;
struct ICoreWebView2EnvironmentOptions7;
struct ICoreWebView2EnvironmentOptions8;
struct ICoreWebView2CustomSchemeRegistration;
struct ICoreWebView2ControllerOptions;
struct ICoreWebView2ControllerOptions2;
struct ICoreWebView2ControllerOptions3;
struct ICoreWebView2ControllerOptions4;
struct ICoreWebView2Controller;
struct ICoreWebView2Controller2;
struct ICoreWebView2Controller3;
struct ICoreWebView2Controller4;
struct ICoreWebView2;
struct ICoreWebView2_2;
struct ICoreWebView2_3;
struct ICoreWebView2_4;
struct ICoreWebView2_5;
struct ICoreWebView2_6;
struct ICoreWebView2_7;
struct ICoreWebView2_8;
struct ICoreWebView2_9;
struct ICoreWebView2_10;
struct ICoreWebView2_11;
struct ICoreWebView2_12;
struct ICoreWebView2_13;
struct ICoreWebView2_14;
struct ICoreWebView2_15;
struct ICoreWebView2_16;
struct ICoreWebView2_17;
struct ICoreWebView2_18;
struct ICoreWebView2_19;
struct ICoreWebView2_20;
struct ICoreWebView2_21;
struct ICoreWebView2_22;
struct ICoreWebView2_23;
struct ICoreWebView2_24;
struct ICoreWebView2_25;
struct ICoreWebView2_26;
struct ICoreWebView2_27;
struct ICoreWebView2_28;
struct ICoreWebView2Settings;
struct ICoreWebView2Settings2;
struct ICoreWebView2Settings3;
struct ICoreWebView2Settings4;
struct ICoreWebView2Settings5;
struct ICoreWebView2Settings6;
struct ICoreWebView2Settings7;
struct ICoreWebView2Settings8;
struct ICoreWebView2Settings9;
struct ICoreWebView2Profile;
struct ICoreWebView2Profile2;
struct ICoreWebView2Profile3;
struct ICoreWebView2Profile4;
struct ICoreWebView2Profile5;
struct ICoreWebView2Profile6;
struct ICoreWebView2Profile7;
struct ICoreWebView2Profile8;
struct ICoreWebView2Deferral;
struct ICoreWebView2HttpHeadersCollectionIterator;
struct ICoreWebView2HttpRequestHeaders;
struct ICoreWebView2HttpResponseHeaders;
struct ICoreWebView2WebResourceRequest;
struct ICoreWebView2WebResourceRequestedEventArgs;
struct ICoreWebView2WebResourceRequestedEventArgs2;
struct ICoreWebView2WebResourceResponse;
struct ICoreWebView2AcceleratorKeyPressedEventArgs;
struct ICoreWebView2ContentLoadingEventArgs;
struct ICoreWebView2MoveFocusRequestedEventArgs;
struct ICoreWebView2NavigationCompletedEventArgs;
struct ICoreWebView2NavigationCompletedEventArgs2;
struct ICoreWebView2NavigationStartingEventArgs;
struct ICoreWebView2NavigationStartingEventArgs2;
struct ICoreWebView2NavigationStartingEventArgs3;
struct ICoreWebView2NewWindowRequestedEventArgs;
struct ICoreWebView2NewWindowRequestedEventArgs2;
struct ICoreWebView2NewWindowRequestedEventArgs3;
struct ICoreWebView2ProcessFailedEventArgs;
struct ICoreWebView2WebMessageReceivedEventArgs;
struct ICoreWebView2WebMessageReceivedEventArgs2;
struct ICoreWebView2WindowFeatures;
struct ICoreWebView2AcceleratorKeyPressedEventHandler;
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler;
struct ICoreWebView2BrowserProcessExitedEventHandler;
struct ICoreWebView2ContainsFullScreenElementChangedEventHandler;
struct ICoreWebView2ContentLoadingEventHandler;
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler;
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler;
struct ICoreWebView2DOMContentLoadedEventHandler;
struct ICoreWebView2DocumentTitleChangedEventHandler;
struct ICoreWebView2ExecuteScriptCompletedHandler;
struct ICoreWebView2FocusChangedEventHandler;
struct ICoreWebView2HistoryChangedEventHandler;
struct ICoreWebView2MoveFocusRequestedEventHandler;
struct ICoreWebView2NavigationCompletedEventHandler;
struct ICoreWebView2NavigationStartingEventHandler;
struct ICoreWebView2NewBrowserVersionAvailableEventHandler;
struct ICoreWebView2NewWindowRequestedEventHandler;
struct ICoreWebView2PermissionRequestedEventHandler;
struct ICoreWebView2ProcessFailedEventHandler;
struct ICoreWebView2SourceChangedEventHandler;
struct ICoreWebView2WebMessageReceivedEventHandler;
struct ICoreWebView2WebResourceRequestedEventHandler;
struct ICoreWebView2WebResourceResponseReceivedEventHandler;
struct ICoreWebView2WindowCloseRequestedEventHandler;
struct ICoreWebView2ZoomFactorChangedEventHandler;

// ---- Environment

struct ICoreWebView2Environment : public IUnknown {
    // Slots count from 0, and IUnknown takes 0 to 2 (QueryInterface, AddRef, Release), so this is
    // slot 3. The call is asynchronous: its HRESULT says only whether the request was accepted,
    // and the controller itself arrives later in the handler's Invoke. That needs a running
    // message loop on the calling thread.
    virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
    // The response is built here but takes effect only when it is handed to put_Response on the
    // event arguments. Headers are passed as one raw string of "Name: value" lines rather than as
    // pairs. The returned object carries a reference that the caller must release.
    virtual HRESULT STDMETHODCALLTYPE
    CreateWebResourceResponse(IStream* content, int statusCode, LPCWSTR reasonPhrase,
                              LPCWSTR headers, ICoreWebView2WebResourceResponse** response) = 0;
    // Strings that come back through an LPWSTR* are allocated with the COM task allocator, and the
    // caller frees them with CoTaskMemFree. That holds for the string getters of the runtime's
    // objects throughout this header. Using delete or free on them corrupts the heap.
    virtual HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* versionInfo) = 0;
    // This shows the pattern shared by the events in this header: add_ stores the handler and
    // writes a token, and the matching remove_ takes that token back by value. The token is the
    // only key for removal, so keep it as long as the handler may need to be detached, and use it
    // on the same object.
    virtual HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(
        ICoreWebView2NewBrowserVersionAvailableEventHandler* eventHandler,
        EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_NewBrowserVersionAvailable(EventRegistrationToken token) = 0;
};
// The macro attaches the interface ID to the type so that __uuidof works with GCC. The arguments
// follow the GUID structure: one 32-bit value, two 16-bit values, then eight single bytes in
// printed order. It has to stand outside the struct and before the first __uuidof use of the type.
// A wrong digit compiles, but makes QueryInterface fail at run time or ask for another interface.
__CRT_UUID_DECL(ICoreWebView2Environment, 0xb96d755e, 0x0319, 0x4e92, 0xa2, 0x96, 0x23, 0x43, 0x6f,
                0x46, 0xa1, 0xfc)

struct ICoreWebView2Environment2 : public ICoreWebView2Environment {
    // This is slot 8. It follows directly after slot 7, the last one of the base interface,
    // because single inheritance appends new members to the base's table. The later environment
    // versions continue the count in the same way, so adding or removing a member here shifts the
    // slots of every version up to 15.
    virtual HRESULT STDMETHODCALLTYPE CreateWebResourceRequest() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment2, 0x41f3632b, 0x5ef4, 0x404f, 0xad, 0x82, 0x2d, 0x60, 0x6c,
                0x5a, 0x9a, 0x21)

struct ICoreWebView2Environment3 : public ICoreWebView2Environment2 {
    // The number in a reserved name is the absolute vtable index, counted from QueryInterface as
    // 0. Here the base versions end at slot 8, so 9 comes next. This makes a slip easy to spot: if
    // a name does not match the count of members above it, something has been added, dropped or
    // reordered.
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_9() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_10() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment3, 0x80a22ae3, 0xbe7c, 0x4ce2, 0xaf, 0xe1, 0x5a, 0x50, 0x05,
                0x6c, 0xde, 0xeb)

struct ICoreWebView2Environment4 : public ICoreWebView2Environment3 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_11() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment4, 0x20944379, 0x6dcf, 0x41d6, 0xa0, 0xa0, 0xab, 0xc0, 0xfc,
                0x50, 0xde, 0x0d)

struct ICoreWebView2Environment5 : public ICoreWebView2Environment4 {
    // The event belongs to the environment and not to a view, so it can still be delivered after
    // the views have been closed. The environment has to stay referenced until the event arrives,
    // otherwise there may be no object left to raise it.
    virtual HRESULT STDMETHODCALLTYPE add_BrowserProcessExited(
        ICoreWebView2BrowserProcessExitedEventHandler* handler, EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_BrowserProcessExited(EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment5, 0x319e423d, 0xe0d7, 0x4b8d, 0x92, 0x54, 0xae, 0x94, 0x75,
                0xde, 0x9b, 0x17)

struct ICoreWebView2Environment6 : public ICoreWebView2Environment5 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_14() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment6, 0xe59ee362, 0xacbd, 0x4857, 0x9a, 0x8e, 0xd3, 0x64, 0x4d,
                0x94, 0x59, 0xa9)

struct ICoreWebView2Environment7 : public ICoreWebView2Environment6 {
    // Slot 15, between the reserved 14 and 16. An environment obtained as the first version must
    // be queried for this one before the call; a runtime that predates it answers E_NOINTERFACE,
    // and callers need a path for that case.
    virtual HRESULT STDMETHODCALLTYPE get_UserDataFolder(LPWSTR* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment7, 0x43c22296, 0x3bbd, 0x43a4, 0x9c, 0x00, 0x5c, 0x0d, 0xf6,
                0xdd, 0x29, 0xa2)

struct ICoreWebView2Environment8 : public ICoreWebView2Environment7 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_16() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_17() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_18() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment8, 0xd6eb91dd, 0xc3d2, 0x45e5, 0xbd, 0x29, 0x6d, 0xc2, 0xbc,
                0x4d, 0xe9, 0xcf)

struct ICoreWebView2Environment9 : public ICoreWebView2Environment8 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_19() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment9, 0xf06f41bf, 0x4b5a, 0x49d8, 0xb9, 0xf6, 0xfa, 0x16, 0xcd,
                0x29, 0xf2, 0x74)

struct ICoreWebView2Environment10 : public ICoreWebView2Environment9 {
    // Creation with options takes three steps: get an empty options object here, fill it in, then
    // pass it to one of the two methods below. Settings found only in later options versions are
    // reached by querying this object, and they must be set before the create call, since that
    // call is what uses them.
    virtual HRESULT STDMETHODCALLTYPE
    CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(
        HWND ParentWindow, ICoreWebView2ControllerOptions* options,
        ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
    // The composition variant differs from the method above only in its handler type. That type is
    // incomplete in this header, and neither handler type converts to the other, so the compiler
    // rejects passing a plain controller handler here.
    virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2CompositionControllerWithOptions(
        HWND ParentWindow, ICoreWebView2ControllerOptions* options,
        ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler* handler) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment10, 0xee0eb9df, 0x6f12, 0x46ce, 0xb5, 0x3f, 0x3f, 0x47,
                0xb9, 0xc9, 0x28, 0xe0)

struct ICoreWebView2Environment11 : public ICoreWebView2Environment10 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_23() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment11, 0xf0913dc6, 0xa0ec, 0x42ef, 0x98, 0x05, 0x91, 0xdf,
                0xf3, 0xa2, 0x96, 0x6a)

struct ICoreWebView2Environment12 : public ICoreWebView2Environment11 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_24() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment12, 0xf503db9b, 0x739f, 0x48dd, 0xb1, 0x51, 0xfd, 0xfc,
                0xf2, 0x53, 0xf5, 0x4e)

struct ICoreWebView2Environment13 : public ICoreWebView2Environment12 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_25() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment13, 0xaf641f58, 0x72b2, 0x11ee, 0xb9, 0x62, 0x02, 0x42,
                0xac, 0x12, 0x00, 0x02)

struct ICoreWebView2Environment14 : public ICoreWebView2Environment13 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_26() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_27() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_28() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment14, 0xa5e9fad9, 0xc875, 0x59da, 0x9b, 0xd7, 0x47, 0x3a,
                0xa5, 0xca, 0x1c, 0xef)

struct ICoreWebView2Environment15 : public ICoreWebView2Environment14 {
    // This is the end of the chain at slot 29. Since each version derives from the one before, a
    // pointer to this version can call every earlier environment member directly, with no further
    // queries. The reverse needs QueryInterface: a cast from an older pointer would read beyond
    // the table of a runtime that lacks these slots.
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_29() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Environment15, 0x2ac5ebfb, 0xe654, 0x5961, 0xa6, 0x67, 0x79, 0x71,
                0x88, 0x5c, 0x7b, 0x27)

// ---- Environment options (implemented by the host application)

struct ICoreWebView2EnvironmentOptions : public IUnknown {
    // Here the roles are swapped: the host implements the object and the runtime calls the
    // getters. A returned string must therefore be allocated with CoTaskMemAlloc, because the
    // runtime frees it as the receiver. Handing out a pointer to a member or a literal would make
    // it free memory that it does not own.
    virtual HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) = 0;
    // As the implementer, write a full four-byte BOOL through the pointer. In an overriding class
    // the parameter types must match exactly, because a bool* in place of BOOL* would declare a
    // new function and leave this slot pure.
    virtual HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) = 0;
};
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions, 0x2fde08a8, 0x1e9a, 0x4766, 0x8c, 0x05, 0x95, 0xa9,
                0xce, 0xb9, 0xd1, 0xc5)

struct ICoreWebView2EnvironmentOptions2 : public IUnknown {
    // Unlike the environment versions, the numbered options interfaces do not build on each other:
    // each derives straight from IUnknown, so its own members start again at slot 3. An object
    // supports several of them by inheriting from each one and answering QueryInterface for each
    // ID with a pointer to the matching base.
    virtual HRESULT STDMETHODCALLTYPE get_ExclusiveUserDataFolderAccess(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ExclusiveUserDataFolderAccess(BOOL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions2, 0xff85c98a, 0x1ba7, 0x4a6b, 0x90, 0xc8, 0x2b,
                0x75, 0x2c, 0x89, 0xe9, 0xe2)

struct ICoreWebView2EnvironmentOptions3 : public IUnknown {
    // A class with several of these bases contains several IUnknown subobjects. A plain conversion
    // to IUnknown* is ambiguous there, so QueryInterface has to go through one chosen base, and
    // must choose the same one each time, since COM compares IUnknown pointers to decide whether
    // two references mean the same object.
    virtual HRESULT STDMETHODCALLTYPE get_IsCustomCrashReportingEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsCustomCrashReportingEnabled(BOOL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions3, 0x4a5c436e, 0xa9e3, 0x4a2e, 0x89, 0xc3, 0x91,
                0x0d, 0x35, 0x13, 0xf5, 0xcc)

struct ICoreWebView2EnvironmentOptions4 : public IUnknown {
    // The three-level pointer is an output: the implementer allocates an array of interface
    // pointers with the task allocator, stores its address, and writes the element count. Each
    // element must be given its own AddRef, because the receiver releases the elements and then
    // frees the array. With no registrations, report a count of 0 and a null array.
    virtual HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(
        UINT32* count, ICoreWebView2CustomSchemeRegistration*** schemeRegistrations) = 0;
    // The array passed in belongs to the caller and is valid only for this call. An implementation
    // that stores the registrations has to copy the pointers and AddRef each one, and release
    // whatever it held before.
    virtual HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(
        UINT32 count, ICoreWebView2CustomSchemeRegistration** schemeRegistrations) = 0;
};
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions4, 0xac52d13f, 0x0d38, 0x475a, 0x9d, 0xca, 0x87,
                0x65, 0x80, 0xd6, 0x79, 0x3e)

struct ICoreWebView2EnvironmentOptions5 : public IUnknown {
    // With its own ID, this option can be left out on its own: an options object that answers
    // E_NOINTERFACE for it does not affect the other option interfaces.
    virtual HRESULT STDMETHODCALLTYPE get_EnableTrackingPrevention(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_EnableTrackingPrevention(BOOL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions5, 0x0ae35d64, 0xc47f, 0x4464, 0x81, 0x4e, 0x25,
                0x9c, 0x34, 0x5d, 0x15, 0x01)

struct ICoreWebView2EnvironmentOptions6 : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_AreBrowserExtensionsEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreBrowserExtensionsEnabled(BOOL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions6, 0x57d29cc3, 0xc84f, 0x42a0, 0xb0, 0xe2, 0xef,
                0xfb, 0xd5, 0xe1, 0x79, 0xde)

struct ICoreWebView2EnvironmentOptions7 : public IUnknown {
    // The getter writes a 32-bit enum through the pointer, and the setter receives it by value.
    // The four members occupy slots 3 to 6, first the search direction and then the set of
    // channels, so the two pairs must not change places even though their signatures look alike.
    virtual HRESULT STDMETHODCALLTYPE
    get_ChannelSearchKind(COREWEBVIEW2_CHANNEL_SEARCH_KIND* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    put_ChannelSearchKind(COREWEBVIEW2_CHANNEL_SEARCH_KIND value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ReleaseChannels(COREWEBVIEW2_RELEASE_CHANNELS* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ReleaseChannels(COREWEBVIEW2_RELEASE_CHANNELS value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions7, 0xc48d539f, 0xe39f, 0x441c, 0xae, 0x68, 0x1f,
                0x66, 0xe5, 0x70, 0xbd, 0xc5)

struct ICoreWebView2EnvironmentOptions8 : public IUnknown {
    // This version has the same two-member shape as several others, so its ID is what tells the
    // runtime which option it is reading. Returning the wrong base pointer for an ID would still
    // give a callable table, but slot 3 would then answer with some other option's value.
    virtual HRESULT STDMETHODCALLTYPE get_ScrollBarStyle(COREWEBVIEW2_SCROLLBAR_STYLE* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScrollBarStyle(COREWEBVIEW2_SCROLLBAR_STYLE value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions8, 0x7c7ecf51, 0xe918, 0x5caf, 0x85, 0x3c, 0xe9,
                0xa2, 0xbc, 0xc2, 0x77, 0x75)

// ---- Custom scheme registration

struct ICoreWebView2CustomSchemeRegistration : public IUnknown {
    // There is a getter but no setter, so the implementing object has to be given its scheme name
    // in some other way, such as its constructor. As with the other host-side getters, the string
    // handed out must be a fresh copy from the task allocator.
    virtual HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* schemeName) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* treatAsSecure) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL value) = 0;
    // The result is an array of strings, so there are two levels of allocation: the array itself
    // and each string in it, all from the task allocator. If one allocation fails half way, the
    // implementation should free the earlier ones and return an error rather than a partly filled
    // array.
    virtual HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* allowedOriginsCount,
                                                        LPWSTR** allowedOrigins) = 0;
    // The strings and the array are only lent for the call. They have to be copied, because
    // keeping the pointers would leave them dangling once the caller frees its own memory.
    virtual HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32 allowedOriginsCount,
                                                        LPCWSTR* allowedOrigins) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* hasAuthorityComponent) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL hasAuthorityComponent) = 0;
};
__CRT_UUID_DECL(ICoreWebView2CustomSchemeRegistration, 0xd60ac92c, 0x37a6, 0x4b26, 0xa3, 0x9e, 0x95,
                0xcf, 0xe5, 0x90, 0x47, 0xbb)

// ---- Controller options

struct ICoreWebView2ControllerOptions : public IUnknown {
    // The profile name and the private-mode flag are fixed by the options when the controller is
    // created. The profile interface later offers both as getters only, so a view can't be moved
    // to another profile through it.
    virtual HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ProfileName(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsInPrivateModeEnabled(BOOL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ControllerOptions, 0x12aae616, 0x8ccb, 0x44ec, 0xbc, 0xb3, 0xeb, 0x18,
                0x31, 0x88, 0x16, 0x35)

struct ICoreWebView2ControllerOptions2 : public ICoreWebView2ControllerOptions {
    // Slots 7 and 8 follow the four members of the first version (3 to 6). Unlike the environment
    // options, the controller options form a single chain, so one pointer to the newest version
    // reaches all the earlier settings.
    virtual HRESULT STDMETHODCALLTYPE get_ScriptLocale(LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScriptLocale(LPCWSTR value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ControllerOptions2, 0x06c991d8, 0x9e7e, 0x11ed, 0xa8, 0xfc, 0x02, 0x42,
                0xac, 0x12, 0x00, 0x02)

struct ICoreWebView2ControllerOptions3 : public ICoreWebView2ControllerOptions2 {
    // This sets the colour before the controller exists, so it can already apply to the first
    // thing the view paints. The member of the same name on the second controller version can be
    // called only after creation has finished. The colour goes by value to the setter and by
    // pointer to the getter.
    virtual HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ControllerOptions3, 0xb32b191a, 0x8998, 0x57ca, 0xb7, 0xcb, 0xe0, 0x46,
                0x17, 0xe4, 0xce, 0x4a)

struct ICoreWebView2ControllerOptions4 : public ICoreWebView2ControllerOptions3 {
    // Slots 11 and 12 end the options chain. If the runtime does not know this version, the query
    // on the options object fails, while the object itself remains usable for creation with the
    // earlier settings.
    virtual HRESULT STDMETHODCALLTYPE get_AllowHostInputProcessing(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AllowHostInputProcessing(BOOL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ControllerOptions4, 0x21eb052f, 0xad39, 0x555e, 0x82, 0x4a, 0xc8, 0x7b,
                0x09, 0x1d, 0x4d, 0x36)

// ---- Controller

struct ICoreWebView2Controller : public IUnknown {
    // The controller handles the view as a window: its visibility, bounds, focus, zoom and parent.
    // Navigation, scripts and messages belong to the ICoreWebView2 object that the last member
    // returns. Queries for the newer versions of each must start from the matching object, as the
    // two are separate chains.
    virtual HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* isVisible) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL isVisible) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) = 0;
    // RECT holds edges, not a size: {10, 20, 810, 620} is a view 800 wide and 600 high whose
    // corner lies at (10, 20) in the parent's client area. The struct is 16 bytes, so on x64 it is
    // passed by hidden address, which the compiler arranges as long as the parameter stays
    // declared by value.
    virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoomFactor) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoomFactor) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler* eventHandler,
                          EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) = 0;
    // Setting both values in one call avoids an intermediate layout with the new bounds and the
    // old zoom, which two separate setters would produce.
    virtual HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler* eventHandler,
                           EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken token) = 0;
    // The got-focus and lost-focus events share one handler type, and its Invoke has nothing that
    // says which event was raised. Register a separate handler object for each, or one that was
    // told its role when it was created.
    virtual HRESULT STDMETHODCALLTYPE add_GotFocus(
        ICoreWebView2FocusChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_LostFocus(
        ICoreWebView2FocusChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* eventHandler,
                              EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_AcceleratorKeyPressed(EventRegistrationToken token) = 0;
    // This returns a plain window handle, not a COM reference, so there is nothing to release. It
    // stays the parent's window, and the caller must not destroy it on account of this call.
    virtual HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parentWindow) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parentWindow) = 0;
    // The view can't notice by itself that a parent above it has moved on the screen, because its
    // position relative to that parent stays the same. The host calls this when it handles window
    // moves, so that popups placed in screen coordinates open in the right spot.
    virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;
    // Close shuts the view down, but does not release the references that the host holds; those
    // still have to be released as usual. If a handler keeps the controller alive while the view
    // keeps the handler, Close or the matching remove_ call is what breaks the cycle.
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
    // Slot 25 links the two halves: it returns the web view with a reference added for the caller.
    // Fetch it once the controller has arrived and keep it, then query it for the numbered
    // ICoreWebView2 versions.
    virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** coreWebView2) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Controller, 0x4d00c0d1, 0x9434, 0x4eb6, 0x80, 0x78, 0x86, 0x97, 0xa5,
                0x60, 0x33, 0x4f)

struct ICoreWebView2Controller2 : public ICoreWebView2Controller {
    // Slots 26 and 27. In the colour, alpha is the first field, so a struct filled in R, G, B, A
    // order would compile and show a wrong, possibly transparent, background.
    virtual HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Controller2, 0xc979903e, 0xd4ca, 0x4228, 0x92, 0xeb, 0x47, 0xee, 0x3f,
                0xa9, 0x6e, 0xab)

struct ICoreWebView2Controller3 : public ICoreWebView2Controller2 {
    // The scale is a factor and not a DPI value: 144 DPI corresponds to 144 / 96 = 1.5. While
    // monitor scale detection is on, the runtime adjusts this value itself, so a host that wants
    // to keep its own scale has to turn detection off with the setter two members below.
    virtual HRESULT STDMETHODCALLTYPE get_RasterizationScale(double* scale) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RasterizationScale(double scale) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShouldDetectMonitorScaleChanges(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ShouldDetectMonitorScaleChanges(BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_RasterizationScaleChanged(ICoreWebView2RasterizationScaleChangedEventHandler* eventHandler,
                                  EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_RasterizationScaleChanged(EventRegistrationToken token) = 0;
    // Slots 34 and 35. Changing the mode changes the meaning of the bounds already set, so set the
    // bounds again after a switch.
    virtual HRESULT STDMETHODCALLTYPE get_BoundsMode(COREWEBVIEW2_BOUNDS_MODE* boundsMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BoundsMode(COREWEBVIEW2_BOUNDS_MODE boundsMode) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Controller3, 0xf9614724, 0x5d2b, 0x41dc, 0xae, 0xf7, 0x73, 0xd6, 0x2b,
                0x51, 0x54, 0x3b)

struct ICoreWebView2Controller4 : public ICoreWebView2Controller3 {
    // The last controller slots, 36 and 37. Reaching them from the controller that creation
    // delivers takes a QueryInterface, because the completion handler is typed with the first
    // version.
    virtual HRESULT STDMETHODCALLTYPE get_AllowExternalDrop(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Controller4, 0x97d418d5, 0xa426, 0x4e49, 0xa1, 0x51, 0xe1, 0xa1, 0x0f,
                0x32, 0x7d, 0x9e)

// ---- The web view

struct ICoreWebView2 : public IUnknown {
    // Settings are an object of their own, returned with a reference. The host changes behaviour
    // by calling setters on it and has nothing to hand back to the view, which has no
    // put_Settings.
    virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) = 0;
    // Navigation is asynchronous: a success code means that it was started, not that the page
    // loaded. The outcome comes through the navigation-completed event, so register that handler
    // before the first call in order not to miss it.
    virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR htmlContent) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* eventHandler,
                           EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(
        ICoreWebView2ContentLoadingEventHandler* eventHandler, EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_SourceChanged(
        ICoreWebView2SourceChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_HistoryChanged(
        ICoreWebView2HistoryChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventRegistrationToken token) = 0;
    // The same navigation can be followed across the starting, content-loading and completed
    // events by the 64-bit ID that each one's arguments carry. Events of overlapping navigations
    // can interleave, so match them by that ID and not by the order in which they arrive.
    virtual HRESULT STDMETHODCALLTYPE
    add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* eventHandler,
                            EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) = 0;
    // The handler is declared as plain IUnknown*, so any COM object compiles here, while the
    // runtime will query or call it as its own handler type. The compiler can't catch a wrong one
    // in the frame and script-dialog members, which makes them different from the typed add_
    // methods around them.
    virtual HRESULT STDMETHODCALLTYPE
    add_FrameNavigationStarting(IUnknown* eventHandler, EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_FrameNavigationStarting(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_FrameNavigationCompleted(IUnknown* eventHandler, EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_FrameNavigationCompleted(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(IUnknown* eventHandler,
                                                              EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* eventHandler,
                            EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_ProcessFailed(
        ICoreWebView2ProcessFailedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) = 0;
    // The script runs in documents created after the registration takes effect, not in the one
    // already loaded. Since completion is asynchronous, wait for the handler before navigating if
    // the first page must have the script. The handler also delivers the ID string that the remove
    // method below needs.
    virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
        LPCWSTR javaScript,
        ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) = 0;
    // The script runs in the current document, and its result reaches the handler as JSON text. A
    // script that evaluates to 3 gives 3, while one that evaluates to the string a gives that
    // letter inside double quotes, so string results have to be parsed before use.
    virtual HRESULT STDMETHODCALLTYPE
    ExecuteScript(LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler* handler) = 0;
    // Slot 30. Without parameters this declaration still has the size of one table entry, which is
    // all that the layout needs, since each virtual function takes one pointer whatever its
    // signature.
    virtual HRESULT STDMETHODCALLTYPE CapturePreview() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reload() = 0;
    // The text must already be valid JSON, and the page receives the parsed value. For plain text
    // use the string variant below; sending an unquoted word such as hello through this one is an
    // error, because it is not a JSON value.
    virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR webMessageAsJson) = 0;
    virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR webMessageAsString) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(
        ICoreWebView2WebMessageReceivedEventHandler* handler, EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod() = 0;
    // Although it has the name of a getter, this has no output parameter here, so it can't return
    // an ID. It holds slot 37, between the DevTools call and the history getters.
    virtual HRESULT STDMETHODCALLTYPE get_BrowserProcessId() = 0;
    // Both history getters only report the state at the time of the call. A toolbar that shows it
    // should read them again whenever the history-changed event arrives, since that event's
    // arguments carry no such data.
    virtual HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* canGoBack) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* canGoForward) = 0;
    virtual HRESULT STDMETHODCALLTYPE GoBack() = 0;
    virtual HRESULT STDMETHODCALLTYPE GoForward() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver() = 0;
    virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* eventHandler,
                           EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) = 0;
    // The handler is told only that the title changed. The new text has to be fetched from the
    // view with get_DocumentTitle below, and that string must then be freed by the caller.
    virtual HRESULT STDMETHODCALLTYPE
    add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* eventHandler,
                             EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScript() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript() = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() = 0;
    virtual HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(
        ICoreWebView2ContainsFullScreenElementChangedEventHandler* eventHandler,
        EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_ContainsFullScreenElementChanged(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement() = 0;
    // Registering the handler is not enough: the event is raised only for requests that match a
    // filter added with the method below. Both are needed, and both should be in place before the
    // navigation whose requests are to be answered.
    virtual HRESULT STDMETHODCALLTYPE
    add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* eventHandler,
                             EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) = 0;
    // The URI is a pattern in which * stands for any run of characters and ? for a single one. The
    // const on the parameters concerns only the function body and is not part of the signature, so
    // it does not affect overriding or calls.
    virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(
        const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) = 0;
    // Removal works by matching and not by token: pass the same URI pattern and the same context
    // as when the filter was added. Removing the event handler does not take the filters away, so
    // the two have to be undone separately.
    virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(
        const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* eventHandler,
                             EventRegistrationToken* token) = 0;
    // Slot 60 closes the first version, whose own 58 members fill slots 3 to 60. The second
    // version therefore starts at 61, and its seven members end at 67, which agrees with the first
    // reserved name after it, 68.
    virtual HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) = 0;
};
__CRT_UUID_DECL(ICoreWebView2, 0x76eceacb, 0x0462, 0x4d94, 0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77,
                0x5e)

struct ICoreWebView2_2 : public ICoreWebView2 {
    virtual HRESULT STDMETHODCALLTYPE add_WebResourceResponseReceived(
        ICoreWebView2WebResourceResponseReceivedEventHandler* eventHandler,
        EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_WebResourceResponseReceived(EventRegistrationToken token) = 0;
    // The request object carries method, headers and body along with the address, which Navigate
    // can't express. A body stream should be positioned at the start of its data, as reading
    // begins at its current position.
    virtual HRESULT STDMETHODCALLTYPE
    NavigateWithWebResourceRequest(ICoreWebView2WebResourceRequest* request) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(
        ICoreWebView2DOMContentLoadedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventRegistrationToken token) = 0;
    // The manager's type is only forward declared, so a caller would receive a reference that it
    // can't release through this pointer type without the full definition.
    virtual HRESULT STDMETHODCALLTYPE
    get_CookieManager(ICoreWebView2CookieManager** cookieManager) = 0;
    // This leads back from a view to the environment that created it and adds a reference. The
    // pointer has the first version's type, so the members of later environment versions need
    // another query.
    virtual HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment** environment) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_2, 0x9e8f0cf8, 0xe670, 0x4b5e, 0xb2, 0xbc, 0x73, 0xe0, 0x61, 0xe3,
                0x18, 0x4c)

struct ICoreWebView2_3 : public ICoreWebView2_2 {
    // A run of five reserved slots, 68 to 72. The versions up to 12 add nothing with a usable
    // name, but they have to stay in the chain, since the named members of versions 13 and 22 get
    // their positions from everything declared before them.
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_68() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_69() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_70() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_71() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_72() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_3, 0xa0d6df20, 0x3b92, 0x416d, 0xaa, 0x0c, 0x43, 0x7a, 0x9c, 0x72,
                0x78, 0x57)

struct ICoreWebView2_4 : public ICoreWebView2_3 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_73() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_74() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_75() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_76() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_4, 0x20d02d59, 0x6df2, 0x42dc, 0xbd, 0x06, 0xf9, 0x8a, 0x69, 0x4b,
                0x13, 0x02)

struct ICoreWebView2_5 : public ICoreWebView2_4 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_77() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_78() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_5, 0xbedb11b8, 0xd63c, 0x11eb, 0xb8, 0xbc, 0x02, 0x42, 0xac, 0x13,
                0x00, 0x03)

struct ICoreWebView2_6 : public ICoreWebView2_5 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_79() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_6, 0x499aadac, 0xd92c, 0x4589, 0x8a, 0x75, 0x11, 0x1b, 0xfc, 0x16,
                0x77, 0x95)

struct ICoreWebView2_7 : public ICoreWebView2_6 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_80() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_7, 0x79c24d83, 0x09a3, 0x45ae, 0x94, 0x18, 0x48, 0x7f, 0x32, 0xa5,
                0x87, 0x40)

struct ICoreWebView2_8 : public ICoreWebView2_7 {
    // Seven entries, 80 + 1 = 81 to 87. To give one of these its real name and parameters, replace
    // that line where it stands; adding the named member next to it would push every later slot
    // one place too far.
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_81() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_82() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_83() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_84() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_85() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_86() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_87() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_8, 0xe9632730, 0x6e1e, 0x43ab, 0xb7, 0xb8, 0x7b, 0x2c, 0x9e, 0x62,
                0xe0, 0x94)

struct ICoreWebView2_9 : public ICoreWebView2_8 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_88() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_89() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_90() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_91() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_92() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_93() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_94() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_95() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_96() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_9, 0x4d7b2eab, 0x9fdc, 0x468d, 0xb9, 0x98, 0xa9, 0x26, 0x0b, 0x5e,
                0xd6, 0x51)

struct ICoreWebView2_10 : public ICoreWebView2_9 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_97() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_98() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_10, 0xb1690564, 0x6f5a, 0x4983, 0x8e, 0x48, 0x31, 0xd1, 0x14, 0x3f,
                0xec, 0xdb)

struct ICoreWebView2_11 : public ICoreWebView2_10 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_99() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_100() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_101() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_11, 0x0be78e56, 0xc193, 0x4051, 0xb9, 0x43, 0x23, 0xb4, 0x60, 0xc0,
                0x8b, 0xdb)

struct ICoreWebView2_12 : public ICoreWebView2_11 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_102() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_103() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_104() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_12, 0x35d69927, 0xbcfa, 0x4566, 0x93, 0x49, 0x6b, 0x3e, 0x0d, 0x15,
                0x4c, 0xac)

struct ICoreWebView2_13 : public ICoreWebView2_12 {
    // Slot 105, after the 102 to 104 of version 12. This is the way from a view to its profile,
    // where the preferred colour scheme is kept. Profiles are shared by the views created with the
    // same profile, so a change made there can reach more than this view.
    virtual HRESULT STDMETHODCALLTYPE get_Profile(ICoreWebView2Profile** value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_13, 0xf75f09a8, 0x667e, 0x4983, 0x88, 0xd6, 0xc8, 0x77, 0x3f, 0x31,
                0x5e, 0x84)

struct ICoreWebView2_14 : public ICoreWebView2_13 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_106() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_107() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_108() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_14, 0x6daa4f10, 0x4a90, 0x4753, 0x88, 0x98, 0x77, 0xc5, 0xdf, 0x53,
                0x41, 0x65)

struct ICoreWebView2_15 : public ICoreWebView2_14 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_109() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_110() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_111() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_112() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_15, 0x517b2d1d, 0x7dae, 0x4a66, 0xa4, 0xf4, 0x10, 0x35, 0x2f, 0xfb,
                0x95, 0x18)

struct ICoreWebView2_16 : public ICoreWebView2_15 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_113() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_114() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_115() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_16, 0x0eb34dc9, 0x9f91, 0x41e1, 0x86, 0x39, 0x95, 0xcd, 0x59, 0x43,
                0x90, 0x6b)

struct ICoreWebView2_17 : public ICoreWebView2_16 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_116() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_17, 0x702e75d4, 0xfd44, 0x434d, 0x9d, 0x70, 0x1a, 0x68, 0xa6, 0xb1,
                0x19, 0x2a)

struct ICoreWebView2_18 : public ICoreWebView2_17 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_117() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_118() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_18, 0x7a626017, 0x28be, 0x49b2, 0xb8, 0x65, 0x3b, 0xa2, 0xb3, 0x52,
                0x2d, 0x90)

struct ICoreWebView2_19 : public ICoreWebView2_18 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_119() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_120() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_19, 0x6921f954, 0x79b0, 0x437f, 0xa9, 0x97, 0xc8, 0x58, 0x11, 0x89,
                0x7c, 0x68)

struct ICoreWebView2_20 : public ICoreWebView2_19 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_121() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_20, 0xb4bc1926, 0x7305, 0x11ee, 0xb9, 0x62, 0x02, 0x42, 0xac, 0x12,
                0x00, 0x02)

struct ICoreWebView2_21 : public ICoreWebView2_20 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_122() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_21, 0xc4980dea, 0x587b, 0x43b9, 0x81, 0x43, 0x3e, 0xf3, 0xbf, 0x55,
                0x2d, 0x95)

struct ICoreWebView2_22 : public ICoreWebView2_21 {
    // Slots 123 and 124. This form also selects where a request comes from, so that requests made
    // by shared or service workers can be matched too. The kinds are flags, while the context
    // remains a single value, so only the last argument may be a combination.
    virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
        LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT ResourceContext,
        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS requestSourceKinds) = 0;
    // The kinds are part of the match as well, so pass the same three values that were used for
    // adding. Keeping them together as one record in the host avoids removals that match nothing.
    virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilterWithRequestSourceKinds(
        LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT ResourceContext,
        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS requestSourceKinds) = 0;
};
__CRT_UUID_DECL(ICoreWebView2_22, 0xdb75dfc7, 0xa857, 0x4632, 0xa3, 0x98, 0x69, 0x69, 0xdd, 0xe2,
                0x6c, 0x0a)

struct ICoreWebView2_23 : public ICoreWebView2_22 {
    // Slot 125 confirms the count across the two named members above: 122 from version 21, then
    // 123 and 124. The same check applies wherever a reserved name follows named ones.
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_125() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_23, 0x508f0db5, 0x90c4, 0x5872, 0x90, 0xa7, 0x26, 0x7a, 0x91, 0x37,
                0x75, 0x02)

struct ICoreWebView2_24 : public ICoreWebView2_23 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_126() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_127() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_24, 0x39a7ad55, 0x4287, 0x5cc1, 0x88, 0xa1, 0xc6, 0xf4, 0x58, 0x59,
                0x38, 0x24)

struct ICoreWebView2_25 : public ICoreWebView2_24 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_128() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_129() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_130() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_25, 0xb5a86092, 0xdf50, 0x5b4f, 0xa1, 0x7b, 0x6c, 0x8f, 0x8b, 0x40,
                0xb7, 0x71)

struct ICoreWebView2_26 : public ICoreWebView2_25 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_131() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_132() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_26, 0x806268b8, 0xf897, 0x5685, 0x88, 0xe5, 0xc4, 0x5f, 0xca, 0x0b,
                0x1a, 0x48)

struct ICoreWebView2_27 : public ICoreWebView2_26 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_133() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_134() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_27, 0x00fbe33b, 0x8c07, 0x517c, 0xaa, 0x23, 0x0d, 0xdd, 0x4b, 0x5f,
                0x6f, 0xa0)

struct ICoreWebView2_28 : public ICoreWebView2_27 {
    // Slot 135 ends the web view chain, so a table built on the newest version has 136 entries, 0
    // to 135. A view from an older runtime has a shorter one, which is why newer versions have to
    // be requested through QueryInterface and not by a cast.
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_135() = 0;
};
__CRT_UUID_DECL(ICoreWebView2_28, 0x62e50381, 0x5bf5, 0x51a8, 0xaa, 0xe0, 0xf2, 0x0a, 0x3a, 0x9c,
                0x8a, 0x90)

// ---- Settings

struct ICoreWebView2Settings : public IUnknown {
    // Settings members come in pairs with the getter first, starting at slot 3. Through the whole
    // settings chain a getter therefore sits on an odd slot and its setter on the even one after
    // it, here 3 and 4. Swapping a pair would compile, but would pass a pointer where the runtime
    // expects a flag.
    virtual HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* isScriptEnabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL isScriptEnabled) = 0;
    // This switch governs messages between page and host. With it off, the received-message event
    // stays silent even though its handler is registered, so check this setting first when
    // messages fail to arrive.
    virtual HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* isWebMessageEnabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL isWebMessageEnabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_AreDefaultScriptDialogsEnabled(BOOL* areDefaultScriptDialogsEnabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    put_AreDefaultScriptDialogsEnabled(BOOL areDefaultScriptDialogsEnabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* isStatusBarEnabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL isStatusBarEnabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* areDevToolsEnabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL areDevToolsEnabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* allowed) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL allowed) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) = 0;
    // Slots 19 and 20 complete the nine pairs of the first version: 3 + 2 * 9 = 21 is where the
    // second version begins.
    virtual HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL enabled) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Settings, 0xe562e4f0, 0xd7fa, 0x43ac, 0x8d, 0x71, 0xc0, 0x51, 0x50,
                0x49, 0x9f, 0x00)

struct ICoreWebView2Settings2 : public ICoreWebView2Settings {
    // The string from the getter has to be freed by the caller, while the one given to the setter
    // stays the caller's own. To add a suffix to the default agent, read it first, build the
    // combined string, set that, and then free the original.
    virtual HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Settings2, 0xee9a0f68, 0xf46c, 0x4e32, 0xac, 0x23, 0xef, 0x8c, 0xac,
                0x22, 0x4d, 0x2a)

struct ICoreWebView2Settings3 : public ICoreWebView2Settings2 {
    // This concerns the browser's own shortcuts, such as those for find or reload. It does not
    // stop the controller's accelerator event, so the host can still see and handle these keys
    // itself.
    virtual HRESULT STDMETHODCALLTYPE get_AreBrowserAcceleratorKeysEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Settings3, 0xfdb5ab74, 0xaf33, 0x4854, 0x84, 0xf0, 0x0a, 0x63, 0x1d,
                0xeb, 0x5e, 0xba)

struct ICoreWebView2Settings4 : public ICoreWebView2Settings3 {
    // Two separate pairs share this version: password saving at slots 25 and 26, general form
    // autofill at 27 and 28. Turning one off leaves the other as it was.
    virtual HRESULT STDMETHODCALLTYPE get_IsPasswordAutosaveEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsPasswordAutosaveEnabled(BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsGeneralAutofillEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsGeneralAutofillEnabled(BOOL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Settings4, 0xcb56846c, 0x4168, 0x4d53, 0xb0, 0x4f, 0x03, 0xb6, 0xd6,
                0x79, 0x6f, 0xf2)

struct ICoreWebView2Settings5 : public ICoreWebView2Settings4 {
    // Pinch zoom scales the picture of the page and is separate from the zoom factor on the
    // controller. Blocking user zoom altogether therefore takes this setting as well as the
    // zoom-control setting of the first version.
    virtual HRESULT STDMETHODCALLTYPE get_IsPinchZoomEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsPinchZoomEnabled(BOOL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Settings5, 0x183e7052, 0x1d03, 0x43a0, 0xab, 0x99, 0x98, 0xe0, 0x43,
                0xb6, 0x6b, 0x39)

struct ICoreWebView2Settings6 : public ICoreWebView2Settings5 {
    virtual HRESULT STDMETHODCALLTYPE get_IsSwipeNavigationEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsSwipeNavigationEnabled(BOOL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Settings6, 0x11cb3acd, 0x9bc8, 0x43b8, 0x83, 0xbf, 0xf4, 0x07, 0x53,
                0x71, 0x4f, 0x87)

struct ICoreWebView2Settings7 : public ICoreWebView2Settings6 {
    // The value lists the items to hide and not those to show, so 0 hides nothing. The enum has no
    // named members here, but its fixed 32-bit type gives the getter the right amount of memory to
    // write into.
    virtual HRESULT STDMETHODCALLTYPE
    get_HiddenPdfToolbarItems(COREWEBVIEW2_PDF_TOOLBAR_ITEMS* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    put_HiddenPdfToolbarItems(COREWEBVIEW2_PDF_TOOLBAR_ITEMS value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Settings7, 0x488dc902, 0x35ef, 0x42d2, 0xbc, 0x7d, 0x94, 0xb6, 0x5c,
                0x4b, 0xc4, 0x9c)

struct ICoreWebView2Settings8 : public ICoreWebView2Settings7 {
    // Slots 35 and 36. The setting is reached through a view, yet it works on the level of the
    // profile that the view uses, so one view that requires checking can affect others that share
    // the profile.
    virtual HRESULT STDMETHODCALLTYPE get_IsReputationCheckingRequired(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsReputationCheckingRequired(BOOL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Settings8, 0x9e6b0e8f, 0x86ad, 0x4e81, 0x81, 0x47, 0xa9, 0xb5, 0xed,
                0xb6, 0x86, 0x50)

struct ICoreWebView2Settings9 : public ICoreWebView2Settings8 {
    // The last settings pair, slots 37 and 38. A runtime without this version refuses the query,
    // and the host should then fall back to its own way of dragging the window.
    virtual HRESULT STDMETHODCALLTYPE get_IsNonClientRegionSupportEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsNonClientRegionSupportEnabled(BOOL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Settings9, 0x0528a73b, 0xe92d, 0x49f4, 0x92, 0x7a, 0xe5, 0x47, 0xdd,
                0xda, 0xa3, 0x7d)

// ---- Profile

struct ICoreWebView2Profile : public IUnknown {
    // Name, private mode and path are read-only here, because they were settled when the
    // controller was created. The two strings among them are separate allocations, and each must
    // be freed by the caller.
    virtual HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ProfilePath(LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadFolderPath(LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadFolderPath(LPCWSTR value) = 0;
    // Slots 8 and 9. The scheme is a preference that pages see through their media queries; a page
    // that offers no dark style looks the same afterwards.
    virtual HRESULT STDMETHODCALLTYPE
    get_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2Profile, 0x79110ad3, 0xcd5d, 0x4373, 0x8b, 0xc3, 0xc6, 0x06, 0x58,
                0xf1, 0x7a, 0x5f)

struct ICoreWebView2Profile2 : public ICoreWebView2Profile {
    // The numbering is counted per object: 10 follows this profile chain's own slot 9 and has
    // nothing to do with the slot 10 of the environment or of the view. Reserved names therefore
    // repeat between chains without any clash.
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_10() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_11() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_12() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Profile2, 0xfa740d4b, 0x5eae, 0x4344, 0xa8, 0xad, 0x74, 0xbe, 0x31,
                0x92, 0x53, 0x97)

struct ICoreWebView2Profile3 : public ICoreWebView2Profile2 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_13() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_14() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Profile3, 0xb188e659, 0x5685, 0x4e05, 0xbd, 0xba, 0xfc, 0x64, 0x0e,
                0x0f, 0x19, 0x92)

struct ICoreWebView2Profile4 : public ICoreWebView2Profile3 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_15() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_16() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Profile4, 0x8f4ae680, 0x192e, 0x4ec8, 0x83, 0x3a, 0x21, 0xcf, 0xad,
                0xae, 0xf6, 0x28)

struct ICoreWebView2Profile5 : public ICoreWebView2Profile4 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_17() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Profile5, 0x2ee5b76e, 0x6e80, 0x4df2, 0xbc, 0xd3, 0xd4, 0xec, 0x33,
                0x40, 0xa0, 0x1b)

struct ICoreWebView2Profile6 : public ICoreWebView2Profile5 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_18() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_19() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_20() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_21() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Profile6, 0xbd82fa6a, 0x1d65, 0x4c33, 0xb2, 0xb4, 0x03, 0x93, 0x02,
                0x0c, 0xc6, 0x1b)

struct ICoreWebView2Profile7 : public ICoreWebView2Profile6 {
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_22() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_23() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Profile7, 0x7b4c7906, 0xa1aa, 0x4cb4, 0xb7, 0x23, 0xdb, 0x09, 0xf8,
                0x13, 0xd5, 0x41)

struct ICoreWebView2Profile8 : public ICoreWebView2Profile7 {
    // Slots 24 to 26 end the profile chain. The member names are inherited along it, so a reserved
    // number may occur only once per chain: a repeated name with the same signature would override
    // the earlier one and add no slot of its own.
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_24() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_25() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved_slot_26() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Profile8, 0xfbf70c2f, 0xeb1f, 0x4383, 0x85, 0xa0, 0x16, 0x3e, 0x92,
                0x04, 0x40, 0x11)

// ---- Requests, responses and headers

struct ICoreWebView2Deferral : public IUnknown {
    // A deferral keeps an event open after the handler's Invoke has returned, so that the answer
    // can be worked out later. Complete must be called on every path, including failures, because
    // otherwise the request or new window behind it keeps waiting. Finish all changes to the event
    // arguments before the call.
    virtual HRESULT STDMETHODCALLTYPE Complete() = 0;
};
__CRT_UUID_DECL(ICoreWebView2Deferral, 0xc10e7f7b, 0xb585, 0x46f0, 0xa6, 0x23, 0x8b, 0xef, 0xbf,
                0x3e, 0x4e, 0xe0)

struct ICoreWebView2HttpHeadersCollectionIterator : public IUnknown {
    // Both output strings belong to the caller and are freed separately. Call this only while
    // get_HasCurrentHeader reports TRUE; for an empty collection that is FALSE from the start, so
    // a loop has to test before its first read and not after it.
    virtual HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* hasCurrent) = 0;
    // The flag written here says whether there is another header after the move, so it can
    // directly control the loop. It is an output separate from the HRESULT, and reaching the end
    // is not an error.
    virtual HRESULT STDMETHODCALLTYPE MoveNext(BOOL* hasNext) = 0;
};
__CRT_UUID_DECL(ICoreWebView2HttpHeadersCollectionIterator, 0x0702fc30, 0xf43b, 0x47bb, 0xab, 0x52,
                0xa4, 0x2c, 0xb5, 0x52, 0xad, 0x9f)

struct ICoreWebView2HttpRequestHeaders : public IUnknown {
    // Request and response headers share method names but not slot order: GetHeader is slot 3 here
    // and slot 5 on the response side. The two interfaces are unrelated types, so a pointer to one
    // must never be cast to the other, even for code that only reads.
    virtual HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) = 0;
    // Setting replaces the value of an existing header, while the response side offers appending
    // instead. The setter and the remove method make sense only on requests that can still be
    // changed, such as one seen in the resource-requested event.
    virtual HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    GetIterator(ICoreWebView2HttpHeadersCollectionIterator** value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2HttpRequestHeaders, 0xe86cac0e, 0x5523, 0x465c, 0xb5, 0x36, 0x8f, 0xb9,
                0xfc, 0x8c, 0x8c, 0x60)

struct ICoreWebView2HttpResponseHeaders : public IUnknown {
    // Appending adds a further line and keeps earlier ones of the same name. That suits headers
    // that may occur several times, such as Set-Cookie, but calling it twice by mistake leaves
    // duplicates instead of the last value.
    virtual HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) = 0;
    // A header that occurs several times needs this method, which returns an iterator over the
    // entries of that name; GetHeader returns a single string.
    virtual HRESULT STDMETHODCALLTYPE
    GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    GetIterator(ICoreWebView2HttpHeadersCollectionIterator** value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2HttpResponseHeaders, 0x03c5ff5a, 0x9b45, 0x4a88, 0x88, 0x1c, 0x89,
                0xa9, 0xf3, 0x28, 0x61, 0x9c)

struct ICoreWebView2WebResourceRequest : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR method) = 0;
    // The body is a stream with one shared read position, and a request without a body gives a
    // null stream together with a success code. Test the pointer as well as the HRESULT. Reading
    // moves the position, so rewind the stream if others are to read it afterwards.
    virtual HRESULT STDMETHODCALLTYPE get_Content(IStream** content) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Content(IStream* content) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceRequest, 0x97055cd4, 0x512c, 0x4264, 0x8b, 0x5f, 0xe3, 0xf4,
                0x46, 0xce, 0xa6, 0xa5)

struct ICoreWebView2WebResourceRequestedEventArgs : public IUnknown {
    // The usual path is to read the request, build a response through the environment, and pass it
    // to put_Response. If no response is set, the request goes on as it normally would. An answer
    // that needs time takes a deferral before Invoke returns.
    virtual HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceRequestedEventArgs, 0x453e667f, 0x12c7, 0x49d4, 0xbe, 0x6d,
                0xdd, 0xbe, 0x79, 0x56, 0xf5, 0x7a)

struct ICoreWebView2WebResourceRequestedEventArgs2
    : public ICoreWebView2WebResourceRequestedEventArgs {
    // Slot 8 follows the five members of the first version (3 to 7). The event handler is typed
    // with that first version, so the argument object has to be queried for this one, and the
    // query can fail on an older runtime.
    virtual HRESULT STDMETHODCALLTYPE
    get_RequestedSourceKind(COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceRequestedEventArgs2, 0x9c562c24, 0xb219, 0x4d7f, 0x92, 0xf6,
                0xb1, 0x87, 0xfb, 0xba, 0xdd, 0x56)

struct ICoreWebView2WebResourceResponse : public IUnknown {
    // Content comes first here, while the request interface starts with the address, so the two
    // tables differ from slot 3 on. The stream set as content must stay readable until the
    // response has been delivered; the object holds a reference to it for that time.
    virtual HRESULT STDMETHODCALLTYPE get_Content(IStream** content) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Content(IStream* content) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_StatusCode(int* statusCode) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_StatusCode(int statusCode) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reasonPhrase) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reasonPhrase) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceResponse, 0xaafcc94f, 0xfa27, 0x48fd, 0x97, 0xdf, 0x83,
                0x0e, 0xf7, 0x5a, 0xae, 0xc9)

// ---- Event arguments

struct ICoreWebView2AcceleratorKeyPressedEventArgs : public IUnknown {
    // The event has no deferral, so the decision about the key must be made before Invoke returns.
    // Keep the work there short, since the view waits for the answer; post a message to the host's
    // own window for anything longer.
    virtual HRESULT STDMETHODCALLTYPE
    get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* keyEventKind) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* virtualKey) = 0;
    // The value is the lParam of the key message as a signed integer. On key release bit 31 is
    // set, which makes it negative, so convert it to an unsigned type before shifting bits out.
    virtual HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* lParam) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* physicalKeyStatus) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;
    // Setting TRUE tells the view that the host has dealt with the key, so the browser does not
    // act on it as well. Leave it alone for keys the host does not use, or typing shortcuts in
    // pages stop working.
    virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
};
__CRT_UUID_DECL(ICoreWebView2AcceleratorKeyPressedEventArgs, 0x9f760f8a, 0xfb79, 0x42be, 0x99, 0x90,
                0x7b, 0x56, 0x90, 0x0f, 0xa9, 0xc7)

struct ICoreWebView2ContentLoadingEventArgs : public IUnknown {
    // An error page also loads content, so this event alone does not prove that the requested
    // document is showing. The navigation ID in the next slot links the answer to the navigation
    // it belongs to.
    virtual HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ContentLoadingEventArgs, 0x0c8a1275, 0x9b6b, 0x4901, 0x87, 0xad, 0x70,
                0xdf, 0x25, 0xba, 0xfa, 0x6e)

struct ICoreWebView2MoveFocusRequestedEventArgs : public IUnknown {
    // The event means that tabbing has run past the last or first element of the page. When the
    // host moves focus to one of its own controls it sets Handled to TRUE; otherwise the focus
    // stays with the default behaviour.
    virtual HRESULT STDMETHODCALLTYPE get_Reason(COREWEBVIEW2_MOVE_FOCUS_REASON* reason) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2MoveFocusRequestedEventArgs, 0x2d6aa13b, 0x3839, 0x4a15, 0x92, 0xfc,
                0xd8, 0x8b, 0x3c, 0x0d, 0x9c, 0x9d)

struct ICoreWebView2NavigationCompletedEventArgs : public IUnknown {
    // Look at the error status only when this is FALSE. A cancelled navigation also ends up here
    // as unsuccessful, so code that shows an error message should first rule out
    // OPERATION_CANCELED.
    virtual HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* isSuccess) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* webErrorStatus) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* navigationId) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NavigationCompletedEventArgs, 0x30d68b7d, 0x20d9, 0x4752, 0xa9, 0xca,
                0xec, 0x84, 0x48, 0xfb, 0xb5, 0xc1)

struct ICoreWebView2NavigationCompletedEventArgs2
    : public ICoreWebView2NavigationCompletedEventArgs {
    // The HTTP status needs a query for this version from the arguments that Invoke receives.
    // Navigations that got no HTTP response, for instance because the host name could not be
    // resolved, have no real status code to report.
    virtual HRESULT STDMETHODCALLTYPE get_HttpStatusCode(int* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NavigationCompletedEventArgs2, 0xfdf8b738, 0xee1e, 0x4db2, 0xa3, 0x29,
                0x8d, 0x7d, 0x7b, 0x74, 0xd7, 0x92)

struct ICoreWebView2NavigationStartingEventArgs : public IUnknown {
    // The members occupy slots 3 to 9. A redirect raises the event again with the same navigation
    // ID and the redirect flag set, so a check of the address has to run on each call and not just
    // on the first one for an ID.
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* isUserInitiated) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* isRedirected) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_RequestHeaders(ICoreWebView2HttpRequestHeaders** requestHeaders) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) = 0;
    // Cancelling works only from within Invoke, because this interface offers no deferral. If the
    // decision needs time, cancel at once and start a new navigation later when the answer is
    // known.
    virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* navigationId) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NavigationStartingEventArgs, 0x5b495469, 0xe119, 0x438a, 0x9b, 0x18,
                0x76, 0x04, 0xf2, 0x5f, 0x2e, 0x49)

struct ICoreWebView2NavigationStartingEventArgs2 : public ICoreWebView2NavigationStartingEventArgs {
    // Slots 10 and 11 come after the navigation ID in slot 9. The setter takes one string, and
    // several ancestors are written into it separated by spaces, as in the matching content policy
    // directive.
    virtual HRESULT STDMETHODCALLTYPE get_AdditionalAllowedFrameAncestors(LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AdditionalAllowedFrameAncestors(LPCWSTR value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NavigationStartingEventArgs2, 0x9086be93, 0x91aa, 0x472d, 0xa7, 0xe0,
                0x57, 0x9f, 0x2b, 0xa0, 0x06, 0xad)

struct ICoreWebView2NavigationStartingEventArgs3
    : public ICoreWebView2NavigationStartingEventArgs2 {
    // Slot 12, two queries' worth of versions above the type that the handler receives, although
    // one direct query for this version is enough. It then gives access to the members of both
    // earlier ones too.
    virtual HRESULT STDMETHODCALLTYPE get_NavigationKind(COREWEBVIEW2_NAVIGATION_KIND* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NavigationStartingEventArgs3, 0xddffe494, 0x4942, 0x4bd2, 0xab, 0x73,
                0x35, 0xb8, 0xff, 0x40, 0xe1, 0x9f)

struct ICoreWebView2NewWindowRequestedEventArgs : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    // In this interface the setters for the new window and for Handled come before their getters,
    // the reverse of the order used elsewhere: put_NewWindow is slot 4 and get_NewWindow slot 5,
    // put_Handled 6 and get_Handled 7. Tidying them into the usual order would make each call land
    // on its counterpart.
    virtual HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* newWindow) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** newWindow) = 0;
    // Setting Handled to TRUE without supplying a view suppresses the popup, which suits a host
    // that opens the address elsewhere. Leaving it FALSE with no view set lets the runtime open a
    // window of its own.
    virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* isUserInitiated) = 0;
    // Creating a view is asynchronous, so a host that wants to supply one takes a deferral, starts
    // the creation, calls put_NewWindow when the controller arrives, and then completes the
    // deferral. On a failed creation it must still complete it.
    virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventArgs, 0x34acb11c, 0xfc37, 0x4418, 0x91, 0x32,
                0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9)

struct ICoreWebView2NewWindowRequestedEventArgs2 : public ICoreWebView2NewWindowRequestedEventArgs {
    // Slot 11, after the eight members of the first version (3 to 10). The name is the window
    // target that the page asked for, and it may be empty, for which the caller still receives an
    // allocated string to free.
    virtual HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventArgs2, 0xbbc7baed, 0x74c6, 0x4c92, 0xb6, 0x3a,
                0x7f, 0x5a, 0xea, 0xe0, 0x3d, 0xe3)

struct ICoreWebView2NewWindowRequestedEventArgs3
    : public ICoreWebView2NewWindowRequestedEventArgs2 {
    virtual HRESULT STDMETHODCALLTYPE
    get_OriginalSourceFrameInfo(ICoreWebView2FrameInfo** value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventArgs3, 0x842bed3c, 0x6ad6, 0x4dd9, 0xb9, 0x38,
                0x28, 0xc9, 0x66, 0x67, 0xad, 0x66)

struct ICoreWebView2ProcessFailedEventArgs : public IUnknown {
    // Only the kind is declared, at slot 3, and it decides the recovery. Since the handler runs
    // inside a callback from the view, tearing down and rebuilding that view is better posted to
    // the message loop than done within Invoke.
    virtual HRESULT STDMETHODCALLTYPE
    get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ProcessFailedEventArgs, 0x8155a9a4, 0x1474, 0x4a86, 0x8c, 0xae, 0x15,
                0x1b, 0x0f, 0xa6, 0xb8, 0xca)

struct ICoreWebView2WebMessageReceivedEventArgs : public IUnknown {
    // This is the address of the document that posted the message. Hosts that act on messages
    // should compare it with the origins they expect, since any page that the view navigates to
    // can post.
    virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) = 0;
    // This succeeds only if the page posted a string; for objects, numbers and other values it
    // returns an error, so a failure here is an ordinary case. The JSON getter above works for
    // every message, but gives a string with its quotes and escapes.
    virtual HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebMessageReceivedEventArgs, 0x0f99a40c, 0xe962, 0x4207, 0x9e, 0x92,
                0xe3, 0xd5, 0x42, 0xef, 0xf8, 0x49)

struct ICoreWebView2WebMessageReceivedEventArgs2 : public ICoreWebView2WebMessageReceivedEventArgs {
    virtual HRESULT STDMETHODCALLTYPE
    get_AdditionalObjects(ICoreWebView2ObjectCollectionView** value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebMessageReceivedEventArgs2, 0x06fc7ab7, 0xc90c, 0x4297, 0x93, 0x89,
                0x33, 0xca, 0x01, 0xcf, 0x6d, 0x5e)

struct ICoreWebView2WindowFeatures : public IUnknown {
    // Position and size are optional parts of the page's request. The coordinates below mean
    // something only if this flag is TRUE, and the dimensions only if the next one is, so a 0 must
    // not be taken for a real position or size without checking.
    virtual HRESULT STDMETHODCALLTYPE get_HasPosition(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HasSize(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Left(UINT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Top(UINT32* value) = 0;
    // Height comes before width, at slots 7 and 8, against the common order. Both have the same
    // signature, so swapping them would compile and merely open windows with their sides
    // exchanged.
    virtual HRESULT STDMETHODCALLTYPE get_Height(UINT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Width(UINT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShouldDisplayMenuBar(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShouldDisplayStatus(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShouldDisplayToolbar(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShouldDisplayScrollBars(BOOL* value) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WindowFeatures, 0x5eaf559f, 0xb46e, 0x4397, 0x88, 0x60, 0xe4, 0x22,
                0xf2, 0x87, 0xff, 0x1e)

// ---- Handlers (implemented by the host application)

struct ICoreWebView2AcceleratorKeyPressedEventHandler : public IUnknown {
    // Handlers are objects that the host implements and the runtime calls, with Invoke as their
    // only own member at slot 3. Sender and arguments are lent for the duration of the call: to
    // keep either one longer, AddRef it, and do not release what was not added.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Controller* sender,
                                             ICoreWebView2AcceleratorKeyPressedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2AcceleratorKeyPressedEventHandler, 0xb29c7e28, 0xfa79, 0x41a8, 0x8e,
                0x44, 0x65, 0x81, 0x1c, 0x76, 0xdc, 0xb2)

struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : public IUnknown {
    // The result is the script's ID, which is what the remove method expects. The string is the
    // runtime's and is valid only during the call, so copy it. Check errorCode before reading it.
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, LPCWSTR result) = 0;
};
__CRT_UUID_DECL(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, 0xb99369f3,
                0x9b11, 0x47b5, 0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17)

struct ICoreWebView2BrowserProcessExitedEventHandler : public IUnknown {
    // The sender is the environment and not a view, so the handler can't find out from it which
    // window was affected. A host with several views has to keep that connection itself.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Environment* sender,
                                             ICoreWebView2BrowserProcessExitedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2BrowserProcessExitedEventHandler, 0xfa504257, 0xa216, 0x4911, 0xa8,
                0x60, 0xfe, 0x88, 0x25, 0x71, 0x28, 0x61)

struct ICoreWebView2ContainsFullScreenElementChangedEventHandler : public IUnknown {
    // The second parameter is a bare IUnknown* because this event has no arguments of its own.
    // Treat it as unused and take any information from the sender; don't dereference it, as it may
    // be null.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ContainsFullScreenElementChangedEventHandler, 0xe45d98b1, 0xafef,
                0x45be, 0x8b, 0xaf, 0x6c, 0x77, 0x28, 0x86, 0x7f, 0x73)

struct ICoreWebView2ContentLoadingEventHandler : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                             ICoreWebView2ContentLoadingEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ContentLoadingEventHandler, 0x364471e7, 0xf2be, 0x4910, 0xbd, 0xba,
                0xd7, 0x20, 0x77, 0xd5, 0x1c, 0x4b)

struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : public IUnknown {
    // Completion handlers have a different shape from event handlers: an HRESULT and the result
    // instead of sender and arguments. Test errorCode first, because on failure there is no
    // controller to use. On success AddRef the pointer before returning, or the controller goes
    // away with the runtime's own reference.
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode,
                                             ICoreWebView2Controller* result) = 0;
};
__CRT_UUID_DECL(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, 0x6c4819f3, 0xc9b7,
                0x4260, 0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c)

struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : public IUnknown {
    // This is where the chain of creation starts: the environment delivered here creates the
    // controller, whose handler above then yields the view. Each stage must keep its result
    // referenced and start the next one from within its callback or later, never right after the
    // call that requested it.
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode,
                                             ICoreWebView2Environment* result) = 0;
};
__CRT_UUID_DECL(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, 0x4e8a3389, 0xc9d8,
                0x4bd2, 0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d)

struct ICoreWebView2DOMContentLoadedEventHandler : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                             ICoreWebView2DOMContentLoadedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2DOMContentLoadedEventHandler, 0x4bac7e9c, 0x199e, 0x49ed, 0x87, 0xed,
                0x24, 0x93, 0x03, 0xac, 0xf0, 0x19)

struct ICoreWebView2DocumentTitleChangedEventHandler : public IUnknown {
    // The signature is identical to that of several other view events, such as history and close
    // requests, but each has its own ID. One class can't simply stand in for another:
    // QueryInterface has to recognise the ID of the event it is registered for.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2DocumentTitleChangedEventHandler, 0xf5f2b923, 0x953e, 0x4042, 0x9f,
                0x95, 0xf3, 0xa1, 0x18, 0xe1, 0xaf, 0xd4)

struct ICoreWebView2ExecuteScriptCompletedHandler : public IUnknown {
    // The same parameters as the script-registration handler, with another meaning: here the
    // string is the script's result as JSON. A script that throws does not show up as a failed
    // errorCode but as the text null.
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, LPCWSTR result) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ExecuteScriptCompletedHandler, 0x49511172, 0xcc67, 0x4bca, 0x99, 0x23,
                0x13, 0x71, 0x12, 0xf4, 0xc4, 0xcc)

struct ICoreWebView2FocusChangedEventHandler : public IUnknown {
    // The sender is the controller, since focus belongs to the window side. This type serves both
    // focus events, so an object registered for both can't tell them apart by its parameters.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Controller* sender, IUnknown* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2FocusChangedEventHandler, 0x05ea24bd, 0x6452, 0x4926, 0x90, 0x14, 0x4b,
                0x82, 0xb4, 0x98, 0x13, 0x5d)

struct ICoreWebView2HistoryChangedEventHandler : public IUnknown {
    // Read get_CanGoBack and get_CanGoForward from the sender here to update navigation buttons.
    // The event itself says only that something in the history has changed.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2HistoryChangedEventHandler, 0xc79a420c, 0xefd9, 0x4058, 0x92, 0x95,
                0x3e, 0x8b, 0x4b, 0xca, 0xb6, 0x45)

struct ICoreWebView2MoveFocusRequestedEventHandler : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Controller* sender,
                                             ICoreWebView2MoveFocusRequestedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2MoveFocusRequestedEventHandler, 0x69035451, 0x6dc7, 0x4cb8, 0x9b, 0xce,
                0xb2, 0xbd, 0x70, 0xad, 0x28, 0x9f)

struct ICoreWebView2NavigationCompletedEventHandler : public IUnknown {
    // The arguments are declared with their first version whatever the runtime supports. Newer
    // members are reached by querying args for a later version, and a reference gained that way
    // has to be released before or after Invoke returns, unlike args itself.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                             ICoreWebView2NavigationCompletedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NavigationCompletedEventHandler, 0xd33a35bf, 0x1c49, 0x4f98, 0x93,
                0xab, 0x00, 0x6e, 0x05, 0x33, 0xfe, 0x1c)

struct ICoreWebView2NavigationStartingEventHandler : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                             ICoreWebView2NavigationStartingEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NavigationStartingEventHandler, 0x9adbe429, 0xf36d, 0x432b, 0x9d, 0xdc,
                0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3)

struct ICoreWebView2NewBrowserVersionAvailableEventHandler : public IUnknown {
    // The running environment keeps using the old version after this event. To change over, the
    // host has to release its views and the environment and create them again, so handle it at a
    // moment when that does not interrupt the user.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Environment* sender, IUnknown* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NewBrowserVersionAvailableEventHandler, 0xf9a2976e, 0xd34e, 0x44fc,
                0xad, 0xee, 0x81, 0xb6, 0xb5, 0x7c, 0xa9, 0x14)

struct ICoreWebView2NewWindowRequestedEventHandler : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                             ICoreWebView2NewWindowRequestedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventHandler, 0xd4c185fe, 0xc81c, 0x4989, 0x97, 0xaf,
                0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51)

struct ICoreWebView2PermissionRequestedEventHandler : public IUnknown {
    // The argument type is incomplete in this header, so a handler can be registered and called,
    // but can't read or answer the request through args until that interface is defined.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                             ICoreWebView2PermissionRequestedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2PermissionRequestedEventHandler, 0x15e1c6a3, 0xc72a, 0x4df3, 0x91,
                0xd7, 0xd0, 0x97, 0xfb, 0xec, 0x6b, 0xfd)

struct ICoreWebView2ProcessFailedEventHandler : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                             ICoreWebView2ProcessFailedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ProcessFailedEventHandler, 0x79e0aea4, 0x990b, 0x42d9, 0xaa, 0x1d,
                0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1)

struct ICoreWebView2SourceChangedEventHandler : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                             ICoreWebView2SourceChangedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2SourceChangedEventHandler, 0x3c067f9f, 0x5388, 0x4772, 0x8b, 0x48,
                0x79, 0xf7, 0xef, 0x1a, 0xb3, 0x7c)

struct ICoreWebView2WebMessageReceivedEventHandler : public IUnknown {
    // Invoke runs on the thread that owns the view, so long work in it holds up the interface and
    // the messages that follow. Copy the text and return if the processing takes time.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                             ICoreWebView2WebMessageReceivedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebMessageReceivedEventHandler, 0x57213f19, 0x00e6, 0x49fa, 0x8e, 0x07,
                0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2)

struct ICoreWebView2WebResourceRequestedEventHandler : public IUnknown {
    // This is called once for each request that matches a filter, so broad filters make it a hot
    // path. Return early for addresses that the host does not serve and leave the response unset
    // for them.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                             ICoreWebView2WebResourceRequestedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceRequestedEventHandler, 0xab00b74c, 0x15f1, 0x4646, 0x80,
                0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71)

struct ICoreWebView2WebResourceResponseReceivedEventHandler : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE
    Invoke(ICoreWebView2* sender, ICoreWebView2WebResourceResponseReceivedEventArgs* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WebResourceResponseReceivedEventHandler, 0x7de9898a, 0x24f5, 0x40c3,
                0xa2, 0xde, 0xd4, 0xf4, 0x58, 0xe6, 0x98, 0x28)

struct ICoreWebView2WindowCloseRequestedEventHandler : public IUnknown {
    // The page asked for its window to close, but nothing has been closed yet: the host decides
    // and acts. Destroying the view from inside its own callback is risky, so posting a close
    // message to the host window is the usual way.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2WindowCloseRequestedEventHandler, 0x5c19e9e0, 0x092f, 0x486b, 0xaf,
                0xfa, 0xca, 0x82, 0x31, 0x91, 0x30, 0x39)

struct ICoreWebView2ZoomFactorChangedEventHandler : public IUnknown {
    // The sender is the controller, which holds the zoom factor; read the new value from it with
    // get_ZoomFactor. Setting the factor from here can raise the event again, so compare the
    // values first to avoid a loop.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Controller* sender, IUnknown* args) = 0;
};
__CRT_UUID_DECL(ICoreWebView2ZoomFactorChangedEventHandler, 0xb52d71d6, 0xc4df, 0x4543, 0xa9, 0x0c,
                0x64, 0xa3, 0xe6, 0x0f, 0x38, 0xcb)

#endif
