// quivo_page_declarations: prints the TypeScript declarations of the page bridge for page
// authors (sdk/quivo.d.ts), made from the operation tables of the groups the shell sets up, so
// that the declarations say exactly what the dispatcher checks: one entry per operation with its
// argument object and its answer, looked up by the name `invoke` is given (so a wrong argument
// is reported at that argument, not as a mismatch with some other operation), the shell's events
// with their payloads from the core's event table, and the bridge object's other members.
#include <cstdio>
#include <string>
#include <string_view>

#include "core/bridge/bridge_names.h"
#include "core/bridge/groups/path_group.h"
#include "core/bridge/groups/window_group.h"
#include "core/bridge/operation_group.h"
#include "core/bridge/resources/menu_node.h"
#include "core/bridge/shell_events.h"
#include "preview_bridge.h"

namespace {

using quivo::Argument;
using quivo::OperationGroup;
using quivo::TextChoices;
using quivo::ValueKind;
using quivo::ValueType;

// "a" | "b" | "c"
template <typename Names>
std::string literal_union(const Names& names, std::string_view between = " | ") {
    std::string text;
    for (std::string_view name : names) {
        text += (text.empty() ? "\"" : std::string(between) + "\"") + std::string(name) + "\"";
    }
    return text;
}

std::string_view choices_type(TextChoices choices) {
    switch (choices) {
        case TextChoices::any:
            break;
        case TextChoices::menu_kind:
            return "QuivoMenuKind";
        case TextChoices::folder:
            return "QuivoFolder";
        case TextChoices::theme:
            return "QuivoTheme";
    }
    return "string";
}

std::string_view kind_type(ValueKind kind, bool answer) {
    switch (kind) {
        case ValueKind::nothing:
            return "null";
        case ValueKind::text:
            return "string";
        case ValueKind::number:
        case ValueKind::whole_number:
        case ValueKind::pixel:
        case ValueKind::resource_id:
            return "number";
        case ValueKind::flag:
            return "boolean";
        case ValueKind::bytes:
            // An answer of bytes arrives as raw bytes.
            return answer ? "ArrayBuffer" : "number[]";
        case ValueKind::any:
            return "unknown";
        case ValueKind::point:
            return "QuivoPoint";
        case ValueKind::size:
            return "QuivoSize";
        case ValueKind::monitor:
            return "QuivoMonitor";
        case ValueKind::web_view:
            return "QuivoWebView";
        case ValueKind::menu_item:
            return "QuivoMenuItem";
        case ValueKind::new_menu_item:
            return "QuivoNewMenuItem";
    }
    return "unknown";
}

std::string value_type(ValueType type, bool answer) {
    std::string text(type.kind == ValueKind::text ? choices_type(type.choices)
                                                  : kind_type(type.kind, answer));
    if (type.list) {
        text = (text == "number[]" ? "(" + text + ")" : text) + "[]";
    }
    if (type.nullable && text != "null" && text != "unknown") {
        text += " | null";
    }
    return text;
}

std::string payload_parameter(const OperationGroup::Operation& operation) {
    bool all_optional = true;
    std::string members;
    for (const Argument& argument : operation.arguments) {
        all_optional = all_optional && argument.optional;
        members += " " + std::string(argument.name) + (argument.optional ? "?: " : ": ");
        members += value_type(argument.type, false) + ";";
    }
    std::string type = operation.arguments.empty() ? "Record<string, never>" : "{" + members + " }";
    if (operation.takes_raw_bytes) {
        type += " | ArrayBuffer | Uint8Array";
    }
    // A call whose arguments are all optional may send none.
    return all_optional ? "payload?: " + type + " | null" : "payload: " + type;
}

std::string event_map(std::string_view name, quivo::ShellEventAudience audience) {
    std::string out = "interface " + std::string(name) + " {\n";
    for (const quivo::ShellEvent& event : quivo::kShellEvents) {
        if (event.audience == audience) {
            out += "    \"" + std::string(event.name) + "\": " + std::string(event.payload) + ";\n";
        }
    }
    return out + "}\n";
}

std::string declarations(const quivo::BridgeDispatcher& dispatcher) {
    const std::string bridge(quivo::kBridgeObjectName);
    std::string out;
    out += R"(// The page bridge as pages of the shell's local origin see it, in the window "main".
// Generated from the bridge groups' operation tables by quivo_page_declarations; do not edit.
// Regenerate after changing a table:
//   build/native/tools/page_declarations/quivo_page_declarations > sdk/quivo.d.ts
//
// Use it from a page's script: /// <reference path="quivo.d.ts" />
)";
    out += "// Elements with the attribute " + std::string(quivo::kDragRegionAttribute) +
           " drag the window. The shell's own events\n";
    out += "// are named \"" + std::string(quivo::kShellEventPrefix) +
           "...\"; pages cannot emit them.\n\n";

    out += "interface QuivoPoint { x: number; y: number; }\n";
    out += "interface QuivoSize { width: number; height: number; }\n";
    out +=
        "interface QuivoMonitor {\n"
        "    name: string;\n"
        "    position: QuivoPoint;\n"
        "    size: QuivoSize;\n"
        "    work_area: { position: QuivoPoint; size: QuivoSize };\n"
        "    scale_factor: number;\n"
        "}\n";
    out += "interface QuivoWebView { label: string; window_label: string; }\n";
    out +=
        "interface QuivoMenuItem {\n"
        "    rid: number;\n"
        "    kind: QuivoMenuKind;\n"
        "    id: string;\n"
        "    text?: string;\n"
        "    enabled?: boolean;\n"
        "    checked?: boolean;\n"
        "    accelerator?: string;\n"
        "}\n";
    out += "interface QuivoNewMenuItem { rid: number; id: string; }\n";
    std::vector<std::string_view> folders;
    for (const quivo::FolderRecipe& folder : quivo::PathGroup::folders()) {
        folders.push_back(folder.name);
    }
    out += "type QuivoMenuKind = " + literal_union(quivo::menu_node_kind_names()) + ";\n";
    out += "type QuivoFolder =\n    | " + literal_union(folders, "\n    | ") + ";\n";
    out += "type QuivoTheme = " + literal_union(quivo::kColourThemeNames) + ";\n";
    out += "type QuivoSessionEndReason = " + literal_union(quivo::kSessionEndReasons) + ";\n\n";

    out +=
        "// The shell's events for `listen`, each with its payload; sizes and positions in "
        "physical\n";
    out += "// pixels.\n";
    out += event_map("QuivoEvents", quivo::ShellEventAudience::window);
    out += "// The shell's events for `app:register_listener`.\n";
    out += event_map("QuivoAppEvents", quivo::ShellEventAudience::application) + "\n";

    out += "// What a listener receives.\n";
    out += "interface QuivoEvent<T = unknown> { event: string; id: number; payload: T; }\n\n";
    out +=
        "interface QuivoInvokeOptions {\n"
        "    // Stops waiting for the answer: the promise rejects with the signal's reason;\n"
        "    // what the shell does for the call is not undone.\n"
        "    signal?: AbortSignal;\n"
        "}\n\n";

    out += "// Every operation: what `invoke` takes after the name, and its answer.\n";
    out += "interface QuivoOperations {\n";
    for (const auto& group : dispatcher.groups()) {
        for (const OperationGroup::Operation& operation : group->operations()) {
            out +=
                "    \"" + std::string(group->name()) + ":" + std::string(operation.name) +
                "\": { arguments: [" + payload_parameter(operation) +
                ", options?: QuivoInvokeOptions]; answer: " + value_type(operation.answer, true) +
                " };\n";
        }
    }
    out += "}\n\n";

    out += "interface QuivoBridge {\n";
    out +=
        "    invoke<N extends keyof QuivoOperations>(name: N, ...rest: "
        "QuivoOperations[N][\"arguments\"]): Promise<QuivoOperations[N][\"answer\"]>;\n";
    out += "    // Subscribes `handler` to `event`; resolves to the function that stops it. The\n";
    out +=
        "    // shell's events carry the payloads above; events pages emit carry what they sent.\n";
    out +=
        "    listen<N extends keyof QuivoEvents>(event: N, handler: (event: "
        "QuivoEvent<QuivoEvents[N]>) => void): Promise<() => Promise<null>>;\n";
    out +=
        "    listen<T = unknown>(event: string, handler: (event: QuivoEvent<T>) => void):"
        " Promise<() => Promise<null>>;\n";
    out += "    readonly labels: { readonly window: string; readonly webview: string };\n";
    out += "    readonly mode: \"direct\";\n";
    out +=
        "    readonly extensions: {\n"
        "        readonly path: { readonly sep: string; readonly delimiter: string };\n"
        "        readonly event: {\n"
        "            unregisterListener(event: string, id: number, handler: number): "
        "Promise<null>;\n"
        "        };\n"
        "        readonly [group: string]: unknown;\n"
        "    };\n";
    out += "}\n\n";

    out += "interface Window {\n";
    out += "    readonly " + bridge + ": QuivoBridge;\n";
    out += "    readonly " + std::string(quivo::kShellMarkerName) + ": true;\n";
    out += "}\n";
    return out;
}

}  // namespace

int main() {
    // The key is never used: only the groups' tables are read.
    auto bridge = quivo::PreviewBridge::create("declarations-0123456");
    if (!bridge) {
        std::fprintf(stderr, "quivo_page_declarations: %s\n", bridge.error().text().c_str());
        return 1;
    }
    const std::string text = declarations(bridge.value()->dispatcher());
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
