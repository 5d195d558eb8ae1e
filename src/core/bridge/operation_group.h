// An operation group of the page bridge: one object per group, each with its own table of
// operations. The dispatcher finds the group by the part of a call's name before the colon and
// the operation in the group's table by the part after it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "core/base/result.h"
#include "core/hookup/navigation_decision.h"

namespace quivo {

// One document that calls the bridge: its window's and web view's labels, and a number the
// transport gives the document, unique for the run (events and held calls are kept per
// document and end with it).
using DocumentId = std::uint64_t;

struct BridgeCaller {
    std::string_view window_label;
    std::string_view webview_label;
    DocumentId document = 0;
};

// What an operation answers: a JSON value as text, or raw bytes.
struct BridgeValue {
    std::string json = "null";
    std::optional<std::vector<std::uint8_t>> bytes;
};

// An operation's input: the payload (JSON, or raw bytes when `binary`) and who calls.
struct OperationCall {
    const rapidjson::Value& payload;
    bool binary = false;
    std::span<const std::uint8_t> bytes;
    const BridgeCaller& caller;
};

class OperationGroup {
  public:
    // One row of a group's table. `run` gets the group itself.
    struct Operation {
        std::string_view name;
        Result<BridgeValue> (*run)(OperationGroup& group, const OperationCall& call);
    };

    virtual ~OperationGroup() = default;

    virtual std::string_view name() const = 0;
    virtual std::span<const Operation> operations() const = 0;

    // Readies the group at start; a failure stops start-up.
    virtual Status set_up() { return success(); }

    // Asked at the start of every top-level navigation of a web view.
    virtual NavigationVerdict decide_navigation(std::string_view /*address*/) {
        return NavigationVerdict::allow;
    }

    // A document went away: whatever the group keeps for it ends.
    virtual void document_gone(DocumentId /*document*/) {}

    const Operation* find(std::string_view operation) const;
};

}  // namespace quivo
