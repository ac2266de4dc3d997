#include "picker/vornColorpicker.h"

#include <algorithm>
#include <array>
#include <utility>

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

void TvornColorPicker::UpdateSize()
{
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

void TvornColorPicker::Paint()
{
    TCanvas& canvas = Canvas();
    const int W = Width(), H = Height();
    const int border = m_grid.border, pitch = m_grid.Csquare;
    canvas.Pen().SetWidth(1);

    // Bevel rings from the outside in: light on the top and left, dark on the bottom and right.
    for (int i = 0; i < border; ++i) {
        canvas.Pen().SetColor(m_borderlight);
        canvas.MoveTo(W - 1 - i, i);
        canvas.LineTo(i, i);
        canvas.LineTo(i, H - 1 - i);
        canvas.Pen().SetColor(m_borderdark);
        canvas.LineTo(W - 1 - i, H - 1 - i);
        canvas.LineTo(W - 1 - i, i);
    }

    // Cells, one strip of side-by-side cells at a time: a blue level's row for cbHor, a red and green
    // column's row for cbVert. Cells never overlap, so this covers each with its colour exactly as one
    // FillRect per cell in index order would, and the brush ends with the last cell's colour as well.
    const bool vertical = m_grid.direction == Tcolorboxdir::cbVert;
    const int levels = LevelCount(m_grid.depth), plane = levels * levels;
    const int strips = vertical ? plane : levels, cellsPerStrip = vertical ? levels : plane;
    std::array<uint32_t, 64> pixels {};
    static_assert(8 * 8 <= pixels.size(), "a strip holds up to L * L cells");
    for (int strip = 0; strip < strips; ++strip) {
        TCellInfo first {};
        for (int k = 0; k < cellsPerStrip; ++k) {
            const int index = vertical ? strip + k * plane : k + strip * plane;
            TCellInfo cell = GetCell(m_grid, static_cast<uint16_t>(index));
            if (vertical)
                std::swap(cell.X, cell.Y);
            if (k == 0)
                first = cell;
            canvas.Brush().SetColor(cell.Color);
            pixels[static_cast<size_t>(k)] = canvas.Brush().Pixel();
        }
        canvas.FillStrip(first.X, first.Y, pitch, pitch,
            std::span<const uint32_t>(pixels.data(), static_cast<size_t>(cellsPerStrip)));
    }

    // The grid over each cell's first column and row. A host may have set a larger size; lines past
    // the farthest pixel any surface can have would draw nothing, so they are not drawn.
    constexpr int kFarthest = 1 << 16;
    canvas.Pen().SetColor(0x000000);
    const int columns = (std::min(W, kFarthest) - 2 * border) / pitch;
    for (int c = 0; c <= columns; ++c) {
        const int x = border + c * pitch;
        canvas.MoveTo(x, border);
        canvas.LineTo(x, H - border);
    }
    const int rows = (std::min(H, kFarthest) - 2 * border) / pitch;
    for (int c = 0; c <= rows; ++c) {
        const int y = border + c * pitch;
        canvas.MoveTo(border, y);
        canvas.LineTo(W - border, y);
    }
}

// Not calling TControl::MouseUp: a host hears of a release only as a selection.
void TvornColorPicker::MouseUp(TMouseButton, TShiftState, int X, int Y)
{
    const auto index = CellAt(m_grid, X, Y, Width(), Height());
    if (index && OnSelect)
        OnSelect(this, GetCell(m_grid, *index).Color); // last: the handler may free us
}

std::span<const TPropInfo> TvornColorPicker::PublishedProperties()
{
    // border's default is what construction sets, so a stored picker with border 2 keeps it.
    static constexpr std::array<TPropInfo, 20> kProperties { {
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
    } };
    return kProperties;
}
