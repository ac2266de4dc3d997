#pragma once

#include <string>

namespace vorn {

/// The clipboard's CF_UNICODETEXT as UTF-8; "" when it holds no text, cannot be opened, or the
/// text is longer than kMaxClipboardBytes in UTF-8 (refused whole, not cut short).
std::string ReadClipboardText(void* owner);
/// Puts text on the clipboard as CF_UNICODETEXT, owned by the window `owner` (an HWND).
void WriteClipboardText(void* owner, const std::string& text);

} // namespace vorn
