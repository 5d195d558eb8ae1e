// The embedded file table: its perfect-hash index, exact lookups, decoding, duplicate keys, and
// every file of the content folder present.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "content_fixtures.h"
#include "core/base/program_fault.h"
#include "core/content/embedded_content.h"
#include "core/content/embedded_file_table.h"
#include "core/content/file_key.h"
#include "core/content/perfect_hash_index.h"

namespace quivo {
namespace {

using namespace std::string_view_literals;
using testing::stored_brotli;
using testing::table_of;
using testing::text_of;

// candidate() returns the position of a key in the list the index was built from, which is why the
// result is compared with i. The sizes run from a single key to thousands, because a
// collision-free placement has to be found for each of them.
TEST(PerfectHashIndex, EveryKeyFindsItselfAtEveryTableSize) {
    for (std::size_t count : {1U, 2U, 3U, 10U, 97U, 1000U, 5000U}) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < count; ++i) {
            names.push_back("/assets/file-" + std::to_string(i * 7919) + ".js");
        }
        // These are views into the strings of names, so names must be complete before this line; a
        // later push_back could move the strings and leave the views dangling.
        const std::vector<std::string_view> keys(names.begin(), names.end());
        const std::optional<PerfectHashIndex> index = build_perfect_hash_index(keys);
        ASSERT_TRUE(index) << count;
        ASSERT_EQ(index->slots.size(), count);
        std::set<std::uint32_t> entries(index->slots.begin(), index->slots.end());
        EXPECT_EQ(entries.size(), count) << "the slots are a permutation of the entries";
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(index->view().candidate(keys[i]), i) << keys[i];
        }
    }
}

// Equal keys hash alike and can never get separate slots, so a list with a duplicate yields no
// index. An empty list is different: it yields a usable index that has no candidate for any key.
TEST(PerfectHashIndex, RefusesDuplicateKeysAndServesAnEmptySet) {
    const std::string_view duplicated[] = {"/a", "/b", "/a"};
    EXPECT_FALSE(build_perfect_hash_index(duplicated));
    const std::optional<PerfectHashIndex> empty = build_perfect_hash_index({});
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->view().candidate("/index.html"));
}

// A key has to match as a whole. The absent ones differ from a stored key by case, a missing
// leading slash, an extra trailing slash, a shortened name or a trailing zero byte, which the sv
// literal keeps as part of the key.
TEST(EmbeddedFileTable, LookupMatchesExactKeysOnly) {
    const auto files = table_of(
        {{"/index.html", "<!DOCTYPE html>home"}, {"/docs/a.html", "A"}, {"/empty.txt", ""}});
    const EmbeddedFileTable& table = files.table();
    EXPECT_EQ(text_of(*table.lookup("/index.html")), "<!DOCTYPE html>home");
    EXPECT_EQ(text_of(*table.lookup("/docs/a.html")), "A");
    // An empty file is found and decodes to no bytes, which is not the same as a miss.
    EXPECT_EQ(text_of(*table.lookup("/empty.txt")), "");
    for (std::string_view absent : std::initializer_list<std::string_view>{
             "/INDEX.HTML", "index.html", "/index.html/", "/index.htm", "/docs", "", "/",
             "/index.html\0"sv}) {
        EXPECT_FALSE(table.lookup(absent)) << absent;
        EXPECT_EQ(table.find(absent), nullptr) << absent;
    }
    ASSERT_EQ(table.entries().size(), 3U);
    // Entries keep the order in which they were passed in, whatever order the index gives its
    // slots.
    EXPECT_EQ(table.entries()[1].key, "/docs/a.html");
}

// The third field of an entry is only a hint of the decoded size. Here it says 10 for 200000 bytes
// and 0 for three, and the full content must still come out.
TEST(EmbeddedFileTable, DecodesLargeFilesAndWrongSizeHints) {
    std::string big(200000, 'x');
    // Changing every third byte breaks up the uniform filling, so that output put together wrongly
    // is likely to show. The content spans four stored meta-blocks: three of 65536 bytes and one
    // of 3392.
    for (std::size_t i = 0; i < big.size(); i += 3) {
        big[i] = static_cast<char>('a' + i % 26);
    }
    RuntimeFileTable files(
        {{"/big.bin", stored_brotli(big), 10}, {"/small.bin", stored_brotli("abc"), 0}});
    EXPECT_EQ(text_of(*files.table().lookup("/big.bin")), big);
    EXPECT_EQ(text_of(*files.table().lookup("/small.bin")), "abc");
}

TEST(EmbeddedFileTable, AValueThatIsNotBrotliIsAMiss) {
    std::vector<std::uint8_t> truncated = stored_brotli("some file content");
    // The stream is 21 bytes long: 3 of header, 17 of content and 1 closing byte. Cutting 4
    // removes the closing byte and the last three of the content.
    truncated.resize(truncated.size() - 4);
    std::vector<std::uint8_t> trailing = stored_brotli("abc");
    // The stream before this byte is complete, so the value is refused only because decoding has
    // to end exactly at its last byte.
    trailing.push_back('!');
    // An empty value is no Brotli stream at all, whereas an empty file is stored as a one-byte
    // stream and can be looked up.
    RuntimeFileTable files({{"/garbage", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0},
                            {"/truncated", truncated, 0},
                            {"/trailing", trailing, 0},
                            {"/nothing", {}, 0},
                            {"/good", stored_brotli("ok"), 2}});
    EXPECT_FALSE(files.table().lookup("/garbage"));
    EXPECT_FALSE(files.table().lookup("/truncated"));
    EXPECT_FALSE(files.table().lookup("/trailing"));
    EXPECT_FALSE(files.table().lookup("/nothing"));
    EXPECT_NE(files.table().find("/garbage"), nullptr) << "present, only undecodable";
    EXPECT_EQ(text_of(*files.table().lookup("/good")), "ok");
}

// The duplicate is reported while the table is being constructed, so no table with an ambiguous
// key ever exists.
TEST(EmbeddedFileTable, RuntimeTableRefusesDuplicateKeys) {
    EXPECT_THROW(RuntimeFileTable({{"/a", {}, 0}, {"/a", {}, 0}}), ProgramFault);
}

// Binary mode keeps line endings untranslated, which the byte comparison needs. A file that cannot
// be opened reads as empty text.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The table compiled into the program holds exactly the files of the content folder.
TEST(EmbeddedContent, HoldsEveryFileOfTheContentFolder) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(QUIVO_SOURCE_DIR) / "desktop-shell";
    std::set<std::string> expected_keys;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        // The path relative to the folder, with forward slashes on every platform, becomes a key
        // with a leading slash: "docs/a.html" gives "/docs/a.html".
        const std::string key = file_key(entry.path().lexically_relative(folder).generic_string());
        expected_keys.insert(key);
        const std::optional<std::vector<std::uint8_t>> stored = embedded_content().lookup(key);
        // Stops the test here, because the next check dereferences the result.
        ASSERT_TRUE(stored) << key;
        EXPECT_EQ(text_of(*stored), read_file(entry.path())) << key;
    }
    // The loop above proves that each file is in the table; comparing the two sets also catches
    // the reverse, an entry whose file is no longer in the folder.
    std::set<std::string> keys;
    for (const EmbeddedFile& file : embedded_content().entries()) {
        keys.insert(std::string(file.key));
    }
    EXPECT_EQ(keys, expected_keys);
    ASSERT_NE(embedded_content().find("/index.html"), nullptr);
    // The limit applies to the compressed value as stored, not to the decoded page.
    EXPECT_LT(embedded_content().find("/index.html")->brotli.size(), 1024U);
}

}  // namespace
}  // namespace quivo
