// embed_bridge_scripts <out.cpp> <script.js>...: writes the page bridge's scripts, in the order
// given, as one Brotli stream in a constant array; a NUL byte ends each script. Lines that hold
// only a comment, indentation and empty lines are dropped: documents receive the code only. The
// output is rewritten only when its text changes.
#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Binary mode keeps every byte as it is, which the comparison with the existing output in main
// relies on. The exception is caught in main and becomes exit code 1.
std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(std::string("cannot read ") + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each line without its indentation; lines that are empty or start with "//" go.
std::string without_comment_lines(std::string_view text) {
    // "a();\n  // note\n  b();\n" becomes "a();\nb();". The pass looks at lines and knows no
    // JavaScript: lines within a multi-line string are trimmed or dropped too, so the scripts must
    // not depend on them.
    std::string kept;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A line of blanks alone gives npos, which the minimum turns into the whole length, so the
        // line becomes empty and is dropped.
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        if (line.empty() || line.starts_with("//")) {
            continue;
        }
        // The break goes in front of each kept line but the first, so the result has none at its
        // end.
        if (!kept.empty()) {
            kept += '\n';
        }
        kept += line;
    }
    return kept;
}

std::vector<std::uint8_t> compressed(const std::string& text) {
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
    // In and out: the room in the buffer before the call, the bytes written after it. The buffer
    // is cut to that length below.
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_TEXT,
                               text.size(), reinterpret_cast<const std::uint8_t*>(text.data()),
                               &size, out.data())) {
        throw std::runtime_error("Brotli compression failed");
    }
    out.resize(size);
    return out;
}

std::string source_text(const std::vector<std::uint8_t>& packed, std::size_t unpacked_size,
                        std::size_t count) {
    // The static_assert stops the build when the number of scripts passed here differs from the
    // count in the header. Constants at namespace scope are private to their source by default,
    // hence the extern.
    std::string source =
        "// Generated from src/core/bridge/scripts/ by tools/embed_bridge_scripts.\n"
        "#include \"core/bridge/bridge_scripts.h\"\n\n"
        "namespace quivo {\n\n"
        "static_assert(kBridgeScriptCount == " +
        std::to_string(count) +
        ");\n"
        "extern const std::size_t kPackedBridgeScriptsSize = " +
        std::to_string(packed.size()) +
        ";\n"
        "extern const std::size_t kUnpackedBridgeScriptsSize = " +
        std::to_string(unpacked_size) +
        ";\n"
        "extern const std::uint8_t kPackedBridgeScripts[] = {";
    for (std::size_t i = 0; i < packed.size(); ++i) {
        // Twenty numbers to a line: a new one starts at 0, 20, 40 and so on. The comma after the
        // last number is allowed in an initialiser.
        source += (i % 20 == 0 ? "\n    " : " ") + std::to_string(packed[i]) + ",";
    }
    source += "\n};\n\n}  // namespace quivo\n";
    return source;
}

}  // namespace

// Returns 2 for wrong usage, 1 for a failure, and 0 when the output was written or was already up
// to date.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: embed_bridge_scripts <out.cpp> <script.js>...\n");
        return 2;
    }
    try {
        std::string joined;
        for (int i = 2; i < argc; ++i) {
            const std::string script = without_comment_lines(read_file(argv[i]));
            // NUL marks the end of a script in the joined text, so one inside a script would split
            // it in two.
            if (script.find('\0') != std::string::npos) {
                std::fprintf(stderr, "embed_bridge_scripts: %s holds a NUL byte\n", argv[i]);
                return 1;
            }
            joined += script;
            // Scripts "a" and "bc" join to five bytes, both NULs included, and that total is the
            // unpacked size written out.
            joined += '\0';
        }
        const std::string source =
            source_text(compressed(joined), joined.size(), static_cast<std::size_t>(argc - 2));
        const std::filesystem::path output = argv[1];
        // Leaving an equal output untouched keeps its time stamp, so a build need not compile it
        // again.
        if (std::filesystem::exists(output) && read_file(argv[1]) == source) {
            return 0;
        }
        // Written next to the output and then renamed over it, so a failed write does not leave
        // the output half done.
        const std::filesystem::path temporary = output.string() + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << source;
            // Flushing brings out write errors before the rename. The block then closes the
            // stream, as Windows does not let an open stream's target be renamed here.
            if (!out.flush()) {
                std::fprintf(stderr, "embed_bridge_scripts: cannot write %s\n",
                             temporary.string().c_str());
                return 1;
            }
        }
        std::filesystem::rename(temporary, output);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "embed_bridge_scripts: %s\n", error.what());
        return 1;
    }
}
