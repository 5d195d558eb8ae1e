// The table of shell-held resources: ids, kinds, closing, the per-document caps, and freeing with
// the document and the web view.
#include "core/bridge/resources/resource_table.h"

#include <gtest/gtest.h>

#include <memory>

namespace quivo {
namespace {

// Puts ResourceTable through its rules using an object with no content, since the table is asked
// only about ids, kinds, owning documents and byte counts. add files an object under a document
// and returns its id, find checks id and kind, and an entry ends through close, document_gone or
// the loss of its web view. WebViewResources keeps such a table for each web view label.
struct Thing final : SharedResource {};

// Ids count up from 1 across all documents of a table, so document 2 gets id 2 for its first
// entry. An id that was closed and one that was never given out get different errors.
TEST(ResourceTable, IdsAreFreshAndClosedOrUnknownOrWrongKindIdsGetClearErrors) {
    ResourceTable table;
    const ResourceId image = table.add(1, ResourceKind::image, std::make_shared<Thing>()).value();
    const ResourceId menu = table.add(2, ResourceKind::menu, std::make_shared<Thing>()).value();
    EXPECT_EQ(image, 1u);
    EXPECT_EQ(menu, 2u);
    EXPECT_TRUE(table.find(image, ResourceKind::image).ok());
    EXPECT_EQ(table.find(image, ResourceKind::menu).error().text(),
              "resource 1 is an image, not a menu");
    EXPECT_EQ(table.find(menu, ResourceKind::menu_item).error().text(),
              "resource 2 is a menu, not a menu item");
    EXPECT_EQ(table.find(3, ResourceKind::image).error().text(), "there is no resource with id 3");
    // Ids begin at 1, so 0 can stand for no resource.
    EXPECT_EQ(table.find(0, ResourceKind::image).error().text(), "there is no resource with id 0");

    ASSERT_TRUE(table.close(image).ok());
    EXPECT_EQ(table.find(image, ResourceKind::image).error().text(),
              "resource 1 is already closed");
    EXPECT_EQ(table.close(image).error().text(), "resource 1 is already closed");
    // Ids are never handed out twice.
    EXPECT_EQ(table.add(1, ResourceKind::image, std::make_shared<Thing>()).value(), 3u);
}

TEST(ResourceTable, EachDocumentIsCappedInEntriesAndBytesAndClosingGivesRoom) {
    ResourceTable table({.entries_per_document = 3, .bytes_per_document = 1000});
    for (int index = 0; index < 3; ++index) {
        ASSERT_TRUE(table.add(1, ResourceKind::image, std::make_shared<Thing>()).ok());
    }
    const auto refused = table.add(1, ResourceKind::image, std::make_shared<Thing>());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().text(),
              "this page already holds 3 shell resources, the most a page may hold; close some "
              "first");
    // Another document has its own room.
    const ResourceId big =
        table.add(2, ResourceKind::image, std::make_shared<Thing>(), 900).value();
    // 900 of the 1000 bytes are taken, so 101 is one byte too many.
    const auto too_big = table.add(2, ResourceKind::image, std::make_shared<Thing>(), 101);
    ASSERT_FALSE(too_big.ok());
    EXPECT_NE(too_big.error().text().find("would take more than"), std::string::npos);
    ASSERT_TRUE(table.close(big).ok());
    // The cap itself may be reached: exactly 1000 bytes fit.
    EXPECT_TRUE(table.add(2, ResourceKind::image, std::make_shared<Thing>(), 1000).ok());
    // Closing one of several entries gives its bytes back too, not only once the last one goes.
    const ResourceId first =
        table.add(3, ResourceKind::image, std::make_shared<Thing>(), 600).value();
    ASSERT_TRUE(table.add(3, ResourceKind::image, std::make_shared<Thing>(), 300).ok());
    ASSERT_TRUE(table.close(first).ok());
    // 600 + 300 were held; closing the first leaves 300, and 700 more makes exactly 1000.
    EXPECT_TRUE(table.add(3, ResourceKind::image, std::make_shared<Thing>(), 700).ok());

    ASSERT_TRUE(table.close(1).ok());
    EXPECT_EQ(table.entries_of(1), 2u);
    EXPECT_TRUE(table.add(1, ResourceKind::menu, std::make_shared<Thing>()).ok());
}

TEST(ResourceTable, ADocumentsEntriesEndWithItAndSharedObjectsLiveOnWhileHeld) {
    ResourceTable table;
    auto kept = std::make_shared<Thing>();
    std::weak_ptr<Thing> dropped;
    {
        auto object = std::make_shared<Thing>();
        dropped = object;
        // Moving the pointer in leaves the table as the only owner, so the weak pointer shows when
        // the table lets go.
        ASSERT_TRUE(table.add(7, ResourceKind::image, std::move(object)).ok());
    }
    const ResourceId shared = table.add(7, ResourceKind::menu, kept).value();
    const ResourceId other = table.add(8, ResourceKind::menu, std::make_shared<Thing>()).value();
    EXPECT_EQ(table.id_of(kept.get()), shared);

    table.document_gone(7);
    EXPECT_TRUE(dropped.expired());
    // The test's own pointer is the last one left: the table gave up its share without ending the
    // object.
    EXPECT_EQ(kept.use_count(), 1);
    EXPECT_EQ(table.id_of(kept.get()), 0u);
    EXPECT_EQ(table.entries_of(7), 0u);
    // Entries that ended with their document answer like ones closed by hand.
    EXPECT_EQ(table.find(shared, ResourceKind::menu).error().text(),
              "resource 2 is already closed");
    EXPECT_TRUE(table.find(other, ResourceKind::menu).ok());
}

// Both tables hand out id 1, so an id means something only together with its web view.
TEST(WebViewResources, EachWebViewHasItsOwnTableFreedWithIt) {
    WebViewResources resources;
    std::weak_ptr<Thing> first;
    {
        auto object = std::make_shared<Thing>();
        first = object;
        ASSERT_EQ(resources.table("main").add(1, ResourceKind::image, std::move(object)).value(),
                  1u);
    }
    ASSERT_EQ(resources.table("side").add(2, ResourceKind::menu, std::make_shared<Thing>()).value(),
              1u);
    EXPECT_TRUE(resources.table("main").find(1, ResourceKind::image).ok());
    EXPECT_TRUE(resources.table("side").find(1, ResourceKind::menu).ok());

    resources.web_view_gone("main");
    EXPECT_TRUE(first.expired());
    // Asking for the table of a web view that is gone gives an empty one.
    EXPECT_EQ(resources.table("main").size(), 0u);
    EXPECT_EQ(resources.table("side").size(), 1u);
    // No web view is named: the document's entries are found from its id alone.
    resources.document_gone(2);
    EXPECT_EQ(resources.table("side").size(), 0u);
}

}  // namespace
}  // namespace quivo
