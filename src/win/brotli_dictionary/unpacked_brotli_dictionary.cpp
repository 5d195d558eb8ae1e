// Brotli's built-in dictionary for the Windows programs' decoder. The decoder is compiled without
// its own copy of the dictionary (about 120 KiB of quivo.exe); the image carries it
// Brotli-compressed instead, in a stream that does not refer to the dictionary, and it is
// unpacked once, before the first decoding. The link sends the decoder's two entry points through
// the functions below (-Wl,--wrap, cmake/Dependencies.cmake), so no decoding can start without it.
#include <windows.h>

#include <brotli/decode.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace quivo::win {
extern const std::size_t kBrotliDictionarySize;
extern const std::size_t kPackedBrotliDictionarySize;
extern const std::uint8_t kPackedBrotliDictionary[];
}  // namespace quivo::win

extern "C" {
void BrotliSetDictionaryData(const std::uint8_t* data);
BrotliDecoderState* __real_BrotliDecoderCreateInstance(brotli_alloc_func alloc_func,
                                                       brotli_free_func free_func, void* opaque);
BrotliDecoderResult __real_BrotliDecoderDecompress(std::size_t encoded_size,
                                                   const std::uint8_t* encoded_buffer,
                                                   std::size_t* decoded_size,
                                                   std::uint8_t* decoded_buffer);
BrotliDecoderState* __wrap_BrotliDecoderCreateInstance(brotli_alloc_func alloc_func,
                                                       brotli_free_func free_func, void* opaque);
BrotliDecoderResult __wrap_BrotliDecoderDecompress(std::size_t encoded_size,
                                                   const std::uint8_t* encoded_buffer,
                                                   std::size_t* decoded_size,
                                                   std::uint8_t* decoded_buffer);
}

namespace {

using quivo::win::kBrotliDictionarySize;

// True when the dictionary is in place. It stays for the rest of the process, as the decoder
// expects of its dictionary.
bool unpack_dictionary() {
    std::unique_ptr<std::uint8_t[]> unpacked(new std::uint8_t[kBrotliDictionarySize]);
    std::size_t unpacked_size = kBrotliDictionarySize;
    if (__real_BrotliDecoderDecompress(quivo::win::kPackedBrotliDictionarySize,
                                       quivo::win::kPackedBrotliDictionary, &unpacked_size,
                                       unpacked.get()) != BROTLI_DECODER_RESULT_SUCCESS ||
        unpacked_size != kBrotliDictionarySize) {
        return false;
    }
    BrotliSetDictionaryData(unpacked.release());
    return true;
}

BOOL CALLBACK unpack_dictionary_once(INIT_ONCE*, void*, void**) {
    return unpack_dictionary() ? TRUE : FALSE;
}

// Unpacks the dictionary on the first call, from whichever thread makes it; a failed unpacking is
// tried again by the next call. The system's one-time initialisation rather than a guarded
// static, which would link the thread library's waiting code for this one use.
bool dictionary_ready() {
    static constinit INIT_ONCE unpacked = INIT_ONCE_STATIC_INIT;
    return InitOnceExecuteOnce(&unpacked, unpack_dictionary_once, nullptr, nullptr) != FALSE;
}

}  // namespace

// Without its dictionary the decoder would fail at the first reference to it, as if the stream
// were damaged; failing at once says the same more plainly.
extern "C" BrotliDecoderState* __wrap_BrotliDecoderCreateInstance(brotli_alloc_func alloc_func,
                                                                  brotli_free_func free_func,
                                                                  void* opaque) {
    if (!dictionary_ready()) {
        return nullptr;
    }
    return __real_BrotliDecoderCreateInstance(alloc_func, free_func, opaque);
}

extern "C" BrotliDecoderResult __wrap_BrotliDecoderDecompress(std::size_t encoded_size,
                                                              const std::uint8_t* encoded_buffer,
                                                              std::size_t* decoded_size,
                                                              std::uint8_t* decoded_buffer) {
    if (!dictionary_ready()) {
        return BROTLI_DECODER_RESULT_ERROR;
    }
    return __real_BrotliDecoderDecompress(encoded_size, encoded_buffer, decoded_size,
                                          decoded_buffer);
}
