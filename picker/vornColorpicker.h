#pragma once

#include <vorn/picker/ColorGrid.h>
#include <vorn/picker/ColorList.h>
#include <vorn/toolkit/Controls.h>
#include <vorn/toolkit/base/Export.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

class TPickerFocus;

/// Raised when a cell is selected: the picker as sender and the cell's colour, a TColor 0x00BBGGRR
/// (ColorToRRGGBB and ColorToHex in toolkit/graphics/Color.h turn it into 0x00RRGGBB or "#RRGGBB").
using TColorSelect = std::function<void(TObject* sender, int32_t color)>;

/// A property as a form designer or a script sees it: name, type and the value not worth storing.
struct TPropInfo {
    const char* Name; ///< as a designer lists it, such as "Csquare"
    const char* Type; ///< the type's name, such as "byte" or "TColor"
    std::optional<int64_t> Default; ///< the value a stored form leaves out; none when every value is stored
};

/// A grid of 8, 64 or 512 colour cells in a bevelled frame, as a windowless control: give it an
/// owner (which deletes it) and a parent form, place it with SetLeft/SetTop, and set OnSelect.
/// Releasing any mouse button over a cell raises OnSelect with that cell's colour; a point on an
/// inner grid line belongs to the cell right of or below it, and a release on the bevel or the
/// outer grid lines selects nothing, nor does anything while the picker is hidden or disabled.
/// The picker sizes itself from its parameters (cell pitch, bevel width, depth, orientation): every
/// setter of those sets Width and Height at once, so a host reads them after setting. Every setter
/// applies its value even when it is unchanged.
class TvornColorPicker : public TGraphicControl {
public:
    /// 512 colours across, cells 10 pixels apart, a 4-pixel bevel white above and black below:
    /// 649 x 89 pixels. `AOwner` deletes the picker unless it was deleted before.
    explicit TvornColorPicker(TComponent* AOwner);
    ~TvornColorPicker() override;

    /// Raised on the release of a mouse button over a cell, after the release; the handler may
    /// delete the picker.
    TColorSelect OnSelect;

    /// Which way the grid runs: cbHor puts the long side across, cbVert down.
    Tcolorboxdir direction() const { return m_grid.direction; }
    /// Turns the grid and swaps its width and height.
    void Setdirection(Tcolorboxdir value);
    /// How many colours: cb8 (2 levels per channel), cb64 (4) or cb512 (8).
    TcolorDepth colordepth() const { return m_grid.depth; }
    /// Changes the number of cells and resizes. Keeps a host's level table; the cell pitch is
    /// clamped to the new depth's limit (40, 20 or 10 pixels).
    void Setcolordepth(TcolorDepth value);
    /// The cell pitch in pixels, grid line included: 5 up to 40, 20 or 10 by depth.
    uint8_t Csquare() const { return m_grid.Csquare; }
    /// Sets the pitch, clamped to 5 .. the depth's limit, and resizes.
    void SetCsquare(uint8_t value);
    /// The bevel's width in pixels, 0 to 10.
    uint8_t border() const { return m_grid.border; }
    /// Sets the bevel's width, clamped to 10, and resizes.
    void Setborder(uint8_t value);
    /// The colour of the bevel's top and left edges, a TColor (system colours allowed).
    int32_t borderlight() const { return m_borderlight; }
    /// Sets the top-left bevel colour and redraws at once.
    void Setborderlight(int32_t value);
    /// The colour of the bevel's bottom and right edges, a TColor (system colours allowed).
    int32_t borderdark() const { return m_borderdark; }
    /// Sets the bottom-right bevel colour and redraws at once.
    void Setborderdark(int32_t value);
    /// Whether the picker shows (and takes the mouse); the same as Visible().
    bool visible() const { return Visible(); }
    /// Shows or hides the picker; its area is repainted by the form.
    void Setvisible(bool value) { SetVisible(value); }
    /// Whether a release over a cell selects; the same as Enabled(). A disabled picker looks the same.
    bool enabled() const { return Enabled(); }
    /// Enables or disables selection.
    void Setenabled(bool value) { SetEnabled(value); }

    /// Uses the host's level table (entry n is the 8-bit intensity of level n; the first 2, 4 or 8
    /// serve the depth), which must outlive its use here; nullptr returns to the built-in levels of
    /// the current depth. Redraws at once; the size does not change.
    void SetPalette(const TLevelTable* table);
    /// Uses a copy of these eight levels, so the host's table may go at once; like SetPalette with a
    /// table otherwise (a depth change keeps it, nullptr returns to the built-in levels).
    void SetPalette(std::span<const uint8_t, 8> levels);
    /// Whether the built-in levels of the current depth are in use (no host table).
    bool UsesBuiltInPalette() const { return m_builtInPalette; }
    /// The level table the cells are coloured from now.
    const TLevelTable& ActiveLevels() const { return *m_grid.table; }
    /// Shows the host's colours in place of the grid of levels: any count up to kMaxListColors (more
    /// throws std::length_error and changes nothing), in rows of `perRow` cells (columns for cbVert),
    /// with the grid's pitch, bevel, lines, selection and keys (picker/ColorList.h); the last row may
    /// be short. System colours are resolved when drawn. An empty list returns to the grid. Resizes.
    void SetColors(std::span<const TColor> colors, int perRow = 16);
    /// The host's colours as set; empty while the grid of levels shows.
    std::span<const TColor> Colors() const { return m_colors; }
    /// Cells in a row of the host's colours.
    int ColorsPerRow() const { return m_perRow; }
    /// Where the host's colours go, for the functions in picker/ColorList.h.
    TListLayout ListLayout() const;
    /// How many cells show: the grid's, or the host's colours.
    int CellCount() const;
    /// The colour (0x00BBGGRR) of cell `index`, which must lie below CellCount.
    TColor CellColor(int index) const;
    /// The cell under a point in the picker's coordinates, or nothing there.
    std::optional<uint16_t> CellUnder(int X, int Y) const;

    /// All the grid parameters at once, for the model's functions in picker/ColorGrid.h.
    const TGridParams& Grid() const { return m_grid; }

    /// Off by default, and then the picker never takes the focus. On, it is a tab stop and takes
    /// the focus by Tab and by a click; a dotted mark shows the current cell, the arrow keys move it
    /// (stopping at the edges), Home and End go to the row's first and last cell, Ctrl+Home and
    /// Ctrl+End to the first and last cell, and Enter or Space select it.
    bool KeyboardSelect() const { return m_focus != nullptr; }
    /// Turns the keyboard use on or off.
    void SetKeyboardSelect(bool value);
    /// Its place in the window's tab order while KeyboardSelect is on.
    int TabOrder() const { return m_tabOrder; }
    /// Sets its place in the tab order.
    void SetTabOrder(int order);
    /// Selects cell `index` (0 to the last cell) as a release over it would: OnSelect runs with its
    /// colour. It becomes the current cell. An index outside the grid does nothing.
    void SelectIndex(int index);
    /// The cell the keyboard acts on.
    int CurrentIndex() const;
    /// The colour of the last cell selected, by a release, a key or SelectIndex, whether OnSelect
    /// is set or not; none before the first selection. Later changes of the levels or the depth
    /// leave it as it was selected.
    std::optional<TColor> SelectedColor() const { return m_selected; }
    /// Puts the current cell's colour on the clipboard as "#RRGGBB"; what Ctrl+C does while the
    /// keyboard use is on and the picker has the focus. False without a window.
    bool CopyCurrent();
    /// Makes the cell nearest the clipboard's colour the current one (any form ParseColorText reads;
    /// nearest as NearestGridCell measures), selecting nothing until Enter, as a key move; what Ctrl+V
    /// does. False, and nothing moves, when the clipboard holds no colour.
    bool PasteNearest();
    /// Makes the cell nearest `color` (0x00BBGGRR) the current one, raising nothing.
    void MoveCurrentNear(TColor color);

    /// With ShowHint on (off by default), the cell under the pointer as "#RRGGBB" and a second line
    /// "red R, green G, blue B", held while the pointer stays on that cell; nothing off the cells.
    bool HintAt(TPoint point, THint& hint) const override;

    /// Moves the picker (and its keyboard stand-in) to another parent.
    void SetParent(TWinControl* parent) override;
    /// A table of the cells, row after row as on screen, each named by its colour and with a
    /// "select" action that does what a release over it does.
    void DescribeAccessible(TAccessibleNode& node) override;

    /// The published properties, in the order a designer lists them.
    static std::span<const TPropInfo> PublishedProperties();

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    /// The cell that shows the colour last selected, -1 for none.
    int ChosenIndex() const;
    friend class TPickerFocus;
    void UpdateSize();
    void PaintColors();
    /// A key of the keyboard use: true when it moved (or kept) the current cell.
    bool MoveCurrent(TKey key, TShiftState shift);
    /// The grid at a scale that is not whole, in device pixels (picker/DeviceGrid.h); false otherwise.
    bool PaintAtDeviceScale();
    bool PaintWholeRows(size_t cells, size_t strips, const std::array<uint32_t, 8>& red,
        const std::array<uint32_t, 8>& green, const std::array<uint32_t, 8>& blue, uint32_t black);
    bool ShowsFocusMark() const;
    void DrawFocusMark();
    TRect CellRect(uint16_t index) const;
    /// Notes the cell's colour as the selection and raises OnSelect with it.
    void Select(uint16_t index);

    TGridParams m_grid;
    int32_t m_borderlight = 0xFFFFFF;
    int32_t m_borderdark = 0x000000;
    bool m_builtInPalette = true;
    TLevelTable m_ownLevels {}; // the copy SetPalette(levels) makes
    std::optional<TColor> m_selected;
    TPickerFocus* m_focus = nullptr; // exists while KeyboardSelect is on; owned by the picker
    uint16_t m_current = 0;
    std::vector<TColor> m_colors; // the host's, shown in place of the grid when not empty
    int m_perRow = 16;
    int m_tabOrder = 0;
};

} // namespace vorn
VORN_EXPORTS_END
