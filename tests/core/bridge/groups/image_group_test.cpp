// The image and resources groups through the dispatcher, over a fake decoder: what each
// operation takes, what it refuses, and that ids end with closing and with the document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resource_groups_fixture.h"

namespace quivo {
namespace {

using testing::error_of;
using testing::json_of;
using testing::Page;
using testing::ResourceGroupsFixture;

// Every way of making an image is tried, and each id it answers is handed to the same read
// operations, so an image reads back alike however it was made.
TEST(ImageGroup, ImagesAreMadeFromRgbaBytesAndPathsAndReadBack) {
    ResourceGroupsFixture shell;
    // The fake decoder reads the size out of the text: "fake:1x2" is an image one pixel wide and
    // two high.
    shell.files["C:\\icon.png"] = "fake:1x2";
    Page page{shell};

    // RGBA takes four bytes a pixel, so 2 x 1 pixels need exactly the eight bytes given here.
    const auto given = page.call("image:create_empty",
                                 {{"width", 2}, {"height", 1}, {"rgba", {1, 2, 3, 4, 5, 6, 7, 8}}});
    const auto empty = page.call("image:create_empty", {{"width", 1}, {"height", 1}});
    const Result<BridgeValue> decoded = page.reply_bytes("image:from_bytes", "fake:2x2");
    ASSERT_TRUE(decoded.ok()) << error_of(decoded);
    // The same operation takes its file either as raw bytes, as above, or as a JSON list of
    // numbers.
    const auto listed =
        page.call("image:from_bytes", {{"bytes", {'f', 'a', 'k', 'e', ':', '1', 'x', '1'}}});
    const auto from_file = page.call("image:from_path", {{"path", "C:\\icon.png"}});

    // The pixels are answered as raw bytes rather than JSON, so this goes through reply and reads
    // the bytes field. A refused call gives an empty list, which fails the comparison below
    // instead of reading a value that is not there.
    const auto rgba = [&](const nlohmann::json& id) {
        const Result<BridgeValue> answer = page.reply("image:rgba", {{"rid", id}});
        EXPECT_TRUE(answer.ok()) << error_of(answer);
        return answer ? answer->bytes.value_or(std::vector<std::uint8_t>{})
                      : std::vector<std::uint8_t>{};
    };
    EXPECT_EQ(rgba(given), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Without "rgba" the pixels start as zeros: one pixel, four zero bytes.
    EXPECT_EQ(rgba(empty), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    // The raw-bytes call answered a BridgeValue, so its id is parsed out of the JSON text first. 2
    // x 2 pixels of four bytes make 16.
    EXPECT_EQ(rgba(nlohmann::json::parse(json_of(decoded))).size(), 16u);
    EXPECT_EQ(rgba(listed), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(page.call("image:size", {{"rid", given}}),
              (nlohmann::json{{"width", 2}, {"height", 1}}));
    // Width and height differ here, so an answer that swapped them would fail.
    EXPECT_EQ(page.call("image:size", {{"rid", from_file}}),
              (nlohmann::json{{"width", 1}, {"height", 2}}));
}

TEST(ImageGroup, BadInputGetsAClearErrorAndNoImage) {
    ResourceGroupsFixture shell;
    Page page{shell};
    struct Case {
        const char* operation;
        nlohmann::json payload;
        std::string error;
    };
    // The pixel cap is 8192 x 4096 = 33554432, so 8192 x 4097 is over by a single row. The "rgba"
    // cases separate a list of the wrong length (3 where 2 x 2 pixels need 16) from one of the
    // right length with a value past 255. An id sent as the string "1" is refused for its type,
    // before any lookup.
    const std::vector<Case> cases = {
        {"image:create_empty",
         {{"width", 100000}, {"height", 100000}},
         "an image of 100000 x 100000 pixels is larger than the 33554432 pixels the shell takes"},
        {"image:create_empty",
         {{"width", 8192}, {"height", 4097}},
         "an image of 8192 x 4097 pixels is larger than the 33554432 pixels the shell takes"},
        {"image:create_empty",
         {{"width", 0}, {"height", 5}},
         "an image needs a width and a height of at least 1 pixel"},
        {"image:create_empty",
         {{"width", 2}, {"height", 2}, {"rgba", {1, 2, 3}}},
         "an image of 2 x 2 pixels needs 16 bytes of RGBA, not 3"},
        {"image:create_empty",
         {{"width", 1}, {"height", 1}, {"rgba", {1, 2, 3, 256}}},
         "invalid argument \"rgba\": expected a list of numbers from 0 to 255"},
        {"image:create_empty",
         {{"width", -1}, {"height", 1}},
         "invalid argument \"width\": expected a whole number from 0 to 4294967295"},
        {"image:from_bytes", {{"bytes", {1, 2}}}, "the bytes are not an image the system can read"},
        {"image:from_bytes",
         {{"bytes", nlohmann::json::array()}},
         "image:from_bytes needs the bytes of an image file"},
        {"image:from_bytes", {{"data", {1}}}, "missing argument \"bytes\""},
        {"image:from_path", {{"path", "C:\\missing.png"}}, "there is no file C:\\missing.png"},
        {"image:from_path", {{"path", ""}}, "image:from_path needs the path of an image file"},
        {"image:rgba", {{"rid", 99}}, "there is no resource with id 99"},
        {"image:size",
         {{"rid", "1"}},
         "invalid argument \"rid\": expected the id of a shell resource"},
        {"resources:close", {{"rid", 5}}, "there is no resource with id 5"},
    };
    for (const Case& tried : cases) {
        EXPECT_EQ(page.error(tried.operation, tried.payload), tried.error)
            << tried.operation << " " << tried.payload.dump();
    }
    // Raw bytes do not fit the table's JSON payloads, so they are tried here. A size announced by
    // a file is held to the same pixel cap as one given in arguments.
    EXPECT_EQ(error_of(page.reply_bytes("image:from_bytes", "fake:100000x100000")),
              "an image of 100000 x 100000 pixels is larger than the 33554432 pixels the shell "
              "takes");
    EXPECT_EQ(error_of(page.reply_bytes("image:create_empty", "1234")),
              "the operation takes a JSON object of arguments, not raw bytes");
    // No refusal may leave an entry behind, or failed calls would use up the page's allowance.
    EXPECT_EQ(shell.resources->table("main").size(), 0u);
}

// Both pages look into the table of window "main" but stand for different documents. Ids are given
// in order, so the two images are 1 and 2 and the menu is 3.
TEST(ImageGroup, ClosedImagesAndImagesOfAGoneDocumentAreGone) {
    ResourceGroupsFixture shell;
    Page page{shell, 1};
    Page later{shell, 2};
    const auto first = page.call("image:create_empty", {{"width", 1}, {"height", 1}});
    const auto second = page.call("image:create_empty", {{"width", 1}, {"height", 1}});
    const auto menu = page.call("menu:create", {{"kind", "menu"}})["rid"];

    EXPECT_EQ(page.call("resources:close", {{"rid", first}}), nullptr);
    // A closed id is told apart from one that was never given, which gets "there is no resource
    // with id" instead.
    EXPECT_EQ(page.error("image:size", {{"rid", first}}), "resource 1 is already closed");
    EXPECT_EQ(page.error("resources:close", {{"rid", first}}), "resource 1 is already closed");
    EXPECT_EQ(page.error("image:rgba", {{"rid", menu}}), "resource 3 is a menu, not an image");

    // Image 2 and menu 3 were never closed by the page; the end of document 1 closes them, and a
    // later document asking for 2 learns that it is closed.
    shell.dispatcher->document_gone(1);
    EXPECT_EQ(later.error("image:size", {{"rid", second}}), "resource 2 is already closed");
    EXPECT_EQ(shell.resources->table("main").size(), 0u);
}

TEST(ImageGroup, APageThatCreatesInALoopIsStoppedAtItsCap) {
    // Ten 1 x 1 images take only 40 of the 4096 bytes, so the count of entries is the cap reached
    // first.
    ResourceGroupsFixture shell({.entries_per_document = 10, .bytes_per_document = 4096});
    Page page{shell};
    for (int index = 0; index < 10; ++index) {
        page.call("image:create_empty", {{"width", 1}, {"height", 1}});
    }
    EXPECT_EQ(page.error("image:create_empty", {{"width", 1}, {"height", 1}}),
              "this page already holds 10 shell resources, the most a page may hold; close some "
              "first");
    // Menus count against the same cap as images.
    EXPECT_EQ(page.error("menu:create", {{"kind", "menu"}}),
              "this page already holds 10 shell resources, the most a page may hold; close some "
              "first");
    // Another document has its own allowance. 64 x 17 x 4 = 4352 bytes is over it, while 32 x 32 x
    // 4 = 4096 fills it exactly, which leaves no room for a charge from the refused image.
    Page other{shell, 2};
    EXPECT_EQ(other.error("image:create_empty", {{"width", 64}, {"height", 17}}),
              "this page's shell resources would take more than 4096 bytes; close some first");
    other.call("image:create_empty", {{"width", 32}, {"height", 32}});
}

TEST(ImageGroup, RemotePagesAreRefused) {
    ResourceGroupsFixture shell;
    Page page{shell};
    for (const char* name : {"image:create_empty", "image:rgba", "resources:close", "menu:create",
                             "menu:popup", "menu:set_as_window_menu"}) {
        // One payload serves all the names, though most need other arguments: the origin is
        // refused before arguments are checked.
        const Result<BridgeValue> answer =
            page.reply(name, {{"width", 1}, {"height", 1}}, PageOrigin::remote);
        EXPECT_FALSE(answer.ok());
        EXPECT_EQ(error_of(answer), "Command " + std::string(name) + " not allowed by ACL");
    }
    EXPECT_EQ(shell.resources->table("main").size(), 0u);
}

}  // namespace
}  // namespace quivo

namespace quivo {
namespace {

// The budget is asked with the size the file announces: an image past it never has its pixels
// made, on either way of decoding.
TEST(ImageGroup, TheBudgetIsCheckedBeforeTheDecoderMakesThePixels) {
    ResourceGroupsFixture shell({.entries_per_document = 10, .bytes_per_document = 4096});
    // 32 x 33 x 4 = 4224 bytes, one row of 128 over the budget of 4096.
    shell.files["big.png"] = "fake:32x33";
    Page page{shell};
    const std::string over =
        "this page's shell resources would take more than 4096 bytes; close "
        "some first";
    EXPECT_EQ(page.error("image:from_path", {{"path", "big.png"}}), over);
    EXPECT_EQ(error_of(page.reply_bytes("image:from_bytes", "fake:32x33")), over);
    // Both refusals came from the announced size alone, before the decoder was asked for pixels.
    EXPECT_EQ(shell.decoder->pixels_made, 0u);
    // At the budget exactly it is made; then not one more pixel fits.
    EXPECT_TRUE(page.reply_bytes("image:from_bytes", "fake:32x32").ok());
    EXPECT_EQ(error_of(page.reply_bytes("image:from_bytes", "fake:1x1")), over);
    EXPECT_EQ(page.error("image:create_empty", {{"width", 1}, {"height", 1}}), over);
    // The counter goes up once for each image whose pixels are made, not once for each pixel: the
    // 32 x 32 image is the only one.
    EXPECT_EQ(shell.decoder->pixels_made, 1u);
}

}  // namespace
}  // namespace quivo
