// The application's identity as the page and the update service see it:
// the running version, the product's name and the maker's addresses.
#ifndef BLANKO_SHELL_COMMANDS_APP_IDENTITY_H_
#define BLANKO_SHELL_COMMANDS_APP_IDENTITY_H_

namespace commands {

// The four-part version the application reports and compares.
inline constexpr char kVersion[] = "1.0.0.8";
inline constexpr char kProductName[] = "Blanko";
// The maker's web site: the help guide and the update service live there.
inline constexpr char kMakerSite[] = "https://korvantis.example";
inline constexpr char kHelpUrl[] = "https://korvantis.example/blanko/guide.html";

}  // namespace commands

#endif  // BLANKO_SHELL_COMMANDS_APP_IDENTITY_H_
