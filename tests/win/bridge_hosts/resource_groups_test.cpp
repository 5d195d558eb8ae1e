// The image, resources and menu groups under Wine, called by a local page of the stand-in
// runtime over the bridge's HTTP transport: images decoded by the system from small files the
// test writes, real menus on a real window read back with GetMenuItemInfo, a popup picked by the
// test driver and the pick delivered to the listening page, and screenshots of both kept.
#include <gtest/gtest.h>
#include <wincodec.h>
#include <wrl/client.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "core/config/product_identity.h"
#include "core/content/embedded_content.h"
#include "image_fixtures.h"
#include "runtime_test_support.h"
#include "screen_capture.h"
#include "win/app/shell_bridge_hosts.h"
#include "win/base/wide_text.h"
#include "win/hookup/shell_page_bridge.h"
#include "win/hookup/web_view_hookup.h"

namespace quivo::test {
namespace {

using Microsoft::WRL::ComPtr;

// Runs image, resource and menu commands through the shell's bridge and checks the answers, the
// pixels and the real window menus. A test writes its calls with call_line, play runs them on a
// web view until the last one is answered, and answer, body and succeeded read the results back
// from the runtime's log. Calls made later with call_directly or direct reach the same bridge, so
// ids given out by the script still hold. Images and menu items draw on one count of ids starting
// at 1, so the order of the script's calls fixes the numbers that later calls use.
const std::string kKey = "0123456789abcdefghij";
const std::string kLocalOrigin = with_scheme_words("http://{content}.localhost");

// One call of a page as the stand-in runtime plays it; `step` tells the answers apart.
std::string call_line(int step, std::string_view name, std::string_view body,
                      std::string_view origin = kLocalOrigin) {
    std::string encoded(name);
    // The colon of a command name is escaped for the address: image:size becomes image%3Asize. A
    // name must contain a colon, because replace throws when find returns npos.
    encoded.replace(encoded.find(':'), 1, "%3A");
    // The runtime adds the Origin header of the calling document; every call has its id.
    static int calls = 0;
    // The quivo-length header is the body's size in bytes, taken from the same text that ends the
    // line. The call number goes up across all tests of the process, so no two scripted calls
    // share one.
    return with_scheme_words("resource http://{bridge}.localhost/") + encoded +
           "?step=" + std::to_string(step) + " method=POST from=" + std::string(origin) +
           "/ header=quivo-key:" + kKey +
           " header=quivo-callback:1 header=quivo-error:2 header=Content-Type:application/json"
           " header=quivo-length:" +
           std::to_string(body.size()) + " header=quivo-call:" + std::to_string(++calls) +
           " body=" + std::string(body) + "\n";
}

// Gives the path as a quoted JSON string in UTF-8, ready to be put into a body written by hand.
// The dump doubles the backslashes: C:\a becomes "C:\\a".
std::string json_path(const std::filesystem::path& path) {
    return nlohmann::json(win::to_utf8(path.wstring()).value()).dump();
}

void write_file(const std::filesystem::path& path, const Bytes& bytes) {
    // Binary mode keeps a byte of value 10 from being written as two bytes on Windows. The stream
    // is a temporary, so the file is flushed and closed before the function returns and can be
    // opened at once.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A JPEG of one colour, written with the system's encoder (JPEG cannot be written by hand).
void write_jpeg(const std::filesystem::path& path, UINT side, const Bytes& bgr) {
    ComPtr<IWICImagingFactory> factory;
    // COM must already be initialised on the calling thread. A failed assertion leaves only this
    // function, which is why the caller wraps the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                               IID_PPV_ARGS(&factory)),
              S_OK);
    ComPtr<IWICStream> stream;
    ASSERT_EQ(factory->CreateStream(&stream), S_OK);
    ASSERT_EQ(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE), S_OK);
    ComPtr<IWICBitmapEncoder> encoder;
    ASSERT_EQ(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, &encoder), S_OK);
    ASSERT_EQ(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), S_OK);
    ComPtr<IWICBitmapFrameEncode> frame;
    ASSERT_EQ(encoder->CreateNewFrame(&frame, nullptr), S_OK);
    ASSERT_EQ(frame->Initialize(nullptr), S_OK);
    ASSERT_EQ(frame->SetSize(side, side), S_OK);
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    ASSERT_EQ(frame->SetPixelFormat(&format), S_OK);
    // SetPixelFormat may replace the format with the nearest one the encoder takes. The check
    // makes sure the three bytes per pixel written below are really read as blue, green, red.
    ASSERT_TRUE(format == GUID_WICPixelFormat24bppBGR);
    Bytes pixels;
    for (UINT pixel = 0; pixel < side * side; ++pixel) {
        pixels.insert(pixels.end(), bgr.begin(), bgr.end());
    }
    // Rows follow each other without padding, so the stride is side * 3: for a side of 8 that is
    // 24 bytes a row and 192 in all.
    ASSERT_EQ(frame->WritePixels(side, side * 3, static_cast<UINT>(pixels.size()), pixels.data()),
              S_OK);
    // The frame has to be committed before its encoder; the file is complete only after both.
    ASSERT_EQ(frame->Commit(), S_OK);
    ASSERT_EQ(encoder->Commit(), S_OK);
}

// Decodes the body of an answer as the runtime's log shows it (C escapes, \xNN for control bytes).
Bytes logged_bytes(const std::string& line) {
    Bytes bytes;
    const std::size_t start = line.find(" body=\"");
    if (start == std::string::npos) {
        return bytes;
    }
    // The marker is 7 characters long, so reading starts just after the opening quote. The loop
    // ends at the first bare quote; an escaped one is consumed together with its backslash below
    // and does not end the body.
    for (std::size_t index = start + 7; index < line.size() && line[index] != '"'; ++index) {
        char c = line[index];
        if (c == '\\' && index + 1 < line.size()) {
            const char escaped = line[++index];
            // Exactly two hex digits are taken, so \x0A1 gives the byte 10 followed by the
            // character 1. An escape without a case of its own, such as a quote or a backslash,
            // stands for the character itself.
            if (escaped == 'x' && index + 2 < line.size()) {
                c = static_cast<char>(std::stoi(line.substr(index + 1, 2), nullptr, 16));
                index += 2;
            } else {
                c = escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped == 't' ? '\t' : escaped;
            }
        }
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    return bytes;
}

const ShellContext& shell_context() {
    // Built on first use and kept until the process ends, so the references handed to the bridge
    // and the hookup stay valid in every test.
    static const ShellContext context = build_shell_context(embedded_content());
    return context;
}

class ResourceGroupsTest : public StandInRuntimeFixture {
  protected:
    void SetUp() override {
        StandInRuntimeFixture::SetUp();
        // The shell's own bridge, its menus shown in the test's window as the window "main".
        GroupHosts hosts = hosts_.groups();
        // The window is looked up when a menu needs it, not now. A label other than "main" gets no
        // window.
        hosts.menus = std::make_unique<win::NativeMenus>(
            [this](std::string_view label) { return label == "main" ? host_ : nullptr; },
            [] { return std::vector<std::string>(); }, nullptr);
        auto made = win::ShellPageBridge::set_up(shell_context(), kKey, std::move(hosts));
        ASSERT_TRUE(made.ok()) << made.error().text();
        bridge_ = std::move(made).value();
    }

    void TearDown() override {
        bridge_->detach();
        StandInRuntimeFixture::TearDown();
    }

    // Plays `lines` on a web view with the shell's hookup, and waits for the answer of the call
    // of step `last`.
    void play(const std::string& lines, int last) {
        std::ofstream(script_path_) << lines;
        // The script is written and closed and the variable names it before the environment is
        // created, so the runtime can find its calls from the start.
        scripted_.emplace(L"QUIVO_TEST_RUNTIME_SCRIPT", script_path_.wstring());
        ASSERT_NO_FATAL_FAILURE(create_environment());
        bool ready = false;
        auto on_controller =
            ControllerHandler::create([&](HRESULT code, ICoreWebView2Controller* created) {
                EXPECT_EQ(code, S_OK);
                controller_ = created;
                ready = true;
                return S_OK;
            });
        ASSERT_EQ(environment_->CreateCoreWebView2Controller(host_, on_controller.Get()), S_OK);
        // The controller arrives through the callback while messages are pumped. The web view can
        // be asked for only after that.
        ASSERT_TRUE(pump_until([&] { return ready; }));
        ASSERT_EQ(controller_->get_CoreWebView2(&web_view_), S_OK);
        // The hookup goes in before the navigation, so the page's first call already meets the
        // bridge.
        const win::Status installed = win::install_web_view_hookup(
            *web_view_.Get(), environment_,
            win::shell_web_view_hookup(shell_context(), shell_context().config.windows.front(),
                                       bridge_),
            registrations_);
        ASSERT_TRUE(installed.ok()) << installed.error().describe();
        ASSERT_EQ(web_view_->Navigate(win::to_wide(kLocalOrigin + "/").value().c_str()), S_OK);
        // Only the answer to the last step is waited for; the tests check the answers to the other
        // steps themselves.
        ASSERT_TRUE(pump_until([&] { return !answer(last).empty(); })) << "no answer to " << last;
    }

    // The runtime's log line with the answer to the call of `step`.
    std::string answer(int step) const {
        // The quote after the number closes the address in the log, so looking for step 1 does not
        // find step 10.
        const std::string marker = "?step=" + std::to_string(step) + "\" status=";
        for (const std::string& line : log()) {
            if (line.starts_with(
                    with_scheme_words("answer resource \"http://{bridge}.localhost/")) &&
                line.find(marker) != std::string::npos) {
                return line;
            }
        }
        // Empty means that no answer has been logged yet, which is what play polls for.
        return {};
    }

    // The answer's value as JSON text, or its error text.
    std::string body(int step) const {
        const Bytes bytes = logged_bytes(answer(step));
        const std::string text(bytes.begin(), bytes.end());
        // A JSON string loses its quotes and escapes, so error texts can be compared as plain
        // text. Anything else, including text that does not parse, is returned as logged: an id
        // stays 1 and an object keeps its braces.
        const auto parsed = nlohmann::json::parse(text, nullptr, false);
        return parsed.is_string() ? parsed.get<std::string>() : text;
    }

    bool succeeded(int step) const {
        // A step without an answer counts as not succeeded, so a test of refusals must also look
        // at the body.
        return answer(step).find(" status=200 ") != std::string::npos;
    }

    // A later call of the same document, made straight to the call scheme's handler.
    HttpAnswer call_directly(std::string_view name, const nlohmann::json& payload,
                             std::string_view origin = kLocalOrigin) {
        std::string encoded(name);
        encoded.replace(encoded.find(':'), 1, "%3A");
        HttpRequest request;
        request.method = "POST";
        request.address = std::string(kBridgeWord) + "://localhost/" + encoded;
        request.headers = {{"Origin", std::string(origin)},
                           {"quivo-key", kKey},
                           {"quivo-callback", "1"},
                           {"quivo-error", "2"},
                           {"Content-Type", "application/json"}};
        const std::string text = payload.dump();
        request.body.assign(text.begin(), text.end());
        static int calls = 0;
        request.headers.emplace_back("quivo-length", std::to_string(text.size()));
        // The "d" keeps these call ids apart from the plain numbers that call_line gives to
        // scripted calls.
        request.headers.emplace_back("quivo-call", "d" + std::to_string(++calls));
        return bridge_->answer_call(request);
    }

    // The value of a later call that must succeed.
    nlohmann::json direct(std::string_view name, const nlohmann::json& payload) {
        const HttpAnswer answered = call_directly(name, payload);
        const std::string value(answered.body.begin(), answered.body.end());
        EXPECT_EQ(answered.status, 200) << name << ": " << value;
        // A body that is not JSON gives a discarded value instead of an exception, so the status
        // failure reported above is what shows in the test's output.
        return nlohmann::json::parse(value, nullptr, false);
    }

    std::filesystem::path script_path_ = folder_.path() / L"events.txt";
    std::optional<ScopedVariable> scripted_;
    // Declared before hosts_, which is constructed with it; members are destroyed in reverse
    // order, so the registry also outlives the hosts.
    win::WindowRegistry no_windows_;
    win::ShellBridgeHosts hosts_{no_windows_};
    std::shared_ptr<win::ShellPageBridge> bridge_;
    win::EventRevokers registrations_;
};

// Red, half-transparent green, blue and fully transparent white: rows top to bottom.
const Bytes kPixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0};

TEST_F(ResourceGroupsTest, DecodesEachFormatToStraightRgbaWithTheTopRowFirst) {
    const auto png = folder_.path() / L"pixels.png";
    const auto bmp = folder_.path() / L"pixels.bmp";
    const auto ico = folder_.path() / L"pixels.ico";
    const auto gif = folder_.path() / L"pixels.gif";
    const auto jpeg = folder_.path() / L"pixels.jpg";
    write_file(png, png_file(2, 2, kPixels));
    write_file(bmp, bmp_file(2, 2, kPixels));
    write_file(ico, ico_file(2, 2, png_file(2, 2, kPixels)));
    // One pixel of each palette colour, the last one transparent. The second frame is green
    // throughout, so decoding the wrong frame would change the red and blue pixels.
    write_file(gif, gif_file(2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9}, {0, 1, 2, 3},
                             {1, 1, 1, 1}));
    // The bytes are in blue, green, red order, so the expected pixel is red 200, green 100, blue
    // 50.
    ASSERT_NO_FATAL_FAILURE(write_jpeg(jpeg, 8, {50, 100, 200}));
    // The byte vector becomes a JSON array of numbers, beginning 137, 80, 78, 71 for a PNG, which
    // is the form image:from_bytes is given here.
    const nlohmann::json listed = png_file(2, 2, kPixels);

    std::string lines;
    int step = 0;
    for (const auto& path : {png, bmp, ico, gif, jpeg}) {
        lines += call_line(++step, "image:from_path", "{\"path\":" + json_path(path) + "}");
    }
    lines += call_line(++step, "image:from_bytes", "{\"bytes\":" + listed.dump() + "}");
    lines += call_line(++step, "image:size", "{\"rid\":5}");
    // The five files and the byte array take ids 1 to 6 in steps 1 to 6, and step 7 asks for the
    // JPEG's size. The pixels of image n are therefore answered in step 7 + n, from 8 to 13.
    for (int image = 1; image <= 6; ++image) {
        lines += call_line(++step, "image:rgba", "{\"rid\":" + std::to_string(image) + "}");
    }
    ASSERT_NO_FATAL_FAILURE(play(lines, step));
    for (int played = 1; played <= step; ++played) {
        EXPECT_TRUE(succeeded(played)) << answer(played);
    }
    EXPECT_EQ(body(1), "1");
    EXPECT_EQ(body(6), "6");
    EXPECT_EQ(body(7), "{\"width\":8,\"height\":8}");
    // Pixels are raw bytes rather than JSON, so they are taken from the log line without going
    // through body.
    const auto pixels = [&](int image) { return logged_bytes(answer(7 + image)); };

    EXPECT_EQ(pixels(1), kPixels);  // straight alpha: the half-transparent green stays 255
    EXPECT_EQ(pixels(6), kPixels);
    EXPECT_EQ(pixels(3), kPixels);
    // The BMP holds no alpha, so all four pixels come back opaque, and the white one keeps its
    // colour. Red coming first shows that the bottom-up rows were turned over.
    EXPECT_EQ(pixels(2),
              (Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));
    // The first frame only; colour 3 is transparent.
    const Bytes first_frame = pixels(4);
    ASSERT_EQ(first_frame.size(), 16u);
    EXPECT_EQ(Bytes(first_frame.begin(), first_frame.begin() + 12),
              (Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}));
    // Only the alpha of the transparent pixel is fixed; its colour bytes are left open.
    EXPECT_EQ(first_frame[15], 0);
    const Bytes photo = pixels(5);
    ASSERT_EQ(photo.size(), 8u * 8 * 4);
    for (std::size_t pixel = 0; pixel < photo.size(); pixel += 4) {
        // JPEG is lossy, so each colour may be off by up to 8, which lets red lie between 192 and
        // 208. Alpha must be exact.
        EXPECT_NEAR(photo[pixel], 200, 8) << pixel;
        EXPECT_NEAR(photo[pixel + 1], 100, 8) << pixel;
        EXPECT_NEAR(photo[pixel + 2], 50, 8) << pixel;
        EXPECT_EQ(photo[pixel + 3], 255) << pixel;
    }
}

TEST_F(ResourceGroupsTest, RefusesCorruptOversizedAndMissingImagesAndRemotePages) {
    const Bytes whole = png_file(2, 2, kPixels);
    const auto truncated = folder_.path() / L"truncated.png";
    const auto huge_bmp = folder_.path() / L"huge.bmp";
    const auto huge_png = folder_.path() / L"huge.png";
    const auto garbage = folder_.path() / L"garbage.gif";
    // The cut keeps the PNG's signature and header, 8 + 25 bytes, so the size can still be read,
    // but part of the pixel data is gone.
    write_file(truncated, Bytes(whole.begin(), whole.begin() + 60));
    // At 4 bytes a pixel, 100000 x 100000 would need 40,000,000,000 bytes, more than a 32-bit
    // count can hold, while no pixels at all are passed in.
    write_file(huge_bmp, bmp_file(100000, 100000, {}));
    write_file(huge_png, png_file(100000, 100000, {}));
    write_file(garbage, Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 2, 3});
    const auto path_of = [](const std::filesystem::path& path) {
        return "{\"path\":" + json_path(path) + "}";
    };

    // Step 9 names a missing file from a remote origin and must get the ACL refusal, not the
    // missing-file text, so a remote page can't find out which files exist. Step 10 closes id 1,
    // which must not exist because nothing before it succeeded.
    ASSERT_NO_FATAL_FAILURE(
        play(call_line(1, "image:from_path", path_of(truncated)) +
                 call_line(2, "image:from_path", path_of(huge_bmp)) +
                 call_line(3, "image:from_path", path_of(huge_png)) +
                 call_line(4, "image:from_path", path_of(garbage)) +
                 call_line(5, "image:from_path", path_of(folder_.path() / L"none.png")) +
                 call_line(6, "image:from_path", path_of(folder_.path())) +
                 call_line(7, "image:from_bytes", "{\"bytes\":[104,101,108,108,111]}") +
                 call_line(8, "image:create_empty", "{\"width\":2,\"height\":2,\"rgba\":[1,2,3]}") +
                 call_line(9, "image:from_path", path_of(folder_.path() / L"none.png"),
                           "https://quivo.korvanex.io") +
                 call_line(10, "resources:close", "{\"rid\":1}"),
             10));
    for (int step = 1; step <= 10; ++step) {
        EXPECT_FALSE(succeeded(step)) << answer(step);
    }
    // A cut-off file: refused when it is opened or when its pixels are read, as the system's
    // decoder finds out.
    EXPECT_TRUE(body(1).find("the image could not be decoded") != std::string::npos ||
                body(1).find("not an image the system can read") != std::string::npos)
        << body(1);
    EXPECT_NE(body(2).find("an image of 100000 x 100000 pixels is larger than"), std::string::npos)
        << body(2);
    // Just the file name is required here, so the test does not depend on which check turns the
    // PNG down.
    EXPECT_NE(body(3).find("huge.png"), std::string::npos) << body(3);
    // The wording is left open, but there must be some text: a step that was never answered would
    // give an empty body.
    EXPECT_FALSE(body(4).empty());
    EXPECT_NE(body(5).find("there is no image file at"), std::string::npos) << body(5);
    EXPECT_NE(body(6).find("is a folder, not an image file"), std::string::npos) << body(6);
    EXPECT_NE(body(7).find("the bytes are not an image the system can read"), std::string::npos)
        << body(7);
    EXPECT_NE(body(8).find("needs 16 bytes of RGBA, not 3"), std::string::npos) << body(8);
    EXPECT_EQ(body(9), "Command image:from_path not allowed by ACL");
    EXPECT_EQ(body(10), "there is no resource with id 1");
    // None of them got an id: the first image made now gets the first.
    EXPECT_EQ(direct("image:create_empty", {{"width", 1}, {"height", 1}}), 1);
}

std::wstring item_text(HMENU menu, UINT position) {
    wchar_t text[128] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    info.dwTypeData = text;
    info.cch = 127;
    // TRUE makes the second argument a position rather than a command id. The count of 127 leaves
    // room in the buffer for the terminator, and a failed call leaves the text empty.
    GetMenuItemInfoW(menu, position, TRUE, &info);
    return text;
}

MENUITEMINFOW item_info(HMENU menu, UINT position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    // The system fills only the fields named in the mask; a new check on another field needs its
    // flag here, or it will read zero.
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_BITMAP | MIIM_ID;
    EXPECT_TRUE(GetMenuItemInfoW(menu, position, TRUE, &info)) << position;
    return info;
}

RECT client_rect(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

bool same_size(const RECT& a, const RECT& b) {
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

// The popup menu window the system shows, once it is visible.
HWND wait_for_popup(DWORD milliseconds) {
    // #32768 is the system's window class for menus. The search covers the whole desktop, so no
    // other menu may be open meanwhile. Time is counted in sleeps of 20 ms: 15000 allows 750 tries
    // before null is returned.
    for (DWORD waited = 0; waited < milliseconds; waited += 20) {
        HWND popup = FindWindowW(L"#32768", nullptr);
        if (popup != nullptr && IsWindowVisible(popup)) {
            return popup;
        }
        Sleep(20);
    }
    return nullptr;
}

// Saves a picture of the next popup with some of the window around it, then closes the popup.
win::Status capture_and_close_popup(const std::filesystem::path& file) {
    HWND popup = wait_for_popup(15000);
    if (popup == nullptr) {
        return win::Error::message("no popup showed");
    }
    Sleep(200);  // drawn
    RECT around{};
    GetWindowRect(popup, &around);
    InflateRect(&around, 40, 40);
    // COM is initialised per thread, and this runs on a driver thread. The matching CoUninitialize
    // is made only when the call succeeded.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    win::Status saved = save_screen_png(around, file);
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    // Sent whether or not the picture was saved, because the menu would otherwise stay open and
    // could hold up the thread that shows it.
    PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    return saved;
}

TEST_F(ResourceGroupsTest, SetsARealWindowMenuAndKeepsTheClientArea) {
    SetWindowTextW(host_, L"Quivo menu bar");
    SetWindowPos(host_, HWND_TOP, 40, 40, 640, 400, SWP_SHOWWINDOW);
    // Measured before there is a menu, as the size that the client area must have with the bar and
    // again after it is removed.
    const RECT client = client_rect(host_);
    const auto icon = folder_.path() / L"icon.png";
    Bytes orange;
    for (int pixel = 0; pixel < 16 * 16; ++pixel) {
        orange.insert(orange.end(), {233, 111, 53, 255});
    }
    write_file(icon, png_file(16, 16, orange));

    // Each of the first nine steps gets its own number as id. The icon item therefore names image
    // 4, the File submenu lists 1, 2, 3, 5 and 6 without the image, and the bar holds 7 and 8.
    ASSERT_NO_FATAL_FAILURE(play(
        call_line(1, "menu:create",
                  R"({"kind":"text","id":"open","text":"&Open","accelerator":"CmdOrCtrl+O"})") +
            call_line(2, "menu:create",
                      R"({"kind":"check","id":"wrap","text":"Word wrap","checked":true})") +
            call_line(3, "menu:create", R"({"kind":"separator"})") +
            call_line(4, "image:from_path", "{\"path\":" + json_path(icon) + "}") +
            call_line(5, "menu:create", R"({"kind":"icon","id":"pic","text":"Picture","icon":4})") +
            call_line(6, "menu:create",
                      R"({"kind":"text","id":"quit","text":"Quit","enabled":false})") +
            call_line(7, "menu:create",
                      R"({"kind":"submenu","id":"file","text":"&File","items":[1,2,3,5,6]})") +
            call_line(8, "menu:create", R"({"kind":"text","id":"help","text":"&Help"})") +
            call_line(9, "menu:create", R"({"kind":"menu","items":[7,8]})") +
            call_line(10, "menu:set_as_window_menu", R"({"rid":9})"),
        10));
    for (int step = 1; step <= 10; ++step) {
        ASSERT_TRUE(succeeded(step)) << answer(step);
    }
    EXPECT_EQ(body(1), "{\"rid\":1,\"id\":\"open\"}");

    HMENU bar = GetMenu(host_);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(item_text(bar, 0), L"&File");
    EXPECT_EQ(item_text(bar, 1), L"&Help");
    HMENU file = item_info(bar, 0).hSubMenu;
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(GetMenuItemCount(file), 5);
    // The accelerator follows a tab, which the system uses to set it in a column of its own, and
    // CmdOrCtrl reads Ctrl here. The ampersand stays in the text as the mark of the access key.
    EXPECT_EQ(item_text(file, 0), L"&Open\tCtrl+O");
    EXPECT_EQ(item_info(file, 0).fState & (MFS_DISABLED | MFS_CHECKED), 0u);
    EXPECT_EQ(item_text(file, 1), L"Word wrap");
    EXPECT_EQ(item_info(file, 1).fState & MFS_CHECKED, static_cast<UINT>(MFS_CHECKED));
    EXPECT_EQ(item_info(file, 2).fType & MFT_SEPARATOR, static_cast<UINT>(MFT_SEPARATOR));
    EXPECT_EQ(item_text(file, 3), L"Picture");
    EXPECT_NE(item_info(file, 3).hbmpItem, nullptr);
    EXPECT_EQ(item_text(file, 4), L"Quit");
    // MFS_DISABLED is made of two bits, so the masked state is compared with the whole flag
    // instead of being tested for nonzero.
    EXPECT_EQ(item_info(file, 4).fState & MFS_DISABLED, static_cast<UINT>(MFS_DISABLED));
    // The frame grew by the bar; the page's area did not shrink.
    EXPECT_TRUE(same_size(client_rect(host_), client));

    RECT frame{};
    GetWindowRect(host_, &frame);
    RedrawWindow(host_, nullptr, nullptr,
                 RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The condition never holds, so this simply handles messages for 300 ms and lets the window
    // finish drawing before the picture is taken.
    pump_until([] { return false; }, 300);
    const win::Status saved = save_screen_png(frame, artifact_folder() / L"window-menu-bar.png");
    EXPECT_TRUE(saved.ok()) << saved.error().describe();

    // The File menu, popped up, shows each kind of item as the system draws it.
    win::Status popup_saved = win::success();
    std::atomic<bool> captured = false;
    // Started before the popup is asked for, so the menu gets closed even if the call below does
    // not return while it is open. The status is read only after the join; the atomic flag is what
    // this thread polls meanwhile.
    std::thread driver([&] {
        popup_saved = capture_and_close_popup(artifact_folder() / L"file-menu-items.png");
        captured = true;
    });
    direct("menu:popup", {{"rid", 7}, {"x", 10}, {"y", 10}});
    // The limit is longer than the driver's own 15 seconds of waiting for a popup, so the driver
    // gives up first and the join can end.
    EXPECT_TRUE(pump_until([&] { return captured.load(); }, 20000));
    driver.join();
    EXPECT_TRUE(popup_saved.ok()) << popup_saved.error().describe();

    // At another scale the bar is made again, its icons at that scale's small-icon size.
    const auto icon_side = [&] {
        BITMAP bitmap{};
        // The handles are fetched afresh each time, because the bar is made again when the scale
        // changes and earlier handles no longer describe it.
        const HMENU shown_file = item_info(GetMenu(host_), 0).hSubMenu;
        GetObjectW(item_info(shown_file, 3).hbmpItem, sizeof bitmap, &bitmap);
        return bitmap.bmWidth;
    };
    EXPECT_EQ(icon_side(), 16);
    // The small icon is 16 pixels at 96 dpi, so 144 dpi gives 16 * 144 / 96 = 24. Going back to 96
    // shows that the change works both ways and leaves the rest of the test at the starting scale.
    for (const auto& [dpi, side] : {std::pair{144, 24}, std::pair{96, 16}}) {
        RECT suggested = frame;
        SendMessageW(host_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(icon_side(), side) << dpi;
        EXPECT_EQ(item_text(GetMenu(host_), 0), L"&File");
    }

    // A change is shown at once; taking the bar away gives the height back.
    direct("menu:set_text", {{"rid", 8}, {"text", "&About"}});
    bar = GetMenu(host_);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(item_text(bar, 1), L"&About");
    direct("menu:set_checked", {{"rid", 2}, {"checked", false}});
    file = item_info(GetMenu(host_), 0).hSubMenu;
    EXPECT_EQ(item_info(file, 1).fState & MFS_CHECKED, 0u);
    direct("menu:set_as_window_menu", {{"rid", nullptr}});
    EXPECT_EQ(GetMenu(host_), nullptr);
    EXPECT_TRUE(same_size(client_rect(host_), client));
    RECT shrunk{};
    GetWindowRect(host_, &shrunk);
    // The earlier frame was measured with the bar in place, so the window must now be less tall
    // while its client area stays the same size.
    EXPECT_LT(shrunk.bottom - shrunk.top, frame.bottom - frame.top);
}

TEST_F(ResourceGroupsTest, APopupPickedByTheDriverReachesTheListeningPage) {
    SetWindowTextW(host_, L"Quivo popup");
    SetWindowPos(host_, HWND_TOP, 40, 40, 640, 400, SWP_SHOWWINDOW);
    // The driver: finds the open popup, keeps a picture of it, picks its second item by posting
    // the command the system gave that item, then closes the popup.
    std::atomic<bool> popup_seen = false;
    std::atomic<UINT> posted_command = 0;
    RECT popup_rect{};
    // Starts as an error, so the test also fails when the driver returns early without having seen
    // a popup.
    win::Status saved = win::Error::message("no popup to capture");
    std::thread driver([&] {
        const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        HWND popup = wait_for_popup(15000);
        if (popup == nullptr) {
            return;
        }
        Sleep(200);  // drawn
        GetWindowRect(popup, &popup_rect);
        RECT around = popup_rect;
        around.left -= 20;
        around.top -= 20;
        around.right += 20;
        around.bottom += 20;
        saved = save_screen_png(around, artifact_folder() / L"popup-menu.png");
        popup_seen = true;
        auto* menu = reinterpret_cast<HMENU>(SendMessageW(popup, 0x01E1 /* MN_GETHMENU */, 0, 0));
        // Positions count from 0, so 1 is the second item. Without a menu handle the command is 0,
        // which the check after the join reports.
        const UINT command = menu == nullptr ? 0 : GetMenuItemID(menu, 1);
        posted_command = command;
        PostMessageW(host_, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        Sleep(100);
        PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
        if (SUCCEEDED(com)) {
            CoUninitialize();
        }
    });

    // Not wrapped in ASSERT_NO_FATAL_FAILURE: returning here would destroy the driver while it is
    // still joinable, which ends the process. Listening takes no id, so the two items get 1 and 2
    // and the menu gets 3.
    play(call_line(1, "event:listen", R"({"event":"quivo://menu-picked","handler":42})") +
             call_line(2, "menu:create", R"({"kind":"text","id":"first","text":"First"})") +
             call_line(3, "menu:create", R"({"kind":"check","id":"second","text":"Second"})") +
             call_line(4, "menu:create", R"({"kind":"menu","items":[1,2]})") +
             call_line(5, "menu:popup", R"({"rid":3,"x":20,"y":30})"),
         5);
    const auto picked = [&] {
        for (const std::string& line : log()) {
            // The event reaches the page as a script run in it, so the delivery shows up in the
            // log as an ExecuteScript line.
            if (line.find("ExecuteScript(") != std::string::npos &&
                line.find("menu-picked") != std::string::npos) {
                return line;
            }
        }
        return std::string();
    };
    EXPECT_TRUE(pump_until([&] { return !picked().empty(); }, 15000));
    driver.join();
    // The rectangle checked below was filled in by the driver only if it saw the popup, and it is
    // read only after the join.
    ASSERT_TRUE(popup_seen);
    EXPECT_TRUE(saved.ok()) << saved.error().describe();
    EXPECT_NE(posted_command.load(), 0u);
    for (int step = 1; step <= 5; ++step) {
        EXPECT_TRUE(succeeded(step)) << answer(step);
    }
    EXPECT_NE(picked().find("__QUIVO_EVENT__(42,"), std::string::npos) << picked();
    // The payload is the picked item's id. The log escapes the script's text, so the backslashes
    // before the quotes are part of what is searched for.
    EXPECT_NE(picked().find("\\\"payload\\\":\\\"second\\\""), std::string::npos) << picked();
    // At the asked position in the window's client area.
    POINT corner{20, 30};
    // The popup was asked for in client coordinates while its window rectangle is in screen
    // coordinates, so the point is converted before the comparison.
    ClientToScreen(host_, &corner);
    EXPECT_EQ(popup_rect.left, corner.x);
    EXPECT_EQ(popup_rect.top, corner.y);
    // A picked check item flips.
    EXPECT_EQ(direct("menu:is_checked", {{"rid", 2}}), true);
    // Refused to a remote page, whatever it names.
    const HttpAnswer refused =
        call_directly("menu:popup", {{"rid", 3}}, "https://quivo.korvanex.io");
    // This body is read straight from the answer, so the error is still a JSON string with its
    // quotes, unlike the texts that body returns.
    EXPECT_EQ(std::string(refused.body.begin(), refused.body.end()),
              "\"Command menu:popup not allowed by ACL\"");
}

}  // namespace
}  // namespace quivo::test
