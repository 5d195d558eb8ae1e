/*
 * Creates images for pages and reads them back, keeping the pixels in the resource table of the
 * caller's web view. Each way of creating one ends in keep, which stores the image for the calling
 * document and answers its id; rgba and size resolve that id again through image_of. The size and
 * the document's remaining allowance are checked before pixels are allocated, directly for images
 * made here and through the budget callback for decoded ones.
 */
#include "core/bridge/groups/image_group.h"

#include <array>
#include <utility>

#include "core/bridge/answer_writer.h"
#include "core/bridge/operation_arguments.h"

namespace quivo {

std::span<const OperationGroup::Operation> ImageGroup::operations() const {
    static constexpr Argument kCreateEmpty[] = {required("width", ValueKind::whole_number),
                                                required("height", ValueKind::whole_number),
                                                optional("rgba", ValueKind::bytes)};
    // Or the file's bytes as the raw payload.
    static constexpr Argument kFromBytes[] = {required("bytes", ValueKind::bytes)};
    static constexpr Argument kFromPath[] = {required("path", ValueKind::text)};
    static constexpr Argument kImage[] = {required("rid", ValueKind::resource_id)};
    constexpr ValueType kNewImage = ValueKind::resource_id;
    static constexpr Operation kOperations[] = {
        {"create_empty", member<&ImageGroup::create_empty>, kCreateEmpty, kNewImage},
        {"from_bytes", member<&ImageGroup::from_bytes>, kFromBytes, kNewImage, true},
        {"from_path", member<&ImageGroup::from_path>, kFromPath, kNewImage},
        {"rgba", member<&ImageGroup::rgba>, kImage, ValueKind::bytes},
        {"size", member<&ImageGroup::size>, kImage, ValueKind::size},
    };
    return kOperations;
}

Result<BridgeValue> ImageGroup::keep(const OperationCall& call, ShellImage image) {
    // Read before the move below, which takes the pixels out of `image`; the table is given this
    // count along with the resource.
    const std::size_t bytes = image.rgba.size();
    auto held = std::make_shared<ShellImage>(std::move(image));
    const ResourceId id =
        QUIVO_TRY(resources_->table(call.caller.webview_label)
                      .add(call.caller.document, ResourceKind::image, std::move(held), bytes));
    return integer_answer(id);
}

// The returned function refers to `call` and to this group, so it may be used only while the
// operation that made it is running. Both users hand it straight to the decoder.
PixelBudget ImageGroup::budget_of(const OperationCall& call) {
    return [this, &call](std::uint32_t width, std::uint32_t height) -> Status {
        QUIVO_TRY(check_image_size(width, height));
        // Widening the first factor makes the whole product std::size_t: 40000 x 40000 x 4 is
        // 6400000000, which 32 bits cannot hold.
        return resources_->table(call.caller.webview_label)
            .can_add(call.caller.document, std::size_t{width} * height * 4);
    };
}

// The id is looked up in the calling web view's table and as an image, so the id of a menu does
// not pass for one.
Result<std::shared_ptr<ShellImage>> ImageGroup::image_of(const OperationCall& call) {
    const ResourceId id = CallArguments(call).resource_id("rid");
    return resources_->table(call.caller.webview_label).get<ShellImage>(id, ResourceKind::image);
}

// {width, height} for a transparent image, or with "rgba": width * height * 4 bytes.
Result<BridgeValue> ImageGroup::create_empty(const OperationCall& call) {
    const CallArguments arguments(call);
    ShellImage image;
    image.width = arguments.whole_number("width");
    image.height = arguments.whole_number("height");
    QUIVO_TRY(check_image_size(image.width, image.height));
    // Four bytes per pixel, so a 2 x 3 image needs exactly 24; a given list that is shorter or
    // longer is refused.
    const std::size_t expected = std::size_t{image.width} * image.height * 4;
    // Before the pixels are made or copied.
    QUIVO_TRY(resources_->table(call.caller.webview_label).can_add(call.caller.document, expected));
    if (const rapidjson::Value* given = arguments.value("rgba")) {
        // Its length is checked before the list is copied.
        if (given->Size() != expected) {
            return Error::message("an image of " + std::to_string(image.width) + " x " +
                                  std::to_string(image.height) + " pixels needs " +
                                  std::to_string(expected) + " bytes of RGBA, not " +
                                  std::to_string(given->Size()));
        }
        image.rgba = arguments.bytes("rgba");
    } else {
        // All four channels are zero, alpha included, which is what makes the image transparent.
        image.rgba.assign(expected, 0);
    }
    return keep(call, std::move(image));
}

// Raw bytes of an image file, or {bytes: [...]}.
Result<BridgeValue> ImageGroup::from_bytes(const OperationCall& call) {
    // Declared outside the branch because `bytes` may point into it until the decoding is done.
    std::vector<std::uint8_t> listed;
    std::span<const std::uint8_t> bytes = call.bytes;
    if (!call.binary) {
        listed = CallArguments(call).bytes("bytes");
        bytes = listed;
    }
    // Covers both forms, an empty raw payload and an empty list, before the decoder is called.
    if (bytes.empty()) {
        return Error::message("image:from_bytes needs the bytes of an image file");
    }
    // The budget only asks whether the pixels would fit; they are entered in the table by keep,
    // whose own answer can still be an error.
    ShellImage image = QUIVO_TRY(decoder_->decode(bytes, budget_of(call)));
    return keep(call, std::move(image));
}

Result<BridgeValue> ImageGroup::from_path(const OperationCall& call) {
    const std::string path = CallArguments(call).text("path");
    if (path.empty()) {
        return Error::message("image:from_path needs the path of an image file");
    }
    ShellImage image = QUIVO_TRY(decoder_->decode_file(path, budget_of(call)));
    return keep(call, std::move(image));
}

Result<BridgeValue> ImageGroup::rgba(const OperationCall& call) {
    // The shared pointer keeps the image alive while its pixels are written into the answer.
    const auto image = QUIVO_TRY(image_of(call));
    return bytes_answer(image->rgba);
}

Result<BridgeValue> ImageGroup::size(const OperationCall& call) {
    const auto image = QUIVO_TRY(image_of(call));
    return AnswerWriter().size(image->width, image->height).answer();
}

}  // namespace quivo
