#pragma once

#include "picker/ColorGrid.h"
#include "toolkit/Controls.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

/// Raised when a cell is selected: the picker as sender and the cell's colour (0x00BBGGRR).
using TColorSelect = std::function<void(TObject* sender, int32_t color)>;

/// A property as a form designer or a script sees it: name, type and the value not worth storing.
struct TPropInfo {
    const char* Name;
    const char* Type;
    std::optional<int64_t> Default;
};

/// A grid of 8, 64 or 512 colour cells in a bevelled frame. Releasing a mouse button over a cell
/// raises OnSelect with the cell's colour. It sizes itself from its parameters.
class TvornColorPicker : public TGraphicControl {
public:
    explicit TvornColorPicker(TComponent* AOwner);

    TColorSelect OnSelect;

    Tcolorboxdir direction() const { return m_grid.direction; }
    void Setdirection(Tcolorboxdir value);
    TcolorDepth colordepth() const { return m_grid.depth; }
    /// Keeps a host's level table; the cell pitch is clamped to the new depth's limit.
    void Setcolordepth(TcolorDepth value);
    uint8_t Csquare() const { return m_grid.Csquare; }
    void SetCsquare(uint8_t value);
    uint8_t border() const { return m_grid.border; }
    void Setborder(uint8_t value);
    int32_t borderlight() const { return m_borderlight; }
    /// Redraws at once.
    void Setborderlight(int32_t value);
    int32_t borderdark() const { return m_borderdark; }
    /// Redraws at once.
    void Setborderdark(int32_t value);
    bool visible() const { return Visible(); }
    void Setvisible(bool value) { SetVisible(value); }
    bool enabled() const { return Enabled(); }
    void Setenabled(bool value) { SetEnabled(value); }

    /// Uses the host's level table, which must outlive its use here; nullptr returns to the built-in
    /// levels of the current depth. Redraws at once.
    void SetPalette(const TLevelTable* table);
    bool UsesBuiltInPalette() const { return m_builtInPalette; }
    const TLevelTable& ActiveLevels() const { return *m_grid.table; }
    const TGridParams& Grid() const { return m_grid; }

    /// The published properties, in the order a designer lists them.
    static std::span<const TPropInfo> PublishedProperties();

protected:
    void Paint() override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void UpdateSize();

    TGridParams m_grid;
    int32_t m_borderlight = 0xFFFFFF;
    int32_t m_borderdark = 0x000000;
    bool m_builtInPalette = true;
};
