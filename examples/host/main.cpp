// A program of its own that hosts the colour picker: a window with the picker, the last selected
// colour as #RRGGBB text, and a swatch of that colour.
#include <vorn/picker/vornColorpicker.h>
#include <vorn/toolkit/ExtCtrls.h>
#include <vorn/toolkit/Forms.h>
#include <vorn/toolkit/StdCtrls.h>
#include <vorn/toolkit/atspi/Accessibility.h>
#include <vorn/toolkit/backend/BackendChoice.h>

#include <cstdio>
#include <exception>
#include <memory>

using namespace vorn;

class THostForm : public TForm {
public:
    explicit THostForm(TComponent* owner)
        : TForm(owner)
    {
        SetCaption("Picker host");
        SetBounds(0, 0, 670, 150);
        auto* picker = new TvornColorPicker(this); // 649 x 89 at its defaults
        picker->SetParent(this);
        picker->SetBounds(10, 10, picker->Width(), picker->Height());
        picker->SetKeyboardSelect(true); // a tab stop: arrows move the mark, Enter or Space select
        picker->OnSelect = [this](TObject*, TColor color) {
            m_selected = color;
            m_text->SetCaption(ColorToHex(color));
            m_swatch->Invalidate();
        };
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
    }

private:
    TColor m_selected = clBtnFace;
    TLabel* m_text = nullptr;
    TPaintBox* m_swatch = nullptr;
};

int main()
{
    try {
        const std::unique_ptr<TBackend> backend = OpenBackend(); // the best one for this desktop
        TApplication application(*backend);
        TAccessibility accessibility(application); // screen readers, once the session asks for them
        application.CreateForm<THostForm>();
        application.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "host: %s\n", e.what());
        return 1;
    }
    return 0;
}
