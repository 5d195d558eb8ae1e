// The page bridge as pages of the shell's local origin see it, in the window "main".
// Generated from the bridge groups' operation tables by quivo_page_declarations; do not edit.
// Regenerate after changing a table:
//   build/native/tools/page_declarations/quivo_page_declarations > sdk/quivo.d.ts
//
// Use it from a page's script: /// <reference path="quivo.d.ts" />
// Elements with the attribute data-quivo-drag-region drag the window. The shell's own events
// are named "quivo://..."; pages cannot emit them.

interface QuivoPoint { x: number; y: number; }
interface QuivoSize { width: number; height: number; }
interface QuivoMonitor {
    name: string;
    position: QuivoPoint;
    size: QuivoSize;
    work_area: { position: QuivoPoint; size: QuivoSize };
    scale_factor: number;
}
interface QuivoWebView { label: string; window_label: string; }
interface QuivoMenuItem {
    rid: number;
    kind: QuivoMenuKind;
    id: string;
    text?: string;
    enabled?: boolean;
    checked?: boolean;
    accelerator?: string;
}
interface QuivoNewMenuItem { rid: number; id: string; }
type QuivoMenuKind = "menu" | "text" | "check" | "icon" | "separator" | "submenu";
type QuivoFolder =
    | "local_app_data"
    | "roaming_app_data"
    | "app_data"
    | "app_local_data"
    | "app_config"
    | "app_cache"
    | "app_log"
    | "documents"
    | "downloads"
    | "desktop"
    | "home"
    | "pictures"
    | "music"
    | "videos"
    | "temp"
    | "executable_folder";
type QuivoTheme = "light" | "dark";
type QuivoSessionEndReason = "logoff" | "shutdown" | "close-app";

// The shell's events for `listen`, each with its payload; sizes and positions in physical
// pixels.
interface QuivoEvents {
    "quivo://resize": QuivoSize;
    "quivo://move": QuivoPoint;
    "quivo://close-requested": null;
    "quivo://destroyed": null;
    "quivo://focus": null;
    "quivo://blur": null;
    "quivo://scale-change": { scale_factor: number; size: QuivoSize };
    "quivo://theme-changed": QuivoTheme;
    "quivo://page-load": { url: string; event: "started" | "finished" };
    "quivo://drag-enter": { paths: string[]; position: QuivoPoint };
    "quivo://drag-over": { position: QuivoPoint };
    "quivo://drag-drop": { paths: string[]; position: QuivoPoint };
    "quivo://drag-leave": null;
    "quivo://menu-picked": string;
}
// The shell's events for `app:register_listener`.
interface QuivoAppEvents {
    "quivo://session-ending": { reason: QuivoSessionEndReason; critical: boolean };
    "quivo://session-end": { reason: QuivoSessionEndReason; critical: boolean; ending: boolean };
}

// What a listener receives.
interface QuivoEvent<T = unknown> { event: string; id: number; payload: T; }

interface QuivoInvokeOptions {
    // Stops waiting for the answer: the promise rejects with the signal's reason;
    // what the shell does for the call is not undone.
    signal?: AbortSignal;
}

// Every operation: what `invoke` takes after the name, and its answer.
interface QuivoOperations {
    "path:resolve_folder": { arguments: [payload: { folder: QuivoFolder; }, options?: QuivoInvokeOptions]; answer: string };
    "path:resolve": { arguments: [payload: { paths: string[]; }, options?: QuivoInvokeOptions]; answer: string };
    "path:normalize": { arguments: [payload: { path: string; }, options?: QuivoInvokeOptions]; answer: string };
    "path:join": { arguments: [payload: { paths: string[]; }, options?: QuivoInvokeOptions]; answer: string };
    "path:dirname": { arguments: [payload: { path: string; }, options?: QuivoInvokeOptions]; answer: string };
    "path:extname": { arguments: [payload: { path: string; }, options?: QuivoInvokeOptions]; answer: string };
    "path:basename": { arguments: [payload: { path: string; ext?: string; }, options?: QuivoInvokeOptions]; answer: string };
    "path:is_absolute": { arguments: [payload: { path: string; }, options?: QuivoInvokeOptions]; answer: boolean };
    "event:listen": { arguments: [payload: { event: string; handler: number; }, options?: QuivoInvokeOptions]; answer: number };
    "event:unlisten": { arguments: [payload: { event: string; id: number; }, options?: QuivoInvokeOptions]; answer: null };
    "event:emit": { arguments: [payload: { event: string; payload?: unknown; }, options?: QuivoInvokeOptions]; answer: null };
    "event:emit_to": { arguments: [payload: { event: string; target: string; payload?: unknown; }, options?: QuivoInvokeOptions]; answer: null };
    "window:list_windows": { arguments: [payload?: Record<string, never> | null, options?: QuivoInvokeOptions]; answer: string[] };
    "window:scale_factor": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: number };
    "window:inner_position": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: QuivoPoint };
    "window:outer_position": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: QuivoPoint };
    "window:inner_size": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: QuivoSize };
    "window:outer_size": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: QuivoSize };
    "window:is_fullscreen": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: boolean };
    "window:is_minimized": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: boolean };
    "window:is_maximized": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: boolean };
    "window:is_focused": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: boolean };
    "window:is_decorated": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: boolean };
    "window:is_resizable": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: boolean };
    "window:is_maximizable": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: boolean };
    "window:is_minimizable": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: boolean };
    "window:is_closable": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: boolean };
    "window:is_visible": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: boolean };
    "window:is_enabled": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: boolean };
    "window:is_always_on_top": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: boolean };
    "window:title": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: string };
    "window:theme": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: QuivoTheme };
    "window:cursor_position": { arguments: [payload?: Record<string, never> | null, options?: QuivoInvokeOptions]; answer: QuivoPoint };
    "window:current_monitor": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: QuivoMonitor | null };
    "window:primary_monitor": { arguments: [payload?: Record<string, never> | null, options?: QuivoInvokeOptions]; answer: QuivoMonitor | null };
    "window:monitor_from_point": { arguments: [payload: { x: number; y: number; }, options?: QuivoInvokeOptions]; answer: QuivoMonitor | null };
    "window:available_monitors": { arguments: [payload?: Record<string, never> | null, options?: QuivoInvokeOptions]; answer: QuivoMonitor[] };
    "window:toggle_maximize": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: null };
    "window:destroy": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: null };
    "webview:list_webviews": { arguments: [payload?: Record<string, never> | null, options?: QuivoInvokeOptions]; answer: QuivoWebView[] };
    "webview:webview_position": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: QuivoPoint };
    "webview:webview_size": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: QuivoSize };
    "webview:toggle_devtools": { arguments: [payload?: { label?: string; } | null, options?: QuivoInvokeOptions]; answer: boolean };
    "app:name": { arguments: [payload?: Record<string, never> | null, options?: QuivoInvokeOptions]; answer: string };
    "app:version": { arguments: [payload?: Record<string, never> | null, options?: QuivoInvokeOptions]; answer: string };
    "app:identifier": { arguments: [payload?: Record<string, never> | null, options?: QuivoInvokeOptions]; answer: string };
    "app:runtime_version": { arguments: [payload?: Record<string, never> | null, options?: QuivoInvokeOptions]; answer: string };
    "app:package_kind": { arguments: [payload?: Record<string, never> | null, options?: QuivoInvokeOptions]; answer: string };
    "app:register_listener": { arguments: [payload: { event: string; handler: number; }, options?: QuivoInvokeOptions]; answer: number };
    "app:remove_listener": { arguments: [payload: { event: string; id: number; }, options?: QuivoInvokeOptions]; answer: null };
    "image:create_empty": { arguments: [payload: { width: number; height: number; rgba?: number[]; }, options?: QuivoInvokeOptions]; answer: number };
    "image:from_bytes": { arguments: [payload: { bytes: number[]; } | ArrayBuffer | Uint8Array, options?: QuivoInvokeOptions]; answer: number };
    "image:from_path": { arguments: [payload: { path: string; }, options?: QuivoInvokeOptions]; answer: number };
    "image:rgba": { arguments: [payload: { rid: number; }, options?: QuivoInvokeOptions]; answer: ArrayBuffer };
    "image:size": { arguments: [payload: { rid: number; }, options?: QuivoInvokeOptions]; answer: QuivoSize };
    "resources:close": { arguments: [payload: { rid: number; }, options?: QuivoInvokeOptions]; answer: null };
    "menu:create": { arguments: [payload: { kind: QuivoMenuKind; id?: string; text?: string; enabled?: boolean; checked?: boolean; accelerator?: string; icon?: number; items?: number[]; }, options?: QuivoInvokeOptions]; answer: QuivoNewMenuItem };
    "menu:create_default": { arguments: [payload?: Record<string, never> | null, options?: QuivoInvokeOptions]; answer: QuivoNewMenuItem };
    "menu:append": { arguments: [payload: { rid: number; items: number[]; }, options?: QuivoInvokeOptions]; answer: null };
    "menu:prepend": { arguments: [payload: { rid: number; items: number[]; }, options?: QuivoInvokeOptions]; answer: null };
    "menu:insert": { arguments: [payload: { rid: number; items: number[]; position: number; }, options?: QuivoInvokeOptions]; answer: null };
    "menu:remove": { arguments: [payload: { rid: number; item: number; }, options?: QuivoInvokeOptions]; answer: null };
    "menu:remove_at": { arguments: [payload: { rid: number; position: number; }, options?: QuivoInvokeOptions]; answer: QuivoMenuItem };
    "menu:items": { arguments: [payload: { rid: number; }, options?: QuivoInvokeOptions]; answer: QuivoMenuItem[] };
    "menu:item": { arguments: [payload: { rid: number; id: string; }, options?: QuivoInvokeOptions]; answer: QuivoMenuItem | null };
    "menu:popup": { arguments: [payload: { rid: number; x?: number; y?: number; }, options?: QuivoInvokeOptions]; answer: null };
    "menu:set_as_app_menu": { arguments: [payload: { rid: number | null; }, options?: QuivoInvokeOptions]; answer: null };
    "menu:set_as_window_menu": { arguments: [payload: { rid: number | null; }, options?: QuivoInvokeOptions]; answer: null };
    "menu:set_as_window_list_menu": { arguments: [payload?: Record<string, never> | null, options?: QuivoInvokeOptions]; answer: null };
    "menu:set_as_help_menu": { arguments: [payload?: Record<string, never> | null, options?: QuivoInvokeOptions]; answer: null };
    "menu:text": { arguments: [payload: { rid: number; }, options?: QuivoInvokeOptions]; answer: string };
    "menu:set_text": { arguments: [payload: { rid: number; text: string; }, options?: QuivoInvokeOptions]; answer: null };
    "menu:is_enabled": { arguments: [payload: { rid: number; }, options?: QuivoInvokeOptions]; answer: boolean };
    "menu:set_enabled": { arguments: [payload: { rid: number; enabled: boolean; }, options?: QuivoInvokeOptions]; answer: null };
    "menu:is_checked": { arguments: [payload: { rid: number; }, options?: QuivoInvokeOptions]; answer: boolean };
    "menu:set_checked": { arguments: [payload: { rid: number; checked: boolean; }, options?: QuivoInvokeOptions]; answer: null };
    "menu:set_accelerator": { arguments: [payload: { rid: number; accelerator?: string; }, options?: QuivoInvokeOptions]; answer: null };
    "menu:set_icon": { arguments: [payload: { rid: number; icon?: number; }, options?: QuivoInvokeOptions]; answer: null };
}

interface QuivoBridge {
    invoke<N extends keyof QuivoOperations>(name: N, ...rest: QuivoOperations[N]["arguments"]): Promise<QuivoOperations[N]["answer"]>;
    // Subscribes `handler` to `event`; resolves to the function that stops it. The
    // shell's events carry the payloads above; events pages emit carry what they sent.
    listen<N extends keyof QuivoEvents>(event: N, handler: (event: QuivoEvent<QuivoEvents[N]>) => void): Promise<() => Promise<null>>;
    listen<T = unknown>(event: string, handler: (event: QuivoEvent<T>) => void): Promise<() => Promise<null>>;
    readonly labels: { readonly window: string; readonly webview: string };
    readonly mode: "direct";
    readonly extensions: {
        readonly path: { readonly sep: string; readonly delimiter: string };
        readonly event: {
            unregisterListener(event: string, id: number, handler: number): Promise<null>;
        };
        readonly [group: string]: unknown;
    };
}

interface Window {
    readonly __QUIVO__: QuivoBridge;
    readonly __QUIVO_SHELL__: true;
}
