/* The product's identity, in one place. Plain macros, because the resource compiler reads this
   file too (the version record); C++ code uses the constants in the namespace below. */
#ifndef QUIVO_PRODUCT_IDENTITY_H
#define QUIVO_PRODUCT_IDENTITY_H

#define QUIVO_PRODUCT_NAME "Quivo"
#define QUIVO_COMPANY "Korvanex"
#define QUIVO_VERSION_MAJOR 1
#define QUIVO_VERSION_MINOR 0
#define QUIVO_VERSION_PATCH 1
#define QUIVO_VERSION_TEXT "1.0.1"
#define QUIVO_IDENTIFIER "io.korvanex.quivo.desktop"
#define QUIVO_DESCRIPTION "Quivo desktop shell"
#define QUIVO_PACKAGE_NAME "quivo-desktop"

#ifdef __cplusplus
#include <string_view>

namespace quivo {

inline constexpr std::string_view kProductName = QUIVO_PRODUCT_NAME;
inline constexpr std::string_view kCompany = QUIVO_COMPANY;
inline constexpr std::string_view kVersionText = QUIVO_VERSION_TEXT;
inline constexpr std::string_view kIdentifier = QUIVO_IDENTIFIER;
inline constexpr std::string_view kDescription = QUIVO_DESCRIPTION;
inline constexpr std::string_view kPackageName = QUIVO_PACKAGE_NAME;

// The remote web application; the landing page links to the same address.
inline constexpr std::string_view kRemoteAppAddress = "https://quivo.korvanex.io/quivo";

// The folder whose files are embedded and served on the local origin.
inline constexpr std::string_view kContentFolder = "../desktop-shell";

// Host words, the first labels of the shell's own hosts: the local content's and the page
// bridge's calls'. Each is reached as http://<word>.localhost/..., and the shell answers every
// plain-http address whose host begins with a word and a dot itself. So no word may be the first
// label of a real host of the product or its services (the remote application lives on
// quivo.korvanex.io): these two are nobody's host names.
inline constexpr std::string_view kContentWord = "quivo-shell";
inline constexpr std::string_view kBridgeWord = "quivo-bridge";

inline constexpr std::string_view kMainWindowLabel = "main";

}  // namespace quivo
#endif

#endif
