/*
 * Reads and writes palette text. The reader cuts the text line by line through string views and
 * stops at the first fault with a fresh result from Refused, so colours gathered before it are not
 * handed out. Reading a file loads a bounded number of bytes and passes them to the same text
 * reader. The writer puts names through Cleaned and limits columns and colours to the ranges the
 * reader enforces.
 */
#include <vorn/picker/GimpPalette.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <system_error>

namespace vorn {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsControl(unsigned char c)
{
    // The unsigned parameter matters: bytes of 0x80 and up, as in UTF-8 names, would be negative
    // in a signed char and count as below 0x20.
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

/// A decimal number at the start of `rest` (after blanks), taken off it; nothing when there is none or
/// it is above `limit`.
std::optional<int> TakeNumber(std::string_view& rest, int limit)
{
    // All-blank text gives npos, which min turns into size(); substr then returns an empty view
    // instead of throwing.
    rest = rest.substr(std::min(rest.find_first_not_of(" \t"), rest.size()));
    const size_t digits = std::min(rest.find_first_not_of("0123456789"), rest.size());
    if (digits == 0)
        return std::nullopt;
    int value = 0;
    // At most nine digits reach from_chars, and 999999999 fits an int, so overflow cannot occur; a
    // longer run is refused even if it is all leading zeros.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + std::min<size_t>(digits, 9), value);
    if (error != std::errc {} || digits > 9 || value > limit)
        return std::nullopt;
    rest.remove_prefix(digits);
    return value;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

TGimpPaletteRead Refused(int line, std::string reason)
{
    TGimpPaletteRead read;
    read.Line = line;
    read.Error = std::move(reason);
    return read;
}

std::string Cleaned(std::string_view name)
{
    // A line feed in a name would split the written line in two, so control characters become
    // spaces before the trimming, which then drops those at the ends.
    std::string text(name);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); }, ' ');
    return std::string(Trimmed(text));
}

} // namespace

TGimpPaletteRead ReadGimpPalette(std::string_view text)
{
    if (text.size() > kMaxGimpPaletteBytes)
        return Refused(0, "the file is larger than 1 MiB");
    TGimpPaletteRead read;
    TGimpPalette& palette = read.Palette;
    int line = 0;
    while (!text.empty()) {
        if (++line > kMaxGimpPaletteLines)
            return Refused(line, "more than 20000 lines");
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view content = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Must come before the control check, which would refuse the '\r' of a CRLF.
        if (!content.empty() && content.back() == '\r')
            content.remove_suffix(1);
        if (std::any_of(content.begin(), content.end(),
                [](char c) { return IsControl(static_cast<unsigned char>(c)); }))
            return Refused(line, "a control character (not a text file)");
        if (line == 1) {
            if (Trimmed(content) != "GIMP Palette")
                return Refused(line, "the first line is not \"GIMP Palette\"");
            continue;
        }
        const std::string_view trimmed = Trimmed(content);
        if (trimmed.empty() || trimmed.front() == '#')
            continue;
        // After the first colour a "Name:" line is no longer a header; it falls to the colour
        // branch and is refused there.
        if (palette.Colors.empty() && StartsWith(trimmed, "Name:")) {
            palette.Name = std::string(Trimmed(trimmed.substr(5)));
            continue;
        }
        if (palette.Colors.empty() && StartsWith(trimmed, "Columns:")) {
            std::string_view rest = trimmed.substr(8);
            const auto columns = TakeNumber(rest, 256);
            if (!columns || !rest.empty())
                return Refused(line, "Columns is not a number from 0 to 256");
            palette.Columns = *columns;
            continue;
        }
        std::string_view rest = trimmed;
        int channels[3] {};
        for (int& channel : channels) {
            const auto value = TakeNumber(rest, 255);
            if (!value)
                return Refused(line, "not a colour: three numbers from 0 to 255 expected");
            channel = *value;
        }
        // Without this, "1 2 3x" would be read as a colour named "x".
        if (!rest.empty() && !IsBlank(rest.front()))
            return Refused(line, "not a colour: three numbers from 0 to 255 expected");
        if (palette.Colors.size() >= static_cast<size_t>(kMaxGimpPaletteColors))
            return Refused(line, "more than 4096 colours");
        palette.Colors.push_back(
            { channels[0] | channels[1] << 8 | channels[2] << 16, std::string(Trimmed(rest)) });
    }
    if (line == 0)
        return Refused(1, "the file is empty");
    return read;
}

TGimpPaletteRead ReadGimpPaletteFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Refused(0, "cannot open " + path);
    // One byte more than the limit: a larger file fills the buffer and then fails the size test in
    // ReadGimpPalette.
    std::string text(kMaxGimpPaletteBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching the end early sets eofbit and failbit, not badbit, so a short file passes. The
    // resize then cuts off the unused zero bytes, which would be refused as control characters.
    if (file.bad())
        return Refused(0, "cannot read " + path);
    text.resize(static_cast<size_t>(file.gcount()));
    return ReadGimpPalette(text);
}

std::string WriteGimpPalette(const TGimpPalette& palette)
{
    std::string text = "GIMP Palette\nName: " + Cleaned(palette.Name) + "\n";
    if (const int columns = std::clamp(palette.Columns, 0, 256); columns > 0)
        text += "Columns: " + std::to_string(columns) + "\n";
    text += "#\n";
    const size_t count = std::min(palette.Colors.size(), static_cast<size_t>(kMaxGimpPaletteColors));
    for (size_t i = 0; i < count; ++i) {
        const TPaletteColor& entry = palette.Colors[i];
        char numbers[16];
        const int channels[3] = { entry.Color & 0xFF, entry.Color >> 8 & 0xFF, entry.Color >> 16 & 0xFF };
        char* at = numbers;
        for (const int channel : channels) {
            const std::string digits = std::to_string(channel);
            // Right-aligns each number in three places, enough because the masks keep it to 255:
            // 0x0080FF becomes "255 128   0" once the final space is left off.
            at = std::fill_n(at, 3 - static_cast<int>(digits.size()), ' ');
            at = std::copy(digits.begin(), digits.end(), at);
            *at++ = ' ';
        }
        text.append(numbers, static_cast<size_t>(at - numbers - 1));
        const std::string name = Cleaned(entry.Name);
        if (!name.empty())
            text += "\t" + name;
        text += "\n";
    }
    return text;
}

} // namespace vorn
