// An operation group of the page bridge: one object per group, each with its own table of
// operations. The dispatcher finds the group by the part of a call's name before the colon and
// the operation in the group's table by the part after it. Each row declares what its operation
// takes and answers, so the payload is checked against it before the operation runs, and the
// table says to page authors what each operation is.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <rapidjson/document.h>

#include "core/base/result.h"
#include "core/hookup/navigation_decision.h"
#include "core/hookup/page_documents.h"

// Starts the declaration of a group's operation (see OperationGroup::member).
#define QUIVO_OPERATION [[gnu::always_inline]] inline

namespace quivo {

// One document that calls the bridge: its window's and web view's labels, and the number of the
// web view's document (core/hookup/page_documents.h): a frame's calls count to the document
// that frames it. `top_level_address` is that document's address as the web view knows it; a
// call is local only when it and its own document are. While a top-level navigation is under
// way, `incoming_address` is where it goes: a request then may come from the incoming document
// (a frame of it, a page restored from the history), so an HTTP call is local only when that
// address is local too.
struct BridgeCaller {
    std::string_view window_label;
    std::string_view webview_label;
    DocumentId document = 0;
    std::string_view top_level_address = {};
    std::optional<std::string_view> incoming_address = {};
};

// What an operation answers: a JSON value as text (written with the AnswerWriter), or raw bytes.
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

// The kinds of values operations take and answer, as page authors see them.
enum class ValueKind : std::uint8_t {
    nothing,        // null
    text,           // a string
    number,         // any finite number
    whole_number,   // 0 .. 2^32-1
    pixel,          // a number in physical pixels; a fraction counts as the pixel it falls in
    flag,           // true or false
    bytes,          // a list of numbers 0 .. 255; an answer of bytes arrives as raw bytes
    resource_id,    // the id of something the shell holds for the page: 1 .. 2^32-1
    any,            // any JSON value
    point,          // {x, y}
    size,           // {width, height}
    monitor,        // {name, position, size, work_area: {position, size}, scale_factor}
    web_view,       // {label, window_label}
    menu_item,      // {rid, kind, id, text?, enabled?, checked?, accelerator?}
    new_menu_item,  // {rid, id}
};

// The closed sets of strings a text may be limited to; the group checks the text itself, and
// the page declarations write the set's names as literal types.
enum class TextChoices : std::uint8_t {
    any,
    menu_kind,  // menu_node_kind_name
    folder,     // PathGroup::folders
    theme,      // kColourThemeNames
};

// A value's type: one value of a kind, a list of them, or either of those or null.
struct ValueType {
    // Implicit, so that a table can write a kind where it means one value of it.
    constexpr ValueType(ValueKind of = ValueKind::nothing, bool is_list = false,  // NOLINT
                        bool null_too = false, TextChoices among = TextChoices::any)
        : kind(of), list(is_list), nullable(null_too), choices(among) {}

    ValueKind kind;
    bool list;
    bool nullable;
    TextChoices choices;
};

constexpr ValueType list_of(ValueKind kind) {
    return {kind, true};
}
constexpr ValueType or_null(ValueType type) {
    return {type.kind, type.list, true, type.choices};
}
constexpr ValueType one_of(TextChoices choices) {
    return {ValueKind::text, false, false, choices};
}

// One named argument of an operation. A required argument that is missing or null is an error
// (unless its type allows null); an optional one may be left out or be null.
struct Argument {
    std::string_view name;
    ValueType type;
    bool optional = false;
};

constexpr Argument required(std::string_view name, ValueType type) {
    return {name, type, false};
}
constexpr Argument optional(std::string_view name, ValueType type) {
    return {name, type, true};
}

class OperationGroup {
  public:
    // One row of a group's table: the operation's name, what runs it (`member<&Group::op>`), its
    // arguments, its answer, and whether it also takes raw bytes in place of its arguments.
    struct Operation {
        std::string_view name;
        Result<BridgeValue> (*run)(OperationGroup& group, const OperationCall& call);
        std::span<const Argument> arguments = {};
        ValueType answer = {};
        bool takes_raw_bytes = false;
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

  protected:
    // A row's `run` for an operation written as a member function of the group's own class,
    // which reaches the group's state directly: the one place the group the dispatcher holds is
    // taken as that class. A group declares its operations with QUIVO_OPERATION and defines them
    // in its own source file, so that each one's body is compiled into this function, not kept a
    // second time.
    template <auto Run>
    static Result<BridgeValue> member(OperationGroup& group, const OperationCall& call) {
        using Group = std::remove_reference_t<decltype(group_of(Run))>;
        return (static_cast<Group&>(group).*Run)(call);
    }

  private:
    // The class of a member operation; only its type is used.
    template <class Group>
    static Group& group_of(Result<BridgeValue> (Group::*operation)(const OperationCall&));
};

}  // namespace quivo
