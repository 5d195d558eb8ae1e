#include "core/bridge/call_refusal.h"

#include "core/base/text_excerpt.h"

namespace quivo {
namespace {

std::string_view why(const CallRefusal& refusal) {
    switch (refusal.cause) {
        case RefusalCause::no_such_operation:
            return "no bridge group has an operation of this name";
        case RefusalCause::group_not_set_up:
            return "its group is not set up in this shell";
        case RefusalCause::not_granted:
            return "the operation is not granted to pages";
        case RefusalCause::other_window:
            return "the operation is granted to pages of other windows only";
        case RefusalCause::origin:
            break;
    }
    switch (refusal.origin) {
        case CallOrigin::remote_document:
            return "origin is not the local one (own document remote)";
        case CallOrigin::remote_top_level:
            return "origin is not the local one (top-level document remote)";
        case CallOrigin::unknown_top_level:
            return "origin is not the local one (top-level document not known yet)";
        case CallOrigin::remote_incoming:
            return "origin is not the local one (navigating to a remote document)";
        case CallOrigin::local:
            break;
    }
    return "origin is not the local one";
}

// What a page sent, as the line repeats it.
void append_sent(std::string& line, std::string_view sent) {
    std::string excerpt = text_excerpt(sent);
    for (char& c : excerpt) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    line += excerpt;
}

}  // namespace

std::string refusal_line(const CallRefusal& refusal, std::string_view name, std::string_view from,
                         std::string_view window_label) {
    std::string line = "quivo: refused \"";
    append_sent(line, name);
    line += "\" from ";
    append_sent(line, from.empty() ? std::string_view("(no address)") : from);
    line += " (window ";
    line += window_label;
    line += "): ";
    line += why(refusal);
    return line;
}

}  // namespace quivo
