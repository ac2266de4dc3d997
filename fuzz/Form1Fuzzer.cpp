// Random input sequences to the real main window on the headless backend: mouse moves, presses and
// releases of the three buttons anywhere (far outside the window too), keys, typed and pasted text,
// wheel turns, resizes down to 1 x 1, window events. After each step the messages are processed and
// the invariants checked: the picker's size follows its parameters, which lie within their clamps; the
// swatch shows the selected colour and the picker its picture wherever they are on screen; no
// exception reaches the message loop. AddressSanitizer watches every write into the framebuffer.

#include "demo/Unit1.h"
#include "fuzz/FuzzInput.h"
#include "tests/PickerReference.h"
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/window/Application.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

using namespace vorn;

namespace {

constexpr std::array kKeys { TKey::Tab, TKey::Return, TKey::Space, TKey::Left, TKey::Right, TKey::Up,
    TKey::Down, TKey::Back, TKey::Delete, TKey::Home, TKey::End, TKey::Escape, TKey::Insert, TKey::A, TKey::C,
    TKey::V, TKey::X, TKey::Z, TKey::PageUp, TKey::PageDown, TKey::Unknown };

// What typing produces mostly: numbers in every form the settings fields take, and Enter.
constexpr std::string_view kTypedAlphabet = "0123456789$xX-+ abcdefABCDEF\r\t";

// FUZZ_TRACE=1 in the environment prints each step, to read a finding's input as a story.
const bool kTrace = std::getenv("FUZZ_TRACE") != nullptr;

class TSession {
public:
    TSession()
    {
        app.OnException = [](const std::exception& e) {
            FuzzFailure(std::string("an exception reached the message loop: ") + e.what());
        };
        SelectedColor = 0x808080; // as the program starts, whatever the input before left
        app.CreateForm(&Form1);
        Form1->Show();
        app.ProcessMessages();
        window = Form1->WindowId();
    }

    void Step(TFuzzInput& in)
    {
        switch (in.Below(12)) {
        case 0: {
            const int x = X(in), y = Y(in);
            Trace("move to %d, %d", x, y);
            backend.MouseMove(window, x, y, Shift(in));
            break;
        }
        case 1: {
            const TMouseButton button = Button(in);
            const int x = X(in), y = Y(in);
            Trace("press button %d at %d, %d", static_cast<int>(button), x, y);
            backend.MouseDown(window, button, x, y, Shift(in), 1 + static_cast<int>(in.Below(4)));
            break;
        }
        case 2: {
            const TMouseButton button = Button(in);
            const int x = X(in), y = Y(in);
            Trace("release button %d at %d, %d", static_cast<int>(button), x, y);
            backend.MouseUp(window, button, x, y, Shift(in));
            break;
        }
        case 3: { // a click on or near one of the window's controls, the picker included
            const TControl* c
                = Form1->Controls(static_cast<int>(in.Below(static_cast<size_t>(Form1->ControlCount()))));
            const TRect r = c->WindowRect();
            const TMouseButton button = in.U8() < 200 ? TMouseButton::mbLeft : Button(in);
            const int x
                = r.Left + static_cast<int>(in.Below(static_cast<size_t>(std::max(1, r.Width() + 2)))) - 1;
            const int y
                = r.Top + static_cast<int>(in.Below(static_cast<size_t>(std::max(1, r.Height() + 2)))) - 1;
            const bool twice = in.U8() < 32;
            Trace("%s button %d on %s at %d, %d", twice ? "double-click" : "click", static_cast<int>(button),
                c->Name().empty() ? "the picker" : c->Name().c_str(), x, y);
            if (twice)
                backend.DoubleClick(window, button, x, y);
            else
                backend.Click(window, button, x, y);
            break;
        }
        case 4: {
            const TKey key = kKeys[in.Below(kKeys.size())];
            const TShiftState shift = Shift(in);
            Trace("key %d, shift %d", static_cast<int>(key), shift);
            backend.Key(window, key, shift, (in.U8() & 1) != 0);
            break;
        }
        case 5: {
            const std::string text = Typed(in);
            Trace("type \"%s\"", text.c_str());
            backend.Type(window, text);
            break;
        }
        case 6: { // paste: Ctrl+V, or Shift+Insert
            std::string text = (in.U8() & 1) ? in.Bytes(64) : Typed(in);
            if (in.U8() < 16)
                text = std::string(1 + in.U16() % 4096, text.empty() ? '7' : text[0]) + text;
            Trace("paste %zu bytes", text.size());
            backend.SetClipboardText(text);
            if (in.U8() & 1)
                backend.Key(window, TKey::V, ssCtrl);
            else
                backend.Key(window, TKey::Insert, ssShift);
            break;
        }
        case 7: {
            constexpr int kSizes[] = { 1, 2, 16, 17, 100, 392, 641, 660, 700, 725, 1000 };
            const bool listed = (in.U8() & 1) != 0;
            const int w = listed ? kSizes[in.Below(std::size(kSizes))] : in.U16() % 1200;
            const int h = listed ? kSizes[in.Below(std::size(kSizes))] : in.U16() % 1200;
            Trace("resize to %d x %d", w, h);
            backend.Resize(window, w, h);
            break;
        }
        case 8: {
            const int notches = in.I16() % 64;
            Trace("wheel %d", notches);
            backend.Wheel(window, notches, Shift(in));
            break;
        }
        case 9: {
            TBackendEvent e;
            constexpr TEventKind kKinds[] = { TEventKind::Exposed, TEventKind::FocusGained,
                TEventKind::FocusLost, TEventKind::MouseLeave, TEventKind::KeyUp, TEventKind::FrameChanged };
            e.Kind = kKinds[in.Below(std::size(kKinds))];
            e.Window = window;
            Trace("window event %d", static_cast<int>(e.Kind));
            backend.Post(e);
            break;
        }
        case 10: { // a long run of one key's text, as a key held down produces; longer runs only
                   // slow the fuzzing down, each character costing the edit a pass over its text
            const size_t n = 1 + in.U16() % 600;
            const char c = kTypedAlphabet[in.Below(kTypedAlphabet.size())];
            Trace("type %zu x '%c'", n, c);
            backend.Type(window, std::string(n, c));
            break;
        }
        case 11:
            if (in.U8() < 8) {
                Trace("close");
                backend.RequestClose(window);
            } else {
                Trace("message cycle");
                app.ProcessMessages(); // an extra cycle between two events
            }
            break;
        }
        app.ProcessMessages();
        Check();
        ++m_steps;
    }

private:
    // printf-style, for the trace only.
    __attribute__((format(printf, 2, 3))) void Trace(const char* format, ...) const
    {
        if (!kTrace)
            return;
        std::fprintf(stderr, "step %d: ", m_steps);
        va_list args;
        va_start(args, format);
        std::vfprintf(stderr, format, args);
        va_end(args);
        std::fputc('\n', stderr);
    }
    int X(TFuzzInput& in) { return Coordinate(in, 700); }
    int Y(TFuzzInput& in) { return Coordinate(in, 725); }
    static int Coordinate(TFuzzInput& in, int extent)
    {
        switch (in.Below(4)) {
        case 0:
            return in.I16(); // anywhere a window system reports
        case 1:
            return in.I32(); // far outside
        default:
            return static_cast<int>(in.U16() % static_cast<unsigned>(extent + 40)) - 20;
        }
    }
    static TMouseButton Button(TFuzzInput& in) { return static_cast<TMouseButton>(in.Below(3)); }
    static TShiftState Shift(TFuzzInput& in) { return in.U8() & (ssShift | ssAlt | ssCtrl); }
    static std::string Typed(TFuzzInput& in)
    {
        if (in.U8() & 1)
            return in.Bytes(32); // any bytes, not always valid UTF-8
        std::string text;
        for (size_t n = in.Below(16); n > 0; --n)
            text += kTypedAlphabet[in.Below(kTypedAlphabet.size())];
        return text;
    }

    void Check()
    {
        FUZZ_REQUIRE(Form1 && Picker, "the window and its picker exist");
        const TGridParams& g = Picker->Grid();
        FUZZ_REQUIRE(
            g.Csquare >= 5 && g.Csquare <= MaxCsquare(g.depth), "the cell pitch lies within its clamp");
        FUZZ_REQUIRE(g.border <= 10, "the bevel lies within its clamp");
        const TGridSize size = GridSize(g);
        FUZZ_REQUIRE(Picker->Width() == size.Width && Picker->Height() == size.Height,
            "the picker's size follows its parameters");
        FUZZ_REQUIRE(Picker->Left() == 10 && Picker->Top() == 10, "the picker stays at (10, 10)");
        FUZZ_REQUIRE(backend.ClientSize(window) == (TSize { Form1->ClientWidth(), Form1->ClientHeight() }),
            "the window's client size is the framebuffer's");
        if (!Form1->Visible())
            return;
        // An edit cut by the scroll bars marks itself again while it paints, for parts no one sees: one
        // more cycle must settle it.
        if (Form1->HasUpdateRegion())
            app.ProcessMessages();
        FUZZ_REQUIRE(!Form1->HasUpdateRegion(), "painting settles within two message cycles");
        const TRect view
            = Form1->ScrollBarLayout().View.Intersect({ 0, 0, Form1->ClientWidth(), Form1->ClientHeight() });

        // The swatch, where it is on screen unscrolled: framed in black, filled with the selected colour.
        const TRect swatch = PaintBox1Rect();
        if (Form1->ScrollPos() == TPoint {} && view.Contains(swatch)) {
            const uint32_t fill = PixelOf(SelectedColor), frame = PixelOf(clBlack);
            FUZZ_REQUIRE(
                At(swatch.Left, swatch.Top) == frame && At(swatch.Right - 1, swatch.Bottom - 1) == frame,
                "the swatch is framed in black");
            for (const TPoint p :
                { TPoint { swatch.Left + 1, swatch.Top + 1 }, TPoint { swatch.Right - 2, swatch.Bottom - 2 },
                    TPoint { (swatch.Left + swatch.Right) / 2, (swatch.Top + swatch.Bottom) / 2 } })
                FUZZ_REQUIRE(At(p.X, p.Y) == fill, "the swatch shows SelectedColor");
        }

        // The picker's picture, at a spread of its pixels that are on screen.
        if (Picker->Visible()) {
            const TPoint o = Picker->WindowOrigin();
            const int W = Picker->Width(), H = Picker->Height();
            for (int k = 0; k < 64; ++k) {
                const int x = k < 4 ? (k & 1) * (W - 1) : (k * 97 + m_steps * 31) % W;
                const int y = k < 4 ? (k >> 1) * (H - 1) : (k * 57 + m_steps * 17) % H;
                if (view.Contains(o.X + x, o.Y + y))
                    FUZZ_REQUIRE(At(o.X + x, o.Y + y) == PixelOf(ExpectedPickerPixel(*Picker, x, y)),
                        "the picker shows its picture at (" + std::to_string(x) + ", " + std::to_string(y)
                            + ")");
            }
        }
    }
    static TRect PaintBox1Rect() { return Form1->PaintBox1->WindowRect(); }
    uint32_t At(int x, int y) const { return backend.Pixel(window, x, y); }

    THeadlessBackend backend;
    TApplication app { backend };
    int window = 0;
    int m_steps = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInput in(data, size);
    TSession session;
    for (int steps = 0; !in.Empty() && steps < 64; ++steps)
        session.Step(in);
    return 0;
}
