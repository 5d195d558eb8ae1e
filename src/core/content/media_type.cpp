/*
 * Decides a file's media type from its content first and its name second. media_type_for runs the
 * sniffers unless the path ends in ".svg", and falls back to the extension table when they
 * recognise nothing. Sniffing goes from markup through the table of fixed signatures to the
 * functions that must look at several places, and the first match wins, so the order is part of
 * the result. An empty view means "not recognised" throughout. The returned views point at string
 * literals, so they stay valid after the file's bytes are gone.
 */
#include "core/content/media_type.h"

#include <array>
#include <cstdint>

namespace quivo {
namespace {

using Bytes = std::span<const std::uint8_t>;

// The offset is compared before it is subtracted, so the unsigned difference cannot wrap for a
// short file. Content that ends inside the magic bytes counts as no match.
bool has_at(Bytes bytes, std::size_t offset, std::string_view magic) noexcept {
    if (bytes.size() < offset || bytes.size() - offset < magic.size()) {
        return false;
    }
    for (std::size_t i = 0; i < magic.size(); ++i) {
        if (bytes[offset + i] != static_cast<std::uint8_t>(magic[i])) {
            return false;
        }
    }
    return true;
}

// The needle must lie wholly within the first limit bytes; one that starts before the limit and
// runs past it is not found.
bool contains_within(Bytes bytes, std::size_t limit, std::string_view needle) noexcept {
    const std::size_t end = bytes.size() < limit ? bytes.size() : limit;
    for (std::size_t at = 0; at + needle.size() <= end; ++at) {
        if (has_at(bytes, at, needle)) {
            return true;
        }
    }
    return false;
}

// Folds ASCII letters only and does not depend on the locale, unlike toupper.
std::uint8_t ascii_upper(std::uint8_t c) noexcept {
    return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

// Kept small: the magic bytes inline and one pointer, instead of two string views a row.
struct Signature {
    std::uint16_t offset;
    std::uint8_t magic_size;
    // Twelve bytes fit the longest signatures in the table, those of JXL and JP2 containers. A
    // longer one needs a larger array here.
    std::array<char, 12> magic;
    const char* type;

    constexpr Signature(std::size_t at, std::string_view bytes, const char* media_type)
        : offset(static_cast<std::uint16_t>(at)),
          magic_size(static_cast<std::uint8_t>(bytes.size())),
          magic{},
          type(media_type) {
        // Checks the original arguments, because the casts above may already have cut them down.
        // The table is constexpr, so reaching the throw is a compile error and not a run-time
        // exception.
        if (bytes.size() > magic.size() || at > 0xFFFF) {
            throw "a signature too long or too far in";  // stops the compilation
        }
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            magic[i] = bytes[i];
        }
    }

    // The stored size gives the length, since signatures such as "\0asm" contain zero bytes and
    // cannot end at the first one. The view points into this object.
    std::string_view magic_bytes() const { return {magic.data(), magic_size}; }
};

using namespace std::string_view_literals;

// Plain "these bytes at this offset" signatures, tried in order.
constexpr std::array kSignatures{
    // Executables and libraries.
    Signature{0,
              "\x7F"
              "ELF"sv,
              "application/x-executable"},
    Signature{0, "\xFE\xED\xFA\xCE"sv, "application/x-mach-binary"},
    Signature{0, "\xFE\xED\xFA\xCF"sv, "application/x-mach-binary"},
    Signature{0, "\xCE\xFA\xED\xFE"sv, "application/x-mach-binary"},
    Signature{0, "\xCF\xFA\xED\xFE"sv, "application/x-mach-binary"},
    Signature{0, "\0asm"sv, "application/wasm"},
    Signature{0, "dex\n"sv, "application/vnd.android.dex"},
    Signature{0, "!<arch>\n"sv, "application/x-unix-archive"},
    Signature{0, "MZ"sv, "application/vnd.microsoft.portable-executable"},
    // Archives.
    Signature{0, "\x1F\x8B\x08"sv, "application/gzip"},
    Signature{0, "BZh"sv, "application/x-bzip2"},
    Signature{0,
              "\xFD"
              "7zXZ\0"sv,
              "application/x-xz"},
    Signature{0, "\x28\xB5\x2F\xFD"sv, "application/zstd"},
    Signature{0, "\x04\x22\x4D\x18"sv, "application/x-lz4"},
    Signature{0, "LZIP"sv, "application/x-lzip"},
    Signature{0, "Rar!\x1A\x07"sv, "application/vnd.rar"},
    Signature{0, "7z\xBC\xAF\x27\x1C"sv, "application/x-7z-compressed"},
    Signature{257, "ustar"sv, "application/x-tar"},
    Signature{0, "MSCF\0\0\0\0"sv, "application/vnd.ms-cab-compressed"},
    Signature{0, "\xED\xAB\xEE\xDB"sv, "application/x-rpm"},
    Signature{0, "\x1F\x9D"sv, "application/x-compress"},
    Signature{0, "\x1F\xA0"sv, "application/x-compress"},
    // Audio.
    Signature{0, "ID3"sv, "audio/mpeg"},
    Signature{0, "fLaC"sv, "audio/x-flac"},
    Signature{0, "MThd"sv, "audio/midi"},
    Signature{0, "#!AMR"sv, "audio/amr"},
    Signature{0, "MAC "sv, "audio/x-ape"},
    Signature{0, "wvpk"sv, "audio/x-wavpack"},
    // Electronic books.
    Signature{60, "BOOKMOBI"sv, "application/x-mobipocket-ebook"},
    // Office documents.
    Signature{0, "%PDF-"sv, "application/pdf"},
    Signature{0, "{\\rtf"sv, "application/rtf"},
    Signature{0, "%!PS"sv, "application/postscript"},
    Signature{0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, "application/x-ole-storage"},
    // Fonts.
    Signature{0, "wOFF"sv, "font/woff"},
    Signature{0, "wOF2"sv, "font/woff2"},
    Signature{0, "\0\x01\0\0\0"sv, "font/ttf"},
    Signature{0, "OTTO"sv, "font/otf"},
    Signature{0, "ttcf"sv, "font/collection"},
    // Images.
    Signature{0, "\x89PNG\r\n\x1A\n"sv, "image/png"},
    Signature{0, "\xFF\xD8\xFF"sv, "image/jpeg"},
    Signature{0, "GIF87a"sv, "image/gif"},
    Signature{0, "GIF89a"sv, "image/gif"},
    Signature{0, "II*\0"sv, "image/tiff"},
    Signature{0, "MM\0*"sv, "image/tiff"},
    Signature{0, "8BPS"sv, "image/vnd.adobe.photoshop"},
    Signature{0, "\0\0\x01\0"sv, "image/vnd.microsoft.icon"},
    Signature{0, "\0\0\x02\0"sv, "image/vnd.microsoft.icon"},
    Signature{0, "\xFF\x0A"sv, "image/jxl"},
    Signature{0, "\0\0\0\x0CJXL \r\n\x87\n"sv, "image/jxl"},
    Signature{0, "\0\0\0\x0CjP  \r\n\x87\n"sv, "image/jp2"},
    Signature{0, "BM"sv, "image/bmp"},
    // Video.
    Signature{0, "FLV\x01"sv, "video/x-flv"},
    Signature{0, "\0\0\x01\xBA"sv, "video/mpeg"},
    Signature{0, "\0\0\x01\xB3"sv, "video/mpeg"},
    Signature{0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11"sv, "video/x-ms-asf"},
};

// RIFF and IFF containers name their content at offset 8.
std::string_view sniff_container(Bytes bytes) noexcept {
    // Bytes 4 to 7 hold the container's size and are not looked at. A RIFF file with some other
    // content name matches nothing further down and ends as not recognised.
    if (has_at(bytes, 0, "RIFF")) {
        if (has_at(bytes, 8, "WAVE")) {
            return "audio/x-wav";
        }
        if (has_at(bytes, 8, "AVI ")) {
            return "video/x-msvideo";
        }
        if (has_at(bytes, 8, "WEBP")) {
            return "image/webp";
        }
    }
    if (has_at(bytes, 0, "FORM") && (has_at(bytes, 8, "AIFF") || has_at(bytes, 8, "AIFC"))) {
        return "audio/x-aiff";
    }
    // An Ogg page header takes 27 bytes plus one for each segment, so with a single segment the
    // first packet, which names the codec, starts at 28. Vorbis and other codecs get the general
    // audio type.
    if (has_at(bytes, 0, "OggS")) {
        if (has_at(bytes, 28, "\x80theora")) {
            return "video/ogg";
        }
        if (has_at(bytes, 28, "OpusHead")) {
            return "audio/opus";
        }
        return "audio/ogg";
    }
    // WebM and Matroska share these four bytes and differ in the document type that follows
    // shortly after. Without "webm" in the first 64 bytes the file counts as Matroska.
    if (has_at(bytes, 0, "\x1A\x45\xDF\xA3")) {
        return contains_within(bytes, 64, "webm") ? "video/webm" : "video/x-matroska";
    }
    return {};
}

// ISO base media files (MP4 and its relatives) name their brand after "ftyp" at offset 4.
std::string_view sniff_iso_media(Bytes bytes) noexcept {
    // Twelve bytes are the 4 of the box size, the 4 of "ftyp" and the 4 of the brand.
    if (!has_at(bytes, 4, "ftyp") || bytes.size() < 12) {
        return {};
    }
    struct Brand {
        std::string_view name;
        std::string_view type;
    };
    constexpr std::array kBrands{
        Brand{"avif", "image/avif"},      Brand{"avis", "image/avif"}, Brand{"heic", "image/heic"},
        Brand{"heix", "image/heic"},      Brand{"mif1", "image/heif"}, Brand{"msf1", "image/heif"},
        Brand{"M4A ", "audio/x-m4a"},     Brand{"M4B ", "audio/mp4"},  Brand{"M4V ", "video/x-m4v"},
        Brand{"qt  ", "video/quicktime"}, Brand{"3gp", "video/3gpp"},  Brand{"3g2", "video/3gpp2"},
        Brand{"isom", "video/mp4"},       Brand{"iso2", "video/mp4"},  Brand{"mp41", "video/mp4"},
        Brand{"mp42", "video/mp4"},       Brand{"avc1", "video/mp4"},  Brand{"dash", "video/mp4"},
        Brand{"mmp4", "video/mp4"},       Brand{"MSNV", "video/mp4"},
    };
    // Only the major brand at offset 8 is compared, not the compatible brands after it. The
    // three-letter names match as prefixes, so "3gp4" and "3gp5" both give video/3gpp. An unlisted
    // brand gives no type.
    for (const Brand& brand : kBrands) {
        if (has_at(bytes, 8, brand.name)) {
            return brand.type;
        }
    }
    return {};
}

// ZIP files: electronic books and office documents are ZIP files with a telling first entry.
std::string_view sniff_zip(Bytes bytes) noexcept {
    // An archive without entries starts with its end record, "PK\5\6", and a split one may start
    // with "PK\7\8". Neither has a first entry at offset 0 to examine, so both are plain ZIP.
    if (!has_at(bytes, 0, "PK\x03\x04"sv)) {
        if (has_at(bytes, 0, "PK\x05\x06"sv) || has_at(bytes, 0, "PK\x07\x08"sv)) {
            return "application/zip";
        }
        return {};
    }
    // The first entry's name starts at offset 30; a "mimetype" entry stores its text right
    // after the name.
    if (has_at(bytes, 30, "mimetype")) {
        // 38 is the name's offset 30 plus the 8 letters of "mimetype". This holds only when the
        // entry has no extra field and is stored uncompressed; otherwise the text is not found and
        // the file ends as plain ZIP.
        if (has_at(bytes, 38, "application/epub+zip")) {
            return "application/epub+zip";
        }
        constexpr std::array kOpenDocument{
            std::pair{"application/vnd.oasis.opendocument.text"sv,
                      "application/vnd.oasis.opendocument.text"sv},
            std::pair{"application/vnd.oasis.opendocument.spreadsheet"sv,
                      "application/vnd.oasis.opendocument.spreadsheet"sv},
            std::pair{"application/vnd.oasis.opendocument.presentation"sv,
                      "application/vnd.oasis.opendocument.presentation"sv},
        };
        for (const auto& [text, type] : kOpenDocument) {
            if (has_at(bytes, 38, text)) {
                return type;
            }
        }
    }
    if (has_at(bytes, 30, "[Content_Types].xml") || has_at(bytes, 30, "_rels/.rels") ||
        has_at(bytes, 30, "docProps/")) {
        // Entry names are not compressed, so a folder name can be found by searching the raw
        // bytes. The limit bounds the work on large files; if no telling folder appears within it,
        // the result is plain ZIP.
        constexpr std::size_t kScanLimit = 8192;
        if (contains_within(bytes, kScanLimit, "word/")) {
            return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
        }
        if (contains_within(bytes, kScanLimit, "xl/")) {
            return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
        }
        if (contains_within(bytes, kScanLimit, "ppt/")) {
            return "application/vnd.openxmlformats-officedocument.presentationml.presentation";
        }
    }
    return "application/zip";
}

// MPEG audio frames (no ID3 tag) and AAC in ADTS frames.
std::string_view sniff_audio_frames(Bytes bytes) noexcept {
    if (bytes.size() < 2 || bytes[0] != 0xFF) {
        return {};
    }
    // The second byte ends the sync pattern and carries the layer in bits 2 and 1: 01 in 0xFB,
    // 0xF3 and 0xF2 is layer III, 00 in 0xF1 and 0xF9 marks ADTS. Other values, such as the 0xFE
    // of a UTF-16 byte order mark, are left unrecognised.
    switch (bytes[1]) {
        case 0xFB:
        case 0xF3:
        case 0xF2:
            return "audio/mpeg";
        case 0xF1:
        case 0xF9:
            return "audio/aac";
        default:
            return {};
    }
}

bool is_html_space(std::uint8_t c) noexcept {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// The markup forms: HTML by the WHATWG patterns, and XML.
std::string_view sniff_markup(Bytes bytes) noexcept {
    // Leading white space is skipped for the XML test as well as for HTML. A byte order mark is
    // not white space here, so a file that begins with one matches no markup form.
    std::size_t start = 0;
    while (start < bytes.size() && is_html_space(bytes[start])) {
        ++start;
    }
    const Bytes rest = bytes.subspan(start);
    // Written in upper case, because only the file's bytes are folded before the comparison.
    constexpr std::array<std::string_view, 17> kHtmlPrefixes{
        "<!DOCTYPE HTML", "<HTML", "<HEAD",  "<SCRIPT", "<IFRAME", "<H1",   "<DIV", "<FONT",
        "<TABLE",         "<A",    "<STYLE", "<TITLE",  "<B",      "<BODY", "<BR",  "<P",
        "<!--",
    };
    for (std::string_view prefix : kHtmlPrefixes) {
        if (rest.size() <= prefix.size()) {
            continue;  // the byte after the prefix must exist
        }
        bool matches = true;
        for (std::size_t i = 0; i < prefix.size() && matches; ++i) {
            matches = ascii_upper(rest[i]) == static_cast<std::uint8_t>(prefix[i]);
        }
        const std::uint8_t after = rest[prefix.size()];
        // The byte after the prefix keeps short tags from matching longer names: "<a href" is HTML
        // through "<A", while "<article>" is not, since an "r" follows.
        if (matches && (after == ' ' || after == '>')) {
            return "text/html";
        }
    }
    // Compared without folding, so only the lower-case form counts.
    if (has_at(rest, 0, "<?xml")) {
        return "text/xml";
    }
    return {};
}

// After the binary signatures, so that "#!AMR" stays audio.
std::string_view sniff_shell_script(Bytes bytes) noexcept {
    return has_at(bytes, 0, "#!") ? "text/x-shellscript" : std::string_view();
}

}  // namespace

std::string_view sniff_media_type(std::span<const std::uint8_t> bytes) noexcept {
    // Markup first, as the HTML standard's sniffing does: no binary signature begins with
    // white space or "<".
    if (const std::string_view type = sniff_markup(bytes); !type.empty()) {
        return type;
    }
    // Runs before the functions below, which therefore see only content that no fixed signature
    // claimed.
    for (const Signature& signature : kSignatures) {
        if (has_at(bytes, signature.offset, signature.magic_bytes())) {
            return signature.type;
        }
    }
    // The functions share one signature, so the list holds plain function pointers.
    // sniff_iso_media is the one that does not test the first bytes, since a box size stands
    // there.
    for (auto sniff :
         {sniff_zip, sniff_container, sniff_iso_media, sniff_audio_frames, sniff_shell_script}) {
        if (const std::string_view type = sniff(bytes); !type.empty()) {
            return type;
        }
    }
    return {};
}

std::string_view media_type_for_extension(std::string_view path) noexcept {
    // Without a dot the whole path is taken as the extension, so a file named just "css" gives
    // text/css. A dot in a folder name counts too: "v1.2/readme" yields "2/readme", which matches
    // nothing and takes the default.
    const std::size_t dot = path.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
    struct Extension {
        std::string_view name;
        std::string_view type;
    };
    constexpr std::array kExtensions{
        Extension{"css", "text/css"},
        Extension{"less", "text/css"},
        Extension{"sass", "text/css"},
        Extension{"styl", "text/css"},
        Extension{"csv", "text/csv"},
        Extension{"html", "text/html"},
        Extension{"ico", "image/vnd.microsoft.icon"},
        Extension{"js", "text/javascript"},
        Extension{"mjs", "text/javascript"},
        Extension{"json", "application/json"},
        Extension{"jsonld", "application/ld+json"},
        Extension{"mp4", "video/mp4"},
        Extension{"bin", "application/octet-stream"},
        Extension{"rtf", "application/rtf"},
        Extension{"svg", "image/svg+xml"},
        Extension{"txt", "text/plain"},
    };
    for (const Extension& entry : kExtensions) {
        // An exact, case-sensitive comparison: "json" and "jsonld" stay apart, and "CSS" is not
        // "css".
        if (entry.name == extension) {
            return entry.type;
        }
    }
    // Paths without a known extension are taken for pages, which suits addresses such as "docs"
    // that are served from an HTML file.
    return "text/html";
}

std::string_view media_type_for(std::string_view path,
                                std::span<const std::uint8_t> bytes) noexcept {
    // SVG is XML text, so sniffing a file that starts with "<?xml" would give text/xml in place of
    // image/svg+xml. The name therefore decides alone.
    const bool svg = path.size() >= 4 && path.substr(path.size() - 4) == ".svg";
    if (!svg) {
        const std::string_view sniffed = sniff_media_type(bytes);
        if (!sniffed.empty() && sniffed != "text/plain") {
            return sniffed;
        }
    }
    // Scripts, style sheets and JSON have no signature of their own, so "app.js" normally gets its
    // text/javascript here.
    return media_type_for_extension(path);
}

}  // namespace quivo
