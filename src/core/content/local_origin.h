// The local origin: the http pseudo-host under which the shell serves its embedded files, e.g.
// http://quivo-shell.localhost. The web view runtime knows no custom schemes, so a scheme word N is
// reached as http://N.localhost/... and the shell answers those requests itself.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quivo {

// "http://<word>.localhost" ("https://..." in the secure form), without a trailing "/". Every
// answer of the content handler carries it as the allowed origin.
std::string local_origin(std::string_view scheme_word, bool secure_form);

// The first address of the main web view: the local origin's root, with any start page other
// than "index.html" joined to it as a relative address.
std::string first_address(std::string_view start_page, std::string_view scheme_word,
                          bool secure_form);

// "N://rest" for a scheme word N of `scheme_words` becomes "http://N.rest" (or "https://N.rest");
// any other address is returned unchanged.
std::string to_local_origin_form(std::string_view address,
                                 std::span<const std::string_view> scheme_words, bool secure_form);

}  // namespace quivo
