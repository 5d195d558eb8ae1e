// A text a document posted to the shell through the runtime's host message channel, as UTF-8.
#pragma once

#include <string>

namespace quivo {

struct PostedMessage {
    // The address of the document that posted it.
    std::string source;
    // The posted string itself; for anything other than a string, its JSON form.
    std::string text;
};

}  // namespace quivo
