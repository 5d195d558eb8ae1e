// A dispatcher as the shell sets it up, with the event group and a small window group whose
// title query answers "Quivo", for calls from either transport; events delivered to documents
// are recorded.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/bridge/answer_writer.h"
#include "core/bridge/bridge_dispatcher.h"
#include "core/bridge/groups/event_group.h"
#include "core/config/product_identity.h"

namespace quivo::testing {

inline const std::string kTestKey = "0123456789abcdefghij";

// A call's answer as JSON text and its error text; each says what came instead, so a test that
// gets the other outcome fails with a message rather than an exception.
inline std::string json_of(const Result<BridgeValue>& reply) {
    return reply ? reply->json : "<error: " + reply.error().text() + ">";
}
inline std::string error_of(const Result<BridgeValue>& reply) {
    return reply ? "<no error: answered " + reply->json + ">" : reply.error().text();
}

// A posted call's settling script as text, or none as the dispatcher gave none.
inline std::optional<std::string> text_of_script(const std::optional<SettleScript>& script) {
    if (!script) {
        return std::nullopt;
    }
    return script->text();
}

// The local origin and hosts around it, built from the scheme words.
inline std::string local_origin() {
    return "http://" + std::string(kContentWord) + ".localhost";
}
// A document of the window "main" whose web view's top-level document is the local root.
inline BridgeCaller main_caller(DocumentId document = 1) {
    static const std::string top_level = local_origin() + "/";
    return {"main", "main", document, top_level};
}
inline std::string call_address(std::string_view name) {
    return std::string(kBridgeWord) + "://localhost/" + std::string(name);
}

// The answer a call's head got alone, or null when it was let through to its body step.
inline const HttpAnswer* head_answer(const SchemeHeadOutcome& outcome) {
    return std::get_if<HttpAnswer>(&outcome);
}

// Adds what the client sends with every call over HTTP: the body's length and the call's id.
inline HttpRequest& as_sent(HttpRequest& request, std::string_view id = "1") {
    request.headers.emplace_back("quivo-length", std::to_string(request.body.size()));
    request.headers.emplace_back("quivo-call", std::string(id));
    return request;
}

class TitleGroup final : public OperationGroup {
  public:
    std::string_view name() const override { return "window"; }
    std::span<const Operation> operations() const override {
        static constexpr Operation kOperations[] = {{"title", member<&TitleGroup::title>}};
        return kOperations;
    }

  private:
    Result<BridgeValue> title(const OperationCall&) { return text_answer("Quivo"); }
};

// A dispatcher as the shell sets it up for the window "main" with the default grants: the event
// group first, whose scripts for documents are recorded in `delivered`, then the fixture's own
// groups.
struct DispatcherFixture {
    std::vector<std::pair<DocumentId, std::string>> delivered;
    EventGroup* events = nullptr;
    std::unique_ptr<BridgeDispatcher> dispatcher;
    PermissionTable permissions =
        PermissionTable::with_default_grants(GlobPattern::compile("main").value());

  protected:
    void set_up_dispatcher(std::vector<std::unique_ptr<OperationGroup>> more_groups) {
        std::vector<std::unique_ptr<OperationGroup>> groups;
        auto event_group =
            std::make_unique<EventGroup>([this](DocumentId document, const std::string& script) {
                delivered.emplace_back(document, script);
            });
        events = event_group.get();
        groups.push_back(std::move(event_group));
        for (auto& group : more_groups) {
            groups.push_back(std::move(group));
        }
        auto made = BridgeDispatcher::set_up({kTestKey, std::string(kContentWord), &permissions},
                                             std::move(groups));
        dispatcher = std::move(made).value();
    }
};

// The event group and a window group that only answers its title.
struct BridgeFixture : DispatcherFixture {
    BridgeFixture() {
        std::vector<std::unique_ptr<OperationGroup>> groups;
        groups.push_back(std::make_unique<TitleGroup>());
        set_up_dispatcher(std::move(groups));
    }
};

}  // namespace quivo::testing
