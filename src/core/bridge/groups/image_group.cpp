#include "core/bridge/groups/image_group.h"

#include <array>
#include <utility>

#include "core/bridge/groups/payload_members.h"

namespace quivo {

std::span<const OperationGroup::Operation> ImageGroup::operations() const {
    static constexpr std::array<Operation, 5> kOperations = {{
        {"create_empty", &ImageGroup::create_empty},
        {"from_bytes", &ImageGroup::from_bytes},
        {"from_path", &ImageGroup::from_path},
        {"rgba", &ImageGroup::rgba},
        {"size", &ImageGroup::size},
    }};
    return kOperations;
}

Result<BridgeValue> ImageGroup::keep(const OperationCall& call, ShellImage image) {
    const std::size_t bytes = image.rgba.size();
    auto held = std::make_shared<ShellImage>(std::move(image));
    const ResourceId id =
        QUIVO_TRY(resources_->table(call.caller.webview_label)
                      .add(call.caller.document, ResourceKind::image, std::move(held), bytes));
    return BridgeValue{std::to_string(id), std::nullopt};
}

Result<std::shared_ptr<ShellImage>> ImageGroup::image_of(const OperationCall& call) {
    const ResourceId id = QUIVO_TRY(resource_id_member(call.payload));
    return resources_->table(call.caller.webview_label).get<ShellImage>(id, ResourceKind::image);
}

// {width, height} for a transparent image, or with "rgba": width * height * 4 bytes.
Result<BridgeValue> ImageGroup::create_empty(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(needs_json_payload(call, "image:create_empty"));
    ShellImage image;
    image.width = QUIVO_TRY(unsigned_member(call.payload, "width"));
    image.height = QUIVO_TRY(unsigned_member(call.payload, "height"));
    QUIVO_TRY(check_image_size(image.width, image.height));
    const std::size_t expected = std::size_t{image.width} * image.height * 4;
    if (has_member(call.payload, "rgba")) {
        // Checked before the list is copied: its length alone tells.
        const rapidjson::Value& given = *find_member(call.payload, "rgba");
        if (given.IsArray() && given.Size() != expected) {
            return Error::message("an image of " + std::to_string(image.width) + " x " +
                                  std::to_string(image.height) + " pixels needs " +
                                  std::to_string(expected) + " bytes of RGBA, not " +
                                  std::to_string(given.Size()));
        }
        image.rgba = QUIVO_TRY(bytes_member(call.payload, "rgba"));
    } else {
        image.rgba.assign(expected, 0);
    }
    return static_cast<ImageGroup&>(group).keep(call, std::move(image));
}

// Raw bytes of an image file, or {bytes: [...]}.
Result<BridgeValue> ImageGroup::from_bytes(OperationGroup& group, const OperationCall& call) {
    auto& self = static_cast<ImageGroup&>(group);
    std::vector<std::uint8_t> listed;
    std::span<const std::uint8_t> bytes = call.bytes;
    if (!call.binary) {
        listed = QUIVO_TRY(bytes_member(call.payload, "bytes"));
        bytes = listed;
    }
    if (bytes.empty()) {
        return Error::message("image:from_bytes needs the bytes of an image file");
    }
    ShellImage image = QUIVO_TRY(self.decoder_->decode(bytes));
    return self.keep(call, std::move(image));
}

Result<BridgeValue> ImageGroup::from_path(OperationGroup& group, const OperationCall& call) {
    auto& self = static_cast<ImageGroup&>(group);
    QUIVO_TRY(needs_json_payload(call, "image:from_path"));
    const std::string path = QUIVO_TRY(text_member(call.payload, "path"));
    if (path.empty()) {
        return Error::message("image:from_path needs the path of an image file");
    }
    ShellImage image = QUIVO_TRY(self.decoder_->decode_file(path));
    return self.keep(call, std::move(image));
}

Result<BridgeValue> ImageGroup::rgba(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(needs_json_payload(call, "image:rgba"));
    const auto image = QUIVO_TRY(static_cast<ImageGroup&>(group).image_of(call));
    return BridgeValue{"null", image->rgba};
}

Result<BridgeValue> ImageGroup::size(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(needs_json_payload(call, "image:size"));
    const auto image = QUIVO_TRY(static_cast<ImageGroup&>(group).image_of(call));
    return BridgeValue{"{\"width\":" + std::to_string(image->width) +
                           ",\"height\":" + std::to_string(image->height) + "}",
                       std::nullopt};
}

}  // namespace quivo
