// The compiled-in configuration: identity, package, the one window, bundle, development address,
// start page, scheme words and permissions.
#include "core/config/shell_config.h"

#include <gtest/gtest.h>

#include "core/config/default_window_icon.h"
#include "core/config/product_identity.h"
#include "core/content/embedded_file_table.h"
#include "core/content/local_origin.h"
#include "core/hookup/shell_schemes.h"

namespace quivo {
namespace {

// Pins down the values compiled into the shell. Each test gets a fresh context from
// build_shell_context and reads one area of it: identity, package, window, security, bundle,
// addresses, permissions or icon. Where a value depends on others, the test follows the link,
// resolving the start page against the local origin or building the host router from the settings.
// A deliberate change to the configuration therefore has to be made here too.
class ShellConfigTest : public testing::Test {
  protected:
    EmbeddedFileTable files;
    // Has to come after files: the context keeps a pointer to that table, so the table must be
    // built first and destroyed last.
    ShellContext context = build_shell_context(files);
};

TEST_F(ShellConfigTest, IdentityComesFromTheProductConstants) {
    EXPECT_EQ(context.config.product_name, "Quivo");
    EXPECT_EQ(context.config.version, "1.0.1");
    EXPECT_EQ(context.config.identifier, "io.korvanex.quivo.desktop");
    EXPECT_EQ(context.config.content_folder, "../desktop-shell");
    EXPECT_TRUE(context.config.group_settings.empty());
    // Same address, not merely equal content: the context refers to the caller's table.
    EXPECT_EQ(context.files, &files);
}

TEST_F(ShellConfigTest, PackageRecord) {
    const auto& package = context.package;
    EXPECT_EQ(package.name, "Quivo");
    // The version stands here as numbers and in the configuration as the text "1.0.1", so raising
    // it means changing both tests.
    EXPECT_EQ(package.version.major, 1u);
    EXPECT_EQ(package.version.minor, 0u);
    EXPECT_EQ(package.version.patch, 1u);
    EXPECT_FALSE(package.version.pre_release);
    EXPECT_FALSE(package.version.build);
    // These are C strings, so their characters are compared; EXPECT_EQ would compare the pointers.
    EXPECT_STREQ(package.authors, "Korvanex");
    EXPECT_STREQ(package.description, "Quivo desktop shell");
    EXPECT_STREQ(package.package_name, "quivo-desktop");
}

TEST_F(ShellConfigTest, TheOnlyWindowEntry) {
    // Stops the test when the list is empty, before the first entry is read.
    ASSERT_EQ(context.config.windows.size(), 1u);
    const WindowEntry& window = context.config.windows[0];
    EXPECT_EQ(window.label, "main");
    EXPECT_TRUE(window.create);
    EXPECT_EQ(window.start_page, "index.html");
    EXPECT_EQ(window.title, "Quivo");
    EXPECT_EQ(window.width, 1280.0);
    EXPECT_EQ(window.height, 820.0);
    EXPECT_EQ(window.min_width, 960.0);
    EXPECT_EQ(window.min_height, 640.0);
    EXPECT_FALSE(window.max_width);
    EXPECT_FALSE(window.max_height);
    EXPECT_FALSE(window.x);
    EXPECT_FALSE(window.y);
    EXPECT_TRUE(window.centered);

    // Every other setting keeps the value it has when absent.
    EXPECT_FALSE(window.prevent_overflow);
    // Matched by position with the array below, so a flag added to one has to go at the same place
    // in the other.
    const bool expected_flags[] = {true, true, true,  true,  false, false, true,  true, true,
                                   true, true, false, false, false, false, false, false};
    const bool flags[] = {window.resizable,
                          window.maximizable,
                          window.minimizable,
                          window.closable,
                          window.fullscreen,
                          window.maximized,
                          window.focus,
                          window.focusable,
                          window.visible,
                          window.decorations,
                          window.shadow,
                          window.transparent,
                          window.always_on_top,
                          window.always_on_bottom,
                          window.visible_on_all_workspaces,
                          window.content_protected,
                          window.skip_taskbar};
    // Catches a flag added to only one array, but not two entries in a different order.
    static_assert(std::size(flags) == std::size(expected_flags));
    for (std::size_t i = 0; i < std::size(flags); ++i) {
        // The number in a failure is the place in flags counted from 0: #4 is fullscreen and #10
        // is shadow.
        EXPECT_EQ(flags[i], expected_flags[i]) << "window flag #" << i;
    }
    EXPECT_FALSE(window.theme);
    EXPECT_FALSE(window.background_colour);
    EXPECT_FALSE(window.window_class_name);
    EXPECT_FALSE(window.parent);
    EXPECT_FALSE(window.background_effects);
    EXPECT_FALSE(window.user_agent);
    EXPECT_FALSE(window.additional_browser_args);
    EXPECT_FALSE(window.incognito);
    EXPECT_FALSE(window.data_directory);
    EXPECT_FALSE(window.proxy);
    EXPECT_TRUE(window.drag_drop_enabled);
    EXPECT_FALSE(window.zoom_hotkeys_enabled);
    EXPECT_FALSE(window.use_https_scheme);
    EXPECT_FALSE(window.devtools);
    EXPECT_FALSE(window.javascript_disabled);
    EXPECT_FALSE(window.browser_extensions_enabled);
    EXPECT_FALSE(window.background_throttling);
}

TEST_F(ShellConfigTest, NoContentSecurityPolicyAndNothingInjected) {
    const auto& security = context.config.security;
    EXPECT_FALSE(security.content_security_policy);
    EXPECT_FALSE(security.dev_content_security_policy);
    EXPECT_TRUE(security.extra_response_headers.empty());
    EXPECT_FALSE(security.freeze_prototype);
    EXPECT_FALSE(security.isolation_frame);
    EXPECT_FALSE(security.local_file_protocol);
    EXPECT_TRUE(security.global_scripts.empty());
}

TEST_F(ShellConfigTest, BundleUsesTheInstalledRuntimeAndListsTheIcons) {
    const auto& bundle = context.config.bundle;
    // The order of the icons is compared as well.
    EXPECT_EQ(bundle.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                      "icons/128x128@2x.png", "icons/icon.ico",
                                                      "icons/icon.png"}));
    EXPECT_EQ(bundle.webview_runtime, WebViewRuntimeSetting::installed);
    EXPECT_FALSE(bundle.fixed_runtime_folder);
}

TEST_F(ShellConfigTest, DevelopmentAddressIsTheRemoteApplication) {
    const Url& address = context.config.dev_address;
    EXPECT_EQ(address.scheme, "https");
    EXPECT_EQ(address.path, "/quivo");
    // The address is held both as a parsed Url and as a constant; writing the first out again must
    // give the second.
    EXPECT_EQ(address.to_string(), kRemoteAppAddress);
}

TEST_F(ShellConfigTest, StartPageResolvesAgainstTheLocalOrigin) {
    const auto local_root = Url::parse("http://" + std::string(kContentWord) + ".localhost/");
    const auto start_page = Url::parse_reference(context.config.windows[0].start_page);
    ASSERT_TRUE(local_root.ok());
    ASSERT_TRUE(start_page.ok());
    // With neither scheme nor host of its own, the start page takes both from the address it is
    // resolved against. Were either present, the window could open somewhere other than the local
    // origin.
    EXPECT_FALSE(start_page->scheme);
    EXPECT_FALSE(start_page->authority);

    const Url target = local_root->resolve(*start_page);
    // The origin has no slash at its end, so the expected text adds it: "index.html" resolved
    // against the root becomes "/index.html".
    EXPECT_EQ(target.to_string(), local_origin(kContentWord, false) + "/index.html");
    EXPECT_NE(target.authority->host, context.config.dev_address.authority->host);
}

// The shell answers every plain-http address whose host begins with a registered scheme word
// and a dot itself. Were a word the first label of the remote application's host, the
// application reached over http (a redirect, an old link) would get the landing page instead.
TEST_F(ShellConfigTest, NoSchemeWordIsTheFirstLabelOfTheRemoteApplicationsHost) {
    const WindowEntry& main = context.config.windows.at(0);
    // The router is built from the real settings, but the last argument is a stub with an empty
    // answer: only the scheme words are looked at and no request is sent through it.
    const HostRouter router = shell_host_router(
        ContentHandler(*context.files, shell_content_settings(context.config, main)),
        main.use_https_scheme, [](const HttpRequest&) { return HttpAnswer{}; });
    // Also keeps the loop over the words below from passing because there is nothing to compare.
    ASSERT_EQ(router.schemes().size(), 2u);

    const Result<Url> remote_app = Url::parse(kRemoteAppAddress);
    ASSERT_TRUE(remote_app.ok());
    // The configured address and the constant are both tried, so the check still covers each of
    // them should they come to differ.
    for (const Url* remote : std::vector<const Url*>{&context.config.dev_address, &*remote_app}) {
        ASSERT_TRUE(remote->authority);
        const std::string& host = remote->authority->host;
        // Takes the host up to its first dot, so "a.b.c" gives "a". For a host without a dot, find
        // returns npos and substr keeps the whole host.
        const std::string first_label = host.substr(0, host.find('.'));
        for (const HostRouter::Scheme& scheme : router.schemes()) {
            EXPECT_NE(scheme.word, first_label) << host;
        }
        for (const char* scheme : {"http://", "https://"}) {
            // A null result means that no scheme claims the address. It is asked with both
            // prefixes, because a word may be matched under http as well as https.
            EXPECT_EQ(router.scheme_for(scheme + host + remote->path), nullptr) << host;
        }
    }
}

TEST_F(ShellConfigTest, PermissionsAreTheDefaultGrantsForTheMainWindow) {
    const PermissionTable defaults =
        PermissionTable::with_default_grants(GlobPattern::compile("main").value());
    // Equal sizes are needed before the loop, which uses one index for both tables.
    ASSERT_EQ(context.permissions.rows().size(), defaults.rows().size());
    for (std::size_t i = 0; i < defaults.rows().size(); ++i) {
        const AllowedOperation& row = context.permissions.rows()[i];
        // Group and operation are joined into one text, so a failure shows both names at once.
        EXPECT_EQ(row.group + ":" + row.operation,
                  defaults.rows()[i].group + ":" + defaults.rows()[i].operation);
        ASSERT_EQ(row.window_labels.size(), 1u);
        EXPECT_EQ(row.window_labels[0].text(), "main");
    }
    EXPECT_TRUE(context.permissions.allowed("window", "title", "main", PageOrigin::local));
    EXPECT_FALSE(context.permissions.allowed("window", "set_title", "main", PageOrigin::local));
    EXPECT_FALSE(context.permissions.allowed("window", "title", "main", PageOrigin::remote));
}

TEST_F(ShellConfigTest, DefaultWindowIconIs16By16Rgba) {
    const WindowIcon& icon = context.default_window_icon;
    EXPECT_EQ(icon.width, 16u);
    EXPECT_EQ(icon.height, 16u);
    // 16 × 16 pixels of 4 bytes each make 1024.
    EXPECT_EQ(icon.rgba.size(), 1024u);
    // Equal addresses show that the icon refers to the shared pixels and holds no copy of them.
    EXPECT_EQ(icon.rgba.data(), default_window_icon_rgba().data());
}

}  // namespace
}  // namespace quivo
