// Opens one window through the program's backend (VORN_BACKEND chooses), paints a known picture and prints
// every event it receives, one line each, so the end-to-end tests can check the backend against real X input.
// Left presses capture the mouse as the component layer does; R resizes the window, C puts text on
// the clipboard and reads it back, W watches a pipe it then writes to (the call from the loop prints
// "Watched"); on Close it prints what else comes within 100 ms and exits.

#include "tests/e2e/ProbePicture.h"
#include <vorn/toolkit/backend/BackendChoice.h>
#include <vorn/toolkit/base/SysUtils.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#ifndef _WIN32
#include <unistd.h>
#endif

using namespace vorn;

namespace {

// Writes through Row(y) one row at a time, so it does not assume that rows follow each other
// without a gap. It only fills the framebuffer; the caller must still Present it.
void Paint(const TSurface& s)
{
    for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < s.Width; ++x)
            s.Row(y)[x] = probe::PixelAt(x, y);
}

// Whatever is neither left nor right prints as "middle".
const char* ButtonName(TMouseButton b)
{
    return b == TMouseButton::mbLeft ? "left" : b == TMouseButton::mbRight ? "right" : "middle";
}

// Joins the names in the table's order, not in the order of pressing: Ctrl with the left button
// held gives "ctrl+left". No flag at all gives "-", so the shift= field is never blank.
std::string ShiftNames(TShiftState shift)
{
    static const std::pair<TShiftFlag, const char*> names[]
        = { { ssShift, "shift" }, { ssAlt, "alt" }, { ssCtrl, "ctrl" }, { ssLeft, "left" },
              { ssRight, "right" }, { ssMiddle, "middle" }, { ssDouble, "double" } };
    std::string text;
    for (const auto& [flag, name] : names)
        if (shift & flag) {
            if (!text.empty())
                text += '+';
            text += name;
        }
    return text.empty() ? "-" : text;
}

std::string Describe(const TBackendEvent& e)
{
    // Large enough for the longest line: all seven shift names joined take 39 characters, and the
    // rest of a MouseDown line with the widest integers about 70.
    char buf[160];
    switch (e.Kind) {
    case TEventKind::MouseDown:
        std::snprintf(buf, sizeof buf, "MouseDown %s x=%d y=%d clicks=%d shift=%s", ButtonName(e.Button), e.X,
            e.Y, e.Clicks, ShiftNames(e.Shift).c_str());
        return buf;
    case TEventKind::MouseUp:
        std::snprintf(buf, sizeof buf, "MouseUp %s x=%d y=%d shift=%s", ButtonName(e.Button), e.X, e.Y,
            ShiftNames(e.Shift).c_str());
        return buf;
    case TEventKind::MouseMove:
        std::snprintf(buf, sizeof buf, "MouseMove x=%d y=%d shift=%s", e.X, e.Y, ShiftNames(e.Shift).c_str());
        return buf;
    case TEventKind::KeyDown:
    case TEventKind::KeyUp:
        std::snprintf(buf, sizeof buf, "%s key=%d shift=%s repeat=%d",
            e.Kind == TEventKind::KeyDown ? "KeyDown" : "KeyUp", static_cast<int>(e.Key),
            ShiftNames(e.Shift).c_str(), e.Repeat ? 1 : 0);
        return buf;
    // The code points are appended one by one, so the text's length is not bound by buf. "A" gives
    // "Text U+0041"; values above FFFF print with more than four digits.
    case TEventKind::Text: {
        std::string text = "Text";
        for (const char32_t c : e.Text) {
            std::snprintf(buf, sizeof buf, " U+%04X", static_cast<unsigned>(c));
            text += buf;
        }
        return text;
    }
    case TEventKind::Resize:
        std::snprintf(buf, sizeof buf, "Resize %dx%d", e.Width, e.Height);
        return buf;
    case TEventKind::MouseLeave:
        return "MouseLeave";
    case TEventKind::Wheel:
        std::snprintf(buf, sizeof buf, "Wheel x=%d y=%d", e.X, e.Y);
        return buf;
    case TEventKind::Close:
        return "Close";
    case TEventKind::Exposed:
        return "Expose";
    case TEventKind::FocusGained:
        return "FocusIn";
    case TEventKind::FocusLost:
        return "FocusOut";
    case TEventKind::FrameChanged:
        return "FrameChanged";
    case TEventKind::Moved:
        return "Moved " + std::to_string(e.X) + "," + std::to_string(e.Y);
    case TEventKind::ScaleChanged:
        return "ScaleChanged";
    // Leaves the switch for the "None" below, so a wake-up still gets a line of its own.
    case TEventKind::Wakeup:
        break;
    }
    return "None";
}

#ifndef _WIN32
// Watches a pipe with one byte in it; the call empties it, says so and stops watching. (On Windows a
// backend watches waitable handles, which a pipe's ends are not.)
void WatchAPipe(TBackend& backend)
{
    int ends[2] = { -1, -1 };
    // Without a pipe nothing is printed at all, unlike a refused watch, which prints "Watched
    // unsupported".
    if (pipe(ends) != 0)
        return;
    const int readEnd = ends[0];
    // readEnd is captured by value because this function has returned by the time the loop makes
    // the call. The backend is captured by reference and must outlive the watch.
    const bool watched = backend.WatchDescriptor(readEnd, [&backend, readEnd] {
        char byte = 0;
        std::printf("Watched %zd\n", read(readEnd, &byte, 1));
        std::fflush(stdout);
        // Unwatched before it is closed, since a closed descriptor's number can be given to the
        // next file opened.
        backend.UnwatchDescriptor(readEnd);
        close(readEnd);
    });
    // The call will never come, so the read end is closed here instead of in it.
    if (!watched) {
        std::printf("Watched unsupported\n");
        std::fflush(stdout);
        close(readEnd);
    } else {
        [[maybe_unused]] const ssize_t n = write(ends[1], "w", 1);
    }
    // The byte already written stays readable after this end is closed, so the call still reads 1.
    close(ends[1]);
}
#endif

int Run()
{
    const std::unique_ptr<TBackend> opened = OpenBackend();
    TBackend& backend = *opened;
    const TSize screen = backend.ScreenSize();
    // OpenWindow gets only a raw pointer to these pixels, so the vector has to live at least
    // through that call.
    std::vector<uint32_t> icon(16 * 16, 0xFF336699);
    TWindowParams params;
    params.Title = probe::kTitle;
    params.Width = probe::kWidth;
    params.Height = probe::kHeight;
    // Centres the requested size without a frame, whose extents are asked for only later: on a
    // screen 1280 wide, a width of 400 gives Left 440.
    params.Left = (screen.Width - params.Width) / 2;
    params.Top = (screen.Height - params.Height) / 2;
    params.IconPixels = icon.data();
    params.IconSize = 16;
    const int window = backend.OpenWindow(params);
    TSurface surface = backend.Surface(window);
    Paint(surface);
    backend.ShowWindow(window, true);
    const TRect whole { 0, 0, surface.Width, surface.Height };
    backend.Present(window, { &whole, 1 });
    const TSize client = backend.ClientSize(window);
    const TRect frame = backend.FrameExtents(window);
    std::printf("Start screen=%dx%d client=%dx%d frame=%d,%d,%d,%d\n", screen.Width, screen.Height,
        client.Width, client.Height, frame.Left, frame.Top, frame.Right, frame.Bottom);
    std::printf("Scale %g\n", backend.WindowScale(window));
    // A piped stdout is buffered in blocks, so without a flush a reader waiting for a line would
    // not see it while the probe waits for events.
    std::fflush(stdout);

    // Waits without a time limit. Should WaitEvent return false, the loop ends and the status is
    // 0, as after Close.
    for (TBackendEvent e; backend.WaitEvent(e, -1);) {
        std::printf("%s\n", Describe(e).c_str());
        std::fflush(stdout);
        switch (e.Kind) {
        case TEventKind::MouseDown:
        case TEventKind::MouseUp:
            // Only the left button takes the capture on its press and gives it up on its release;
            // the others are just printed.
            if (e.Button == TMouseButton::mbLeft)
                backend.CaptureMouse(window, e.Kind == TEventKind::MouseDown);
            break;
        case TEventKind::KeyDown:
            // Not guarded against key repeat, unlike C and W below: a held key asks for the same
            // fixed size again.
            if (e.Key == TKey('R'))
                backend.SetClientSize(window, probe::kResizedWidth, probe::kResizedHeight);
            if (e.Key == TKey('G'))
                backend.SetClientSize(window, probe::kGrownWidth, probe::kGrownHeight);
            if (e.Key == TKey::C && !e.Repeat) {
                backend.SetClipboardText(probe::kClipboardText);
                std::printf("Clipboard %s\n", backend.ClipboardText().c_str());
                std::fflush(stdout);
            }
#ifndef _WIN32
            if (e.Key == TKey('W') && !e.Repeat)
                WatchAPipe(backend);
#endif
            break;
        case TEventKind::Resize:
        case TEventKind::Exposed: {
            // Fetched anew so that the painting and the rectangle below use the current size, not
            // that of the surface before the resize.
            surface = backend.Surface(window);
            Paint(surface);
            const TRect all { 0, 0, surface.Width, surface.Height };
            backend.Present(window, { &all, 1 });
            break;
        }
        // Each further event starts the 100 ms again, so the probe ends after that long a silence.
        // Events are only printed here, no longer acted on, and the normal exit flushes them.
        case TEventKind::Close:
            // Whatever still comes shows up in the output: a second Close would be a fault.
            while (backend.WaitEvent(e, 100))
                std::printf("%s\n", Describe(e).c_str());
            return 0;
        default:
            break;
        }
    }
    return 0;
}

}

int main()
{
    // By the time the handler runs, unwinding Run has destroyed the backend. The message goes to
    // stderr, apart from the event lines, and the status is 1.
    try {
        return Run();
    } catch (const Exception& e) {
        std::fprintf(stderr, "backend_probe: %s\n", e.what());
        return 1;
    }
}
