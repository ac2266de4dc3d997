// A program of its own that hosts the colour picker: a window with the picker, the last selected
// colour as #RRGGBB text, and a swatch of that colour; the picker's hints, copy and paste (Ctrl+C,
// Ctrl+V), a row of the colours chosen last, an eyedropper button, and, given a .gpl file on the
// command line, that palette in a second picker below.
#include <vorn/picker/GimpPalette.h>
#include <vorn/picker/RecentColors.h>
#include <vorn/picker/vornColorpicker.h>
#include <vorn/toolkit/ExtCtrls.h>
#include <vorn/toolkit/Forms.h>
#include <vorn/toolkit/StdCtrls.h>
#ifndef _WIN32
#include <vorn/toolkit/atspi/Accessibility.h> // screen readers through AT-SPI
#endif
#include <vorn/toolkit/backend/BackendChoice.h>
#include <vorn/toolkit/window/ScreenColor.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace vorn;

class THostForm : public TForm {
public:
    explicit THostForm(TComponent* owner)
        : TForm(owner)
    {
        SetCaption("Picker host");
        SetBounds(0, 0, 670, 175); // the outer size: the controls fit below a window manager's title bar
        auto* picker = new TvornColorPicker(this); // 649 x 89 at its defaults
        picker->SetParent(this);
        picker->SetBounds(10, 10, picker->Width(), picker->Height());
        picker->SetKeyboardSelect(true); // a tab stop: arrows move the mark, Enter or Space select
        picker->ShowHint = true; // #RRGGBB and the channels after the pointer rests on a cell
        picker->OnSelect = [this](TObject*, TColor color) { Selected(color); };
        m_text = new TLabel(this);
        m_text->SetParent(this);
        m_text->SetBounds(10, 115, 60, 13);
        m_text->SetCaption("none yet");
        m_swatch = new TPaintBox(this);
        m_swatch->SetParent(this);
        m_swatch->SetBounds(80, 105, 60, 33);
        m_swatch->OnPaint = [this](TObject*) {
            m_swatch->Canvas().Brush().SetColor(m_selected);
            m_swatch->Canvas().Rectangle({ 0, 0, m_swatch->Width(), m_swatch->Height() });
        };
        m_recent = new TRecentColors(this);
        m_recent->SetParent(this);
        m_recent->SetBounds(160, 111, m_recent->Width(), m_recent->Height());
        m_recent->ShowHint = true;
        m_recent->Hint = "Colours chosen last";
        m_recent->OnSelect = [this](TObject*, TColor color) { Selected(color); };
        auto* pick = new TButton(this);
        pick->SetParent(this);
        pick->SetBounds(310, 109, 120, 25);
        pick->SetCaption("Pick from screen");
        pick->SetEnabled(CanPickScreenColor()); // off where the window system gives no screen pixels
        pick->OnClick = [this](TObject*) {
            if (!PickScreenColor([this](std::optional<TColor> color) {
                    if (color)
                        Selected(*color);
                }))
                m_text->SetCaption("cannot pick");
        };
    }

    /// Shows a palette below the picker, in rows of its file's Columns (16 when it gives none).
    void ShowPalette(const TGimpPalette& palette)
    {
        std::vector<TColor> colors;
        for (const TPaletteColor& entry : palette.Colors)
            colors.push_back(entry.Color);
        auto* picker = new TvornColorPicker(this);
        picker->SetParent(this);
        picker->Setcolordepth(TcolorDepth::cb8); // the depth whose pitch limit is the largest
        picker->SetCsquare(16);
        picker->SetColors(colors, palette.Columns > 0 ? palette.Columns : 16);
        picker->SetBounds(10, 150, picker->Width(), picker->Height());
        picker->ShowHint = true;
        picker->SetKeyboardSelect(true);
        picker->SetTabOrder(1);
        picker->OnSelect = [this](TObject*, TColor color) { Selected(color); };
        SetBounds(Left(), Top(), std::max(Width(), picker->Width() + 20), Height() + picker->Height() + 10);
    }

private:
    void Selected(TColor color)
    {
        m_selected = color;
        m_text->SetCaption(ColorToHex(color));
        m_swatch->Invalidate();
        m_recent->Add(color);
    }

    TColor m_selected = clBtnFace;
    TLabel* m_text = nullptr;
    TPaintBox* m_swatch = nullptr;
    TRecentColors* m_recent = nullptr;
};

int main(int argc, char** argv)
{
    try {
        std::optional<TGimpPalette> palette;
        if (argc > 1) {
            const TGimpPaletteRead read = ReadGimpPaletteFile(argv[1]);
            if (!read.Ok()) {
                std::fprintf(stderr, "host: %s:%d: %s\n", argv[1], read.Line, read.Error.c_str());
                return 1;
            }
            palette = read.Palette;
        }
        const std::unique_ptr<TBackend> backend = OpenBackend(); // the best one for this desktop
        TApplication application(*backend);
#ifndef _WIN32
        TAccessibility accessibility(application); // screen readers, once the session asks for them
#endif
        THostForm& form = application.CreateForm<THostForm>();
        if (palette)
            form.ShowPalette(*palette);
        application.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "host: %s\n", e.what());
        return 1;
    }
    return 0;
}
