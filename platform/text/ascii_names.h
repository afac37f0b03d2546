// Resource names and window class names are ASCII identifiers that the window system matches
// without regard to case. They are folded in ASCII alone: the C library's strcasecmp follows
// the locale, and under a Turkish one 'I' and 'i' are not one letter's two cases, so "Main"
// would not find "MAIN". Bytes outside ASCII are compared as they are.
#pragma once

namespace platform {

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool SameAsciiName(const char* a, const char* b) {
    if (!a || !b) return false;
    for (; *a && AsciiLower(*a) == AsciiLower(*b); ++a, ++b) {}
    return AsciiLower(*a) == AsciiLower(*b);
}

}  // namespace platform
