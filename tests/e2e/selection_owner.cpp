// Another X client's end of a selection, for the end-to-end tests:
//   selection_owner own CLIPBOARD|PRIMARY BYTES   offers PatternText(BYTES), in pieces (INCR)
//                                                 above 256 KiB; prints "owned", and "lost"
//                                                 when another client takes the selection
//   selection_owner mute CLIPBOARD|PRIMARY        owns it and never answers a request
//   selection_owner read CLIPBOARD|PRIMARY        prints the selection's Digest, or "none"

#include "tests/e2e/SelectionText.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>

namespace {

// Largest piece of an incremental transfer. 300 KiB (307200 bytes) goes as four pieces of 65536
// bytes, one of 45056 and an empty one that ends it.
constexpr size_t kPiece = 64 * 1024;

Display* g_x = nullptr;
Window g_window = 0;

Atom A(const char* name)
{
    return XInternAtom(g_x, name, False);
}

void Say(const char* line)
{
    std::printf("%s\n", line);
    // Piped stdout is block-buffered, and the process stays in its event loop after "owned";
    // without the flush a waiting test would not see the line.
    std::fflush(stdout);
}

// Tells the requestor where its data is; a property of None is the refusal. The property has to be
// written first, as the requestor reads it on this event.
void Notify(const XSelectionRequestEvent& r, Atom property)
{
    XEvent e {};
    e.xselection.type = SelectionNotify;
    e.xselection.requestor = r.requestor;
    e.xselection.selection = r.selection;
    e.xselection.target = r.target;
    e.xselection.property = property;
    e.xselection.time = r.time;
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever that client selected.
    XSendEvent(g_x, r.requestor, False, NoEventMask, &e);
    XFlush(g_x);
}

// The next property event of the window, or false after timeoutMs.
bool WaitForEvent(Window w, XEvent& e, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 2) {
        // Takes only property events of w out of the queue, so selection requests that arrive
        // during a transfer stay there for the loop in Own.
        if (XCheckWindowEvent(g_x, w, PropertyChangeMask, &e))
            return true;
        pollfd p { ConnectionNumber(g_x), POLLIN, 0 };
        poll(&p, 1, 2);
    }
    return false;
}

// Sends the text to one requestor, in pieces when large, waiting for each deletion.
void Serve(const XSelectionRequestEvent& r, const std::string& text)
{
    const Atom utf8 = A("UTF8_STRING"), targets = A("TARGETS");
    // Old clients may leave the property as None; the convention is then to use the target's name
    // as the property.
    const Atom property = r.property ? r.property : r.target;
    if (r.target == targets) {
        const Atom list[] = { targets, utf8 };
        // Xlib takes format 32 data as an array of long, also where long has 64 bits; Atom has
        // that width, so the list can be passed as it is.
        XChangeProperty(g_x, r.requestor, property, XA_ATOM, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(list), 2);
        Notify(r, property);
        return;
    }
    if (r.target != utf8 && r.target != XA_STRING) {
        Notify(r, None);
        return;
    }
    if (text.size() <= 256 * 1024) {
        XChangeProperty(g_x, r.requestor, property, r.target, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        Notify(r, property);
        return;
    }
    // Selected before the INCR announcement, or the requestor's first deletion could come unseen
    // and the transfer would stall until the timeout.
    XSelectInput(g_x, r.requestor, PropertyChangeMask);
    // A long because format 32 is read in longs.
    const long size = static_cast<long>(text.size());
    XChangeProperty(g_x, r.requestor, property, A("INCR"), 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&size), 1);
    Notify(r, property);
    // A requestor that refuses the text never deletes the property: given up after a while.
    for (size_t offset = 0;;) {
        XEvent e;
        if (!WaitForEvent(r.requestor, e, 2000))
            break;
        // The pieces written below raise property events too, with state PropertyNewValue; only a
        // deletion asks for the next piece.
        if (e.xproperty.atom != property || e.xproperty.state != PropertyDelete)
            continue;
        // Becomes 0 once offset reaches the size. That empty piece is still written, since it
        // marks the end for the requestor, and only then does the loop stop.
        const size_t n = std::min(kPiece, text.size() - offset);
        XChangeProperty(g_x, r.requestor, property, r.target, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(text.data() + offset), static_cast<int>(n));
        XFlush(g_x);
        offset += n;
        if (n == 0)
            break;
    }
    XSelectInput(g_x, r.requestor, NoEventMask);
}

int Own(Atom selection, bool answer, const std::string& text)
{
    XSetSelectionOwner(g_x, selection, g_window, CurrentTime);
    // XSetSelectionOwner reports no failure, so the owner is read back.
    if (XGetSelectionOwner(g_x, selection) != g_window)
        return 1;
    Say("owned");
    for (;;) {
        XEvent e;
        XNextEvent(g_x, &e);
        if (e.type == SelectionClear) {
            Say("lost");
            return 0;
        }
        // In mute mode the request is taken from the queue and dropped, so the requestor gets no
        // reply, not even a refusal.
        if (e.type == SelectionRequest && answer)
            Serve(e.xselectionrequest, text);
    }
}

int Read(Atom selection)
{
    const Atom property = A("SELECTION_OWNER_TEST");
    // Selected before the request, so that no piece of an incremental answer can arrive unnoticed.
    XSelectInput(g_x, g_window, PropertyChangeMask);
    XConvertSelection(g_x, selection, A("UTF8_STRING"), property, g_window, CurrentTime);
    XEvent e;
    do
        XNextEvent(g_x, &e);
    while (e.type != SelectionNotify);
    if (e.xselection.property == None) {
        Say("none");
        return 0;
    }
    // Reads the property and deletes it in one call. In an incremental transfer that deletion is
    // the signal for the owner to write the next piece.
    const auto take = [&](Atom& type) {
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(g_x, g_window, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count,
            &after, &data);
        std::string bytes(
            reinterpret_cast<char*>(data), data ? count * static_cast<unsigned long>(format / 8) : 0);
        XFree(data);
        return bytes;
    };
    Atom type = 0;
    std::string text = take(type);
    // The first take has already deleted the INCR marker, which starts the transfer; its content
    // is only a size and is thrown away.
    if (type == A("INCR")) {
        text.clear();
        for (;;) {
            XWindowEvent(g_x, g_window, PropertyChangeMask, &e);
            if (e.xproperty.atom != property || e.xproperty.state != PropertyNewValue)
                continue;
            const std::string piece = take(type);
            if (piece.empty())
                break;
            text += piece;
        }
    }
    Say(e2e::Digest(text).c_str());
    return 0;
}

}

int main(int argc, char** argv)
{
    if (argc < 3 || !(g_x = XOpenDisplay(nullptr))) {
        std::fprintf(stderr, "usage: selection_owner own|mute|read CLIPBOARD|PRIMARY [BYTES]\n");
        return 2;
    }
    g_window = XCreateSimpleWindow(g_x, DefaultRootWindow(g_x), 0, 0, 1, 1, 0, 0, 0);
    // Any name but PRIMARY selects the clipboard.
    const Atom selection = std::strcmp(argv[2], "PRIMARY") == 0 ? XA_PRIMARY : A("CLIPBOARD");
    const std::string mode = argv[1];
    if (mode == "read")
        return Read(selection);
    const size_t bytes = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 0;
    return Own(selection, mode == "own", e2e::PatternText(bytes));
}
