/*
 * Builds what one window's web view needs from the shell and puts it in place. One function
 * gathers the address schemes, navigation rules, message handler, scripts and bridge into a
 * shared, constant hookup; another installs that hookup in a web view, scripts first and bridge
 * last, stopping at the first step that fails. The last two wrap installing and letting go as
 * plain functions, each holding its own share of the hookup.
 */
#include "win/hookup/web_view_hookup.h"

#include <string>
#include <utility>
#include <vector>

#include "core/content/content_handler.h"
#include "core/hookup/shell_schemes.h"
#include "win/base/wide_text.h"
#include "win/com/com_handler.h"
#include "win/hookup/navigation_hooks.h"
#include "win/hookup/shell_page_bridge.h"
#include "win/web_view/completion_wait.h"

namespace quivo::win {
namespace {

// Hands the scripts over in order and waits for the runtime to confirm each, so that all are in
// place before the first navigation.
Status add_document_scripts(ICoreWebView2& web_view, const std::vector<std::string>& scripts) {
    // Shared with the handlers rather than kept on the stack: a failure further down returns while
    // earlier handlers may still be waiting to run.
    struct Progress {
        std::size_t confirmed = 0;
        HRESULT failure = S_OK;
        bool done = false;
    };
    auto progress = std::make_shared<Progress>();
    const std::size_t expected = scripts.size();
    for (const std::string& script : scripts) {
        auto confirmed =
            ComHandler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT,
                       LPCWSTR>::create([progress, expected](HRESULT result, LPCWSTR) {
                // A failed script still counts as confirmed, so the wait ends. With three scripts
                // of which the second fails, `done` turns true at the third and `failure` keeps
                // the second's result.
                if (FAILED(result) && SUCCEEDED(progress->failure)) {
                    progress->failure = result;
                }
                progress->done = ++progress->confirmed == expected;
                return S_OK;
            });
        if (!confirmed) {
            return hresult_error(E_OUTOFMEMORY);
        }
        const std::wstring wide_script = QUIVO_TRY(to_wide(script));
        QUIVO_TRY_WITHIN(check_hresult(web_view.AddScriptToExecuteOnDocumentCreated(
                             wide_script.c_str(), confirmed.Get())),
                         "cannot add the page bridge's scripts");
    }
    // Without scripts no handler would ever set `done`.
    if (expected == 0) {
        return success();
    }
    // The runtime delivers its confirmations through this thread's message loop, so blocking here
    // would keep them from arriving. Other handlers of the thread can run meanwhile.
    QUIVO_TRY(dispatch_messages_until(progress->done));
    QUIVO_TRY_WITHIN(check_hresult(progress->failure), "cannot add the page bridge's scripts");
    return success();
}

}  // namespace

std::shared_ptr<const WebViewHookup> shell_web_view_hookup(
    const ShellContext& context, const WindowEntry& entry,
    std::shared_ptr<ShellPageBridge> bridge) {
    // `bridge` and `context.files` must not be null: both are used here unchecked. The callbacks
    // capture `bridge` by value, so the router keeps it alive.
    HostRouter schemes = shell_host_router(
        ContentHandler(*context.files, shell_content_settings(context.config, entry)),
        entry.use_https_scheme,
        [bridge](const HttpRequest& request) { return bridge->answer_call(request); },
        [bridge](const HttpRequest& head) { return bridge->answer_call_head(head); });
    return std::make_shared<const WebViewHookup>(WebViewHookup{
        std::move(schemes), NavigationDecision(std::nullopt, bridge->navigation_hooks()),
        PostedMessageHandler{
            [bridge](std::string_view source) { return bridge->accepts_posts_from(source); },
            [bridge](std::string_view head) { return bridge->accepts_posted_head(head); },
            [bridge](const PostedMessage& message) { bridge->answer_posted(message); }},
        bridge->scripts(entry),
        [bridge](ICoreWebView2WebResourceRequestedEventArgs& args) { return bridge->hold(args); },
        bridge, entry.label});
}

Status install_web_view_hookup(ICoreWebView2& web_view,
                               Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment,
                               std::shared_ptr<const WebViewHookup> hookup,
                               EventRevokers& registrations) {
    if (!environment || !hookup) {
        return hresult_error(E_POINTER);
    }
    QUIVO_TRY(add_document_scripts(web_view, hookup->document_scripts));
    // This pointer aims at the `schemes` member but shares ownership of the whole hookup, so the
    // event handler keeps the bridge alive too. The navigation rules and the message handler below
    // are passed the same way.
    QUIVO_TRY(intercept_web_resource_requests(
        web_view, environment, std::shared_ptr<const HostRouter>(hookup, &hookup->schemes),
        registrations, hookup->keep_withheld));
    QUIVO_TRY(install_navigation_hooks(
        web_view, std::shared_ptr<const NavigationDecision>(hookup, &hookup->navigation),
        registrations));
    if (hookup->messages) {
        QUIVO_TRY(install_web_message_reception(
            web_view, std::shared_ptr<const PostedMessageHandler>(hookup, &hookup->messages),
            registrations));
    }
    if (hookup->bridge) {
        QUIVO_TRY(
            hookup->bridge->attach(web_view, environment, hookup->window_label, registrations));
    }
    return success();
}

HookupInstaller hookup_installer(std::shared_ptr<const WebViewHookup> hookup) {
    return
        [hookup = std::move(hookup)](ICoreWebView2& web_view,
                                     Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment,
                                     EventRevokers& registrations) {
            return install_web_view_hookup(web_view, std::move(environment), hookup, registrations);
        };
}

// The bridge holds the web view, and the handlers registered there hold the hookup and so the
// bridge; detaching breaks that circle.
std::function<void()> hookup_releaser(std::shared_ptr<const WebViewHookup> hookup) {
    return [hookup = std::move(hookup)] {
        if (hookup->bridge) {
            hookup->bridge->detach();
        }
    };
}

}  // namespace quivo::win
