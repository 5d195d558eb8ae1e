/*
 * Finds a stored file by key and decodes it, and builds such tables at run time. A lookup asks the
 * hash index for one position, confirms the key there and runs the stored bytes through the
 * streaming Brotli decoder. The table holds only views, so whatever owns the keys, bytes and index
 * must outlive it.
 */
#include "core/content/embedded_file_table.h"

#include <brotli/decode.h>

#include "core/base/program_fault.h"

namespace quivo {

const EmbeddedFile* EmbeddedFileTable::find(std::string_view key) const noexcept {
    const std::optional<std::size_t> candidate = index_.candidate(key);
    // The index only proposes a position. The range check and the full key comparison below turn a
    // wrong proposal into null.
    if (!candidate || *candidate >= files_.size()) {
        return nullptr;
    }
    const EmbeddedFile& file = files_[*candidate];
    return file.key == key ? &file : nullptr;
}

std::optional<std::vector<std::uint8_t>> EmbeddedFileTable::lookup(std::string_view key) const {
    const EmbeddedFile* file = find(key);
    if (file == nullptr) {
        return std::nullopt;
    }
    return decode_brotli(file->brotli, file->decoded_size);
}

std::optional<std::vector<std::uint8_t>> decode_brotli(std::span<const std::uint8_t> stored,
                                                       std::size_t size_hint) {
    struct DecoderDeleter {
        void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
    };
    std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) {
        return std::nullopt;
    }

    // The hint is usually exact, so one buffer of its size plus one spare byte suffices; the
    // spare byte lets the decoder report the end without a second pass over a full buffer.
    std::vector<std::uint8_t> decoded(size_hint > 0 ? size_hint + 1 : stored.size() * 4 + 64);
    // With no hint, 100 stored bytes start with a buffer of 464 bytes.
    std::size_t available_in = stored.size();
    const std::uint8_t* next_in = stored.data();
    std::size_t written = 0;
    for (;;) {
        // Worked out anew in each round, because the resize below may move the buffer; written
        // keeps the progress as an offset.
        std::size_t available_out = decoded.size() - written;
        std::uint8_t* next_out = decoded.data() + written;
        const BrotliDecoderResult result = BrotliDecoderDecompressStream(
            decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        written = decoded.size() - available_out;
        if (result == BROTLI_DECODER_RESULT_SUCCESS) {
            if (available_in != 0) {
                return std::nullopt;  // bytes after the end of the stream
            }
            decoded.resize(written);
            return decoded;
        }
        if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
            decoded.resize(decoded.size() * 2);
            continue;
        }
        // The whole input was handed over at once, so a request for more input means a truncated
        // stream.
        return std::nullopt;  // an error, or the stream ends early
    }
}

// The views in files_ and keys point into the strings and vectors of storage_, which must
// therefore not change after this loop.
RuntimeFileTable::RuntimeFileTable(std::vector<Entry> entries) : storage_(std::move(entries)) {
    files_.reserve(storage_.size());
    std::vector<std::string_view> keys;
    keys.reserve(storage_.size());
    for (const Entry& entry : storage_) {
        files_.push_back({entry.key, entry.brotli, entry.decoded_size});
        keys.push_back(entry.key);
    }
    std::optional<PerfectHashIndex> index = build_perfect_hash_index(keys);
    if (!index) {
        throw ProgramFault("file table entries need distinct keys");
    }
    index_ = std::move(*index);
    // Made last, so that the view refers to the index held in the member and not to the local one.
    table_ = EmbeddedFileTable(files_, index_.view());
}

}  // namespace quivo
