/*
 * Finds the desktop's scale in the resource text that the server keeps on the root window.
 * ReadResourceManager fetches that text, ScaleOfResources turns it into a factor, and XftDpiOf
 * does the parsing for it. The parser works on views into the caller's text and needs no display,
 * so the fetch is the one step here that talks to the server.
 */
#include <vorn/toolkit/backend/x11/X11Resources.h>

#include <vorn/toolkit/base/Scale.h>

#include <X11/Xatom.h>

#include <charconv>
#include <cmath>

namespace vorn {

namespace {

std::string_view Trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (blank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::optional<double> XftDpiOf(std::string_view resources)
{
    std::optional<double> dpi;
    while (!resources.empty()) {
        const size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        // A last line without a newline gives end == npos, where end + 1 would wrap to 0, remove
        // nothing and keep the loop running forever.
        resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || Trimmed(line.substr(0, colon)) != "Xft.dpi")
            continue;
        const std::string_view text = Trimmed(line.substr(colon + 1));
        double value = 0;
        // from_chars ignores the locale, so the decimal point is a dot everywhere. It stops at the
        // first character it can't use: "96dpi" leaves stop short of the end and is passed over,
        // keeping an earlier good value. It also accepts "inf" and "nan", hence the finiteness
        // test.
        const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The last setting counts, as when the resource database is read.
        if (error == std::errc {} && stop == text.data() + text.size() && std::isfinite(value) && value > 0)
            dpi = value;
    }
    return dpi;
}

double ScaleOfResources(std::string_view resources)
{
    if (const std::optional<double> scale = ScaleOverride())
        return *scale;
    const std::optional<double> dpi = XftDpiOf(resources);
    return dpi ? ScaleOfDpi(*dpi) : 1.0;
}

std::string ReadResourceManager(Display* display, Window root)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    // Up to 1 MiB of resources: far beyond any desktop's, so one request reads it all.
    if (XGetWindowProperty(display, root, XA_RESOURCE_MANAGER, 0, 1 << 18, False, XA_STRING, &type, &format,
            &count, &after, &data)
            == Success
        && data && type == XA_STRING && format == 8)
        text.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
    return text;
}

} // namespace vorn
