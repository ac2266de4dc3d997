// The floor for a native start: one Xlib window of the program's size, filled once with
// XPutImage, nothing else. A click repaints a 249 x 65 rectangle (the size of the program's
// colour swatch) in the other of two colours, so the cost of handling a click can be compared too.
// Build it with
//   g++ -O2 -std=c++20 bench/bare_xlib.cpp $(pkg-config --cflags --libs x11) -o bare_xlib
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 700, kHeight = 725;
constexpr int kPatchLeft = 392, kPatchTop = 512, kPatchWidth = 249, kPatchHeight = 65;

XImage* Image(Display* d, std::vector<uint32_t>& pixels, int width, int height)
{
    return XCreateImage(d, DefaultVisual(d, DefaultScreen(d)),
        static_cast<unsigned>(DefaultDepth(d, DefaultScreen(d))), ZPixmap, 0,
        reinterpret_cast<char*>(pixels.data()), static_cast<unsigned>(width), static_cast<unsigned>(height),
        32, 0);
}

}

int main()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "bare_xlib: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(d);
    const int left = (DisplayWidth(d, screen) - kWidth) / 2, top = (DisplayHeight(d, screen) - kHeight) / 2;
    XSetWindowAttributes a {};
    a.background_pixmap = None;
    a.event_mask = ExposureMask | ButtonPressMask | StructureNotifyMask;
    const Window w = XCreateWindow(d, RootWindow(d, screen), left, top, kWidth, kHeight, 0, CopyFromParent,
        InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &a);
    XStoreName(d, w, "bare_xlib");
    XSizeHints hints {};
    hints.flags = PPosition | PSize;
    hints.x = left;
    hints.y = top;
    hints.width = kWidth;
    hints.height = kHeight;
    XSetWMNormalHints(d, w, &hints);
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w, &deleteWindow, 1);
    const GC gc = XCreateGC(d, w, 0, nullptr);
    std::vector<uint32_t> whole(static_cast<size_t>(kWidth) * kHeight, 0xC0C0C0);
    std::vector<uint32_t> patch(static_cast<size_t>(kPatchWidth) * kPatchHeight);
    XImage* image = Image(d, whole, kWidth, kHeight);
    XImage* patchImage = Image(d, patch, kPatchWidth, kPatchHeight);
    XMapWindow(d, w);
    XPutImage(d, w, gc, image, 0, 0, 0, 0, kWidth, kHeight);
    XFlush(d);
    bool second = false;
    for (XEvent e;;) {
        XNextEvent(d, &e);
        if (e.type == Expose && e.xexpose.count == 0) {
            XPutImage(d, w, gc, image, 0, 0, 0, 0, kWidth, kHeight);
        } else if (e.type == ButtonPress) {
            second = !second;
            std::fill(patch.begin(), patch.end(), second ? 0x500000u : 0x000050u);
            XPutImage(d, w, gc, patchImage, 0, 0, kPatchLeft, kPatchTop, kPatchWidth, kPatchHeight);
            XFlush(d);
        } else if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow) {
            break;
        }
    }
    image->data = nullptr;
    patchImage->data = nullptr;
    XDestroyImage(image);
    XDestroyImage(patchImage);
    XCloseDisplay(d);
    return 0;
}
