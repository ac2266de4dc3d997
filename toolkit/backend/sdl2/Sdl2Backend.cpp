#include <vorn/toolkit/backend/sdl2/Sdl2Backend.h>

#include <vorn/toolkit/backend/sdl2/Sdl2DescriptorWatch.h>
#include <vorn/toolkit/backend/sdl2/X11ErrorFilter.h>
#include <vorn/toolkit/backend/sdl2/X11FrameExtents.h>
#include <vorn/toolkit/backend/sdl2/X11Tooltip.h>
#include <vorn/toolkit/base/Scale.h>
#include <vorn/toolkit/base/SysUtils.h>
#include <vorn/toolkit/text/Utf8.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vorn {

namespace {

void SetSdlIcon(SDL_Window* window, const uint32_t* pixels, int size)
{
    if (!pixels || size <= 0)
        return;
    // SDL copies the pixels, so handing it the caller's buffer is safe.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

SDL_SystemCursor SystemCursor(TCursor cursor)
{
    switch (cursor) {
    case TCursor::crIBeam:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case TCursor::crHandPoint:
        return SDL_SYSTEM_CURSOR_HAND;
    case TCursor::crDefault:
    case TCursor::crArrow:
        break;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

struct TWindowState {
    SDL_Window* Window = nullptr;
    // Only when SDL's surface is not 0x00RRGGBB: the layer draws here and Present converts.
    SDL_Surface* Shadow = nullptr;
    // The size of the surface last handed out, so Present never asks SDL for a new one: that
    // would free the pixels the layer still draws into until it sees the Resize event.
    int Width = 0;
    int Height = 0;
    // Whether the layer was last told the window has the keyboard focus.
    bool Focused = true;
    // Device pixels per unit of SDL's window coordinates: its drawable size over its window size,
    // above 1 where the window system scales (Wayland), 1 on X11.
    double Pixels = 1.0;
    bool ToldBound = false; // said once that the window is larger than the layer draws
    TRect Frame; // the last frame widths that a screen could hold
    bool Popup = false; // an SDL_WINDOW_TOOLTIP window, placed from its parent's client area
    int Parent = 0;
};

double PixelsPerPoint(SDL_Window* window)
{
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    return w > 0 && pw > 0 ? ClampScale(static_cast<double>(pw) / w) : 1.0;
}

int ToDevice(double v, double pixels)
{
    return static_cast<int>(std::lround(v * pixels));
}

int ToPoints(int v, double pixels)
{
    return std::max(1, static_cast<int>(std::lround(v / pixels)));
}

std::string SdlError()
{
    return SDL_GetError();
}

TShiftState ModifierState(unsigned mod)
{
    TShiftState state = 0;
    if (mod & KMOD_SHIFT)
        state |= ssShift;
    if (mod & KMOD_CTRL)
        state |= ssCtrl;
    if (mod & KMOD_ALT)
        state |= ssAlt;
    return state;
}

// The three buttons the layer knows; others (side buttons) are not reported.
std::optional<TMouseButton> ButtonOf(int sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return TMouseButton::mbLeft;
    case SDL_BUTTON_MIDDLE:
        return TMouseButton::mbMiddle;
    case SDL_BUTTON_RIGHT:
        return TMouseButton::mbRight;
    default:
        return std::nullopt;
    }
}

TShiftState ButtonMaskState(uint32_t mask)
{
    TShiftState state = 0;
    for (const int button : { SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT })
        if (mask & SDL_BUTTON(button))
            if (const auto b = ButtonOf(button))
                state |= ButtonFlag(*b);
    return state;
}

TKey KeyOf(SDL_Keycode code)
{
    if (code >= SDLK_a && code <= SDLK_z)
        return static_cast<TKey>('A' + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<TKey>('0' + (code - SDLK_0));
    switch (code) {
    case SDLK_BACKSPACE:
        return TKey::Back;
    case SDLK_TAB:
        return TKey::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return TKey::Return;
    case SDLK_ESCAPE:
        return TKey::Escape;
    case SDLK_SPACE:
        return TKey::Space;
    case SDLK_PAGEUP:
        return TKey::PageUp;
    case SDLK_PAGEDOWN:
        return TKey::PageDown;
    case SDLK_END:
        return TKey::End;
    case SDLK_HOME:
        return TKey::Home;
    case SDLK_LEFT:
        return TKey::Left;
    case SDLK_UP:
        return TKey::Up;
    case SDLK_RIGHT:
        return TKey::Right;
    case SDLK_DOWN:
        return TKey::Down;
    case SDLK_INSERT:
        return TKey::Insert;
    case SDLK_DELETE:
        return TKey::Delete;
    default:
        return TKey::Unknown;
    }
}

const char* Env(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::string NoDisplay()
{
    const char* reason = "DISPLAY is not set";
    std::string where;
    if (const char* x = Env("DISPLAY"))
        where = std::string("the X server ") + x + " cannot be reached";
    else if (const char* wayland = Env("WAYLAND_DISPLAY"))
        where = std::string("the Wayland display ") + wayland + " cannot be reached";
    return "cannot open a window: no display is available (" + (where.empty() ? reason : where) + ")";
}

// A driver named in SDL_VIDEODRIVER is the user's choice and wins; returns whether there was one.
// Otherwise only the desktop's window system will do: with no display at all SDL would fall back
// to an invisible offscreen window, and trying Wayland without it prints to stderr.
bool ChooseVideoDriver()
{
    if (Env("SDL_VIDEODRIVER"))
        return true;
#if defined(__unix__) && !defined(__ANDROID__)
    if (Env("DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    else if (Env("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    else
        throw Exception(NoDisplay());
#endif
    return false;
}

}

struct TSdl2Backend::TImpl {
    std::map<int, TWindowState> Windows; // by SDL's window id, which is ours too
    TShiftState Buttons = 0; // mouse buttons held, as the events told us
    bool CloseJustDelivered = false;
    // A capture asked for while no button is down; SDL's own capture covers every press.
    bool ExplicitCapture = false;
    // SDL sends the space of a Space key as text as well; the key already stands for it.
    bool SpaceKeyDown = false;
    // SDL drops the focus-in X sends when the focus merely follows the pointer, yet keys come only
    // to the window with the focus: a key to a window last told unfocused is preceded by a
    // focus-in, and waits here while that goes out.
    std::optional<TBackendEvent> HeldKey;
    std::map<TCursor, SDL_Cursor*> Cursors; // made at their first use, freed with the backend
    TSdl2DescriptorWatch Watch;
    // Only SDL's X11 driver both makes tooltips and tells where a window lies on the screen.
    bool Popups = false;

    TWindowState* Find(int window)
    {
        const auto it = Windows.find(window);
        return it == Windows.end() ? nullptr : &it->second;
    }

    // Where `at` of a window's client area (device pixels) lies on the screen, in SDL's coordinates.
    std::optional<SDL_Point> OnScreen(int window, TPoint at)
    {
        const TWindowState* w = Find(window);
        if (!w)
            return std::nullopt;
        SDL_Point origin {};
        SDL_GetWindowPosition(w->Window, &origin.x, &origin.y);
        return SDL_Point { origin.x + static_cast<int>(std::lround(at.X / w->Pixels)),
            origin.y + static_cast<int>(std::lround(at.Y / w->Pixels)) };
    }

    void ReleaseCapture()
    {
        if (std::exchange(ExplicitCapture, false))
            SDL_CaptureMouse(SDL_FALSE);
    }

    // False for the events the layer does not need; the caller then waits on.
    bool Translate(const SDL_Event& e, TBackendEvent& out);
    bool TranslateWindowEvent(const SDL_WindowEvent& e, TBackendEvent& out);
};

TSdl2Backend::TSdl2Backend()
    : m_impl(std::make_unique<TImpl>())
{
    // Without it SDL drops a press that comes within moments of the window gaining focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A desktop tool window: leave the compositor and the screensaver alone.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Closing a window is the layer's decision (it may refuse).
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The layer turns ending signals into a close request itself, for every backend alike. SDL's
    // own handlers only note the signal for the next pump, which never comes while the main
    // thread sleeps when another thread was the one interrupted.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const bool userChoice = ChooseVideoDriver();
    // Before SDL starts: it keeps the handler it finds and puts it back as it shuts down, when
    // the last replies, such an error among them, are read.
    X11ErrorFilter::DropSendEventsToGoneWindows();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw Exception(userChoice ? "cannot open a window: " + SdlError() : NoDisplay());
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (!userChoice && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw Exception(NoDisplay());
    }
    // On X11 a GL-backed framebuffer would recreate the window on the first surface fetch. Other
    // drivers have no framebuffer but the accelerated one: Wayland's gives no surface without it.
    if (driver == "x11")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    m_impl->Popups = driver == "x11";
    // The layer types from text events. SDL turns them on only where it sees no on-screen keyboard,
    // and on Wayland a compositor with a text-input protocol and no keyboard yet (one that comes
    // later, or a virtual one) looks like one: keys would then come without their text.
    if (!SDL_IsTextInputActive())
        SDL_StartTextInput();
}

TSdl2Backend::~TSdl2Backend()
{
    for (auto& [shape, cursor] : m_impl->Cursors)
        SDL_FreeCursor(cursor);
    m_impl->Watch.Stop();
    for (auto& [id, state] : m_impl->Windows) {
        SDL_FreeSurface(state.Shadow);
        SDL_DestroyWindow(state.Window);
    }
    SDL_Quit();
}

int TSdl2Backend::OpenWindow(const TWindowParams& params)
{
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Point at { params.Left, params.Top };
    const std::optional<SDL_Point> popupAt = params.Role == TWindowRole::Tooltip && m_impl->Popups
        ? m_impl->OnScreen(params.Parent, { params.Left, params.Top })
        : std::nullopt;
    if (popupAt) {
        // On X11 SDL makes it override-redirect, typed _NET_WM_WINDOW_TYPE_TOOLTIP.
        flags |= SDL_WINDOW_TOOLTIP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
        at = *popupAt;
    } else if (params.Resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    SDL_Window* window
        = SDL_CreateWindow(params.Title.c_str(), at.x, at.y, params.Width, params.Height, flags);
    if (!window)
        throw Exception("cannot create the window '" + params.Title + "': " + SdlError());
    if (popupAt) {
        SDL_SetWindowModalFor(window, m_impl->Find(params.Parent)->Window); // X11: WM_TRANSIENT_FOR
        X11Tooltip::TakeNoKeys(window);
    }
    // Made in SDL's coordinates first: where they are not device pixels, the size is put right.
    const double pixels = PixelsPerPoint(window);
    if (pixels != 1.0)
        SDL_SetWindowSize(window, ToPoints(params.Width, pixels), ToPoints(params.Height, pixels));
    SetSdlIcon(window, params.IconPixels, params.IconSize);
    const int id = static_cast<int>(SDL_GetWindowID(window));
    TWindowState state;
    state.Window = window;
    state.Pixels = pixels;
    state.Popup = popupAt.has_value();
    state.Parent = popupAt ? params.Parent : 0;
    m_impl->Windows[id] = state;
    return id;
}

void TSdl2Backend::DestroyWindow(int window)
{
    const auto it = m_impl->Windows.find(window);
    if (it == m_impl->Windows.end())
        return;
    SDL_FreeSurface(it->second.Shadow);
    if (!it->second.Popup) // a capture is the parent's
        m_impl->ReleaseCapture();
    SDL_DestroyWindow(it->second.Window);
    m_impl->Windows.erase(it);
}

void TSdl2Backend::ShowWindow(int window, bool visible)
{
    TWindowState* state = m_impl->Find(window);
    if (!state)
        return;
    if (state->Popup) {
        // Never the focus: SDL would otherwise activate a window it shows, and on X11 without a
        // window manager hand it the input focus outright.
        if (!visible) {
            SDL_HideWindow(state->Window);
            return;
        }
        SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");
        X11Tooltip::ShowKeepingFocus(state->Window);
        SDL_ResetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN);
        return;
    }
    if (!visible)
        m_impl->ReleaseCapture();
    (visible ? SDL_ShowWindow : SDL_HideWindow)(state->Window);
}

void TSdl2Backend::SetWindowTitle(int window, const std::string& title)
{
    if (TWindowState* state = m_impl->Find(window))
        SDL_SetWindowTitle(state->Window, title.c_str());
}

void TSdl2Backend::SetIcon(int window, const uint32_t* pixels, int size)
{
    if (TWindowState* state = m_impl->Find(window))
        SetSdlIcon(state->Window, pixels, size);
}

TRect TSdl2Backend::FrameExtents(int window)
{
    TWindowState* state = m_impl->Find(window);
    if (!state)
        return {};
    // On X11 the window manager tells them before the window is mapped, if asked; SDL learns
    // them only after. A bounded wait: a manager that does not answer costs no more than this.
    constexpr int kAnswerMs = 200;
    if (SDL_GetWindowFlags(state->Window) & SDL_WINDOW_HIDDEN) {
        if (const TRect asked = X11FrameExtents::Request(state->Window, kAnswerMs); asked != TRect {})
            return asked;
    } else if (const auto known = X11FrameExtents::Read(state->Window)) {
        return state->Frame = *known;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(state->Window, &top, &left, &bottom, &right) != 0)
        return {};
    // SDL reads the same property without a bound: widths past the screen are not a frame.
    if (PlausibleFrame(left, top, right, bottom, ScreenSize()))
        state->Frame = { left, top, right, bottom };
    return state->Frame;
}

void TSdl2Backend::SetClientSize(int window, int width, int height)
{
    if (TWindowState* state = m_impl->Find(window))
        SDL_SetWindowSize(state->Window, ToPoints(width, state->Pixels), ToPoints(height, state->Pixels));
}

TSize TSdl2Backend::ClientSize(int window)
{
    TSize size;
    if (TWindowState* state = m_impl->Find(window))
        SDL_GetWindowSizeInPixels(state->Window, &size.Width, &size.Height);
    return size;
}

double TSdl2Backend::WindowScale(int window)
{
    if (const std::optional<double> scale = ScaleOverride())
        return *scale;
    const TWindowState* state = m_impl->Find(window);
    return state ? state->Pixels : 1.0;
}

TSurface TSdl2Backend::Surface(int window)
{
    TWindowState* state = m_impl->Find(window);
    SDL_Surface* surface = state ? SDL_GetWindowSurface(state->Window) : nullptr;
    if (!surface && state)
        throw Exception("cannot draw into the window: " + SdlError());
    if (!surface)
        return {};
    state->Width = surface->w;
    state->Height = surface->h;
    if (surface->format->format == SDL_PIXELFORMAT_XRGB8888 && surface->pitch % 4 == 0) {
        SDL_FreeSurface(std::exchange(state->Shadow, nullptr));
        return { surface->w, surface->h, surface->pitch / 4, static_cast<uint32_t*>(surface->pixels) };
    }
    // Any other layout (an ARGB visual, a 16-bit screen) gets a 0x00RRGGBB copy that Present
    // converts rectangle by rectangle; X11 with a 24-bit visual never takes this path.
    if (!state->Shadow || state->Shadow->w != surface->w || state->Shadow->h != surface->h) {
        SDL_FreeSurface(state->Shadow);
        state->Shadow
            = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
        if (!state->Shadow)
            return {};
    }
    return { state->Shadow->w, state->Shadow->h, state->Shadow->pitch / 4,
        static_cast<uint32_t*>(state->Shadow->pixels) };
}

void TSdl2Backend::Present(int window, std::span<const TRect> rects)
{
    TWindowState* state = m_impl->Find(window);
    if (!state)
        return;
    const TRect bounds { 0, 0, state->Width, state->Height };
    std::vector<SDL_Rect> clipped;
    clipped.reserve(rects.size());
    for (const TRect& r : rects) {
        const TRect c = r.Intersect(bounds);
        if (!c.IsEmpty())
            clipped.push_back({ c.Left, c.Top, c.Width(), c.Height() });
    }
    if (clipped.empty())
        return;
    if (state->Shadow) {
        // The layer draws into the copy, so SDL may renew its own surface here without harm.
        SDL_Surface* target = SDL_GetWindowSurface(state->Window);
        if (!target)
            return;
        for (SDL_Rect r : clipped) {
            SDL_Rect to = r;
            SDL_BlitSurface(state->Shadow, &r, target, &to);
        }
    }
    SDL_UpdateWindowSurfaceRects(state->Window, clipped.data(), static_cast<int>(clipped.size()));
}

bool TSdl2Backend::WaitEvent(TBackendEvent& event, int timeoutMs)
{
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(std::max(timeoutMs, 0));
    if (m_impl->HeldKey) {
        event = std::move(*m_impl->HeldKey);
        m_impl->HeldKey.reset();
        return true;
    }
    for (;;) {
        SDL_Event e;
        int got;
        if (timeoutMs < 0) {
            got = SDL_WaitEvent(&e);
        } else {
            const Uint64 now = SDL_GetTicks64();
            got = SDL_WaitEventTimeout(&e, now >= deadline ? 0 : static_cast<int>(deadline - now));
        }
        if (!got)
            return false;
        event = TBackendEvent {};
        if (m_impl->Watch.Handle(e))
            return true; // woken for a watched descriptor, whose callback has run: no event of ours
        if (m_impl->Translate(e, event))
            return true;
    }
}

bool TSdl2Backend::TImpl::Translate(const SDL_Event& e, TBackendEvent& out)
{
    const bool afterClose = std::exchange(CloseJustDelivered, false);
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const std::optional<TMouseButton> button = ButtonOf(e.button.button);
        if (!button || !Find(static_cast<int>(e.button.windowID)))
            return false;
        const TShiftState flag = ButtonFlag(*button);
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        Buttons = down ? Buttons | flag : Buttons & ~flag;
        out.Kind = down ? TEventKind::MouseDown : TEventKind::MouseUp;
        out.Window = static_cast<int>(e.button.windowID);
        out.Button = *button;
        out.Shift = static_cast<TShiftState>(ModifierState(SDL_GetModState()) | Buttons);
        out.X = ToDevice(e.button.x, Find(out.Window)->Pixels);
        out.Y = ToDevice(e.button.y, Find(out.Window)->Pixels);
        out.Clicks = std::max<int>(e.button.clicks, 1);
        if (!(Buttons & (ssLeft | ssMiddle | ssRight)))
            ReleaseCapture(); // no capture outlives the buttons
        return true;
    }
    case SDL_MOUSEMOTION:
        if (!Find(static_cast<int>(e.motion.windowID)))
            return false;
        Buttons = ButtonMaskState(e.motion.state);
        out.Kind = TEventKind::MouseMove;
        out.Window = static_cast<int>(e.motion.windowID);
        out.Shift = static_cast<TShiftState>(ModifierState(SDL_GetModState()) | Buttons);
        out.X = ToDevice(
            e.motion.x, Find(out.Window)->Pixels); // outside the window, even negative, while captured
        out.Y = ToDevice(e.motion.y, Find(out.Window)->Pixels);
        return true;
    case SDL_MOUSEWHEEL: {
        if (!Find(static_cast<int>(e.wheel.windowID)))
            return false;
        const int flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        out.Kind = TEventKind::Wheel;
        out.Window = static_cast<int>(e.wheel.windowID);
        out.Shift = static_cast<TShiftState>(ModifierState(SDL_GetModState()) | Buttons);
        out.X = -e.wheel.x * flip; // SDL counts rightwards; a notch away from the user scrolls back
        out.Y = e.wheel.y * flip;
        return out.X != 0 || out.Y != 0;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.Key = KeyOf(e.key.keysym.sym);
        if (out.Key == TKey::Unknown || !Find(static_cast<int>(e.key.windowID)))
            return false;
        out.Kind = e.type == SDL_KEYDOWN ? TEventKind::KeyDown : TEventKind::KeyUp;
        out.Window = static_cast<int>(e.key.windowID);
        out.Shift = static_cast<TShiftState>(ModifierState(e.key.keysym.mod) | Buttons);
        out.Repeat = e.key.repeat != 0;
        if (e.type == SDL_KEYDOWN)
            SpaceKeyDown = out.Key == TKey::Space && !(out.Shift & (ssCtrl | ssAlt));
        if (TWindowState* w = Find(out.Window); w && !w->Focused) {
            w->Focused = true;
            HeldKey = std::move(out);
            out = TBackendEvent {};
            out.Kind = TEventKind::FocusGained;
            out.Window = HeldKey->Window;
        }
        return true;
    case SDL_TEXTINPUT:
        if (!Find(static_cast<int>(e.text.windowID)))
            return false;
        out.Kind = TEventKind::Text;
        out.Window = static_cast<int>(e.text.windowID);
        out.Text = FromUtf8(e.text.text);
        if (std::exchange(SpaceKeyDown, false) && !out.Text.empty() && out.Text.front() == U' ')
            out.Text.erase(0, 1);
        return !out.Text.empty();
    case SDL_WINDOWEVENT:
        return TranslateWindowEvent(e.window, out);
    case SDL_QUIT:
        // An SDL that still turns a closed last window into a quit as well must not close twice.
        if (afterClose || Windows.empty())
            return false;
        out.Kind = TEventKind::Close;
        out.Window = Windows.begin()->first;
        CloseJustDelivered = true;
        return true;
    default:
        return false;
    }
}

bool TSdl2Backend::TImpl::TranslateWindowEvent(const SDL_WindowEvent& e, TBackendEvent& out)
{
    out.Window = static_cast<int>(e.windowID);
    TWindowState* w = Find(out.Window);
    if (!w)
        return false;
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        out.Kind = TEventKind::Close;
        CloseJustDelivered = true;
        return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: {
        // Another screen may have another density: the form then asks for its new device size.
        const double pixels = PixelsPerPoint(w->Window);
        if (pixels != std::exchange(w->Pixels, pixels) && !ScaleOverride()) {
            out.Kind = TEventKind::ScaleChanged;
            return true;
        }
        if (e.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
            return false;
        // SDL believes any configure event, and would make a surface of any size: the size handed
        // on is the server's, bounded, and SDL is set to it before anyone asks for the surface.
        const TSize told { e.data1, e.data2 };
        const TSize real = X11FrameExtents::ServerSize(w->Window).value_or(told);
        const TSize size = BoundClientSize(real.Width, real.Height, w->ToldBound);
        if (size != told)
            SDL_SetWindowSize(w->Window, size.Width, size.Height);
        out.Kind = TEventKind::Resize;
        out.Width = ToDevice(size.Width, pixels);
        out.Height = ToDevice(size.Height, pixels);
        return true;
    }
    case SDL_WINDOWEVENT_EXPOSED:
        out.Kind = TEventKind::Exposed;
        return true;
    case SDL_WINDOWEVENT_LEAVE:
        out.Kind = TEventKind::MouseLeave;
        return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        w->Focused = true;
        out.Kind = TEventKind::FocusGained;
        return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        ReleaseCapture();
        w->Focused = false;
        out.Kind = TEventKind::FocusLost;
        return true;
    default:
        return false;
    }
}

void TSdl2Backend::CaptureMouse(int window, bool on)
{
    // While a button is down SDL already captures on its own (its auto-capture, from the press
    // to the last release): asking again would only add a grab of ours to balance, and round trips.
    if (!on || !m_impl->Find(window)) {
        m_impl->ReleaseCapture();
        return;
    }
    if (m_impl->ExplicitCapture || (m_impl->Buttons & (ssLeft | ssMiddle | ssRight)))
        return;
    // SDL captures for the window that has the mouse focus.
    m_impl->ExplicitCapture = SDL_CaptureMouse(SDL_TRUE) == 0;
}

namespace {

// SDL's text, taken over and freed; "" for none and for one over the paste limit.
std::string TakeSdlText(char* text)
{
    std::string result = text && std::strlen(text) <= kMaxClipboardBytes ? text : "";
    SDL_free(text);
    return result;
}

}

void TSdl2Backend::SetCursor(int window, TCursor cursor)
{
    if (!m_impl->Find(window))
        return;
    SDL_Cursor*& made = m_impl->Cursors[cursor];
    if (!made)
        made = SDL_CreateSystemCursor(SystemCursor(cursor));
    if (made) // SDL keeps the shape it has when it cannot make this one
        SDL_SetCursor(made);
}

bool TSdl2Backend::WatchDescriptor(int fd, std::function<void()> ready)
{
    return m_impl->Watch.Watch(fd, std::move(ready));
}

void TSdl2Backend::UnwatchDescriptor(int fd)
{
    m_impl->Watch.Unwatch(fd);
}

std::string TSdl2Backend::ClipboardText()
{
    return TakeSdlText(SDL_GetClipboardText());
}

void TSdl2Backend::SetClipboardText(const std::string& text)
{
    SDL_SetClipboardText(text.c_str());
}

std::string TSdl2Backend::PrimaryText()
{
    return TakeSdlText(SDL_GetPrimarySelectionText());
}

void TSdl2Backend::SetPrimaryText(const std::string& text)
{
    SDL_SetPrimarySelectionText(text.c_str());
}

TSize TSdl2Backend::ScreenSize()
{
    const TRect primary = PrimaryScreen();
    return { primary.Width(), primary.Height() };
}

bool TSdl2Backend::SupportsPopups() const
{
    return m_impl->Popups;
}

void TSdl2Backend::MovePopup(int popup, TPoint at)
{
    const TWindowState* state = m_impl->Find(popup);
    if (!state || !state->Popup)
        return;
    const std::optional<SDL_Point> to = m_impl->OnScreen(state->Parent, at);
    SDL_Point now {};
    SDL_GetWindowPosition(state->Window, &now.x, &now.y);
    // SDL waits a moment for the server to confirm a move: none for a place it already has.
    if (to && (to->x != now.x || to->y != now.y))
        SDL_SetWindowPosition(state->Window, to->x, to->y);
}

std::optional<TPoint> TSdl2Backend::ClientOrigin(int window)
{
    const TWindowState* state = m_impl->Find(window);
    if (!state || !m_impl->Popups)
        return std::nullopt;
    int x = 0, y = 0;
    SDL_GetWindowPosition(state->Window, &x, &y);
    return TPoint { ToDevice(x, state->Pixels), ToDevice(y, state->Pixels) };
}

bool TSdl2Backend::PickScreenColor(TScreenColorDone /*done*/)
{
    return false;
}

TRect TSdl2Backend::PrimaryScreen()
{
    SDL_Rect bounds {};
    if (SDL_GetDisplayBounds(0, &bounds) != 0)
        return {};
    return TRect::FromSize(bounds.x, bounds.y, bounds.w, bounds.h);
}

} // namespace vorn
