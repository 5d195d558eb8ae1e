// The files of the content folder, each under its file key and compressed for embedding.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quivo::embedding {

struct CompressedFile {
    std::string key;  // file key, e.g. "/index.html"
    std::vector<std::uint8_t> brotli;
    std::size_t original_size = 0;
};

// Every regular file below `folder`, sorted by file key so that the output never depends on the
// order of the directory listing. Throws std::runtime_error on an unreadable file or folder.
std::vector<CompressedFile> collect_content(const std::filesystem::path& folder);

// Brotli at its highest quality and the largest window a standard decoder accepts.
std::vector<std::uint8_t> compress_brotli(const std::vector<std::uint8_t>& bytes);

}  // namespace quivo::embedding
