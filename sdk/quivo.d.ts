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
    kind: string;
    id: string;
    text?: string;
    enabled?: boolean;
    checked?: boolean;
    accelerator?: string;
}
interface QuivoNewMenuItem { rid: number; id: string; }

// What a listener receives.
interface QuivoEvent<T = unknown> { event: string; id: number; payload: T; }

interface QuivoInvokeOptions {
    // Stops waiting for the answer: the promise rejects with the signal's reason;
    // what the shell does for the call is not undone.
    signal?: AbortSignal;
}

interface QuivoBridge {
    invoke(name: "path:resolve_folder", payload: { folder: string; }, options?: QuivoInvokeOptions): Promise<string>;
    invoke(name: "path:resolve", payload: { paths: string[]; }, options?: QuivoInvokeOptions): Promise<string>;
    invoke(name: "path:normalize", payload: { path: string; }, options?: QuivoInvokeOptions): Promise<string>;
    invoke(name: "path:join", payload: { paths: string[]; }, options?: QuivoInvokeOptions): Promise<string>;
    invoke(name: "path:dirname", payload: { path: string; }, options?: QuivoInvokeOptions): Promise<string>;
    invoke(name: "path:extname", payload: { path: string; }, options?: QuivoInvokeOptions): Promise<string>;
    invoke(name: "path:basename", payload: { path: string; ext?: string; }, options?: QuivoInvokeOptions): Promise<string>;
    invoke(name: "path:is_absolute", payload: { path: string; }, options?: QuivoInvokeOptions): Promise<boolean>;
    invoke(name: "event:listen", payload: { event: string; handler: number; }, options?: QuivoInvokeOptions): Promise<number>;
    invoke(name: "event:unlisten", payload: { event: string; id: number; }, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "event:emit", payload: { event: string; payload?: unknown; }, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "event:emit_to", payload: { event: string; target: string; payload?: unknown; }, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "window:list_windows", payload?: Record<string, never> | null, options?: QuivoInvokeOptions): Promise<string[]>;
    invoke(name: "window:scale_factor", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<number>;
    invoke(name: "window:inner_position", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<QuivoPoint>;
    invoke(name: "window:outer_position", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<QuivoPoint>;
    invoke(name: "window:inner_size", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<QuivoSize>;
    invoke(name: "window:outer_size", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<QuivoSize>;
    invoke(name: "window:is_fullscreen", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<boolean>;
    invoke(name: "window:is_minimized", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<boolean>;
    invoke(name: "window:is_maximized", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<boolean>;
    invoke(name: "window:is_focused", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<boolean>;
    invoke(name: "window:is_decorated", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<boolean>;
    invoke(name: "window:is_resizable", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<boolean>;
    invoke(name: "window:is_maximizable", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<boolean>;
    invoke(name: "window:is_minimizable", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<boolean>;
    invoke(name: "window:is_closable", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<boolean>;
    invoke(name: "window:is_visible", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<boolean>;
    invoke(name: "window:is_enabled", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<boolean>;
    invoke(name: "window:is_always_on_top", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<boolean>;
    invoke(name: "window:title", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<string>;
    invoke(name: "window:theme", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<string>;
    invoke(name: "window:cursor_position", payload?: Record<string, never> | null, options?: QuivoInvokeOptions): Promise<QuivoPoint>;
    invoke(name: "window:current_monitor", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<QuivoMonitor | null>;
    invoke(name: "window:primary_monitor", payload?: Record<string, never> | null, options?: QuivoInvokeOptions): Promise<QuivoMonitor | null>;
    invoke(name: "window:monitor_from_point", payload: { x: number; y: number; }, options?: QuivoInvokeOptions): Promise<QuivoMonitor | null>;
    invoke(name: "window:available_monitors", payload?: Record<string, never> | null, options?: QuivoInvokeOptions): Promise<QuivoMonitor[]>;
    invoke(name: "window:toggle_maximize", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "window:destroy", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "webview:list_webviews", payload?: Record<string, never> | null, options?: QuivoInvokeOptions): Promise<QuivoWebView[]>;
    invoke(name: "webview:webview_position", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<QuivoPoint>;
    invoke(name: "webview:webview_size", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<QuivoSize>;
    invoke(name: "webview:toggle_devtools", payload?: { label?: string; } | null, options?: QuivoInvokeOptions): Promise<boolean>;
    invoke(name: "app:name", payload?: Record<string, never> | null, options?: QuivoInvokeOptions): Promise<string>;
    invoke(name: "app:version", payload?: Record<string, never> | null, options?: QuivoInvokeOptions): Promise<string>;
    invoke(name: "app:identifier", payload?: Record<string, never> | null, options?: QuivoInvokeOptions): Promise<string>;
    invoke(name: "app:runtime_version", payload?: Record<string, never> | null, options?: QuivoInvokeOptions): Promise<string>;
    invoke(name: "app:package_kind", payload?: Record<string, never> | null, options?: QuivoInvokeOptions): Promise<string>;
    invoke(name: "app:register_listener", payload: { event: string; handler: number; }, options?: QuivoInvokeOptions): Promise<number>;
    invoke(name: "app:remove_listener", payload: { event: string; id: number; }, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "image:create_empty", payload: { width: number; height: number; rgba?: number[]; }, options?: QuivoInvokeOptions): Promise<number>;
    invoke(name: "image:from_bytes", payload: { bytes: number[]; } | ArrayBuffer | Uint8Array, options?: QuivoInvokeOptions): Promise<number>;
    invoke(name: "image:from_path", payload: { path: string; }, options?: QuivoInvokeOptions): Promise<number>;
    invoke(name: "image:rgba", payload: { rid: number; }, options?: QuivoInvokeOptions): Promise<ArrayBuffer>;
    invoke(name: "image:size", payload: { rid: number; }, options?: QuivoInvokeOptions): Promise<QuivoSize>;
    invoke(name: "resources:close", payload: { rid: number; }, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "menu:create", payload: { kind: string; id?: string; text?: string; enabled?: boolean; checked?: boolean; accelerator?: string; icon?: number; items?: number[]; }, options?: QuivoInvokeOptions): Promise<QuivoNewMenuItem>;
    invoke(name: "menu:create_default", payload?: Record<string, never> | null, options?: QuivoInvokeOptions): Promise<QuivoNewMenuItem>;
    invoke(name: "menu:append", payload: { rid: number; items: number[]; }, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "menu:prepend", payload: { rid: number; items: number[]; }, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "menu:insert", payload: { rid: number; items: number[]; position: number; }, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "menu:remove", payload: { rid: number; item: number; }, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "menu:remove_at", payload: { rid: number; position: number; }, options?: QuivoInvokeOptions): Promise<QuivoMenuItem>;
    invoke(name: "menu:items", payload: { rid: number; }, options?: QuivoInvokeOptions): Promise<QuivoMenuItem[]>;
    invoke(name: "menu:item", payload: { rid: number; id: string; }, options?: QuivoInvokeOptions): Promise<QuivoMenuItem | null>;
    invoke(name: "menu:popup", payload: { rid: number; x?: number; y?: number; }, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "menu:set_as_app_menu", payload: { rid: number | null; }, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "menu:set_as_window_menu", payload: { rid: number | null; }, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "menu:set_as_window_list_menu", payload?: Record<string, never> | null, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "menu:set_as_help_menu", payload?: Record<string, never> | null, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "menu:text", payload: { rid: number; }, options?: QuivoInvokeOptions): Promise<string>;
    invoke(name: "menu:set_text", payload: { rid: number; text: string; }, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "menu:is_enabled", payload: { rid: number; }, options?: QuivoInvokeOptions): Promise<boolean>;
    invoke(name: "menu:set_enabled", payload: { rid: number; enabled: boolean; }, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "menu:is_checked", payload: { rid: number; }, options?: QuivoInvokeOptions): Promise<boolean>;
    invoke(name: "menu:set_checked", payload: { rid: number; checked: boolean; }, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "menu:set_accelerator", payload: { rid: number; accelerator?: string; }, options?: QuivoInvokeOptions): Promise<null>;
    invoke(name: "menu:set_icon", payload: { rid: number; icon?: number; }, options?: QuivoInvokeOptions): Promise<null>;
    // Subscribes `handler` to `event`; resolves to the function that stops it.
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
