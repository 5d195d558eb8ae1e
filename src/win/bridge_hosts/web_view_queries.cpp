/*
 * Answers from the window registry at the time of the call and caches nothing. A window without a
 * web view is treated like an unknown label: it is left out of the list, reported absent, and its
 * bounds are an error.
 */
#include "win/bridge_hosts/web_view_queries.h"

namespace quivo::win {
namespace {

// The web view labelled `label`: the one of the window with that label.
HostedWebView* find_web_view(const WindowRegistry& windows, std::string_view label) {
    const MainWindow* window = windows.find(std::string(label));
    return window == nullptr ? nullptr : window->web_view();
}

}  // namespace

std::vector<WebViewDescription> WebViewQueries::web_views() {
    std::vector<WebViewDescription> list;
    windows_.for_each([&](const MainWindow& window) {
        if (window.web_view() != nullptr) {
            // The window's label fills both fields, since the web view shares it.
            list.push_back({window.label(), window.label()});
        }
    });
    return list;
}

bool WebViewQueries::has_web_view(std::string_view label) {
    return find_web_view(windows_, label) != nullptr;
}

Result<PixelRect> WebViewQueries::bounds(std::string_view label) {
    const HostedWebView* web_view = find_web_view(windows_, label);
    if (web_view == nullptr) {
        return Error::message("no web view is labelled \"" + std::string(label) + "\"");
    }
    return web_view->bounds();
}

}  // namespace quivo::win
