#include <vorn/picker/vornColorpicker.h>

#include <vorn/picker/CellLayout.h>
#include <vorn/picker/ColorCells.h>
#include <vorn/picker/ColorText.h>
#include <vorn/picker/DeviceGrid.h>
#include <vorn/picker/NearestCell.h>
#include <vorn/picker/PickerFocus.h>
#include <vorn/toolkit/controls/Frames.h>
#include <vorn/toolkit/core/UserActions.h>
#include <vorn/toolkit/core/WindowHost.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

TvornColorPicker::TvornColorPicker(TComponent* AOwner)
    : TGraphicControl(AOwner)
{
    m_grid.Csquare = 10;
    m_grid.border = 4;
    m_grid.depth = TcolorDepth::cb512;
    m_grid.direction = Tcolorboxdir::cbHor;
    m_borderlight = 0xFFFFFF;
    m_borderdark = 0x000000;
    UpdateSize();
    m_grid.table = &BuiltInLevels(TcolorDepth::cb512);
    m_builtInPalette = true;
}

TvornColorPicker::~TvornColorPicker()
{
    delete m_focus; // first, while the picker it asks is whole
}

void TvornColorPicker::UpdateSize()
{
    if (!m_colors.empty()) {
        const TGridSize size = ListSize(ListLayout());
        SetWidth(size.Width);
        SetHeight(size.Height);
        return;
    }
    const TGridSize size = GridSize(m_grid);
    if (LongSideIsWidth(m_grid)) {
        SetWidth(size.Width);
        SetHeight(size.Height);
    } else {
        SetHeight(size.Height);
        SetWidth(size.Width);
    }
}

// None of the setters compares with the old value: Enter on an unchanged field re-applies it.
void TvornColorPicker::Setdirection(Tcolorboxdir value)
{
    m_grid.direction = value;
    UpdateSize();
}

void TvornColorPicker::Setcolordepth(TcolorDepth value)
{
    m_grid.depth = value;
    if (m_builtInPalette)
        m_grid.table = &BuiltInLevels(value);
    SetCsquare(m_grid.Csquare);
}

void TvornColorPicker::SetCsquare(uint8_t value)
{
    m_grid.Csquare = ClampCsquare(m_grid.depth, value);
    UpdateSize();
}

void TvornColorPicker::Setborder(uint8_t value)
{
    m_grid.border = ClampBorder(value);
    UpdateSize();
}

void TvornColorPicker::Setborderlight(int32_t value)
{
    m_borderlight = value;
    Paint();
}

void TvornColorPicker::Setborderdark(int32_t value)
{
    m_borderdark = value;
    Paint();
}

void TvornColorPicker::SetPalette(const TLevelTable* table)
{
    m_builtInPalette = table == nullptr;
    m_grid.table = table ? table : &BuiltInLevels(m_grid.depth);
    Paint();
}

void TvornColorPicker::SetPalette(std::span<const uint8_t, 8> levels)
{
    TLevelTable copy; // through a copy: the levels may be this picker's own copy already
    std::copy(levels.begin(), levels.end(), copy.begin());
    m_ownLevels = copy;
    SetPalette(&m_ownLevels);
}

namespace {

// Ring i of the bevel, from the outside in: light on its top row x = i..W-1-i and its left column
// y = i..H-2-i, dark on its bottom row x = i..W-1-i and its right column y = i+1..H-1-i.
class TBevelRings {
public:
    TBevelRings(TCanvas& canvas, int W, int H, int border, TColor light, TColor dark)
        : m_canvas(canvas)
        , m_W(W)
        , m_H(H)
        , m_border(border)
        , m_lightColor(light)
        , m_darkColor(dark)
        , m_flat(W > 2 * border && H > 2 * border)
    {
        canvas.Pen().SetColor(light);
        m_light = canvas.Pen().Pixel();
        canvas.Pen().SetColor(dark);
        m_dark = canvas.Pen().Pixel();
    }

    // When the rings neither overlap nor fold, each row of the bevel is a light span and a dark one,
    // drawn row by row: a ring's columns drawn one at a time would take a new cache line with every
    // pixel. Its top and bottom rows come first; the sides of the rows between are drawn together with
    // whatever else those rows hold, before it. Squeezed by a host's size, the rings overlap and the
    // later ones win, so they are drawn ring by ring, in full, first.
    void DrawEnds()
    {
        const int W = m_W, H = m_H;
        if (m_flat) {
            for (int i = 0; i < m_border; ++i) {
                m_canvas.Fill(0, i, W - i, i + 1, m_light); // ring i's top row, after the outer left columns
                m_canvas.Fill(W - i, i, W, i + 1, m_dark); // the outer rings' right columns
                m_canvas.Fill(0, H - 1 - i, i, H - i, m_light);
                m_canvas.Fill(i, H - 1 - i, W, H - i, m_dark); // ring i's bottom row, the outer right columns
            }
            return;
        }
        for (int i = 0; i < m_border; ++i) {
            m_canvas.Pen().SetColor(m_lightColor);
            m_canvas.MoveTo(W - 1 - i, i);
            m_canvas.LineTo(i, i);
            m_canvas.LineTo(i, H - 1 - i);
            m_canvas.Pen().SetColor(m_darkColor);
            m_canvas.LineTo(W - 1 - i, H - 1 - i);
            m_canvas.LineTo(W - 1 - i, i);
        }
    }

    /// The sides of rows [from, to) between the top and bottom rows; returns where the drawn sides end.
    int DrawSides(int from, int to)
    {
        const int y0 = std::max(from, m_border), y1 = std::min(to, m_H - m_border);
        if (!m_flat || y0 >= y1)
            return from;
        m_canvas.Fill(0, y0, m_border, y1, m_light);
        m_canvas.Fill(m_W - m_border, y0, m_W, y1, m_dark);
        return y1;
    }

private:
    TCanvas& m_canvas;
    int m_W, m_H, m_border;
    TColor m_lightColor, m_darkColor;
    bool m_flat;
    uint32_t m_light = 0, m_dark = 0;
};

// The cells of one strip side by side from `cell` on, each `step` pixels: for cbHor (strip = b)
// the cells run through red, then green; for cbVert (strip = r + g * L) through the blue levels.
void ComposeStrip(uint32_t* cell, size_t strip, bool vertical, size_t L, size_t step,
    const std::array<uint32_t, 8>& red, const std::array<uint32_t, 8>& green,
    const std::array<uint32_t, 8>& blue)
{
    if (vertical)
        for (size_t b = 0; b < L; ++b, cell += step)
            FillSpan(cell, step, red[strip % L] | green[strip / L] | blue[b]);
    else
        for (size_t g = 0; g < L; ++g)
            for (size_t r = 0; r < L; ++r, cell += step)
                FillSpan(cell, step, red[r] | green[g] | blue[strip]);
}

} // namespace

// The usual shape, the grid filling the picker exactly inside a bevel whose rings neither
// overlap nor fold (their ends are drawn already): every pixel row is composed whole once, the bevel's sides
// included, and copied to each row that shares it, so every pixel is written once and each row in one move.
// The grid's horizontal lines are the first row of each strip, and the last row. False, with
// nothing drawn, for any other shape.
bool TvornColorPicker::PaintWholeRows(size_t cells, size_t strips, const std::array<uint32_t, 8>& red,
    const std::array<uint32_t, 8>& green, const std::array<uint32_t, 8>& blue, uint32_t black)
{
    const int W = Width(), H = Height();
    const int border = m_grid.border, pitch = m_grid.Csquare;
    const auto step = static_cast<size_t>(pitch), width = cells * step;
    const int gridWidth = static_cast<int>(width) + 1, gridHeight = static_cast<int>(strips) * pitch + 1;
    if (border < 0 || pitch < 1 || W != 2 * border + gridWidth || H != 2 * border + gridHeight)
        return false;
    TCanvas& canvas = Canvas();
    canvas.Pen().SetColor(m_borderlight);
    const uint32_t light = canvas.Pen().Pixel();
    canvas.Pen().SetColor(m_borderdark);
    const uint32_t dark = canvas.Pen().Pixel();

    static thread_local std::vector<uint32_t> cellsRow, lineRow;
    const auto sides = static_cast<size_t>(border), all = static_cast<size_t>(W);
    cellsRow.resize(all);
    lineRow.resize(all);
    std::fill(lineRow.begin(), lineRow.begin() + static_cast<std::ptrdiff_t>(sides), light);
    std::fill(lineRow.begin() + static_cast<std::ptrdiff_t>(sides),
        lineRow.end() - static_cast<std::ptrdiff_t>(sides), black);
    std::fill(lineRow.end() - static_cast<std::ptrdiff_t>(sides), lineRow.end(), dark);
    std::copy(lineRow.begin(), lineRow.begin() + static_cast<std::ptrdiff_t>(sides), cellsRow.begin());
    std::copy(lineRow.end() - static_cast<std::ptrdiff_t>(sides), lineRow.end(),
        cellsRow.end() - static_cast<std::ptrdiff_t>(sides));
    const bool vertical = m_grid.direction == Tcolorboxdir::cbVert;
    const auto L = static_cast<size_t>(LevelCount(m_grid.depth));
    for (size_t strip = 0; strip < strips; ++strip) {
        ComposeStrip(cellsRow.data() + sides, strip, vertical, L, step, red, green, blue);
        for (size_t c = 0; c <= cells; ++c)
            cellsRow[sides + c * step] = black; // the vertical lines, the closing one last
        const TCanvas::TRowRun runs[] = { { lineRow, 1 }, { cellsRow, pitch - 1 } };
        canvas.FillRows(0, border + static_cast<int>(strip) * pitch, runs);
    }
    canvas.FillRows(0, H - border - 1, 1, lineRow);
    // The state the general way leaves: the brush of the last cell, the pen at the last line's end.
    canvas.Brush().SetColor(GetCell(m_grid, LastCellIndex(m_grid.depth)).Color);
    canvas.Pen().SetColor(clBlack);
    canvas.MoveTo(W - border, H - border - 1);
    if (ShowsFocusMark())
        DrawFocusMark();
    return true;
}

bool TvornColorPicker::PaintAtDeviceScale()
{
    const TCellPlace shape = GridShape(m_grid);
    const int W = Width(), H = Height();
    TCanvas& canvas = Canvas();
    if (!PaintDeviceGrid(canvas, { W, H, m_grid.border, m_grid.Csquare, shape.Column, shape.Row },
            PixelOf(m_borderlight), PixelOf(m_borderdark), [&](int column, int row) {
                return PixelOf(GetCell(m_grid, CellAtPlace(m_grid, { row, column })).Color);
            }))
        return false;
    // The state the other ways leave: the brush of the last cell, the pen at the last line's end.
    canvas.Brush().SetColor(GetCell(m_grid, LastCellIndex(m_grid.depth)).Color);
    canvas.Pen().SetColor(clBlack);
    canvas.MoveTo(W - m_grid.border, H - m_grid.border - 1);
    if (ShowsFocusMark())
        DrawFocusMark();
    return true;
}

void TvornColorPicker::Paint()
{
    if (!m_colors.empty()) {
        PaintColors();
        return;
    }
    if (PaintAtDeviceScale())
        return;
    TCanvas& canvas = Canvas();
    const int W = Width(), H = Height();
    const int border = m_grid.border, pitch = m_grid.Csquare;
    canvas.Pen().SetWidth(1);
    TBevelRings bevel(canvas, W, H, border, m_borderlight, m_borderdark);
    bevel.DrawEnds();
    int sidesTo = border; // the rows above this have their bevel sides

    // Cells, a strip of side-by-side cells at a time: one blue level's row for cbHor, one red and green
    // column's row for cbVert. A colour's channels convert to the framebuffer's independently, so each
    // level's pixel is worked out once per channel and a cell's pixel is the OR of its three.
    const bool vertical = m_grid.direction == Tcolorboxdir::cbVert;
    const auto L = static_cast<size_t>(LevelCount(m_grid.depth));
    const TLevelTable& table = *m_grid.table;
    std::array<uint32_t, 8> red {}, green {}, blue {};
    for (size_t n = 0; n < L; ++n) {
        red[n] = PixelOf(RGB(table[n], 0, 0));
        green[n] = PixelOf(RGB(0, table[n], 0));
        blue[n] = PixelOf(RGB(0, 0, table[n]));
    }
    const uint32_t black = PixelOf(clBlack);

    // The grid's vertical lines (x = border + c * pitch, c = 0..columns) cover y = border..H-border-1,
    // and in those rows nothing but a strip's own cells comes before them. So a strip's pixel row is
    // composed once, its cells with the lines over them (and the line closing it on the right), and
    // copied to each of its rows: every pixel is written once, as it ends up after one FillRect per
    // cell and the lines drawn over them. The lines elsewhere are drawn after the cells.
    constexpr int kFarthest = 1 << 16;
    const int columns = (std::min(W, kFarthest) - 2 * border) / pitch;
    const int gridTop = border, gridBottom = H - border;
    const bool composeLines = gridTop < gridBottom && columns >= 0;
    int composedTo = gridTop; // the rows above this have every vertical line inside the strips
    std::array<uint32_t, 64 * 10 + 1> row {}; // the widest strip: 64 cells of 10, and the closing line
    static_assert(8 * 8 * MaxCsquare(TcolorDepth::cb512) >= 4 * 4 * MaxCsquare(TcolorDepth::cb64)
        && 8 * 8 * MaxCsquare(TcolorDepth::cb512) >= 2 * 2 * MaxCsquare(TcolorDepth::cb8));
    const size_t cells = vertical ? L : L * L, strips = vertical ? L * L : L;
    const auto step = static_cast<size_t>(pitch), width = cells * step;
    assert(width < row.size() && "the pitch lies within its clamp");
    if (PaintWholeRows(cells, strips, red, green, blue, black))
        return;
    // Lines with c < inside fall on a cell's first column; one with c == cells closes the strip.
    const size_t inside = composeLines ? std::min(static_cast<size_t>(columns) + 1, cells) : 0;
    const bool closes = composeLines && static_cast<size_t>(columns) >= cells;
    for (size_t strip = 0; strip < strips; ++strip) {
        ComposeStrip(row.data(), strip, vertical, L, step, red, green, blue);
        TCellInfo first = GetCell(m_grid, static_cast<uint16_t>(vertical ? strip : strip * L * L));
        if (vertical)
            std::swap(first.X, first.Y);
        sidesTo = bevel.DrawSides(sidesTo, first.Y + pitch);
        const int lined = composeLines ? std::clamp(gridBottom - first.Y, 0, pitch) : 0;
        canvas.FillRows(first.X, first.Y + lined, pitch - lined, std::span(row.data(), width));
        if (lined > 0) {
            for (size_t c = 0; c < inside; ++c)
                row[c * step] = black;
            row[width] = black;
            canvas.FillRows(first.X, first.Y, lined, std::span(row.data(), width + (closes ? 1 : 0)));
            composedTo = first.Y + lined;
        }
    }
    // The brush as one FillRect per cell in index order leaves it.
    canvas.Brush().SetColor(GetCell(m_grid, LastCellIndex(m_grid.depth)).Color);

    bevel.DrawSides(sidesTo, H - border); // rows below the cells, before the lines there

    // The rest of the grid. A host may have set a larger size; lines past the farthest pixel any
    // surface can have would draw nothing, so they are not drawn.
    canvas.Pen().SetColor(clBlack);
    if (composeLines) {
        const auto composed = static_cast<int>(inside + (closes ? 1 : 0));
        canvas.VerticalLines(border, pitch, composed, composedTo, gridBottom); // below the strips
        canvas.VerticalLines(border + composed * pitch, pitch, columns + 1 - composed, gridTop, gridBottom);
        canvas.MoveTo(border + columns * pitch, gridBottom); // where the last line ends
    } else {
        canvas.VerticalLines(border, pitch, columns + 1, gridTop, gridBottom);
    }
    const int rows = (std::min(H, kFarthest) - 2 * border) / pitch;
    for (int c = 0; c <= rows; ++c) {
        const int y = border + c * pitch;
        canvas.MoveTo(border, y);
        canvas.LineTo(W - border, y);
    }
    if (ShowsFocusMark())
        DrawFocusMark();
}

void PaintColorCells(TCanvas& canvas, int W, int H, const TListLayout& layout, std::span<const TColor> colors,
    TColor light, TColor dark)
{
    const int border = layout.border, pitch = layout.Csquare;
    const TCellPlace shape = ListShape(layout);
    const auto colour = [&](int column, int row) {
        const auto index = ListCellAtPlace(layout, { row, column });
        return index && *index < colors.size() ? ColorToRGB(colors[*index]) : clBtnFace;
    };
    if (PaintDeviceGrid(canvas, { W, H, border, pitch, shape.Column, shape.Row }, PixelOf(light),
            PixelOf(dark), [&](int column, int row) { return PixelOf(colour(column, row)); }))
        return;
    canvas.Pen().SetWidth(1);
    {
        TBevelRings bevel(canvas, W, H, border, light, dark);
        bevel.DrawEnds();
        bevel.DrawSides(border, H - border);
    }
    for (int row = 0; row < shape.Row; ++row)
        for (int column = 0; column < shape.Column; ++column) {
            canvas.Brush().SetColor(colour(column, row));
            const int x = border + column * pitch, y = border + row * pitch;
            canvas.FillRect({ x, y, x + pitch, y + pitch });
        }
    canvas.Pen().SetColor(clBlack);
    for (int c = 0; c <= shape.Column; ++c) {
        canvas.MoveTo(border + c * pitch, border);
        canvas.LineTo(border + c * pitch, H - border);
    }
    for (int r = 0; r <= shape.Row; ++r) {
        canvas.MoveTo(border, border + r * pitch);
        canvas.LineTo(W - border, border + r * pitch);
    }
}

void TvornColorPicker::PaintColors()
{
    PaintColorCells(Canvas(), Width(), Height(), ListLayout(), m_colors, m_borderlight, m_borderdark);
    if (ShowsFocusMark())
        DrawFocusMark();
}

void TvornColorPicker::SetColors(std::span<const TColor> colors, int perRow)
{
    if (colors.size() > static_cast<size_t>(kMaxListColors))
        throw std::length_error("a picker shows at most 4096 colours");
    m_colors.assign(colors.begin(), colors.end());
    m_perRow = std::clamp(perRow, 1, kMaxListColors);
    m_current = static_cast<uint16_t>(std::min<int>(m_current, CellCount() - 1));
    UpdateSize();
    Invalidate();
}

TListLayout TvornColorPicker::ListLayout() const
{
    return { static_cast<int>(m_colors.size()), m_perRow, m_grid.direction, m_grid.Csquare, m_grid.border };
}

int TvornColorPicker::CellCount() const
{
    return m_colors.empty() ? LastCellIndex(m_grid.depth) + 1 : static_cast<int>(m_colors.size());
}

TColor TvornColorPicker::CellColor(int index) const
{
    if (m_colors.empty())
        return GetCell(m_grid, static_cast<uint16_t>(index)).Color;
    return ColorToRGB(m_colors[static_cast<size_t>(index)]);
}

std::optional<uint16_t> TvornColorPicker::CellUnder(int X, int Y) const
{
    if (m_colors.empty())
        return CellAt(m_grid, X, Y, Width(), Height());
    return ListCellAt(ListLayout(), X, Y, Width(), Height());
}

void TvornColorPicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (m_focus && Button == TMouseButton::mbLeft && m_focus->CanFocus()) {
        if (const auto index = CellUnder(X, Y))
            m_current = *index;
        m_focus->SetFocus();
        Invalidate();
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

// Not calling TControl::MouseUp: a host hears of a release only as a selection.
void TvornColorPicker::MouseUp(TMouseButton, TShiftState, int X, int Y)
{
    const auto index = CellUnder(X, Y);
    if (!index)
        return;
    if (m_focus && *index != m_current) {
        m_current = *index;
        Invalidate();
    }
    Select(*index);
}

void TvornColorPicker::Select(uint16_t index)
{
    const TColor color = CellColor(index);
    m_selected = color;
    if (OnSelect)
        OnSelect(this, color); // last: the handler may free us
}

void TvornColorPicker::SetKeyboardSelect(bool value)
{
    if (value == KeyboardSelect())
        return;
    if (value) {
        m_focus = new TPickerFocus(*this);
        m_focus->SetTabOrder(m_tabOrder);
        m_focus->SetParent(Parent());
    } else {
        delete std::exchange(m_focus, nullptr); // gives up the focus if it has it
    }
    Invalidate();
}

void TvornColorPicker::SetTabOrder(int order)
{
    m_tabOrder = order;
    if (m_focus)
        m_focus->SetTabOrder(order);
}

void TvornColorPicker::SetParent(TWinControl* parent)
{
    TGraphicControl::SetParent(parent);
    if (m_focus)
        m_focus->SetParent(parent);
}

int TvornColorPicker::CurrentIndex() const
{
    return std::min<int>(m_current, CellCount() - 1);
}

void TvornColorPicker::SelectIndex(int index)
{
    if (index < 0 || index >= CellCount())
        return;
    if (m_focus && index != m_current)
        Invalidate();
    m_current = static_cast<uint16_t>(index);
    Select(m_current);
}

std::string CellHintText(TColor color)
{
    return ColorToHex(color) + "\nred " + std::to_string(color & 0xFF) + ", green "
        + std::to_string(color >> 8 & 0xFF) + ", blue " + std::to_string(color >> 16 & 0xFF);
}

bool TvornColorPicker::HintAt(TPoint point, THint& hint) const
{
    const auto index = CellUnder(point.X, point.Y);
    if (!index)
        return false;
    hint.Text = CellHintText(CellColor(*index));
    const TRect cell = CellRect(*index); // with its lines; the right and bottom ones are the next cell's
    hint.Area = { cell.Left, cell.Top, cell.Right - 1, cell.Bottom - 1 };
    return true;
}

bool TvornColorPicker::CopyCurrent()
{
    WindowHost* host = Host();
    if (!host)
        return false;
    host->SetClipboardText(ColorToHex(CellColor(CurrentIndex())));
    return true;
}

bool TvornColorPicker::PasteNearest()
{
    WindowHost* host = Host();
    const std::optional<int32_t> color = host ? ParseColorText(host->ClipboardText()) : std::nullopt;
    if (!color)
        return false;
    MoveCurrentNear(*color);
    return true;
}

void TvornColorPicker::MoveCurrentNear(TColor color)
{
    uint16_t next = 0;
    if (m_colors.empty()) {
        next = NearestGridCell(m_grid, ColorToRGB(color));
    } else {
        std::vector<int32_t> plain(m_colors.size());
        std::transform(m_colors.begin(), m_colors.end(), plain.begin(), ColorToRGB);
        next = static_cast<uint16_t>(NearestListColor(plain, ColorToRGB(color)));
    }
    if (next != m_current) {
        m_current = next;
        Invalidate();
    }
}

bool TvornColorPicker::MoveCurrent(TKey key, TShiftState shift)
{
    const bool ctrl = (shift & ssCtrl) != 0;
    TCellMove move;
    switch (key) {
    case TKey::Left:
        move = TCellMove::Left;
        break;
    case TKey::Right:
        move = TCellMove::Right;
        break;
    case TKey::Up:
        move = TCellMove::Up;
        break;
    case TKey::Down:
        move = TCellMove::Down;
        break;
    case TKey::Home:
        move = ctrl ? TCellMove::First : TCellMove::RowStart;
        break;
    case TKey::End:
        move = ctrl ? TCellMove::Last : TCellMove::RowEnd;
        break;
    default:
        return false;
    }
    const auto from = static_cast<uint16_t>(CurrentIndex());
    const uint16_t next
        = m_colors.empty() ? MoveCell(m_grid, from, move) : MoveListCell(ListLayout(), from, move);
    if (next != m_current) {
        m_current = next;
        Invalidate();
    }
    return true;
}

TRect TvornColorPicker::CellRect(uint16_t index) const
{
    if (!m_colors.empty()) {
        const TCellPlace at = PlaceOfListCell(ListLayout(), index);
        const int pitch = m_grid.Csquare;
        return TRect::FromSize(
            m_grid.border + at.Column * pitch, m_grid.border + at.Row * pitch, pitch + 1, pitch + 1);
    }
    TCellInfo cell = GetCell(m_grid, index);
    if (m_grid.direction == Tcolorboxdir::cbVert)
        std::swap(cell.X, cell.Y);
    return TRect::FromSize(cell.X, cell.Y, m_grid.Csquare + 1, m_grid.Csquare + 1); // with its grid lines
}

bool TvornColorPicker::ShowsFocusMark() const
{
    return m_focus && m_focus->Focused();
}

// A dotted square inside the current cell's lines, one pixel in from them, black and white by
// turns so that it shows on every colour.
void TvornColorPicker::DrawFocusMark()
{
    TCanvas& canvas = Canvas();
    const TRect r = CellRect(static_cast<uint16_t>(CurrentIndex()));
    DrawDottedFrame(canvas, { r.Left + 2, r.Top + 2, r.Right - 3, r.Bottom - 3 }, clBlack, clWhite);
}

void TvornColorPicker::DescribeAccessible(TAccessibleNode& node)
{
    TGraphicControl::DescribeAccessible(node);
    node.Role = TAccessibleRole::Table;
    node.Name = "color picker";
    node.SelectsChildren = true;
    // With the keyboard, the focus is on the current cell, as a reader moves through a grid of
    // swatches cell by cell; the picker only holds it.
    bool focused = false;
    std::function<bool()> grabFocus;
    if (m_focus) {
        m_focus->DescribeFocus(node);
        focused = node.Has(TAccessibleState::Focused);
        node.Set(TAccessibleState::Focused, false);
        grabFocus = node.GrabFocus;
    }
    const TListLayout layout = ListLayout();
    const TCellPlace shape = m_colors.empty() ? GridShape(m_grid) : ListShape(layout);
    node.Rows = shape.Row;
    node.Columns = shape.Column;
    const TPoint origin = WindowOrigin();
    const int current = CurrentIndex();
    const int chosen = ChosenIndex();
    node.Children.reserve(static_cast<size_t>(shape.Row * shape.Column));
    for (int row = 0; row < shape.Row; ++row)
        for (int column = 0; column < shape.Column; ++column) {
            uint16_t index = 0;
            if (m_colors.empty()) {
                index = CellAtPlace(m_grid, { row, column });
            } else if (const auto listed = ListCellAtPlace(layout, { row, column })) {
                index = *listed;
            } else { // an empty place of the short last row: a nameless cell keeps row x column order
                TAccessibleNode& empty = node.Children.emplace_back();
                empty.Source = this;
                empty.Part = kMaxListColors + row * shape.Column + column; // apart from every cell
                empty.Role = TAccessibleRole::ListItem;
                empty.Set(TAccessibleState::Visible);
                continue;
            }
            TAccessibleNode& cell = node.Children.emplace_back();
            cell.Source = this;
            cell.Part = index;
            cell.Role = TAccessibleRole::ListItem;
            cell.Name = ColorName(CellColor(index));
            cell.Extents = CellRect(index).Offset(origin.X, origin.Y);
            // A cell is visible itself; hidden or disabled, the picker takes it along.
            cell.Set(TAccessibleState::Visible);
            cell.Set(TAccessibleState::Showing, node.Has(TAccessibleState::Showing));
            cell.Set(TAccessibleState::Enabled, node.Has(TAccessibleState::Enabled));
            cell.Set(TAccessibleState::Selectable);
            cell.Set(TAccessibleState::Selected, index == chosen);
            if (index == chosen)
                cell.Description = "the selected color"; // what a reader says when a choice is made
            if (grabFocus) {
                cell.Set(TAccessibleState::Focusable, node.Has(TAccessibleState::Focusable));
                cell.Set(TAccessibleState::Focused, focused && index == current);
                cell.GrabFocus = [this, index, grabFocus] {
                    if (index != m_current) {
                        m_current = index;
                        Invalidate();
                    }
                    return grabFocus();
                };
            }
            cell.Actions.push_back(
                UserAction(*this, "select", "Selects the colour", [this, index] { SelectIndex(index); }));
        }
}

// The cell of the colour last selected, the current one first where several show it; -1 when
// none shows it.
int TvornColorPicker::ChosenIndex() const
{
    if (!m_selected)
        return -1;
    const int count = CellCount();
    const int current = CurrentIndex();
    if (current >= 0 && CellColor(static_cast<uint16_t>(current)) == *m_selected)
        return current;
    for (int index = 0; index < count; ++index)
        if (CellColor(static_cast<uint16_t>(index)) == *m_selected)
            return index;
    return -1;
}

std::span<const TPropInfo> TvornColorPicker::PublishedProperties()
{
    // border's default is what construction sets, so a stored picker with border 2 keeps it.
    static constexpr std::array<TPropInfo, 21> kProperties { {
        { "Name", "string", std::nullopt },
        { "Tag", "int", 0 },
        { "Left", "int", std::nullopt },
        { "Top", "int", std::nullopt },
        { "Width", "int", std::nullopt },
        { "Height", "int", std::nullopt },
        { "Cursor", "TCursor", 0 },
        { "Hint", "string", std::nullopt },
        { "HelpType", "THelpType", static_cast<int64_t>(THelpType::htContext) },
        { "HelpKeyword", "string", std::nullopt },
        { "HelpContext", "int", 0 },
        { "OnSelect", "TColorSelect", std::nullopt },
        { "direction", "Tcolorboxdir", static_cast<int64_t>(Tcolorboxdir::cbHor) },
        { "colordepth", "TcolorDepth", static_cast<int64_t>(TcolorDepth::cb512) },
        { "Csquare", "uint8", 10 },
        { "border", "uint8", 4 },
        { "borderlight", "int32", 0xFFFFFF },
        { "borderdark", "int32", 0x000000 },
        { "visible", "bool", 1 },
        { "enabled", "bool", 1 },
        { "KeyboardSelect", "bool", 0 },
    } };
    return kProperties;
}

} // namespace vorn
