/*
 * Turns one line of the event script into an event on the most recently created web view. The
 * first word picks an entry from a constant table, and that entry's handler parses the remaining
 * words and makes the call on the view, its page or the latest controller. The line travels as a
 * single stream that every helper reads from, so the order of reads in a handler is the order of
 * words in the script. Lines that cannot be played end up in the log and do not stop the host.
 */
#include "script_verbs.h"

#include <cstdio>

#include "fake_accelerator_key.h"
#include "fake_controller.h"

namespace quivo::test_runtime {
namespace {

// "name=value" words after the address of a scripted request.
struct RequestWords {
    // With no words after the address, the request is a plain GET for a document.
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT;
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS source =
        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT;
    std::wstring method = L"GET";
    HeaderList headers;
    std::string body;
    BodyStreamPlan stream;
    std::wstring from;  // the requesting document; empty: the current one
};

// Consumes the stream to its end. Words may come in any order except body, a name that is not
// known is skipped, and a repeated word overwrites the earlier one, while headers add up.
RequestWords read_request_words(std::istringstream& words) {
    RequestWords request;
    std::string word;
    while (words >> word) {
        // A word without '=' leaves npos here, so substr keeps the whole word as the name and the
        // value is empty.
        auto equals = word.find('=');
        std::string name = word.substr(0, equals);
        std::string value = equals == word.npos ? "" : word.substr(equals + 1);
        if (name == "body") {
            // The body takes everything left, spaces included, so it has to come last: "body=a b
            // context=3" gives the body "a b context=3" and leaves the context at its default.
            std::string rest;
            std::getline(words, rest);
            request.body = value + rest;
            break;
        }
        if (name == "body-size" || name == "body-unsized") {
            // The two names differ only in whether the size is announced. A value that is not a
            // number throws, which Runtime::play catches and logs.
            request.stream.size = std::stoull(value);
            request.stream.announced = name == "body-size";
            request.stream.synthetic = true;
        } else if (name == "body-fail") {
            // Base 0 accepts the 0x prefix, and the unsigned parse lets codes with the top bit
            // set, such as 0x80004005, through where stoi would throw. It can be combined with a
            // size, as it sets other fields.
            request.stream.read_failure = static_cast<HRESULT>(std::stoul(value, nullptr, 0));
            request.stream.synthetic = true;
        }
        if (name == "context") {
            request.context = static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(std::stoi(value));
        } else if (name == "source") {
            request.source =
                static_cast<COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS>(std::stoul(value));
        } else if (name == "method") {
            request.method = wide(value);
        } else if (name == "from") {
            request.from = wide(value);
        } else if (name == "header") {
            // Splits at the first colon only, so "X-A:b:c" becomes the name X-A with the value
            // "b:c". The value cannot hold spaces, since words end at them.
            auto colon = value.find(':');
            request.headers.emplace_back(wide(value.substr(0, colon)),
                                         colon == value.npos ? L"" : wide(value.substr(colon + 1)));
        }
    }
    return request;
}

// Gives an empty string at the end of the line, which is how handlers see an argument that was
// left out.
std::string next_word(std::istringstream& words) {
    std::string word;
    words >> word;
    return word;
}

// Skips the blanks before the text but keeps those inside and after it.
std::string rest_of_line(std::istringstream& words) {
    std::string rest;
    std::getline(words >> std::ws, rest);
    return rest;
}

// Never throws: what sscanf cannot read stays 0. The pair has to be one word, as "10, 20" yields
// (10, 0) and leaves "20" for the next read.
POINT read_point(std::istringstream& words) {
    POINT point{};
    std::sscanf(next_word(words).c_str(), "%ld,%ld", &point.x, &point.y);
    return point;
}

void play_drag(FakeWebView& view, std::istringstream& words, bool text, bool leave) {
    const POINT point = read_point(words);
    const std::string rest = rest_of_line(words);
    std::vector<std::wstring> items;
    if (text) {
        // Text goes over whole, so a '|' in it stays a character; only file lists are split there.
        items.push_back(wide(rest));
    } else {
        for (const auto& path : split(rest, '|')) {
            items.push_back(wide(path));
        }
    }
    view.drag(point, items, text, leave);
}

// The lambdas capture nothing, which lets them convert to the table's plain function pointers.
constexpr ScriptVerb kVerbs[] = {
    {"resource",
     "<uri> [context=N] [source=N] [method=M] [from=<uri>] [header=Name:Value]... [body=...]",
     [](FakeWebView& view, std::istringstream& words) {
         const std::wstring address = wide(next_word(words));
         auto request = read_request_words(words);
         view.page_request(address, request.context, request.source, request.method,
                           std::move(request.headers), std::move(request.body), request.stream,
                           request.from);
     }},
    {"lose-bodies", "on|off",
     [](FakeWebView& view, std::istringstream& words) {
         // Anything but "on", a missing word included, switches it off.
         view.lose_bodies(next_word(words) == "on");
     }},
    {"navigate", "<uri>",
     [](FakeWebView& view, std::istringstream& words) {
         // TRUE marks a navigation the page starts; ScriptedPage::navigate passes FALSE for the
         // host's own.
         view.navigation(wide(next_word(words)), TRUE);
     }},
    {"navigate-start", "<uri>",
     [](FakeWebView& view, std::istringstream& words) {
         view.start_navigation(wide(next_word(words)), TRUE);
     }},
    {"navigate-commit", "",
     [](FakeWebView& view, std::istringstream&) { view.commit_navigation(); }},
    {"navigate-end", "[<restored uri>]",
     [](FakeWebView& view, std::istringstream& words) {
         view.end_navigation(wide(next_word(words)));
     }},
    {"frame-message", "<source uri> <json>",
     [](FakeWebView& view, std::istringstream& words) {
         // Read in a statement of its own: both reads advance the same stream, and C++ does not
         // fix the order in which call arguments are evaluated.
         const std::wstring source = wide(next_word(words));
         view.frame_web_message(source, wide(rest_of_line(words)));
     }},
    {"new-window", "<uri>",
     [](FakeWebView& view, std::istringstream& words) {
         view.new_window_request(wide(next_word(words)));
     }},
    {"message", "<source uri> <json>",
     [](FakeWebView& view, std::istringstream& words) {
         const std::wstring source = wide(next_word(words));
         view.web_message(source, wide(rest_of_line(words)));
     }},
    {"close", "", [](FakeWebView& view, std::istringstream&) { view.close_request(); }},
    {"drop", "<x>,<y> <path>|<path>...",
     [](FakeWebView& view, std::istringstream& words) { play_drag(view, words, false, false); }},
    {"drag-leave", "<x>,<y> <path>|<path>...",
     [](FakeWebView& view, std::istringstream& words) { play_drag(view, words, false, true); }},
    {"text-drop", "<x>,<y> <text>",
     [](FakeWebView& view, std::istringstream& words) { play_drag(view, words, true, false); }},
    {"text-drag-leave", "<x>,<y> <text>",
     [](FakeWebView& view, std::istringstream& words) { play_drag(view, words, true, true); }},
    {"hang", "on|off",
     [](FakeWebView& view, std::istringstream& words) {
         if (auto* page = view.page()) {
             page->hang(next_word(words) == "on");
         }
     }},
    {"renew-drop-target", "",
     [](FakeWebView& view, std::istringstream&) { view.renew_drop_target(); }},
    {"drop-target-window", "",
     [](FakeWebView& view, std::istringstream&) { view.add_drop_target_window(); }},
    {"drop-files-message", "<x>,<y> <path>|<path>...",
     [](FakeWebView& view, std::istringstream& words) {
         const POINT point = read_point(words);
         std::vector<std::wstring> paths;
         for (const auto& path : split(rest_of_line(words), '|')) {
             paths.push_back(wide(path));
         }
         view.drop_files_message(point, paths);
     }},
    {"accelerator-key", "<vk> [ctrl] [alt] [altgr] [shift] [repeat]",
     [](FakeWebView&, std::istringstream& words) { play_accelerator_key(rest_of_line(words)); }},
    {"lose-view-window", "",
     [](FakeWebView&, std::istringstream&) {
         // The view's window goes, as when the browser that made it dies.
         if (FakeController* controller = FakeController::latest) {
             // DestroyWindow works only on the thread that created the window, so this line must
             // be played there.
             DestroyWindow(controller->view_window());
         }
     }},
    {"process-failed", "<COREWEBVIEW2_PROCESS_FAILED_KIND number>",
     [](FakeWebView& view, std::istringstream& words) {
         view.process_failed(
             static_cast<COREWEBVIEW2_PROCESS_FAILED_KIND>(std::stoi(next_word(words))));
     }},
    {"busy", "<ticks> <milliseconds a tick>",
     [](FakeWebView& view, std::istringstream& words) {
         // With a scripted page, "busy 3 500" ticks about 500, 1000 and 1500 ms later, and the
         // third tick frees the page. Both numbers are parsed before the page is touched, so a bad
         // one changes nothing.
         const int ticks = std::stoi(next_word(words));
         const int interval = std::stoi(next_word(words));
         if (auto* page = view.page()) {
             page->busy(ticks, static_cast<UINT>(interval));
         }
     }},
    {"input", "",
     [](FakeWebView& view, std::istringstream&) {
         if (auto* page = view.page()) {
             page->input();
         }
     }},
};

}  // namespace

std::span<const ScriptVerb> script_verbs() {
    return kVerbs;
}

void Runtime::play(const std::string& line) {
    if (web_view == nullptr) {
        log("event ignored " + quoted(line));
        return;
    }
    // Held until the handler returns, because an event can lead the host to close the view while
    // it is being played.
    Ref<FakeWebView> view = Ref<FakeWebView>::share(web_view);
    std::istringstream words(line);
    std::string verb;
    // An empty line leaves the verb empty, matches no entry and is answered as unknown.
    words >> verb;
    for (const ScriptVerb& entry : kVerbs) {
        if (verb != entry.verb) {
            continue;
        }
        if (!view->plays_verb(verb)) {
            log("event not-played-here " + quoted(line));
            return;
        }
        // A line with a bad number is the test's mistake: say so rather than end the host.
        try {
            entry.play(*view.get(), words);
        } catch (const std::exception& failure) {
            // stoi and its relatives throw for a missing, non-numeric or out-of-range number, but
            // "12abc" passes as 12.
            log("event bad-line " + quoted(line) + " " + failure.what());
        }
        return;
    }
    log("event unknown " + quoted(line));
    for (const ScriptVerb& entry : kVerbs) {
        log(std::string("event usage ") + entry.verb + " " + entry.usage);
    }
}

}  // namespace quivo::test_runtime
