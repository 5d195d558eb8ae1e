// The content files the executable carries: file key -> Brotli-compressed bytes, with an index
// fixed when the table was made. The table only points at its data; the generated file
// constructs one from constant arrays without running any code of the core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/content/perfect_hash_index.h"

namespace quivo {

struct EmbeddedFile {
    std::string_view key;                  // a file key, e.g. "/index.html"
    std::span<const std::uint8_t> brotli;  // the stored (compressed) bytes
    std::size_t decoded_size = 0;          // size after decoding; only a hint for the buffer
};

class EmbeddedFileTable {
  public:
    constexpr EmbeddedFileTable() noexcept = default;
    constexpr EmbeddedFileTable(std::span<const EmbeddedFile> files,
                                PerfectHashIndexView index) noexcept
        : files_(files), index_(index) {}

    // The entry whose key has exactly the bytes of `key`, or null.
    const EmbeddedFile* find(std::string_view key) const noexcept;

    // The decoded bytes of the file `key`. Nothing when it is absent or its stored bytes are
    // not a valid Brotli stream. Decoded afresh on every call.
    std::optional<std::vector<std::uint8_t>> lookup(std::string_view key) const;

    std::span<const EmbeddedFile> entries() const noexcept { return files_; }

  private:
    std::span<const EmbeddedFile> files_;
    PerfectHashIndexView index_;
};

// Decodes one Brotli stream (RFC 7932) into a new buffer; nothing if the stream is invalid or
// incomplete, or if data follows its end.
std::optional<std::vector<std::uint8_t>> decode_brotli(std::span<const std::uint8_t> stored,
                                                       std::size_t size_hint = 0);

// A table built at run time from arbitrary entries (tests, benchmarks, tools). It owns the keys,
// the stored bytes and the index; table() stays valid as long as this object lives.
class RuntimeFileTable {
  public:
    struct Entry {
        std::string key;
        std::vector<std::uint8_t> brotli;
        std::size_t decoded_size = 0;
    };

    // Throws ProgramFault when two entries have the same key.
    explicit RuntimeFileTable(std::vector<Entry> entries);
    RuntimeFileTable(const RuntimeFileTable&) = delete;
    RuntimeFileTable& operator=(const RuntimeFileTable&) = delete;

    const EmbeddedFileTable& table() const noexcept { return table_; }

  private:
    std::vector<Entry> storage_;
    std::vector<EmbeddedFile> files_;
    PerfectHashIndex index_;
    EmbeddedFileTable table_;
};

}  // namespace quivo
