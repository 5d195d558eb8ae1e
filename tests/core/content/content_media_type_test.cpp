// Media types of local files: sniffed signatures, the extension table, and which one wins.
#include <gtest/gtest.h>

#include <string>

#include "content_fixtures.h"
#include "core/content/media_type.h"

namespace quivo {
namespace {

using namespace std::string_literals;
using testing::bytes_of;

// The view carries its own length, so NUL bytes inside a signature do not end the data. An empty
// result means that no signature matched.
std::string_view sniff(std::string_view data) {
    return sniff_media_type(bytes_of(data));
}

// Tag names match in either letter case. Leading spaces, tabs, CR, LF and form feeds are skipped,
// but a vertical tab is not, so "\v<html>" gets no type. The space or ">" required after a pattern
// keeps "<abbr>" from passing as "<a".
TEST(MediaTypeSniffing, HtmlPatternsAfterLeadingWhitespace) {
    const struct {
        std::string_view data;
        std::string_view type;
    } cases[] = {
        {"<!DOCTYPE html>\n<html>", "text/html"},
        {"<!doctype HTML>", "text/html"},
        {" \t\r\n\f<html>", "text/html"},
        {"<HEAD>", "text/html"},
        {"<script src=x>", "text/html"},
        {"<iframe>", "text/html"},
        {"<h1>Title", "text/html"},
        {"<div class=a>", "text/html"},
        {"<font>", "text/html"},
        {"<table>", "text/html"},
        {"<a href=x>", "text/html"},
        {"<style>", "text/html"},
        {"<title>", "text/html"},
        {"<b>", "text/html"},
        {"<body>", "text/html"},
        {"<br>", "text/html"},
        {"<p>", "text/html"},
        {"<!-- c -->", "text/html"},
        {"<!-->", "text/html"},
        // The byte after the pattern must be a space or ">".
        {"<html", ""},
        {"<abbr>", ""},
        {"<h2>", ""},
        {"<pre>", ""},
        {"<html\n>", ""},
        {"x<html>", ""},
        {"\v<html>", ""},
        {"", ""},
        {"plain words", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sniff(c.data), c.type) << "data: " << c.data;
    }
}

TEST(MediaTypeSniffing, SignaturesOfOtherFamilies) {
    // Four signature bytes and 26 NULs fill the 30 bytes of a ZIP local file header, so the first
    // entry's name, "mimetype", starts at offset 30 with its content right behind it.
    const std::string zip_epub =
        std::string("PK\x03\x04", 4) + std::string(26, '\0') + "mimetypeapplication/epub+zip";
    // Office Open XML packages share the "[Content_Types].xml" entry; the "word/" name marks a
    // text document. Here it starts at offset 30 + 19 + 4 = 53.
    const std::string zip_docx = std::string("PK\x03\x04", 4) + std::string(26, '\0') +
                                 "[Content_Types].xml....word/document.xml";
    // The tar magic starts at offset 257 of the header, so a look at the first few bytes cannot
    // find it.
    const std::string tar = std::string(257, '\0') + "ustar\0" + "00";
    // The offset of 60 counts from the first byte of the data, even though these bytes are spaces,
    // which the markup patterns would skip.
    const std::string mobi = std::string(60, ' ') + "BOOKMOBI";
    const struct {
        // Owned strings with the s suffix or an explicit length keep embedded NULs. Some literals
        // are split because a hex escape takes every hex digit after it: "\x18" joined to "ftyp"
        // would swallow the "f".
        std::string data;
        std::string_view type;
    } cases[] = {
        {"MZ\x90\0"s, "application/vnd.microsoft.portable-executable"},
        {"\x7F"
         "ELF\x02\x01"s,
         "application/x-executable"},
        {std::string("\0asm\x01\0\0\0", 8), "application/wasm"},
        {"PK\x03\x04\x14\0"s, "application/zip"},
        {zip_epub, "application/epub+zip"},
        {zip_docx, "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"\x1F\x8B\x08\0"s, "application/gzip"},
        {"7z\xBC\xAF\x27\x1C"s, "application/x-7z-compressed"},
        {tar, "application/x-tar"},
        {"ID3\x04"s, "audio/mpeg"},
        {"\xFF\xFB\x90"s, "audio/mpeg"},
        {"OggS\0\x02"s, "audio/ogg"},
        {"RIFF\x24\0\0\0WAVEfmt "s, "audio/x-wav"},
        {"fLaC"s, "audio/x-flac"},
        {mobi, "application/x-mobipocket-ebook"},
        {"%PDF-1.7"s, "application/pdf"},
        {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), "application/x-ole-storage"},
        {"wOF2"s, "font/woff2"},
        {std::string("\0\x01\0\0\0\x10", 6), "font/ttf"},
        {"OTTO"s, "font/otf"},
        {"\x89PNG\r\n\x1A\n"s, "image/png"},
        {"\xFF\xD8\xFF\xE0"s, "image/jpeg"},
        {"GIF89a"s, "image/gif"},
        {"RIFF\x24\0\0\0WEBPVP8 "s, "image/webp"},
        {std::string("\0\0\x01\0\x01\0", 6), "image/vnd.microsoft.icon"},
        {std::string("\0\0\0\x18"
                     "ftypisom",
                     12),
         "video/mp4"},
        {std::string("\0\0\0\x1C"
                     "ftypavif",
                     12),
         "image/avif"},
        {"\x1A\x45\xDF\xA3\x9F\x42\x82\x84webm"s, "video/webm"},
        {"RIFF\x24\0\0\0AVI LIST"s, "video/x-msvideo"},
        {"<?xml version=\"1.0\"?>"s, "text/xml"},
        {"  <?xml version=\"1.0\"?>"s, "text/xml"},
        {"#!/bin/sh\necho hi\n"s, "text/x-shellscript"},
        {"#!AMR\n"s, "audio/amr"},
    };
    // Some rows share a prefix and differ later: RIFF data is told apart by the four letters at
    // offset 8, and "#!AMR" must not pass for a shell script.
    for (const auto& c : cases) {
        EXPECT_EQ(sniff(c.data), c.type) << "expected " << c.type;
    }
}

// The extension is what follows the last dot of the whole path, so "a.tar.json" is JSON, while
// "dir.v2/readme" yields "v2/readme", which is not in the table. PNG is not listed either: its
// type has to come from sniffing.
TEST(MediaTypeExtension, TableIsCaseSensitiveAndDefaultsToHtml) {
    const struct {
        std::string_view path;
        std::string_view type;
    } cases[] = {
        {"a.css", "text/css"},
        {"a.less", "text/css"},
        {"a.sass", "text/css"},
        {"a.styl", "text/css"},
        {"a.csv", "text/csv"},
        {"a.html", "text/html"},
        {"a.ico", "image/vnd.microsoft.icon"},
        {"a.js", "text/javascript"},
        {"a.mjs", "text/javascript"},
        {"a.json", "application/json"},
        {"a.jsonld", "application/ld+json"},
        {"a.mp4", "video/mp4"},
        {"a.bin", "application/octet-stream"},
        {"a.rtf", "application/rtf"},
        {"a.svg", "image/svg+xml"},
        {"a.txt", "text/plain"},
        {"a.CSS", "text/html"},
        {"a.png", "text/html"},
        {"README", "text/html"},
        {"css", "text/css"},  // no dot: the whole path counts as the extension
        {"dir.v2/readme", "text/html"},
        {"a.tar.json", "application/json"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(media_type_for_extension(c.path), c.type) << "path: " << c.path;
    }
}

// The content is sniffed first, and the extension decides when no signature matches, as for "let x
// = 1;" in app.js.
TEST(MediaType, SniffingWinsExceptForSvgAndPlainText) {
    const std::string html = "<!DOCTYPE html><p>x</p>";
    EXPECT_EQ(media_type_for("favicon.ico", bytes_of(html)), "text/html");
    EXPECT_EQ(media_type_for("data.json", bytes_of(html)), "text/html");
    // For .svg the extension wins even over a clear signature, be it HTML or PNG.
    EXPECT_EQ(media_type_for("icon.svg", bytes_of(html)), "image/svg+xml");
    EXPECT_EQ(media_type_for("logo.svg", bytes_of("\x89PNG\r\n\x1A\n")), "image/svg+xml");
    EXPECT_EQ(media_type_for("app.js", bytes_of("let x = 1;")), "text/javascript");
    EXPECT_EQ(media_type_for("notes.txt", bytes_of("just text")), "text/plain");
    // A .txt name does not override a signature; it only decides for content that matches none, as
    // in notes.txt.
    EXPECT_EQ(media_type_for("picture.txt", bytes_of("GIF89a...")), "image/gif");
    // Empty content matches no signature, so the extension gives the type.
    EXPECT_EQ(media_type_for("index.html", {}), "text/html");
}

}  // namespace
}  // namespace quivo
