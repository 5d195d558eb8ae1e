// The image group: pages create images (empty or from RGBA, decoded from file bytes, decoded from
// a file) and read their pixels and size. The images live in the web view's resource table; the
// decoding is the system's, behind `ImageDecoder`.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "core/bridge/groups/needs_windows_shell.h"
#include "core/bridge/operation_group.h"
#include "core/bridge/resources/resource_table.h"
#include "core/bridge/resources/shell_image.h"

namespace quivo {

// Whether an image of the size a file announces may be made: its size within
// `check_image_size` and its pixels within what the document may still hold. Asked by a decoder
// before it allocates the pixels; its error is the decoding's.
using PixelBudget = std::function<Status(std::uint32_t width, std::uint32_t height)>;

// Decoding is the system's: by default every decoding needs the Windows shell.
class ImageDecoder {
  public:
    virtual ~ImageDecoder() = default;
    // Decodes a PNG, ICO, BMP, JPEG or GIF (its first frame), asking `budget` before it
    // allocates the pixels.
    virtual Result<ShellImage> decode(std::span<const std::uint8_t>, const PixelBudget&) {
        return needs_windows_shell("image");
    }
    // The same for the file at `path` (UTF-8); a missing file or a folder is an error.
    virtual Result<ShellImage> decode_file(std::string_view, const PixelBudget&) {
        return needs_windows_shell("image");
    }
};

class ImageGroup final : public OperationGroup {
  public:
    ImageGroup(std::shared_ptr<WebViewResources> resources, std::unique_ptr<ImageDecoder> decoder)
        : resources_(std::move(resources)), decoder_(std::move(decoder)) {}

    std::string_view name() const override { return "image"; }
    std::span<const Operation> operations() const override;

  private:
    QUIVO_OPERATION Result<BridgeValue> create_empty(const OperationCall& call);
    // The budget of the caller's document for a new image.
    PixelBudget budget_of(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> from_bytes(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> from_path(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> rgba(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> size(const OperationCall& call);

    Result<BridgeValue> keep(const OperationCall& call, ShellImage image);
    Result<std::shared_ptr<ShellImage>> image_of(const OperationCall& call);

    std::shared_ptr<WebViewResources> resources_;
    std::unique_ptr<ImageDecoder> decoder_;
};

}  // namespace quivo
