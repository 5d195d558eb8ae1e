// The build-time embedding of the content folder: files collected, the generated source, a
// missing folder, and output rewritten only on change.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "content_collection.h"
#include "core/content/embedded_file_table.h"
#include "table_source.h"

namespace quivo::embedding {
namespace {

namespace fs = std::filesystem;

// Checks the embedding in process and by running the built program. Each test gets its own
// temporary root with a `content` folder, fills that through `write`, then passes the folder to
// `collect_content` and, where the generated source matters, its result to `table_source`. The
// last test instead runs the program through the shell and compares its output file between runs.
class ContentFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ =
            fs::temp_directory_path() /
            ("embed-content-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run may have left under the same name, since stale files would
        // show up as extra keys.
        fs::remove_all(root_);
        fs::create_directories(root_ / "content");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Replaces a file that already exists. The temporary stream closes at the end of its
    // statement, so the bytes can be read back once this returns.
    void write(const fs::path& relative, const std::string& text) {
        const fs::path path = root_ / "content" / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path root_;
};

TEST_F(ContentFolder, CollectsEveryFileSortedByKeyAndCompressed) {
    const std::string page(5000, 'p');
    write("index.html", "<!DOCTYPE html>" + page);
    write("docs/guide/b.css", "b{}");
    write("docs/a.js", "a()");
    write(".hidden", "");
    // The explicit length keeps all three bytes; without it the string would end at the leading
    // zero and be empty.
    write("z.bin", std::string("\0\x01\x02", 3));

    const std::vector<CompressedFile> files = collect_content(root_ / "content");
    std::vector<std::string> keys;
    for (const CompressedFile& file : files) {
        keys.push_back(file.key);
    }
    // Keys sort by byte value: '.' (0x2E) comes before the letters, and "/docs/a.js" before
    // "/docs/guide/b.css" because 'a' < 'g'.
    EXPECT_EQ(keys, (std::vector<std::string>{"/.hidden", "/docs/a.js", "/docs/guide/b.css",
                                              "/index.html", "/z.bin"}));
    for (const CompressedFile& file : files) {
        const auto decoded = decode_brotli(file.brotli, file.original_size);
        ASSERT_TRUE(decoded) << file.key;
        EXPECT_EQ(decoded->size(), file.original_size) << file.key;
    }
    // Index 3 is "/index.html" in the order checked above, 5015 bytes before compression.
    EXPECT_LT(files[3].brotli.size(), 100U) << "a repetitive page compresses well";
}

TEST_F(ContentFolder, SourceDefinesTheTableWithEscapedKeys) {
    write("quote\"and\\slash.html", "x");
    write("\xD0\xB4.txt", "y");
    const std::string source = table_source(collect_content(root_ / "content"));
    EXPECT_NE(source.find("const quivo::EmbeddedFileTable& quivo::embedded_content()"),
              std::string::npos);
    // A backslash in a file name separates components, like a slash.
    EXPECT_NE(source.find("\"/quote\\042and/slash.html\""), std::string::npos);
    // Bytes 0xD0 and 0xB4 are 320 and 264 in octal. An octal escape ends after three digits, so a
    // following character can't join it.
    EXPECT_NE(source.find("\"/\\320\\264.txt\""), std::string::npos);

    const std::string empty = table_source({});
    EXPECT_NE(empty.find("constexpr quivo::EmbeddedFileTable table{};"), std::string::npos);
}

TEST_F(ContentFolder, RefusesAMissingFolder) {
    EXPECT_THROW(collect_content(root_ / "absent"), std::runtime_error);
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The program rewrites its output only when the text changes, so builds stay incremental.
TEST_F(ContentFolder, ProgramRewritesOutputOnlyOnChange) {
    write("index.html", "<p>one</p>");
    // Kept beside the content folder, not in it, or the second run would collect the first run's
    // output.
    const fs::path output = root_ / "embedded_content.cpp";
    const std::string command = std::string(QUIVO_EMBED_CONTENT_PROGRAM) + " '" +
                                (root_ / "content").string() + "' '" + output.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string first = read(output);
    const auto first_time = fs::last_write_time(output);

    // Lets the clock move on, so that a rewrite would show as a different time.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(fs::last_write_time(output), first_time);
    EXPECT_EQ(read(output), first);

    // Both pages are 10 bytes long, so the change is in the content and not the size.
    write("index.html", "<p>two</p>");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_NE(read(output), first);

    // One argument instead of two must give a failing exit status.
    const std::string usage = std::string(QUIVO_EMBED_CONTENT_PROGRAM) + " only-one 2>/dev/null";
    EXPECT_NE(std::system(usage.c_str()), 0);
}

}  // namespace
}  // namespace quivo::embedding
