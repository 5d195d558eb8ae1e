// A request to one of the shell's own address spaces and the answer to it, as plain data. The
// Windows layer fills these from the web view's events and the preview server from HTTP.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quivo {

// Header names and values in the order they were given or added.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method;
    std::string address;
    HeaderList headers;
    std::vector<std::uint8_t> body;
};

struct HttpAnswer {
    int status = 200;
    HeaderList headers;
    std::vector<std::uint8_t> body;
    // No answer at all: the request is held open, neither answered nor let go to the network
    // (the page bridge's calls without the run's key).
    bool withheld = false;
};

}  // namespace quivo
