// The picker's Paint against the drawing it stands for, one canvas primitive per step: the bevel with
// MoveTo and LineTo, one FillRect per cell in index order, the grid with MoveTo and LineTo. Both draw
// the same picker, with any parameters, level table, colours and a host's size, placed anywhere in a
// window of any size (clipped on every side, scrolled), over the same noise; the framebuffers must be
// equal everywhere, and the canvas must be left with the same pen and brush.

#include "fuzz/FuzzInput.h"
#include <vorn/picker/vornColorpicker.h>
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/window/Application.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vorn;

namespace {

void ReferencePaint(TCanvas& canvas, const TvornColorPicker& picker)
{
    const TGridParams& g = picker.Grid();
    const int W = picker.Width(), H = picker.Height(), border = g.border, pitch = g.Csquare;
    canvas.Pen().SetWidth(1);
    for (int i = 0; i < border; ++i) {
        canvas.Pen().SetColor(picker.borderlight());
        canvas.MoveTo(W - 1 - i, i);
        canvas.LineTo(i, i);
        canvas.LineTo(i, H - 1 - i);
        canvas.Pen().SetColor(picker.borderdark());
        canvas.LineTo(W - 1 - i, H - 1 - i);
        canvas.LineTo(W - 1 - i, i);
    }
    for (int index = 0; index <= LastCellIndex(g.depth); ++index) {
        TCellInfo cell = GetCell(g, static_cast<uint16_t>(index));
        if (g.direction == Tcolorboxdir::cbVert)
            std::swap(cell.X, cell.Y);
        canvas.Brush().SetColor(cell.Color);
        canvas.FillRect({ cell.X, cell.Y, cell.X + pitch, cell.Y + pitch });
    }
    constexpr int kFarthest = 1 << 16;
    canvas.Pen().SetColor(clBlack);
    for (int c = 0; c <= (std::min(W, kFarthest) - 2 * border) / pitch; ++c) {
        canvas.MoveTo(border + c * pitch, border);
        canvas.LineTo(border + c * pitch, H - border);
    }
    for (int c = 0; c <= (std::min(H, kFarthest) - 2 * border) / pitch; ++c) {
        canvas.MoveTo(border, border + c * pitch);
        canvas.LineTo(W - border, border + c * pitch);
    }
}

int Extent(TFuzzInput& in, int typical)
{
    switch (in.Below(8)) {
    case 0:
        return in.I16(); // negative and large ones too
    case 1:
        return static_cast<int>(in.Below(24)); // squeezed below the bevel
    default:
        return static_cast<int>(in.U16() % static_cast<unsigned>(typical));
    }
}

} // namespace

// The input: a byte of choices, the picker's parameters and colours, then what the choices ask for.
enum : uint8_t { kHostSize = 1, kOwnPalette = 2, kScrolled = 4, kSmallWindow = 8, kMoved = 16 };

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInput in(data, size);
    const uint8_t choices = in.U8();
    THeadlessBackend backend;
    TApplication app { backend };
    TForm& form = app.CreateForm<TForm>();
    auto* picker = new TvornColorPicker(&form);
    picker->SetParent(&form);
    picker->Setcolordepth(static_cast<TcolorDepth>(in.Below(3)));
    picker->Setdirection(static_cast<Tcolorboxdir>(in.Below(2)));
    picker->SetCsquare(in.U8());
    picker->Setborder(in.U8());
    const int32_t light = in.I32();
    picker->Setborderdark(in.I32());
    TLevelTable table {};
    if (choices & kOwnPalette) {
        for (uint8_t& level : table)
            level = in.U8();
        picker->SetPalette(&table);
    }
    if (choices & kSmallWindow)
        form.SetBounds(0, 0, 1 + static_cast<int>(in.U16() % 800), 1 + static_cast<int>(in.U16() % 800));
    else
        form.SetBounds(0, 0, 700, 725);
    const int left = (choices & kMoved) ? in.I16() % 400 : 10, top = (choices & kMoved) ? in.I16() % 400 : 10;
    if (choices & kHostSize)
        picker->SetBounds(left, top, Extent(in, 900), Extent(in, 900));
    else
        picker->SetBounds(left, top, picker->Width(), picker->Height());
    form.Show();
    app.ProcessMessages();
    if (choices & kScrolled) {
        form.SetScrollPos({ in.U16() % 700, in.U16() % 700 });
        app.ProcessMessages();
    }

    // Noise over the whole framebuffer, so a pixel written where it should not be shows.
    const TSurface& surface = form.Surface();
    FillWithNoise(surface, in.U32());
    std::vector<uint32_t> expected(surface.Pixels,
        surface.Pixels + static_cast<size_t>(surface.Height) * static_cast<size_t>(surface.Stride));

    // The reference starts with the pen and brush the picker's canvas has from its earlier drawing: a
    // picker with nothing to draw leaves them as they were.
    TCanvas& canvas = picker->Canvas();
    TCanvas reference;
    reference.MoveTo(canvas.PenPos().X, canvas.PenPos().Y);
    reference.Pen().SetColor(canvas.Pen().Color());
    reference.Pen().SetWidth(canvas.Pen().Width());
    reference.Brush().SetColor(canvas.Brush().Color());
    reference.Brush().SetStyle(canvas.Brush().Style());

    picker->Setborderlight(light); // paints at once, onto the window
    // Where it drew: nowhere, for a picker off the window or with an empty rectangle.
    reference.Bind(TSurface { surface.Width, surface.Height, surface.Stride, expected.data() },
        canvas.Origin(), canvas.Bound() ? canvas.Clip() : TRect {});
    ReferencePaint(reference, *picker);

    if (const auto at = FirstDifference(surface, expected))
        FuzzFailure("Paint and the primitives differ at window pixel (" + std::to_string(at->X) + ", "
            + std::to_string(at->Y) + ")");
    FUZZ_REQUIRE(
        canvas.Brush().Color() == reference.Brush().Color(), "the brush ends with the last cell's colour");
    FUZZ_REQUIRE(
        canvas.Pen().Color() == reference.Pen().Color() && canvas.Pen().Width() == reference.Pen().Width(),
        "the pen ends black and 1 pixel wide");
    FUZZ_REQUIRE(canvas.PenPos() == reference.PenPos(), "the pen ends where the last line ends");
    return 0;
}
