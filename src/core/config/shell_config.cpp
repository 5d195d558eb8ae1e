/*
 * Fills one ShellContext from constants, with a single window entry and the caller's file table.
 * Texts that need a parser (address, version, label pattern) pass through compiled_in, so a
 * malformed one stops the build of the context. The config part is filled first because the
 * package record copies its name from there.
 */
#include "core/config/shell_config.h"

#include "core/base/must_succeed.h"
#include "core/config/default_window_icon.h"
#include "core/config/product_identity.h"

namespace quivo {
namespace {

// The constants are fixed at build time, so a failure here is a broken build: it stops start-up.
template <class T>
T compiled_in(Result<T>&& parsed) {
    return must_succeed(std::move(parsed), "malformed compiled-in configuration");
}

// Settings not assigned here keep the defaults of WindowEntry, such as resizable and visible.
WindowEntry main_window_entry() {
    WindowEntry entry;
    entry.label = std::string(kMainWindowLabel);
    entry.create = true;
    entry.start_page = "index.html";
    entry.title = std::string(kProductName);
    entry.width = 1280;
    entry.height = 820;
    entry.min_width = 960;
    entry.min_height = 640;
    entry.centered = true;
    return entry;
}

}  // namespace

ShellContext build_shell_context(const EmbeddedFileTable& files) {
    ShellContext context;
    ShellConfig& config = context.config;

    config.product_name = std::string(kProductName);
    config.version = std::string(kVersionText);
    config.identifier = std::string(kIdentifier);
    config.windows.push_back(main_window_entry());
    config.dev_address = compiled_in(Url::parse(kRemoteAppAddress));
    config.content_folder = std::string(kContentFolder);
    config.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                           "icons/icon.ico", "icons/icon.png"};

    // The version is parsed from the same text that config.version keeps verbatim, so both agree.
    // The last three fields are bare pointers, not copies.
    context.package = {.name = config.product_name,
                       .version = compiled_in(SemanticVersion::parse(kVersionText)),
                       .authors = kCompany.data(),
                       .description = kDescription.data(),
                       .package_name = kPackageName.data()};

    // The pattern comes from the same constant as the window's label, so renaming the window moves
    // its grants along.
    context.permissions =
        PermissionTable::with_default_grants(compiled_in(GlobPattern::compile(kMainWindowLabel)));

    context.default_window_icon = {.width = kDefaultWindowIconSize,
                                   .height = kDefaultWindowIconSize,
                                   .rgba = default_window_icon_rgba()};
    // Only the address is kept: the table must outlive the context.
    context.files = &files;
    return context;
}

}  // namespace quivo
