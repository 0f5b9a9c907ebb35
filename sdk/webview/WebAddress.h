#pragma once

#include <string_view>

namespace sdk {

// True for an absolute http or https address that is safe to hand to a browser or an HTTP client:
// printable ASCII only (no spaces or control characters), a host name or bracketed IPv6 literal,
// an optional port 1..65535, no user name or password part, and only characters an address may
// carry unescaped in its path, query and fragment. Callable anywhere; it never touches the network.
bool IsWebAddress(std::string_view address);

}  // namespace sdk
