// plugin_host PLUGIN: a host that knows nothing of the picker's libraries loads a plugin that has
// them linked in (picker_plugin.cpp), clicks a cell through it, and prints what was shown and
// selected. Exits 1 when either is not the cell's colour.

#include <vorn/picker/ColorGrid.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

using namespace vorn;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: plugin_host PLUGIN\n");
        return 2;
    }
    void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!plugin) {
        std::fprintf(stderr, "plugin_host: %s\n", dlerror());
        return 1;
    }
    using TClick = uint32_t (*)(int x, int y, uint32_t* shown);
    const auto click = reinterpret_cast<TClick>(dlsym(plugin, "PluginClick"));
    if (!click) {
        std::fprintf(stderr, "plugin_host: the plugin has no PluginClick\n");
        return 1;
    }
    // Cell 343 at the defaults (red lowest: levels 7, 2, 5), its colour 0x00BBGGRR.
    constexpr TCellInfo cell = GetCell(TGridParams {}, 343);
    constexpr uint32_t expected
        = (cell.Color & 0xFF) << 16 | (cell.Color & 0xFF00) | (cell.Color >> 16 & 0xFF);
    static_assert(expected == 0xFF80D8);
    uint32_t shown = 0;
    const uint32_t selected = click(cell.X + 5, cell.Y + 5, &shown);
    std::printf("shown #%06X, selected #%06X\n", shown, selected);
    return shown == expected && selected == expected ? 0 : 1;
}
