// The library's end of the connection to the engine host (protocol.md): a socket listening on
// 127.0.0.1 at a random port, the host started with the port and a token, the bounded handshake,
// the framing, and a reader thread that hands every message it checked to the UI thread.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/base/result.h"
#include "engine_messages.h"

namespace quivo::engine_runtime {

// How the host is started and greeted.
struct HostStart {
    std::wstring launcher;            // Windows path (or a Unix one) of the host's launcher
    std::string start;                // the `start` message, sent once the host said hello
    std::chrono::milliseconds bound;  // for hello, then started
};

// What the connection reports, each on the UI thread.
struct ConnectionEvents {
    // Once: S_OK and the browser's version, or the failure and its cause.
    std::function<void(HRESULT, const std::string& cause, const std::string& version)> started;
    // Every checked message after `started`.
    std::function<void(const rapidjson::Document&)> message;
    // Once, when the connection ends after `started` (the host's browser-exited, a close, or a
    // malformed message).
    std::function<void(const std::string& reason)> lost;
};

class EngineConnection : public std::enable_shared_from_this<EngineConnection> {
  public:
    // Listens, starts the host and waits for it on a thread of its own.
    static Result<std::shared_ptr<EngineConnection>> open(const HostStart& host,
                                                          ConnectionEvents events);
    ~EngineConnection();
    EngineConnection(const EngineConnection&) = delete;
    EngineConnection& operator=(const EngineConnection&) = delete;

    // Sends one message; false once the connection is gone.
    bool send(const std::string& message);
    // Ends the connection (the host ends with it); nothing more is reported.
    void close();

  private:
    EngineConnection() = default;
    void run(std::string start, std::chrono::milliseconds bound);
    // Reads one message, waiting until `deadline` (none: no bound); an error names the cause.
    Result<rapidjson::Document> read(std::optional<std::chrono::steady_clock::time_point> deadline);
    Status read_exactly(char* into, std::size_t size,
                        std::optional<std::chrono::steady_clock::time_point> deadline);
    void report_started(HRESULT result, std::string cause, std::string version);

    SOCKET listener_ = INVALID_SOCKET;
    SOCKET socket_ = INVALID_SOCKET;
    std::mutex send_lock_;
    std::string token_;
    ConnectionEvents events_;
    std::atomic<bool> closed_ = false;  // by the library: report nothing more
};

}  // namespace quivo::engine_runtime
