// One HTTP GET of the update check.
//
// Connecting may take at most 6 seconds, and a transfer that stalls (less
// than one byte a second) for 6 seconds is given up; there is no overall
// limit. The request carries "User-Agent: Blanko/<running version>".
// Redirects are followed (http and https only), TLS certificates are
// verified. A transport failure, a time-out, a status of 400 or above and a
// body over 1 MiB are errors; otherwise the body is answered as UTF-8 text
// (ill-formed sequences become U+FFFD). The error text is for diagnosis only.
//
// Thread safety: may be called from several threads at once.
#ifndef BLANKO_SHELL_COMMANDS_UPDATES_DOWNLOAD_H_
#define BLANKO_SHELL_COMMANDS_UPDATES_DOWNLOAD_H_

#include <string>

#include "base/result.h"

namespace updates {

base::Result<std::string> download(const std::string& url);

}  // namespace updates

#endif  // BLANKO_SHELL_COMMANDS_UPDATES_DOWNLOAD_H_
