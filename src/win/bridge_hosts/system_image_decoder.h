// Decoding images for the page bridge with the system's Windows Imaging Component: PNG, ICO, BMP,
// JPEG and GIF (its first frame), into straight-alpha RGBA, rows top to bottom. The size in the
// header is checked against the shell's cap before any pixel is allocated.
#pragma once

#include <wincodec.h>
#include <wrl/client.h>

#include "core/bridge/groups/image_group.h"

namespace quivo::win {

class SystemImageDecoder final : public ImageDecoder {
  public:
    Result<ShellImage> decode(std::span<const std::uint8_t> bytes,
                              const PixelBudget& budget) override;
    Result<ShellImage> decode_file(std::string_view path, const PixelBudget& budget) override;

  private:
    // The imaging factory, made on first use on the calling (event-loop) thread.
    Result<IWICImagingFactory*> factory();
    Result<ShellImage> first_frame(IWICBitmapDecoder& decoder, const PixelBudget& budget);

    Microsoft::WRL::ComPtr<IWICImagingFactory> factory_;
};

}  // namespace quivo::win
