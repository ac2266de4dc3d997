// ReadGimpPalette on any bytes: a refusal keeps nothing and names a line of the text; a palette read is
// written and read back the same.

#include "fuzz/FuzzInput.h"
#include <vorn/picker/GimpPalette.h>

#include <algorithm>
#include <string_view>

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TGimpPaletteRead read = ReadGimpPalette(text);
    if (!read.Ok()) {
        FUZZ_REQUIRE(read.Palette == TGimpPalette {}, "a refused file kept something");
        const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
        FUZZ_REQUIRE(read.Line >= 0 && read.Line <= lines, "the refusal names no line of the text");
        return 0;
    }
    FUZZ_REQUIRE(
        read.Palette.Colors.size() <= static_cast<size_t>(kMaxGimpPaletteColors), "too many colours");
    for (const TPaletteColor& entry : read.Palette.Colors)
        FUZZ_REQUIRE((entry.Color & ~0xFFFFFF) == 0, "a colour above 24 bits");
    const TGimpPaletteRead again = ReadGimpPalette(WriteGimpPalette(read.Palette));
    FUZZ_REQUIRE(again.Ok(), "the written palette is refused: " + again.Error);
    FUZZ_REQUIRE(again.Palette == read.Palette, "the written palette reads back otherwise");
    return 0;
}
