#pragma once

#include <vorn/picker/ColorList.h>
#include <vorn/picker/vornColorpicker.h>
#include <vorn/toolkit/Controls.h>
#include <vorn/toolkit/base/Export.h>

#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

/// A row of the colours chosen last, most recent first, as a windowless control a host puts beside a
/// picker: each Add puts a colour in front, drops an equal one further back and the oldest past the
/// capacity. Its cells look and click like the picker's: releasing a mouse button over a cell that
/// holds a colour raises OnSelect with it (slots not yet filled show the face colour and select
/// nothing). It does not reorder itself on a click; a host that wants that calls Add from OnSelect.
class TRecentColors : public TGraphicControl {
public:
    /// Eight slots of 16 pixels in a 2-pixel bevel, white above and black below: 133 x 21 pixels.
    explicit TRecentColors(TComponent* AOwner);

    /// Raised on a release over a filled cell, with its colour (0x00BBGGRR); the handler may delete it.
    TColorSelect OnSelect;

    /// Puts `color` first (system colours resolved); an equal colour further back goes.
    void Add(TColor color);
    /// Empties the row.
    void Clear();
    /// The colours, most recent first.
    const std::vector<TColor>& Colors() const { return m_colors; }
    /// How many colours it keeps: 1 to 64, 8 by default.
    int Capacity() const { return m_layout.Count; }
    /// Sets how many it keeps, dropping the oldest past it, and resizes.
    void SetCapacity(int count);
    /// Sets the cell pitch (5 to 40) and the bevel's width (0 to 10), and resizes.
    void SetCellSize(int pitch, int border);
    /// Where the slots lie, for the functions in picker/ColorList.h.
    const TListLayout& Layout() const { return m_layout; }

    /// With ShowHint on, a filled cell's colour as the picker's hint gives it; Hint elsewhere.
    bool HintAt(TPoint point, THint& hint) const override;
    /// A row of cells, each named by its colour and with a "select" action as a release over it.
    void DescribeAccessible(TAccessibleNode& node) override;

protected:
    void Paint() override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void UpdateSize();

    TListLayout m_layout { 8, 8, Tcolorboxdir::cbHor, 16, 2 };
    std::vector<TColor> m_colors;
};

} // namespace vorn
VORN_EXPORTS_END
