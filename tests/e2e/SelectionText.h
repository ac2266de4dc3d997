#pragma once

// The texts selection_owner offers, and a digest to compare a text of megabytes by.

#include <cstdint>
#include <string>
#include <string_view>

namespace e2e {

/// bytes of lowercase letters in a fixed pattern, so a text cut short or reordered shows.
inline std::string PatternText(size_t bytes)
{
    std::string text(bytes, 'a');
    for (size_t i = 0; i < bytes; ++i)
        text[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return text;
}

/// 64-bit FNV-1a of the bytes, with the length: "size N hash H".
inline std::string Digest(std::string_view text)
{
    uint64_t h = 1469598103934665603ull;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return "size " + std::to_string(text.size()) + " hash " + std::to_string(h);
}

}
