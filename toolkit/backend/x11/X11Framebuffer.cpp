#include <vorn/toolkit/backend/x11/X11Framebuffer.h>

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

namespace vorn {

namespace {

// Up to this much a present is copied into the requests rather than read from shared memory.
constexpr size_t kCopiedBytes = 256 * 1024;

}

TX11Framebuffer::TX11Framebuffer(TX11Connection& x, bool useShm)
    : m_x(x)
    , m_tryShm(useShm)
{ }

TX11Framebuffer::~TX11Framebuffer()
{
    Free();
}

void TX11Framebuffer::Free()
{
    if (!m_image)
        return;
    if (m_shm.shmid >= 0) {
        // The server keeps its own attachment until it has handled the detach, which comes after
        // every put still queued: our side may go at once.
        XShmDetach(m_x.Dpy(), &m_shm);
        shmdt(m_shm.shmaddr);
        m_shm = { 0, -1, nullptr, False };
    }
    m_image->data = nullptr; // not Xlib's to free
    XDestroyImage(m_image);
    m_image = nullptr;
    m_plain = {};
    m_awaiting = false;
}

void TX11Framebuffer::Allocate(int width, int height)
{
    Free();
    Display* d = m_x.Dpy();
    const TPixelFormat& format = m_x.Format();
    const auto pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Rows padded as the server pads them: a 16-bit row of odd width takes two bytes more.
    const long rowBytes = format.BytesPerLine(width);
    const auto w = static_cast<unsigned>(width), h = static_cast<unsigned>(height);
    if (m_tryShm) {
        m_image = XShmCreateImage(
            d, m_x.VisualOfWindows(), static_cast<unsigned>(m_x.Depth()), ZPixmap, nullptr, &m_shm, w, h);
        if (m_image)
            m_shm.shmid
                = shmget(IPC_PRIVATE, static_cast<size_t>(m_image->bytes_per_line) * h, IPC_CREAT | 0600);
        if (m_shm.shmid >= 0) {
            void* at = shmat(m_shm.shmid, nullptr, 0);
            m_shm.shmaddr = at == reinterpret_cast<void*>(-1) ? nullptr : static_cast<char*>(at);
            m_shm.readOnly = False;
            const bool refused = !m_shm.shmaddr || m_x.Refused([&] { XShmAttach(d, &m_shm); });
            // Marked for removal now: it goes when both sides have let go, even if we crash.
            shmctl(m_shm.shmid, IPC_RMID, nullptr);
            if (refused) {
                if (m_shm.shmaddr)
                    shmdt(m_shm.shmaddr);
                m_shm = { 0, -1, nullptr, False };
                m_tryShm = false; // a remote display: plain images from now on
            }
        }
        if (m_shm.shmid >= 0) {
            m_image->data = m_shm.shmaddr;
        } else if (m_image) {
            m_image->data = nullptr;
            XDestroyImage(m_image);
            m_image = nullptr;
            m_tryShm = false;
        }
    }
    if (!m_image) {
        m_plain.assign((static_cast<size_t>(rowBytes) * h + 3) / 4, 0);
        m_image = XCreateImage(d, m_x.VisualOfWindows(), static_cast<unsigned>(m_x.Depth()), ZPixmap, 0,
            reinterpret_cast<char*>(m_plain.data()), w, h, format.ScanlinePad, static_cast<int>(rowBytes));
    }
    m_capacityWidth = width;
    m_capacityHeight = height;
    if (!format.Direct())
        m_shadow.assign(pixels, 0);
}

TSurface TX11Framebuffer::Resize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (!m_image || width > m_capacityWidth || height > m_capacityHeight) {
        // The first size exactly; growing once means more growing is likely (a user dragging the
        // frame), so leave a quarter more room each way than asked for.
        const bool first = !m_image;
        const int w
            = first || width <= m_capacityWidth ? std::max(width, m_capacityWidth) : width + width / 4;
        const int h
            = first || height <= m_capacityHeight ? std::max(height, m_capacityHeight) : height + height / 4;
        Allocate(w, h);
    }
    uint32_t* pixels = m_shadow.empty() ? reinterpret_cast<uint32_t*>(m_image->data) : m_shadow.data();
    const int stride = m_shadow.empty() ? m_image->bytes_per_line / 4 : m_capacityWidth;
    m_surface = { width, height, stride, pixels };
    return m_surface;
}

void TX11Framebuffer::Present(Window window, GC gc, std::span<const TRect> rects)
{
    if (!m_image)
        return;
    const TRect bounds { 0, 0, m_surface.Width, m_surface.Height };
    std::vector<TRect> clipped;
    clipped.reserve(rects.size());
    for (const TRect& r : rects)
        if (const TRect c = r.Intersect(bounds); !c.IsEmpty())
            clipped.push_back(c);
    if (clipped.empty())
        return;
    const TPixelFormat& format = m_x.Format();
    const int bytesPerPixel = format.BitsPerPixel / 8;
    const unsigned long first = NextRequest(m_x.Dpy());
    if (std::find(clipped.begin(), clipped.end(), bounds) != clipped.end())
        m_wholeSerial = first;
    // Small pictures (a click's) travel in the requests, as a plain image's do: they are copied
    // on sending, so nothing waits for the server to have read them and no completion event wakes
    // the program. Large ones are read by the server from shared memory.
    size_t bytes = 0;
    for (const TRect& r : clipped)
        bytes += static_cast<size_t>(r.Width()) * static_cast<size_t>(r.Height())
            * static_cast<size_t>(bytesPerPixel);
    const bool shared = m_shm.shmid >= 0 && bytes > kCopiedBytes;
    for (const TRect& r : clipped) {
        if (!m_shadow.empty()) {
            for (int y = r.Top; y < r.Bottom; ++y)
                format.ConvertRow(m_surface.Row(y) + r.Left, r.Width(),
                    reinterpret_cast<unsigned char*>(m_image->data)
                        + static_cast<ptrdiff_t>(y) * m_image->bytes_per_line
                        + static_cast<ptrdiff_t>(r.Left) * bytesPerPixel);
        }
        const auto w = static_cast<unsigned>(r.Width()), h = static_cast<unsigned>(r.Height());
        if (shared) {
            // One completion for the lot, on the last: the server handles the puts in order.
            const bool last = &r == &clipped.back();
            XShmPutImage(m_x.Dpy(), window, gc, m_image, r.Left, r.Top, r.Left, r.Top, w, h, last);
        } else {
            XPutImage(m_x.Dpy(), window, gc, m_image, r.Left, r.Top, r.Left, r.Top, w, h);
        }
    }
    m_x.PicturesSent(first);
    m_awaiting = shared;
    m_sharedSerial = NextRequest(m_x.Dpy()) - 1;
    XFlush(m_x.Dpy());
}

} // namespace vorn
