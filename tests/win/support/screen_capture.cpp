/*
 * Saves a rectangle of the screen as a PNG file. GDI copies the pixels into a 32-bit bitmap, they
 * move to a plain vector, and the GDI objects are freed before the imaging component encodes them.
 * The calling thread must have COM initialized.
 */
#include "screen_capture.h"

#include <shlobj.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <vector>

#include "driver_support.h"

namespace quivo::test {

using Microsoft::WRL::ComPtr;

std::filesystem::path artifact_folder() {
    // A Unix build path such as /build/out becomes Z:/build/out.
    return driver::windows_path(win::to_wide(QUIVO_ARTIFACT_DIR).value());
}

win::Status save_screen_png(const RECT& area, const std::filesystem::path& path) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // An empty or inverted rectangle is refused before any folder or file is created.
    if (width <= 0 || height <= 0) {
        return win::Error::message("nothing to capture");
    }
    SHCreateDirectoryExW(nullptr, path.parent_path().c_str(), nullptr);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height stores the top row first, the order in which WritePixels takes rows.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    // A bitmap cannot be deleted properly while selected, so the old one goes back first.
    SelectObject(memory, previous);
    // The bits belong to the bitmap and vanish with it, so they are copied before DeleteObject. At
    // four bytes a pixel rows need no padding: 640 by 480 gives 1,228,800 bytes.
    std::vector<BYTE> pixels(static_cast<BYTE*>(bits),
                             static_cast<BYTE*>(bits) + std::size_t(width) * height * 4);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // Alpha is the fourth byte of each pixel, at offsets 3, 7, 11 and so on. BitBlt sets no useful
    // value there, and zeros would make the image transparent.
    for (std::size_t alpha = 3; alpha < pixels.size(); alpha += 4) {
        pixels[alpha] = 255;  // the screen has no transparency
    }

    ComPtr<IWICImagingFactory> factory;
    QUIVO_TRY(win::check_hresult(CoCreateInstance(CLSID_WICImagingFactory, nullptr,
                                                  CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))));
    ComPtr<IWICStream> stream;
    QUIVO_TRY(win::check_hresult(factory->CreateStream(&stream)));
    QUIVO_TRY(win::check_hresult(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)));
    ComPtr<IWICBitmapEncoder> encoder;
    QUIVO_TRY(
        win::check_hresult(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)));
    QUIVO_TRY(win::check_hresult(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)));
    ComPtr<IWICBitmapFrameEncode> frame;
    QUIVO_TRY(win::check_hresult(encoder->CreateNewFrame(&frame, nullptr)));
    QUIVO_TRY(win::check_hresult(frame->Initialize(nullptr)));
    QUIVO_TRY(win::check_hresult(frame->SetSize(width, height)));
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    QUIVO_TRY(win::check_hresult(frame->SetPixelFormat(&format)));
    QUIVO_TRY(win::check_hresult(
        frame->WritePixels(height, width * 4, static_cast<UINT>(pixels.size()), pixels.data())));
    // The frame must be committed before the encoder, which then completes the file.
    QUIVO_TRY(win::check_hresult(frame->Commit()));
    QUIVO_TRY(win::check_hresult(encoder->Commit()));
    return win::success();
}

}  // namespace quivo::test
