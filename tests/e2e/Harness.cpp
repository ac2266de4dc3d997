/*
 * Runs a program under test on a private virtual X server, optionally with a window manager, and
 * drives it as a user would through a second X connection. The server comes first, as its display
 * name goes to the manager and the program; a program's own connection opens at the first call
 * that needs it. Input goes in through XTEST and is followed by a round trip to the server, while
 * results are polled from window properties, screen pixels and the output files until a deadline.
 * The destructors end the child processes, so the server must outlive whatever uses its display.
 */
#include "tests/e2e/Harness.h"
#include "tests/e2e/Process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace {

using namespace e2e;

// The pause between two looks in most of the waiting loops below: short, so that a wait ends soon
// after the awaited state appears, yet the loop does not spin.
constexpr auto kPoll = std::chrono::milliseconds(2);

// A window may vanish between listing and asking about it: that BadWindow is no failure here,
// and Xlib's default handler would end the test process.
int IgnoreXError(Display*, XErrorEvent*)
{
    // Xlib ignores this value. The failed call still reports through its own result, such as a
    // zero from XGetWindowAttributes, and the callers check that.
    return 0;
}

// Tests type well-formed literals: no checks.
std::u32string DecodeUtf8(const std::string& text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i++]);
        // The lead byte tells how many continuation bytes follow, and the mask drops its length
        // bits. For C3 A9, more is 1 and the mask 0x1F, so 0xC3 gives 3; the next byte adds 0x29,
        // and 3 * 64 + 0x29 is U+00E9.
        const int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        char32_t c = more == 0 ? lead : lead & (0x3Fu >> more);
        // The bound on i ends a sequence cut short at the end of the text instead of reading past
        // it.
        for (int k = 0; k < more && i < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3Fu);
        out += c;
    }
    return out;
}

// The environment for a child: ours, with DISPLAY replaced (or removed when display is empty),
// nothing that would lead it to another window system or backend than the test chose, and the
// test's own additions.
struct TChildEnv {
    // Owns the text that Pointers refers to, so it must stay unchanged, and the object must stay
    // alive, while a spawn uses the pointers.
    std::vector<std::string> Strings;
    std::vector<char*> Pointers;

    explicit TChildEnv(const std::string& display, const std::string& lsanOptions = "",
        const std::vector<std::string>& extra = {})
    {
        for (char** e = environ; *e; ++e) {
            const std::string_view entry = *e;
            if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=")
                && !entry.starts_with("SDL_VIDEODRIVER=") && !entry.starts_with("VORN_BACKEND="))
                Strings.emplace_back(entry);
        }
        // Added after the filter, which applies to inherited entries only: a test can therefore
        // name a backend itself through VORN_BACKEND.
        Strings.insert(Strings.end(), extra.begin(), extra.end());
        if (!display.empty())
            Strings.push_back("DISPLAY=" + display);
        if (!lsanOptions.empty()) {
            const char* own = std::getenv("LSAN_OPTIONS");
            Strings.push_back("LSAN_OPTIONS=" + (own ? std::string(own) + ":" : std::string()) + lsanOptions);
        }
        // Taken only once the list is complete, since a later push_back could move the strings and
        // leave these pointers dangling.
        for (std::string& s : Strings)
            Pointers.push_back(s.data());
        // The null pointer marks the end of an environment block.
        Pointers.push_back(nullptr);
    }
};

// Prefers the UTF-8 title that EWMH defines and falls back to the older WM_NAME when that property
// is missing or has another type. A window with neither yields an empty title.
std::string WindowTitle(Display* x, Window w)
{
    const Atom netName = XInternAtom(x, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so at most 4096 bytes of the title are read. A missing
    // property also returns Success, which is why the type is compared too.
    if (XGetWindowProperty(x, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
            == Success
        && data && type == utf8) {
        title.assign(reinterpret_cast<const char*>(data), count);
    } else {
        char* name = nullptr;
        if (XFetchName(x, w, &name) && name)
            title = name;
        XFree(name);
    }
    XFree(data);
    return title;
}

// Depth first over the window tree: without a window manager the program's windows are the
// root's children, below a reparenting one they are grandchildren.
Window FindMapped(Display* x, Window parent, const std::string& title, int depth)
{
    // Zero stands both for no match and for a parent that vanished before it could be queried, so
    // callers simply look again later.
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    // XQueryTree lists children from bottom to top, hence the walk from the end: with three
    // children i takes 2, 1, 0, and with none the body is skipped.
    for (unsigned i = count; i-- > 0 && !found;) { // topmost first
        XWindowAttributes a;
        // IsViewable requires the window and its ancestors to be mapped, so a window still hidden
        // inside an unmapped frame does not count yet.
        if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable
            && WindowTitle(x, children[i]) == title)
            found = children[i];
        else if (depth > 0)
            found = FindMapped(x, children[i], title, depth - 1);
    }
    XFree(children);
    return found;
}

// A client message of 32-bit items about window `about`, sent to `to` with the event mask.
void SendMessage(Display* x, Window to, Window about, const char* type, long first, long second, long mask)
{
    // Zeroed first, so the data items that are not set below go out as 0.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = about;
    event.xclient.message_type = XInternAtom(x, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    // The mask decides who receives it: with an empty mask the client that created the window
    // `to`, with the substructure masks on the root the window manager.
    XSendEvent(x, to, False, mask, &event);
}

}

namespace e2e {

// Milliseconds on the steady clock, so that setting the system time cannot shorten or stretch a
// deadline. Only differences between two values mean anything.
double NowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

namespace {

// The display range VORN_TEST_DISPLAYS gives ("300-309"), or nullopt when it gives none.
std::optional<std::pair<int, int>> DisplayRange()
{
    const char* range = std::getenv("VORN_TEST_DISPLAYS");
    if (!range || !*range)
        return std::nullopt;
    int first = -1, last = -1;
    char end = 0;
    // The trailing %c catches leftovers: "300-309" fills two fields, "300-309x" three and is
    // refused. A lone "300" fills one and becomes the range 300 to 300.
    const int fields = std::sscanf(range, "%d-%d%c", &first, &last, &end);
    if (fields == 1)
        last = first;
    if ((fields != 1 && fields != 2) || first < 0 || last < first)
        throw std::runtime_error("VORN_TEST_DISPLAYS is not a range such as 300-309: " + std::string(range));
    return std::pair { first, last };
}

// Starts Xvfb with these arguments and waits until it writes its display number to the pipe, as
// it does once it accepts clients; "" when it died first (its display was taken) or took too long.
std::string StartXvfb(std::vector<std::string> args, pid_t& pid)
{
    int fds[2];
    // Close-on-exec keeps the pipe out of other programs this process starts; the write end is
    // named to Spawn separately, because Xvfb has to write to it.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed: " + std::string(std::strerror(errno)));
    // Goes in right behind the program name, so args must hold at least that name.
    args.insert(args.begin() + 1, { "-displayfd", std::to_string(fds[1]) });
    const TChildEnv env("");
    try {
        pid = Spawn(TArgv(std::move(args)), env.Pointers.data(), "", "", fds[1]);
    } catch (...) {
        close(fds[0]);
        close(fds[1]);
        throw;
    }
    // With our copy of the write end closed, the server's death ends the pipe and read returns 0
    // at once. Left open, it would keep the loop waiting for the full ten seconds.
    close(fds[1]);
    std::string number;
    const double end = NowMs() + 10000;
    while (number.find('\n') == std::string::npos) {
        // Each poll gets only the time left, so a number that arrives in pieces does not extend
        // the deadline. The newline tells that it is complete.
        pollfd p { fds[0], POLLIN, 0 };
        const int left = static_cast<int>(end - NowMs());
        if (left <= 0 || poll(&p, 1, left) <= 0)
            break;
        char buf[32];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    // No complete number means no usable server: it is stopped here, and the caller gets no pid to
    // keep.
    if (number.find('\n') == std::string::npos) {
        Stop(pid);
        pid = -1;
        return {};
    }
    // Built from a fill constructor: GCC 12 warns falsely (-Wrestrict) at -O2 on assigning or
    // prepending the literal ":".
    std::string display(1, ':');
    // The digits up to the newline: "99\n" becomes ":99".
    display.append(number, 0, number.find('\n'));
    return display;
}

}

TXvfb::TXvfb(int width, int height, int depth, std::vector<std::string> options)
{
    const std::string screen
        = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    // Without -noreset the server would reset itself whenever its last client disconnects, and
    // connections come and go between the helpers here.
    std::vector<std::string> args { "Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset" };
    args.insert(args.end(), options.begin(), options.end());
    const auto range = DisplayRange();
    if (!range) {
        // Given no display number, Xvfb picks a free one itself and reports it through -displayfd.
        m_display = StartXvfb(args, m_pid);
        if (m_display.empty())
            throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
        return;
    }
    // Other tests of this run and of other runs take numbers of the range too: each start tries
    // the next free-looking one, from a place of its own, and a server that finds its number
    // taken exits, so the next is tried. The whole range busy is waited out for a while.
    const int count = range->second - range->first + 1;
    // The process id spreads the starting points of parallel tests. In the range 300-309 process
    // 1234 gets offset 4 and tries 304, 305 and so on to 309, then 300.
    const int offset = static_cast<int>(getpid() % count);
    const double end = NowMs() + 30000;
    for (int attempt = 0; NowMs() < end; ++attempt) {
        const int number = range->first + (offset + attempt) % count;
        const std::string n = std::to_string(number);
        // A socket or a lock file means the number is probably taken. This only saves a futile
        // start; whether the number is really free shows when the server starts.
        if (std::filesystem::exists("/tmp/.X11-unix/X" + n)
            || std::filesystem::exists("/tmp/.X" + n + "-lock")) {
            // Sleeps when a pass over the range ends on a busy number, so that a full range is not
            // checked in a tight loop.
            if ((attempt + 1) % count == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        // A fresh copy for each attempt, as args itself must stay without a display number for the
        // next one.
        std::vector<std::string> numbered = args;
        numbered.insert(numbered.begin() + 1, ":" + n);
        m_display = StartXvfb(numbered, m_pid);
        if (!m_display.empty())
            return;
    }
    throw std::runtime_error("no display of VORN_TEST_DISPLAYS became free for Xvfb");
}

TXvfb::~TXvfb()
{
    // SIGTERM gives the server the chance to remove its lock file and socket, which the search
    // through a display range looks at. Stop is for a server that has not ended after three
    // seconds.
    kill(m_pid, SIGTERM);
    if (!Reap(m_pid, 3000))
        Stop(m_pid);
}

TWindowManager::TWindowManager(const std::string& display)
{
    // Connected before the manager is spawned, so an unreachable server throws while there is no
    // process to clean up.
    Display* x = XOpenDisplay(display.c_str());
    if (!x)
        throw std::runtime_error("cannot connect to the X server " + display);
    m_pid = Spawn(TArgv({ "openbox", "--sm-disable" }), TChildEnv(display).Pointers.data(), "", "");
    // Managing once it names its check window on the root, as EWMH clients look for it.
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    const double end = NowMs() + 10000;
    bool running = false;
    // The Reap with no waiting time ends the loop early when openbox has already exited.
    while (!running && NowMs() < end && !Reap(m_pid, 0)) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // A property not set yet also returns Success, with no items, so the count decides.
        running = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format,
                      &count, &after, &data)
                == Success
            && count == 1;
        XFree(data);
        if (!running)
            std::this_thread::sleep_for(kPoll);
    }
    // Naming the check window comes before the manager handles requests: it is ready once it
    // answers one, a request for the frame it would draw around a window not shown yet.
    bool answers = false;
    if (running) {
        // Stays unmapped: it only gives the request a window to be about and the answer a place to
        // be stored.
        const Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
        XEvent request {};
        request.xclient.type = ClientMessage;
        request.xclient.window = probe;
        request.xclient.message_type = XInternAtom(x, "_NET_REQUEST_FRAME_EXTENTS", False);
        request.xclient.format = 32;
        const Atom extents = XInternAtom(x, "_NET_FRAME_EXTENTS", False);
        // Starting next at 0 sends the first request at once. After that the property is checked
        // every 2 ms or so, and the request repeated every 50 ms.
        for (double next = 0; !answers && NowMs() < end && !Reap(m_pid, 0);) {
            if (NowMs() >= next) { // asked again now and then: one sent too early goes unanswered
                XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask,
                    &request);
                next = NowMs() + 50;
            }
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            // The answer is four numbers, the frame's widths at the left, right, top and bottom.
            answers = XGetWindowProperty(
                          x, probe, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data)
                    == Success
                && count == 4;
            XFree(data);
            if (!answers)
                std::this_thread::sleep_for(kPoll);
        }
        XDestroyWindow(x, probe);
    }
    XCloseDisplay(x);
    // A constructor that throws gets no destructor call, so the process has to be ended here.
    if (!answers) {
        Stop(m_pid);
        throw std::runtime_error("openbox did not start (is the openbox package installed?)");
    }
}

TWindowManager::~TWindowManager()
{
    kill(m_pid, SIGTERM);
    if (!Reap(m_pid, 3000))
        Stop(m_pid);
}

TProgram::TProgram(const std::string& display, const std::string& path, const std::vector<std::string>& args,
    const std::vector<std::string>& env)
    : m_display(display)
    , m_dir(MakeTempDir())
{
    std::vector<std::string> all { path };
    all.insert(all.end(), args.begin(), args.end());
    // Named objects rather than temporaries of an earlier statement: the pointers handed to Spawn
    // must stay valid until it returns.
    const TArgv argv(std::move(all));
    const TChildEnv childEnv(display, LeakSuppressions(m_dir), env);
    // Output goes to files rather than pipes, so the program cannot block on a full pipe nobody
    // reads, and a test can read the text at any time, also after the exit.
    m_pid = Spawn(argv, childEnv.Pointers.data(), m_dir + "/stdout", m_dir + "/stderr");
}

TProgram::~TProgram()
{
    if (m_x)
        XCloseDisplay(static_cast<Display*>(m_x));
    // A status means that WaitExit has already reaped the process; its pid may since belong to
    // another one and must not be signalled.
    if (!m_status)
        Stop(m_pid);
    // The overload with an error code does not throw on a file it fails to remove, which matters
    // in a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

void* TProgram::XDisplay()
{
    // Opened on first use, so a program started with an empty display can still be run and its
    // output read. Only a call that needs X throws then.
    if (!m_x) {
        if (m_display.empty())
            throw std::runtime_error("this program runs without a display");
        // The handler applies to the whole process, not just to this connection.
        XSetErrorHandler(IgnoreXError);
        m_x = XOpenDisplay(m_display.c_str());
        if (!m_x)
            throw std::runtime_error("cannot connect to the X server " + m_display);
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(static_cast<Display*>(m_x), &event, &error, &major, &minor))
            throw std::runtime_error("the X server " + m_display + " has no XTEST");
    }
    return m_x;
}

void TProgram::Sync()
{
    // Sends the buffered requests and waits until the server has processed them. The program may
    // still have to react, so tests wait for a visible result afterwards. False keeps queued
    // events.
    XSync(static_cast<Display*>(XDisplay()), False);
}

TWindowId TProgram::WaitForWindow(const std::string& title, int timeoutMs)
{
    auto* x = static_cast<Display*>(XDisplay());
    const double end = NowMs() + timeoutMs;
    do {
        // Remembered as the window that Close and CloseThroughManager act on when they are given
        // 0. A search that times out leaves the earlier one in place.
        if (const Window w = FindMapped(x, DefaultRootWindow(x), title, 2))
            return m_lastWindow = w;
        std::this_thread::sleep_for(kPoll);
    } while (NowMs() < end);
    return 0;
}

TGeometry TProgram::Geometry(TWindowId window)
{
    auto* x = static_cast<Display*>(XDisplay());
    TGeometry g;
    XWindowAttributes a;
    if (!XGetWindowAttributes(x, window, &a))
        return g;
    Window child = 0;
    // The attributes hold a position relative to the parent, which may be a manager's frame.
    // Translating the point 0,0 gives the client area's corner on the screen.
    XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &g.X, &g.Y, &child);
    g.Width = a.width;
    g.Height = a.height;
    g.Title = WindowTitle(x, window);
    return g;
}

TGeometry TProgram::OuterGeometry(TWindowId window)
{
    auto* x = static_cast<Display*>(XDisplay());
    // The root's child that holds the window: the frame when a manager reparented it.
    Window outer = window;
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x, outer, &root, &parent, &children, &count))
            return {};
        XFree(children);
        // Climbs until the parent is the root. Without a reparenting manager that holds at once,
        // and outer is the window itself; a parent of 0 means the root was passed in.
        if (parent == root || parent == 0)
            break;
        outer = parent;
    }
    TGeometry g = Geometry(outer);
    // The title comes from the program's window, since the frame need not carry one.
    g.Title = WindowTitle(x, window);
    return g;
}

std::vector<uint32_t> TProgram::Property32(TWindowId window, const std::string& name)
{
    auto* x = static_cast<Display*>(XDisplay());
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<uint32_t> items;
    // A missing property, an empty one and one of another format all give an empty list.
    if (XGetWindowProperty(x, window, XInternAtom(x, name.c_str(), False), 0, 1 << 20, False, AnyPropertyType,
            &type, &format, &count, &after, &data)
            == Success
        && data && format == 32) {
        // Xlib hands 32-bit items over in longs, sign-extended.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        // With 64-bit longs the item 0xFFFFFFFF arrives as sixteen F digits, and the cast cuts it
        // back to 32 bits.
        for (unsigned long i = 0; i < count; ++i)
            items.push_back(static_cast<uint32_t>(longs[i]));
    }
    XFree(data);
    return items;
}

std::vector<std::string> TProgram::PropertyStrings(TWindowId window, const std::string& name)
{
    auto* x = static_cast<Display*>(XDisplay());
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<std::string> strings;
    if (XGetWindowProperty(x, window, XInternAtom(x, name.c_str(), False), 0, 1 << 20, False, AnyPropertyType,
            &type, &format, &count, &after, &data)
            == Success
        && data && format == 8) {
        const std::string_view text(reinterpret_cast<const char*>(data), count);
        for (size_t from = 0; from < text.size();) {
            // A last string without a terminator ends at the end of the data. For "ab\0cd\0" the
            // ends are 2 and 5, then from is 6, the size, and the loop stops without adding an
            // empty string.
            const size_t end = std::min(text.find('\0', from), text.size());
            strings.emplace_back(text.substr(from, end - from));
            from = end + 1;
        }
    }
    XFree(data);
    return strings;
}

uint32_t TProgram::Pixel(int px, int py)
{
    const std::vector<uint32_t> one = Pixels(px, py, 1, 1);
    return one.empty() ? 0xFFFFFFFF : one[0]; // off the screen: no colour matches it
}

std::vector<uint32_t> TProgram::Pixels(int px, int py, int width, int height)
{
    auto* x = static_cast<Display*>(XDisplay());
    // Reads the root window, so the result is what the screen shows there, other windows on top
    // included. The whole rectangle must lie on the screen: one that sticks out gives no image,
    // not a clipped one.
    XImage* image = XGetImage(x, DefaultRootWindow(x), px, py, static_cast<unsigned>(width),
        static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    // Each channel scaled to 8 bits through the visual's masks: at depth 24 that is the pixel
    // itself, at depth 16 the nearest 8-bit value.
    const Visual* visual = DefaultVisual(x, DefaultScreen(x));
    const unsigned long masks[] = { visual->red_mask, visual->green_mask, visual->blue_mask };
    std::vector<uint32_t> values;
    values.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            uint32_t value = 0;
            for (const unsigned long mask : masks) {
                // Adding top / 2 rounds to the nearest value. The 5-bit red mask 0xF800 has shift
                // 11 and top 31, so a level of 16 becomes (16 * 255 + 15) / 31 = 132. With an
                // 8-bit channel top is 255 and the level stays as it is.
                const int shift = __builtin_ctzl(mask);
                const unsigned long top = mask >> shift;
                value
                    = (value << 8) | static_cast<uint32_t>((((pixel & mask) >> shift) * 255 + top / 2) / top);
            }
            values.push_back(value);
        }
    }
    XDestroyImage(image);
    return values;
}

bool TProgram::WaitForPixel(int x, int y, uint32_t value, int timeoutMs)
{
    const double end = NowMs() + timeoutMs;
    // Looks before it checks the time, so even a timeout of 0 gets one look.
    do {
        if (Pixel(x, y) == value)
            return true;
        std::this_thread::sleep_for(kPoll);
    } while (NowMs() < end);
    return false;
}

void TProgram::Move(int px, int py)
{
    auto* x = static_cast<Display*>(XDisplay());
    // Coordinates are the screen's, not the window's. XTEST takes a delay in its last argument,
    // and CurrentTime is 0, meaning no delay.
    XTestFakeMotionEvent(x, DefaultScreen(x), px, py, CurrentTime);
    Sync();
}

void TProgram::Press(TButton button)
{
    // The enumerator's value is used directly as the X button number, so the two must agree. The
    // button stays down on the server until Release.
    XTestFakeButtonEvent(static_cast<Display*>(XDisplay()), static_cast<unsigned>(button), True, CurrentTime);
    Sync();
}

void TProgram::Release(TButton button)
{
    XTestFakeButtonEvent(
        static_cast<Display*>(XDisplay()), static_cast<unsigned>(button), False, CurrentTime);
    Sync();
}

void TProgram::Click(int x, int y, TButton button)
{
    // Each step waits for the server, so motion, press and release reach it one by one, unlike in
    // ClickAtOnce.
    Move(x, y);
    Press(button);
    Release(button);
}

void TProgram::ClickAtOnce(int px, int py)
{
    // The three events stay in Xlib's buffer until the one Sync, so the program may find them
    // together in a single read.
    auto* x = static_cast<Display*>(XDisplay());
    XTestFakeMotionEvent(x, DefaultScreen(x), px, py, CurrentTime);
    XTestFakeButtonEvent(x, Button1, True, CurrentTime);
    XTestFakeButtonEvent(x, Button1, False, CurrentTime);
    Sync();
}

void TProgram::Resize(TWindowId window, int width, int height)
{
    // Under a window manager this is only a request, which the manager may adjust or carry out
    // later; the new size need not be there when Sync returns.
    XResizeWindow(static_cast<Display*>(XDisplay()), window, static_cast<unsigned>(width),
        static_cast<unsigned>(height));
    Sync();
}

void TProgram::Key(const std::string& name, int holdMs)
{
    std::vector<KeySym> modifiers;
    std::string rest = name;
    // Cuts off one modifier at a time: "ctrl+shift+a" leaves Control and Shift in the list and "a"
    // in rest. A plus at the very end is not taken as a separator.
    for (size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
        const std::string modifier = rest.substr(0, plus);
        rest.erase(0, plus + 1);
        const KeySym sym = modifier == "ctrl" ? XK_Control_L
            : modifier == "shift"             ? XK_Shift_L
            : modifier == "alt"               ? XK_Alt_L
                                              : NoSymbol;
        if (sym == NoSymbol)
            throw std::runtime_error("unknown modifier '" + modifier + "' in key " + name);
        modifiers.push_back(sym);
    }
    // Expects X keysym names, which are case-sensitive, such as Return or F4.
    const KeySym sym = XStringToKeysym(rest.c_str());
    if (sym == NoSymbol)
        throw std::runtime_error("unknown key name " + name);
    TapKeysym(sym, modifiers, holdMs);
}

void TProgram::Type(const std::string& text)
{
    for (const char32_t c : DecodeUtf8(text)) {
        // Latin-1 keysyms are their code points; every other character has a Unicode keysym.
        const KeySym sym = c == U'\n'                             ? XK_Return
            : c == U'\t'                                          ? XK_Tab
            : (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0x100) ? KeySym(c)
                                                                  : KeySym(0x01000000 | c);
        TapKeysym(sym, {});
    }
}

// The key for a keysym, binding it to a spare keycode when the keyboard has none. The binding
// stays: undoing it at once races the program, whose Xlib may already apply the undo when it
// reads the key event from the same batch.
void TProgram::TapKeysym(unsigned long keysym, std::vector<unsigned long> modifiers, int holdMs)
{
    auto* x = static_cast<Display*>(XDisplay());
    int low = 0, high = 0, perCode = 0;
    XDisplayKeycodes(x, &low, &high);
    // Fetched anew for each key, so a character bound to a spare key by an earlier call is found
    // again and uses up no second one.
    KeySym* map = XGetKeyboardMapping(x, static_cast<KeyCode>(low), high - low + 1, &perCode);
    int code = 0, level = 0, spare = 0;
    for (int k = low; k <= high && !code; ++k) {
        const KeySym* syms = map + (k - low) * perCode;
        // Each keycode has a row of perCode keysyms: the first is typed plain, the second with
        // Shift.
        if (perCode > 0 && syms[0] == keysym)
            code = k;
        else if (perCode > 1 && syms[1] == keysym)
            code = k, level = 1;
        // A row without keysyms is a free key. When the loop ends without a match it has seen the
        // whole keyboard, and spare is the highest free one, or 0.
        if (std::all_of(syms, syms + perCode, [](KeySym s) { return s == NoSymbol; }))
            spare = k;
    }
    XFree(map);
    if (!code) {
        if (!spare)
            throw std::runtime_error("no spare key to type keysym " + std::to_string(keysym));
        // Bound to both levels, so the key gives the same keysym with or without Shift.
        KeySym both[2] = { keysym, keysym };
        XChangeKeyboardMapping(x, spare, 2, both, 1);
        code = spare;
    }
    // A keysym on the second level needs Shift, as "!" does where it shares a key with "1". It is
    // not added again when the caller already holds it.
    if (level == 1 && std::find(modifiers.begin(), modifiers.end(), XK_Shift_L) == modifiers.end())
        modifiers.push_back(XK_Shift_L);
    for (const KeySym m : modifiers)
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, m), True, CurrentTime);
    XTestFakeKeyEvent(x, static_cast<unsigned>(code), True, CurrentTime);
    // The press must leave the buffer before the sleep; otherwise press and release would reach
    // the server together and the key would not be held.
    if (holdMs > 0) {
        Sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    }
    XTestFakeKeyEvent(x, static_cast<unsigned>(code), False, CurrentTime);
    // Released in reverse order, the way a hand lets go of a chord.
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, *m), False, CurrentTime);
    Sync();
}

void TProgram::Close(TWindowId window)
{
    auto* x = static_cast<Display*>(XDisplay());
    window = window ? window : m_lastWindow;
    // Asks the program itself, as a window manager does when the user closes a window. The program
    // decides what to do, so its end is awaited separately with WaitExit.
    SendMessage(x, window, window, "WM_PROTOCOLS",
        static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False)), CurrentTime, NoEventMask);
    Sync();
}

void TProgram::CloseThroughManager(TWindowId window)
{
    auto* x = static_cast<Display*>(XDisplay());
    // The second item: from a pager or task bar, which speaks for the user.
    SendMessage(x, DefaultRootWindow(x), window ? window : m_lastWindow, "_NET_CLOSE_WINDOW", CurrentTime, 2,
        SubstructureRedirectMask | SubstructureNotifyMask);
    Sync();
}

void TProgram::Destroy(TWindowId window)
{
    // Takes the window away without asking: the program gets no close request and learns of it
    // only afterwards.
    XDestroyWindow(static_cast<Display*>(XDisplay()), window);
    Sync();
}

std::optional<int> TProgram::WaitExit(int timeoutMs)
{
    // A process can be reaped only once, so the status is kept and later calls return it at once.
    // After a timeout it is still unset and the call can be repeated.
    if (!m_status)
        m_status = Reap(m_pid, timeoutMs);
    return m_status;
}

std::string TProgram::Stdout() const
{
    // The whole output so far, independent of how far ReadUntil has read.
    return ReadFile(m_dir + "/stdout");
}

std::string TProgram::Stderr() const
{
    return ReadFile(m_dir + "/stderr");
}

std::optional<std::string> TProgram::WaitForLine(const std::string& prefix, int timeoutMs)
{
    std::vector<std::string> lines = ReadUntil(prefix, timeoutMs);
    // On a timeout ReadUntil returns the lines it did see, so the last one must be checked. Lines
    // before the match are consumed and do not turn up in later calls.
    if (lines.empty() || !lines.back().starts_with(prefix))
        return std::nullopt;
    return lines.back();
}

std::vector<std::string> TProgram::ReadUntil(const std::string& prefix, int timeoutMs)
{
    std::vector<std::string> lines;
    const double end = NowMs() + timeoutMs;
    do {
        const std::string out = Stdout();
        // m_stdoutRead carries over between calls, so each line is handed out once. With "a\nbc"
        // in the file the call takes "a" and moves to 2; "bc" waits until its newline is written.
        for (size_t eol; (eol = out.find('\n', m_stdoutRead)) != std::string::npos;) {
            lines.push_back(out.substr(m_stdoutRead, eol - m_stdoutRead));
            m_stdoutRead = eol + 1;
            // Returns right at the match, which leaves any lines behind it for the next call.
            if (lines.back().starts_with(prefix))
                return lines;
        }
        std::this_thread::sleep_for(kPoll);
    } while (NowMs() < end);
    return lines;
}

}
