#include "win/bridge_hosts/system_image_decoder.h"

#include <utility>

#include "win/base/system_error.h"
#include "win/base/wide_text.h"

namespace quivo::win {
namespace {

using Microsoft::WRL::ComPtr;

// Failures of the format itself get one text a page author can act on; the system's own text
// for them names no file.
Error decoding_error(HRESULT code) {
    if (code == WINCODEC_ERR_COMPONENTNOTFOUND || code == WINCODEC_ERR_UNKNOWNIMAGEFORMAT) {
        return Error::with_code(code,
                                "the bytes are not an image the system can read (PNG, ICO, BMP, "
                                "JPEG or GIF)");
    }
    return hresult_error(code).within("the image could not be decoded (truncated or corrupt?)");
}

}  // namespace

Result<IWICImagingFactory*> SystemImageDecoder::factory() {
    if (!factory_) {
        QUIVO_TRY_WITHIN(
            check_hresult(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_PPV_ARGS(&factory_))),
            "the system's imaging component is not available");
    }
    return factory_.Get();
}

Result<ShellImage> SystemImageDecoder::first_frame(IWICBitmapDecoder& decoder,
                                                   const PixelBudget& budget) {
    ComPtr<IWICBitmapFrameDecode> frame;
    if (const HRESULT got = decoder.GetFrame(0, &frame); FAILED(got)) {
        return decoding_error(got);
    }
    UINT width = 0;
    UINT height = 0;
    if (const HRESULT sized = frame->GetSize(&width, &height); FAILED(sized)) {
        return decoding_error(sized);
    }
    // Before anything is allocated for the pixels: the size and the document's budget.
    QUIVO_TRY(budget(width, height));
    // Straight-alpha BGRA is the one form every decoder of the system converts to; the channels
    // are swapped below. The converter comes from the factory, made through COM alone, so that
    // quivo.exe imports nothing of the imaging component's DLL and loads it only when a page
    // decodes an image.
    IWICImagingFactory* imaging = QUIVO_TRY(factory());
    ComPtr<IWICFormatConverter> converted;
    QUIVO_TRY(check_hresult(imaging->CreateFormatConverter(&converted)));
    if (const HRESULT made = converted->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA,
                                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                                   WICBitmapPaletteTypeCustom);
        FAILED(made)) {
        return decoding_error(made);
    }
    ShellImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(std::size_t{width} * height * 4);
    const HRESULT copied = converted->CopyPixels(
        nullptr, width * 4, static_cast<UINT>(image.rgba.size()), image.rgba.data());
    if (FAILED(copied)) {
        return decoding_error(copied);
    }
    for (std::size_t pixel = 0; pixel < image.rgba.size(); pixel += 4) {
        std::swap(image.rgba[pixel], image.rgba[pixel + 2]);
    }
    return image;
}

Result<ShellImage> SystemImageDecoder::decode(std::span<const std::uint8_t> bytes,
                                              const PixelBudget& budget) {
    IWICImagingFactory* imaging = QUIVO_TRY(factory());
    if (bytes.size() > MAXDWORD) {
        return Error::message("the image's bytes are too many to decode");
    }
    ComPtr<IWICStream> stream;
    QUIVO_TRY(check_hresult(imaging->CreateStream(&stream)));
    // The stream only reads the caller's bytes, which outlive the decoding.
    QUIVO_TRY(check_hresult(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                                         static_cast<DWORD>(bytes.size()))));
    ComPtr<IWICBitmapDecoder> decoder;
    if (const HRESULT made = imaging->CreateDecoderFromStream(
            stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
        FAILED(made)) {
        return decoding_error(made);
    }
    return first_frame(*decoder.Get(), budget);
}

Result<ShellImage> SystemImageDecoder::decode_file(std::string_view path,
                                                   const PixelBudget& budget) {
    IWICImagingFactory* imaging = QUIVO_TRY(factory());
    const std::wstring wide = QUIVO_TRY(to_wide(path));
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return last_win32_error().within("there is no image file at " + std::string(path));
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Error::message(std::string(path) + " is a folder, not an image file");
    }
    ComPtr<IWICBitmapDecoder> decoder;
    if (const HRESULT made = imaging->CreateDecoderFromFilename(
            wide.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand, &decoder);
        FAILED(made)) {
        return decoding_error(made).within(std::string(path));
    }
    return first_frame(*decoder.Get(), budget);
}

}  // namespace quivo::win
