// An SDL2 program with its own window, loop and frame that shows a colour picker inside: the form
// runs on the in-memory backend, the program hands it SDL's pointer and key events, and copies the
// rectangles that changed into a streaming texture. Each selection prints its colour as #RRGGBB
// and shows it in a swatch the program draws itself, below the form.
#include <vorn/picker/vornColorpicker.h>
#include <vorn/toolkit/Forms.h>
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

using namespace vorn;

namespace {

// Where the form lies in the program's window, and the program's own drawing around it.
constexpr int kWindowWidth = 700, kWindowHeight = 170;
constexpr int kFormLeft = 15, kFormTop = 15;
constexpr SDL_Rect kSwatch { 15, 134, 100, 24 };
constexpr uint32_t kBackground = 0x304050; // 0x00RRGGBB

class TPickerForm : public TForm {
public:
    explicit TPickerForm(TComponent* owner)
        : TForm(owner)
    {
        SetBounds(0, 0, 669, 109);
        Picker = new TvornColorPicker(this);
        Picker->SetParent(this);
        Picker->SetBounds(10, 10, Picker->Width(), Picker->Height());
    }
    TvornColorPicker* Picker = nullptr;
};

TShiftState ShiftOf(Uint16 mod)
{
    return static_cast<TShiftState>(((mod & KMOD_SHIFT) ? ssShift : 0) | ((mod & KMOD_CTRL) ? ssCtrl : 0)
        | ((mod & KMOD_ALT) ? ssAlt : 0));
}

TMouseButton ButtonOf(Uint8 button)
{
    return button == SDL_BUTTON_RIGHT ? TMouseButton::mbRight
        : button == SDL_BUTTON_MIDDLE ? TMouseButton::mbMiddle
                                      : TMouseButton::mbLeft;
}

// The keys a form acts on; others reach it as typed text only.
constexpr std::pair<SDL_Keycode, TKey> kKeys[] = { { SDLK_LEFT, TKey::Left }, { SDLK_RIGHT, TKey::Right },
    { SDLK_UP, TKey::Up }, { SDLK_DOWN, TKey::Down }, { SDLK_HOME, TKey::Home }, { SDLK_END, TKey::End },
    { SDLK_RETURN, TKey::Return }, { SDLK_SPACE, TKey::Space }, { SDLK_TAB, TKey::Tab },
    { SDLK_ESCAPE, TKey::Escape }, { SDLK_BACKSPACE, TKey::Back }, { SDLK_DELETE, TKey::Delete } };

TKey KeyOf(SDL_Keycode key)
{
    for (const auto& [sdl, ours] : kKeys)
        if (sdl == key)
            return ours;
    return TKey::Unknown;
}

void SetDrawColor(SDL_Renderer* renderer, uint32_t rrggbb)
{
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(rrggbb >> 16), static_cast<Uint8>(rrggbb >> 8),
        static_cast<Uint8>(rrggbb), 255);
}

void Check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

void Run()
{
    // A click that brings the window to the front picks a colour too; SDL drops it otherwise.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    Check(SDL_Init(SDL_INIT_VIDEO) == 0, "cannot start SDL");
    SDL_Window* sdlWindow = SDL_CreateWindow("Picker in an SDL2 window", SDL_WINDOWPOS_CENTERED,
        SDL_WINDOWPOS_CENTERED, kWindowWidth, kWindowHeight, 0);
    Check(sdlWindow, "cannot open a window");
    SDL_Renderer* renderer = SDL_CreateRenderer(sdlWindow, -1, 0);
    Check(renderer, "cannot draw in the window");

    THeadlessBackend backend; // the form's window, in memory
    TApplication application(backend);
    TPickerForm& form = application.CreateForm<TPickerForm>();
    form.Show();
    const int window = form.WindowId();
    const TSize size = backend.ClientSize(window);
    // The framebuffer's pixels are 0x00RRGGBB: SDL's RGB888.
    SDL_Texture* texture = SDL_CreateTexture(
        renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, size.Width, size.Height);
    Check(texture, "cannot make a texture");

    bool redraw = true;
    form.Picker->OnSelect = [&redraw](TObject*, TColor color) {
        std::printf("%s\n", ColorToHex(color).c_str());
        std::fflush(stdout);
        redraw = true; // the swatch below the form
    };

    // Pointer presses reach the form only over it; releases and moves always, since a press on
    // the form captures the pointer for it.
    const auto handle = [&](const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN: {
            const int x = e.button.x - kFormLeft, y = e.button.y - kFormTop;
            if (x >= 0 && y >= 0 && x < size.Width && y < size.Height)
                backend.MouseDown(window, ButtonOf(e.button.button), x, y, ShiftOf(SDL_GetModState()),
                    e.button.clicks >= 2 ? 2 : 1);
            break;
        }
        case SDL_MOUSEBUTTONUP:
            backend.MouseUp(window, ButtonOf(e.button.button), e.button.x - kFormLeft, e.button.y - kFormTop,
                ShiftOf(SDL_GetModState()));
            break;
        case SDL_MOUSEMOTION:
            backend.MouseMove(
                window, e.motion.x - kFormLeft, e.motion.y - kFormTop, ShiftOf(SDL_GetModState()));
            break;
        case SDL_KEYDOWN:
            if (const TKey key = KeyOf(e.key.keysym.sym); key != TKey::Unknown)
                backend.Key(window, key, ShiftOf(e.key.keysym.mod), e.key.repeat != 0);
            break;
        case SDL_TEXTINPUT:
            backend.Type(window, e.text.text);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED
                || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                backend.WindowFocus(window, e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
            redraw = redraw || e.window.event == SDL_WINDOWEVENT_EXPOSED;
            break;
        default:
            break;
        }
        return true;
    };

    // The form needs no timers here (no edit's caret), so the loop may wait for SDL without a
    // timeout and uses no CPU while idle.
    bool running = true;
    while (running && !application.Terminated()) {
        application.ProcessMessages();
        const TSurface pixels = backend.Surface(window);
        for (const TRect& r : backend.TakePresented(window)) {
            const SDL_Rect area { r.Left, r.Top, r.Width(), r.Height() };
            SDL_UpdateTexture(texture, &area, pixels.Row(r.Top) + r.Left, pixels.Stride * 4);
            redraw = true;
        }
        if (redraw) {
            SetDrawColor(renderer, kBackground);
            SDL_RenderClear(renderer);
            const SDL_Rect place { kFormLeft, kFormTop, size.Width, size.Height };
            SDL_RenderCopy(renderer, texture, nullptr, &place);
            if (const std::optional<TColor> selected = form.Picker->SelectedColor()) {
                SetDrawColor(renderer, ColorToRRGGBB(*selected));
                SDL_RenderFillRect(renderer, &kSwatch);
            }
            SDL_RenderPresent(renderer);
            redraw = false;
        }
        SDL_Event e;
        if (!SDL_WaitEvent(&e))
            break;
        do
            running = handle(e);
        while (running && SDL_PollEvent(&e));
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(sdlWindow);
    SDL_Quit();
}

} // namespace

int main(int, char**)
{
    try {
        Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sdl-embed: %s\n", e.what());
        SDL_Quit();
        return 1;
    }
    return 0;
}
