// The event script's verbs: one table of verb, usage and handler, which plays a line on the most
// recent web view and answers an unknown verb with every verb's usage in the log.
#pragma once

#include <span>
#include <sstream>
#include <string>

#include "fake_web_view.h"

namespace quivo::test_runtime {

struct ScriptVerb {
    const char* verb;
    const char* usage;  // the words after the verb
    // `words` holds the rest of the line.
    void (*play)(FakeWebView& view, std::istringstream& words);
};

std::span<const ScriptVerb> script_verbs();

}  // namespace quivo::test_runtime
