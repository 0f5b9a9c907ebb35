/*
 * Judges an address from its text alone, by narrowing views over it instead of copying or building
 * a parsed structure. IsWebAddress bounds the length and the character range, strips the scheme,
 * cuts the authority off at the first '/', '?' or '#', and passes the two pieces to IsAuthority
 * and IsPathQueryFragment. IsAuthority splits off a port and lets a leading bracket choose between
 * the IPv6 and the host name rule. The helpers answer false at the first thing they do not accept,
 * and nothing is carried from one call to the next.
 */
#include "sdk/webview/WebAddress.h"

#include <cctype>
#include <string>

namespace sdk {
namespace {

constexpr size_t kMaxAddressLength = 2048;
constexpr size_t kMaxLabelLength = 63;

// Only text is lowered, so prefix must be given in lower case. The cast matters because
// std::tolower is undefined for negative char values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

bool IsAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsLabel(std::string_view label) {
    if (label.empty() || label.size() > kMaxLabelLength) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
        if (!IsAlnum(c) && c != '-') return false;
    }
    return true;
}

bool IsHostName(std::string_view host) {
    if (host.empty()) return false;
    size_t begin = 0;
    while (true) {
        const size_t dot = host.find('.', begin);
        const std::string_view label =
            host.substr(begin, dot == std::string_view::npos ? std::string_view::npos : dot - begin);
        if (!IsLabel(label)) return false;
        if (dot == std::string_view::npos) return true;
        begin = dot + 1;
    }
}

bool IsIpv6Literal(std::string_view host) {
    // The shortest literal is "[::]", four characters.
    if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
    bool hasColon = false;
    for (char c : host.substr(1, host.size() - 2)) {
        if (c == ':') {
            hasColon = true;
        } else if (!IsHex(c) && c != '.') {
            return false;
        }
    }
    return hasColon;
}

bool IsPort(std::string_view port) {
    // Five digits at most keep value within 99999, so the int cannot overflow before the range
    // check below.
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

bool IsAuthority(std::string_view authority) {
    // A user-name part ("user@host") is how addresses disguise their real host: refused.
    if (authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority;
    const size_t bracket = authority.rfind(']');
    const size_t colon = authority.rfind(':');
    // Only a colon after the last bracket starts a port. In "[::1]:80" the bracket is at 4 and the
    // colon at 5; in "[::1]" the last colon is at 2 and belongs to the host.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        if (!IsPort(authority.substr(colon + 1))) return false;
        host = authority.substr(0, colon);
    }
    if (host.empty()) return false;
    return host.front() == '[' ? IsIpv6Literal(host) : IsHostName(host);
}

// The characters an address may carry unescaped after its authority, and well-formed escapes.
bool IsPathQueryFragment(std::string_view rest) {
    static const std::string kAllowed = "-._~:/?#[]@!$&'()*+,;=";
    for (size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '%') {
            // Both hex digits must exist: for a trailing "%4", i + 2 equals the size and the
            // address is refused.
            if (i + 2 >= rest.size()) return false;
            if (!IsHex(rest[i + 1]) || !IsHex(rest[i + 2])) return false;
            i += 2;
        } else if (!IsAlnum(c) && kAllowed.find(c) == std::string::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsWebAddress(std::string_view address) {
    if (address.empty() || address.size() > kMaxAddressLength) return false;
    for (char c : address) {
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
    }
    size_t schemeLength = 0;
    if (StartsWithNoCase(address, "https://")) {
        schemeLength = 8;
    } else if (StartsWithNoCase(address, "http://")) {
        schemeLength = 7;
    } else {
        return false;
    }
    const std::string_view afterScheme = address.substr(schemeLength);
    const size_t authorityEnd = afterScheme.find_first_of("/?#");
    // With no delimiter authorityEnd is npos, and substr then takes the whole remainder as the
    // authority.
    const std::string_view authority = afterScheme.substr(0, authorityEnd);
    if (authority.empty() || !IsAuthority(authority)) return false;
    if (authorityEnd == std::string_view::npos) return true;
    return IsPathQueryFragment(afterScheme.substr(authorityEnd));
}

}  // namespace sdk
