#include "win/hookup/web_view_hookup.h"

#include <string>
#include <utility>
#include <vector>

#include "core/content/content_handler.h"
#include "core/hookup/shell_schemes.h"
#include "win/hookup/navigation_hooks.h"
#include "win/hookup/web_resource_interception.h"

namespace quivo::win {

std::shared_ptr<const WebViewHookup> shell_web_view_hookup(
    const ShellContext& context, const WindowEntry& entry,
    std::span<const std::string_view> bridge_groups, PostedMessageHandler posted_messages) {
    std::vector<NavigationDecision::GroupHook> groups;
    groups.reserve(bridge_groups.size());
    for (const std::string_view group : bridge_groups) {
        groups.push_back({std::string(group), {}});
    }
    return std::make_shared<const WebViewHookup>(WebViewHookup{
        shell_scheme_router(
            ContentHandler(*context.files, shell_content_settings(context.config, entry)),
            entry.use_https_scheme),
        NavigationDecision(std::nullopt, std::move(groups)), std::move(posted_messages)});
}

Status install_web_view_hookup(ICoreWebView2& web_view,
                               Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment,
                               std::shared_ptr<const WebViewHookup> hookup,
                               EventRevokers& registrations) {
    if (!environment || !hookup) {
        return hresult_error(E_POINTER);
    }
    if (Status intercepted = intercept_web_resource_requests(
            web_view, std::move(environment),
            std::shared_ptr<const SchemeRouter>(hookup, &hookup->schemes), registrations);
        !intercepted) {
        return intercepted;
    }
    if (Status hooked = install_navigation_hooks(
            web_view, std::shared_ptr<const NavigationDecision>(hookup, &hookup->navigation),
            registrations);
        !hooked) {
        return hooked;
    }
    if (!hookup->messages) {
        return success();
    }
    return install_web_message_reception(
        web_view, std::shared_ptr<const PostedMessageHandler>(hookup, &hookup->messages),
        registrations);
}

}  // namespace quivo::win
