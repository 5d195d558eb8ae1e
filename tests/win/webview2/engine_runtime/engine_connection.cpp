#include "engine_connection.h"

#include <ws2tcpip.h>

#include <cstdint>
#include <thread>

#include "runtime_state.h"
#include "unix_path.h"
#include "win/base/system_random.h"

namespace quivo::engine_runtime {
namespace {

using Clock = std::chrono::steady_clock;
using test_runtime::Runtime;

// The protocol's bound on one message.
constexpr std::uint32_t kMaxMessage = 80u << 20;
// Waits are cut into slices so that a close from the UI thread is seen soon.
constexpr auto kSlice = std::chrono::milliseconds(100);

Error socket_error(const char* what) {
    const int code = WSAGetLastError();
    return Error::with_code(HRESULT_FROM_WIN32(static_cast<DWORD>(code)),
                            std::string(what) + " failed (" + std::to_string(code) + ")");
}

// Whether `socket` can be read before `deadline`; an error when the time ran out.
Status wait_readable(SOCKET socket, std::optional<Clock::time_point> deadline,
                     const std::atomic<bool>& closed) {
    for (;;) {
        if (closed) {
            return Error::message("closed by the library");
        }
        auto slice = kSlice;
        if (deadline) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0) {
                return Error::with_code(HRESULT_FROM_WIN32(ERROR_TIMEOUT), "timed out");
            }
            slice = std::min(slice, left);
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket, &readable);
        timeval wait{0, static_cast<long>(slice.count() * 1000)};
        const int ready = select(0, &readable, nullptr, nullptr, &wait);
        if (ready == SOCKET_ERROR) {
            return socket_error("select");
        }
        if (ready > 0) {
            return success();
        }
    }
}

std::string hex_token() {
    std::uint8_t bytes[16] = {};
    if (!win::fill_with_system_random(bytes)) {
        // Never a predictable token: the time and the process are the last resort.
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        for (std::size_t i = 0; i < sizeof bytes; ++i) {
            bytes[i] = static_cast<std::uint8_t>((now.QuadPart >> (i % 8 * 8)) ^
                                                 (GetCurrentProcessId() >> (i % 4 * 8)));
        }
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string token;
    for (std::uint8_t byte : bytes) {
        token += kDigits[byte >> 4];
        token += kDigits[byte & 15];
    }
    return token;
}

std::wstring wide_variable(const wchar_t* name) {
    return test_runtime::environment_variable(name);
}

// Starts the launcher with the connection's variables in this process's environment, which the
// child inherits. Under Wine the child comes without a process handle: the lifetimes are tied
// through the connection.
Status start_host(const std::wstring& launcher, unsigned port, const std::string& token) {
    const bool unix_form = !launcher.empty() && launcher.front() == L'/';
    if (!unix_form && GetFileAttributesW(launcher.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return Error::with_code(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
                                "no host launcher at " + test_runtime::utf8(launcher));
    }
    std::wstring path = launcher;
    if (!unix_form) {
        auto converted = unix_path(launcher);
        if (!converted) {
            return Error::with_code(
                HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND),
                "no Unix path for the host's launcher " + test_runtime::utf8(launcher));
        }
        path = test_runtime::wide(*converted);
    }
    SetEnvironmentVariableW(L"QUIVO_ENGINE_PORT", std::to_wstring(port).c_str());
    SetEnvironmentVariableW(L"QUIVO_ENGINE_TOKEN", test_runtime::wide(token).c_str());
    // Unless the user chose a host log, the host's diagnostics go beside the runtime's log.
    static const bool host_log_chosen = !wide_variable(L"QUIVO_ENGINE_HOST_LOG").empty();
    if (!host_log_chosen) {
        const std::wstring log = wide_variable(L"QUIVO_TEST_RUNTIME_LOG");
        auto unix_log = log.empty() ? std::nullopt : unix_path(log);
        SetEnvironmentVariableW(
            L"QUIVO_ENGINE_HOST_LOG",
            unix_log ? test_runtime::wide(*unix_log + ".host").c_str() : nullptr);
    }
    std::wstring command = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process)) {
        const DWORD code = GetLastError();
        return Error::with_code(HRESULT_FROM_WIN32(code),
                                "the host's launcher " + test_runtime::utf8(path) +
                                    " did not start (error " + std::to_string(code) + ")");
    }
    if (process.hProcess) {
        CloseHandle(process.hProcess);
    }
    if (process.hThread) {
        CloseHandle(process.hThread);
    }
    return success();
}

}  // namespace

Result<std::shared_ptr<EngineConnection>> EngineConnection::open(const HostStart& host,
                                                                 ConnectionEvents events) {
    WSADATA data;
    if (int failed = WSAStartup(MAKEWORD(2, 2), &data); failed != 0) {
        return Error::with_code(HRESULT_FROM_WIN32(static_cast<DWORD>(failed)),
                                "WSAStartup failed");
    }
    std::shared_ptr<EngineConnection> connection(new EngineConnection());
    connection->events_ = std::move(events);
    connection->listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (connection->listener_ == INVALID_SOCKET) {
        return socket_error("socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int length = sizeof address;
    if (bind(connection->listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(connection->listener_, 1) != 0 ||
        getsockname(connection->listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return socket_error("listening on 127.0.0.1");
    }
    connection->token_ = hex_token();
    QUIVO_TRY(start_host(host.launcher, ntohs(address.sin_port), connection->token_));
    std::thread(&EngineConnection::run, connection, host.start, host.bound).detach();
    return connection;
}

EngineConnection::~EngineConnection() {
    if (listener_ != INVALID_SOCKET) {
        closesocket(listener_);
    }
    if (socket_ != INVALID_SOCKET) {
        closesocket(socket_);
    }
}

bool EngineConnection::send(const std::string& message) {
    std::lock_guard lock(send_lock_);
    if (socket_ == INVALID_SOCKET || closed_) {
        return false;
    }
    const auto size = static_cast<std::uint32_t>(message.size());
    char head[4] = {static_cast<char>(size & 0xFF), static_cast<char>(size >> 8 & 0xFF),
                    static_cast<char>(size >> 16 & 0xFF), static_cast<char>(size >> 24 & 0xFF)};
    std::string framed(head, 4);
    framed += message;
    std::size_t sent = 0;
    while (sent < framed.size()) {
        const int now =
            ::send(socket_, framed.data() + sent,
                   static_cast<int>(std::min<std::size_t>(framed.size() - sent, 1 << 20)), 0);
        if (now <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(now);
    }
    return true;
}

void EngineConnection::close() {
    closed_ = true;
    std::lock_guard lock(send_lock_);
    if (socket_ != INVALID_SOCKET) {
        shutdown(socket_, SD_BOTH);
    }
}

Status EngineConnection::read_exactly(char* into, std::size_t size,
                                      std::optional<Clock::time_point> deadline) {
    std::size_t done = 0;
    while (done < size) {
        QUIVO_TRY(wait_readable(socket_, deadline, closed_));
        const int now = recv(socket_, into + done, static_cast<int>(size - done), 0);
        if (now == 0) {
            return Error::message("the host closed the connection");
        }
        if (now < 0) {
            return socket_error("recv");
        }
        done += static_cast<std::size_t>(now);
    }
    return success();
}

Result<rapidjson::Document> EngineConnection::read(std::optional<Clock::time_point> deadline) {
    unsigned char head[4];
    QUIVO_TRY(read_exactly(reinterpret_cast<char*>(head), 4, deadline));
    const std::uint32_t size =
        head[0] | head[1] << 8 | head[2] << 16 | static_cast<std::uint32_t>(head[3]) << 24;
    if (size < 1 || size > kMaxMessage) {
        return Error::message("a message length out of bounds: " + std::to_string(size));
    }
    std::string text(size, '\0');
    QUIVO_TRY(read_exactly(text.data(), size, deadline));
    std::string why;
    auto message = parse_message(text, why);
    if (!message) {
        return Error::message(why);
    }
    if (auto wrong = check_host_message(*message)) {
        return Error::message(*wrong);
    }
    return std::move(*message);
}

void EngineConnection::report_started(HRESULT result, std::string cause, std::string version) {
    Runtime::get().post([self = shared_from_this(), result, cause = std::move(cause),
                         version = std::move(version)] {
        if (!self->closed_ && self->events_.started) {
            self->events_.started(result, cause, version);
        }
    });
}

void EngineConnection::run(std::string start, std::chrono::milliseconds bound) {
    const auto deadline = Clock::now() + bound;
    const std::string bound_text = std::to_string(bound.count()) + " ms";
    auto fail = [&](HRESULT result, const std::string& cause) {
        {
            std::lock_guard lock(send_lock_);
            if (socket_ != INVALID_SOCKET) {
                shutdown(socket_, SD_BOTH);
            }
        }
        closesocket(listener_);
        listener_ = INVALID_SOCKET;
        report_started(result, cause, {});
    };
    if (Status waited = wait_readable(listener_, deadline, closed_); !waited) {
        fail(HRESULT_FROM_WIN32(ERROR_TIMEOUT), "the host did not connect within " + bound_text);
        return;
    }
    SOCKET accepted = accept(listener_, nullptr, nullptr);
    closesocket(listener_);  // exactly one connection
    listener_ = INVALID_SOCKET;
    if (accepted == INVALID_SOCKET) {
        fail(E_FAIL, "accept failed");
        return;
    }
    {
        std::lock_guard lock(send_lock_);
        socket_ = accepted;
    }
    auto hello = read(deadline);
    if (!hello) {
        fail(hello.error().code() == HRESULT_FROM_WIN32(ERROR_TIMEOUT) ? hello.error().code()
                                                                       : E_FAIL,
             "no hello from the host within " + bound_text + ": " + hello.error().text());
        return;
    }
    const auto& greeting = *hello;
    if (text_of(greeting, "type") != "hello") {
        fail(E_FAIL, "the host's first message is not hello");
        return;
    }
    if (text_of(greeting, "token") != token_) {
        fail(E_ACCESSDENIED, "the host's hello carries a wrong token");
        return;
    }
    if (!send(start)) {
        fail(E_FAIL, "the start message could not be sent");
        return;
    }
    for (;;) {
        auto answer = read(deadline);
        if (!answer) {
            const bool timed_out = answer.error().code() == HRESULT_FROM_WIN32(ERROR_TIMEOUT);
            fail(timed_out ? HRESULT_FROM_WIN32(ERROR_TIMEOUT) : E_FAIL,
                 (timed_out ? "the host did not start the browser within " + bound_text
                            : "the host went before starting: " + answer.error().text()));
            return;
        }
        const auto type = text_of(*answer, "type");
        if (type == "started") {
            report_started(S_OK, {}, std::string(text_of(*answer, "browserVersion")));
            break;
        }
        if (type == "failed") {
            fail(E_FAIL, "the host failed: " + std::string(text_of(*answer, "reason")));
            return;
        }
        if (type == "log") {
            Runtime::get().log("event engine-host " + std::string(text_of(*answer, "text")));
        }
    }
    std::string reason;
    for (;;) {
        auto message = read(std::nullopt);
        if (!message) {
            reason = message.error().text();
            break;
        }
        if (text_of(*message, "type") == "browser-exited") {
            reason = "the browser exited";
            break;
        }
        auto shared = std::make_shared<rapidjson::Document>(std::move(*message));
        Runtime::get().post([self = shared_from_this(), shared] {
            if (!self->closed_ && self->events_.message) {
                self->events_.message(*shared);
            }
        });
    }
    {
        std::lock_guard lock(send_lock_);
        shutdown(socket_, SD_BOTH);
    }
    if (closed_) {
        return;
    }
    Runtime::get().log("event engine closed " + reason);
    Runtime::get().post([self = shared_from_this(), reason] {
        if (!self->closed_ && self->events_.lost) {
            self->events_.lost(reason);
        }
    });
}

}  // namespace quivo::engine_runtime
