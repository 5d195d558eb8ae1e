// embed_content <content_dir> <out.cpp>: writes the embedded file table of the content folder.
// The output is rewritten only when its text changes, so an unchanged folder rebuilds nothing.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "content_collection.h"
#include "table_source.h"

namespace {

// An output that cannot be opened counts as different, so the first run, with no file yet, goes on
// to write one.
bool has_content(const std::filesystem::path& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    const std::string current((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    return current == text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: embed_content <content_dir> <out.cpp>\n");
        return 2;
    }
    try {
        const std::filesystem::path output = argv[2];
        const std::string source =
            quivo::embedding::table_source(quivo::embedding::collect_content(argv[1]));
        // Leaving before any write keeps the file's modification time, which build tools compare.
        if (has_content(output, source)) {
            return 0;
        }
        // The new text goes to a sibling file first, so a failed write leaves the previous output
        // whole.
        const std::filesystem::path temporary = output.string() + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << source;
            // Flushing here brings a full disk to light while it can still be reported; the
            // closing brace then closes the stream before the rename.
            if (!out.flush()) {
                std::fprintf(stderr, "embed_content: cannot write %s\n",
                             temporary.string().c_str());
                return 1;
            }
        }
        std::filesystem::rename(temporary, output);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "embed_content: %s\n", error.what());
        return 1;
    }
}
