/*
 * Walks a content folder and turns each regular file into a record of key, original size and
 * Brotli bytes. collect_content drives the work: for each file it derives the key from the
 * relative path, loads the whole file with read_file and passes the bytes to compress_brotli. A
 * failure throws out of the loop, so the caller gets the full sorted list or nothing.
 */
#include "content_collection.h"

#include <brotli/encode.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/content/file_key.h"

namespace quivo::embedding {
namespace {

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> compress_brotli(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> compressed(BrotliEncoderMaxCompressedSize(bytes.size()) + 16);
    // The encoder takes the buffer's capacity in `size` and overwrites it with the number of bytes
    // written, which the resize below relies on.
    std::size_t size = compressed.size();
    // Quality 11 and a 16 MiB window (the largest of the standard format; the "large window"
    // extension would need a non-standard decoder).
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC,
                               bytes.size(), bytes.data(), &size, compressed.data())) {
        throw std::runtime_error("Brotli compression failed");
    }
    compressed.resize(size);
    return compressed;
}

std::vector<CompressedFile> collect_content(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    if (!fs::is_directory(folder)) {
        throw std::runtime_error("not a folder: " + folder.string());
    }
    std::vector<CompressedFile> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(
             folder, fs::directory_options::follow_directory_symlink)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        // With folder "site", the entry "site/css/a.css" gives "css/a.css". The generic form has
        // forward slashes on every platform, so keys do not depend on the build machine.
        const std::string relative = entry.path().lexically_relative(folder).generic_string();
        std::vector<std::uint8_t> bytes = read_file(entry.path());
        CompressedFile file;
        file.key = file_key(relative);
        file.original_size = bytes.size();
        file.brotli = compress_brotli(bytes);
        files.push_back(std::move(file));
    }
    // Equal keys both stay in the list; table_source is what rejects them.
    std::sort(files.begin(), files.end(),
              [](const CompressedFile& a, const CompressedFile& b) { return a.key < b.key; });
    return files;
}

}  // namespace quivo::embedding
