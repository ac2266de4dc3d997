// snapshot OUT.png [ACTION]...
// Builds the main window on the headless backend, replays the actions in order and writes the
// window's client area as a PNG. Actions:
//   click:X,Y  rclick:X,Y  mclick:X,Y   a press and release of the left, right or middle button
//   key:NAME                              Return, Tab, Space, Back, Delete, Home, End, Left, Right
//   ctrl:LETTER                           a letter with Ctrl held, e.g. ctrl:A
//   type:TEXT                             typed text
//   resize:W,H                            the user resizes the client area
//   scale:S                               the window's scale changes to S (1.5, 2, ...)
// The window opens at the scale VORN_SCALE gives, 1 without it; clicks are in device pixels.
#include "demo/Unit1.h"
#include "tools/PngFile.h"
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/base/Scale.h>
#include <vorn/toolkit/window/Application.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

using namespace vorn;

namespace {

TKey KeyNamed(const std::string& name)
{
    static const struct {
        const char* Name;
        TKey Key;
    } kKeys[] = { { "Return", TKey::Return }, { "Tab", TKey::Tab }, { "Space", TKey::Space },
        { "Back", TKey::Back }, { "Delete", TKey::Delete }, { "Home", TKey::Home }, { "End", TKey::End },
        { "Left", TKey::Left }, { "Right", TKey::Right }, { "Escape", TKey::Escape } };
    for (const auto& k : kKeys)
        if (name == k.Name)
            return k.Key;
    return TKey::Unknown;
}

bool Replay(THeadlessBackend& backend, int window, const std::string& action)
{
    const auto colon = action.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string verb = action.substr(0, colon), arg = action.substr(colon + 1);
    int x = 0, y = 0;
    if (verb == "click" || verb == "rclick" || verb == "mclick") {
        if (std::sscanf(arg.c_str(), "%d,%d", &x, &y) != 2)
            return false;
        backend.Click(window,
            verb == "click"        ? TMouseButton::mbLeft
                : verb == "rclick" ? TMouseButton::mbRight
                                   : TMouseButton::mbMiddle,
            x, y);
    } else if (verb == "key") {
        const TKey key = KeyNamed(arg);
        if (key == TKey::Unknown)
            return false;
        backend.Key(window, key);
    } else if (verb == "ctrl") {
        if (arg.size() != 1 || arg[0] < 'A' || arg[0] > 'Z')
            return false;
        backend.Key(window, static_cast<TKey>(arg[0]), ssCtrl);
    } else if (verb == "type") {
        backend.Type(window, arg);
    } else if (verb == "scale") {
        const std::optional<double> scale = ParseScale(arg);
        if (!scale)
            return false;
        backend.ChangeScale(window, *scale);
    } else if (verb == "resize") {
        if (std::sscanf(arg.c_str(), "%d,%d", &x, &y) != 2 || x < 1 || y < 1 || x > 10000 || y > 10000)
            return false;
        backend.Resize(window, x, y);
    } else {
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
            "usage: snapshot OUT.png [click:X,Y | rclick:X,Y | mclick:X,Y | key:NAME | "
            "ctrl:LETTER | type:TEXT | resize:W,H | scale:S]...\n");
        return 2;
    }
    try {
        THeadlessBackend backend(ScaleOverride().value_or(1.0));
        TApplication application(backend);
        application.CreateForm(&Form1);
        Form1->Show();
        application.ProcessMessages();
        const int window = Form1->WindowId();
        for (int i = 2; i < argc; ++i) {
            if (!Replay(backend, window, argv[i])) {
                std::fprintf(stderr, "snapshot: cannot replay \"%s\"\n", argv[i]);
                return 2;
            }
            application.ProcessMessages();
        }
        const auto& state = backend.WindowState(window);
        const auto at = [&](int x, int y) { return backend.Pixel(window, x, y); };
        if (!WritePng(argv[1], state.Width, state.Height, at)) {
            std::fprintf(stderr, "snapshot: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "snapshot: %s\n", e.what());
        return 1;
    }
    return 0;
}
