// One environment's browser on the engine: the connection to its host, the web views it holds
// (by the view number of the protocol), and what is left once the browser is gone.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine_connection.h"

namespace quivo::engine_runtime {

class EnginePage;

class EngineBrowser {
  public:
    void attach(std::shared_ptr<EngineConnection> connection) {
        connection_ = std::move(connection);
    }
    ~EngineBrowser();

    // Sends a message; nothing once the browser is gone.
    void send(const std::string& message);
    int add_page(EnginePage* page);
    void remove_page(int view);
    bool gone() const { return gone_; }

    // From the connection, on the UI thread.
    void received(const rapidjson::Document& message);
    void lost(const std::string& reason);

    std::string version;

  private:
    std::shared_ptr<EngineConnection> connection_;
    std::map<int, EnginePage*> pages_;
    int last_view_ = 0;
    bool gone_ = false;
};

}  // namespace quivo::engine_runtime
