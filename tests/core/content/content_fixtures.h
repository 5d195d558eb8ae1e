// Small file tables for the content tests. Values are valid Brotli streams made of stored
// (uncompressed) meta-blocks, so the fixtures need no encoder and work in every build.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/content/embedded_file_table.h"

namespace quivo::testing {

class BitWriter {
  public:
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (used_ == 0) {
                bytes_.push_back(0);
            }
            bytes_.back() =
                static_cast<std::uint8_t>(bytes_.back() | (((value >> i) & 1U) << used_));
            used_ = (used_ + 1) % 8;
        }
    }
    void align() { used_ = 0; }
    void raw(std::string_view data) {
        align();
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
    int used_ = 0;
};

// `data` as a Brotli stream (RFC 7932) of stored meta-blocks of at most 64 KiB each.
inline std::vector<std::uint8_t> stored_brotli(std::string_view data) {
    BitWriter out;
    out.bits(0, 1);  // WBITS: 16
    while (!data.empty()) {
        const std::size_t length = data.size() < 65536 ? data.size() : 65536;
        out.bits(0, 1);  // ISLAST
        out.bits(0, 2);  // MNIBBLES: 4
        out.bits(static_cast<std::uint32_t>(length - 1), 16);
        out.bits(1, 1);  // ISUNCOMPRESSED
        out.raw(data.substr(0, length));
        data.remove_prefix(length);
    }
    out.bits(1, 1);  // ISLAST
    out.bits(1, 1);  // ISLASTEMPTY
    return out.take();
}

inline std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

inline std::string text_of(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A table whose values hold `files` (key, content), stored as Brotli.
inline RuntimeFileTable table_of(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<RuntimeFileTable::Entry> entries;
    for (const auto& [key, content] : files) {
        entries.push_back({key, stored_brotli(content), content.size()});
    }
    return RuntimeFileTable(std::move(entries));
}

}  // namespace quivo::testing
