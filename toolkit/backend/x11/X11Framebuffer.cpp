#include <vorn/toolkit/backend/x11/X11Framebuffer.h>

#include <vorn/toolkit/base/SysUtils.h>

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

namespace {

// Past this much a present attaches the shared memory at once, and asks for a completion event.
constexpr size_t kCopiedBytes = 256 * 1024;

size_t PageRounded(size_t bytes)
{
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// Private memory, taken up by the kernel page by page as it is first written.
unsigned char* Map(size_t bytes)
{
    void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return at == MAP_FAILED ? nullptr : static_cast<unsigned char*>(at);
}

} // namespace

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
    if (m_image) {
        m_image->data = nullptr; // not Xlib's to free
        m_image->obdata = nullptr;
        XDestroyImage(m_image);
        m_image = nullptr;
    }
    if (m_shm.shmid >= 0) {
        // The server keeps its own attachment until it has handled the detach, which comes after
        // every put still queued: our side may go at once.
        if (m_attached)
            XShmDetach(m_x.Dpy(), &m_shm);
        shmdt(m_shm.shmaddr);
        m_shm = { 0, -1, nullptr, False };
    } else if (m_memory) {
        munmap(m_memory, m_capacity);
    }
    if (m_shadow)
        munmap(m_shadow, m_shadowCapacity);
    m_memory = nullptr;
    m_shadow = nullptr;
    m_capacity = m_shadowCapacity = m_used = m_shadowUsed = 0;
    m_attached = false;
    m_awaiting = false;
    m_completionAsked = false;
    m_presented = false;
}

void TX11Framebuffer::Reserve(size_t bytes, size_t shadowBytes)
{
    Free();
    bytes = PageRounded(bytes);
    if (m_tryShm) {
        m_shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (m_shm.shmid >= 0) {
            void* at = shmat(m_shm.shmid, nullptr, 0);
            // Marked for removal now: it goes when both sides have let go, even if we crash; the
            // server may still attach it until then.
            shmctl(m_shm.shmid, IPC_RMID, nullptr);
            if (at == reinterpret_cast<void*>(-1)) {
                m_shm = { 0, -1, nullptr, False };
            } else {
                m_shm.shmaddr = static_cast<char*>(at);
                m_shm.readOnly = False;
                m_memory = reinterpret_cast<unsigned char*>(at);
            }
        }
        if (!m_memory)
            m_tryShm = false;
    }
    if (!m_memory)
        m_memory = Map(bytes);
    if (!m_memory)
        throw Exception("cannot reserve " + std::to_string(bytes) + " bytes for the window's pixels");
    m_capacity = bytes;
    if (shadowBytes > 0) {
        shadowBytes = PageRounded(shadowBytes);
        m_shadow = reinterpret_cast<uint32_t*>(Map(shadowBytes));
        if (!m_shadow)
            throw Exception(
                "cannot reserve " + std::to_string(shadowBytes) + " bytes for the window's pixels");
        m_shadowCapacity = shadowBytes;
    }
}

bool TX11Framebuffer::Attach()
{
    if (m_attached)
        return true;
    if (!m_tryShm || m_shm.shmid < 0)
        return false;
    m_attached = !m_x.Refused([&] { XShmAttach(m_x.Dpy(), &m_shm); });
    if (!m_attached)
        m_tryShm = false; // a remote display: the pictures travel in the requests from now on
    return m_attached;
}

void TX11Framebuffer::Idle()
{
    if (m_presented && !m_attached && m_tryShm)
        Attach();
}

void TX11Framebuffer::Trim(size_t bytes, size_t shadowBytes)
{
    // Shared memory has its pages punched out for both sides; private memory is simply dropped.
    if (bytes < m_used)
        madvise(m_memory + bytes, m_used - bytes, m_shm.shmid >= 0 ? MADV_REMOVE : MADV_DONTNEED);
    if (m_shadow && shadowBytes < m_shadowUsed)
        madvise(reinterpret_cast<unsigned char*>(m_shadow) + shadowBytes, m_shadowUsed - shadowBytes,
            MADV_DONTNEED);
}

void TX11Framebuffer::Populate(size_t bytes, size_t shadowBytes)
{
#ifdef MADV_POPULATE_WRITE
    // The whole picture is drawn at once after a resize: the pages it newly takes in one call
    // rather than a fault each, hundreds of them (ignored where the kernel cannot).
    if (bytes > m_used)
        madvise(m_memory + m_used, bytes - m_used, MADV_POPULATE_WRITE);
    if (m_shadow && shadowBytes > m_shadowUsed)
        madvise(reinterpret_cast<unsigned char*>(m_shadow) + m_shadowUsed, shadowBytes - m_shadowUsed,
            MADV_POPULATE_WRITE);
#else
    (void)bytes;
    (void)shadowBytes;
#endif
}

TSurface TX11Framebuffer::Resize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (m_image && m_image->width == width && m_image->height == height)
        return m_surface;
    Display* d = m_x.Dpy();
    const TPixelFormat& format = m_x.Format();
    // Rows padded as the server pads them: a 16-bit row of odd width takes two bytes more.
    const long rowBytes = format.BytesPerLine(width);
    const size_t bytes = static_cast<size_t>(rowBytes) * static_cast<size_t>(height);
    const size_t shadowBytes
        = format.Direct() ? 0 : static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(uint32_t);
    if (bytes > m_capacity || shadowBytes > m_shadowCapacity) {
        // Room for the whole screen at least, so a drag of the frame never comes back here; a
        // window larger than that gets a quarter more than it asks for.
        const size_t screen = static_cast<size_t>(format.BytesPerLine(DisplayWidth(d, m_x.Screen())))
            * static_cast<size_t>(DisplayHeight(d, m_x.Screen()));
        const size_t screenPixels = static_cast<size_t>(DisplayWidth(d, m_x.Screen()))
            * static_cast<size_t>(DisplayHeight(d, m_x.Screen())) * sizeof(uint32_t);
        const size_t room = std::max(screen, bytes + bytes / 4);
        const size_t shadowRoom = shadowBytes ? std::max(screenPixels, shadowBytes + shadowBytes / 4) : 0;
        Reserve(room, shadowRoom);
    } else if (m_image) {
        m_image->data = nullptr;
        m_image->obdata = nullptr;
        XDestroyImage(m_image);
        m_image = nullptr;
    }
    Trim(PageRounded(bytes), PageRounded(shadowBytes));
    Populate(PageRounded(bytes), PageRounded(shadowBytes));
    m_used = PageRounded(bytes);
    m_shadowUsed = PageRounded(shadowBytes);
    m_image = XCreateImage(d, m_x.VisualOfWindows(), static_cast<unsigned>(m_x.Depth()), ZPixmap, 0,
        reinterpret_cast<char*>(m_memory), static_cast<unsigned>(width), static_cast<unsigned>(height),
        format.ScanlinePad, static_cast<int>(rowBytes));
    if (!m_image)
        throw Exception("cannot describe the window's pixels to Xlib");
    m_image->obdata = reinterpret_cast<char*>(&m_shm); // what XShmPutImage finds the segment by
    uint32_t* pixels = m_shadow ? m_shadow : reinterpret_cast<uint32_t*>(m_memory);
    const int stride = m_shadow ? width : static_cast<int>(rowBytes / 4);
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
    // The first picture travels in the requests: attaching the memory costs round trips that would
    // hold it back. Once the memory is attached (at the first wait), every picture is read from it,
    // so none is copied twice on its way (into the request and into the socket). A large one
    // attaches it at once. A small one (a click's) asks for no completion event, which would wake
    // the program once more: the events that follow it carry a serial past it, which says as much.
    size_t bytes = 0;
    for (const TRect& r : clipped)
        bytes += static_cast<size_t>(r.Width()) * static_cast<size_t>(r.Height())
            * static_cast<size_t>(bytesPerPixel);
    const bool large = bytes > kCopiedBytes;
    const bool shared = std::exchange(m_presented, true) && (large ? Attach() : m_attached);
    const unsigned long first = NextRequest(m_x.Dpy());
    if (std::find(clipped.begin(), clipped.end(), bounds) != clipped.end())
        m_wholeSerial = first;
    for (const TRect& r : clipped) {
        if (m_shadow) {
            for (int y = r.Top; y < r.Bottom; ++y)
                format.ConvertRow(m_surface.Row(y) + r.Left, r.Width(),
                    m_memory + static_cast<ptrdiff_t>(y) * m_image->bytes_per_line
                        + static_cast<ptrdiff_t>(r.Left) * bytesPerPixel);
        }
        const auto w = static_cast<unsigned>(r.Width()), h = static_cast<unsigned>(r.Height());
        if (shared) {
            // One completion for the lot, on the last: the server handles the puts in order.
            const bool last = large && &r == &clipped.back();
            XShmPutImage(m_x.Dpy(), window, gc, m_image, r.Left, r.Top, r.Left, r.Top, w, h, last);
        } else {
            XPutImage(m_x.Dpy(), window, gc, m_image, r.Left, r.Top, r.Left, r.Top, w, h);
        }
    }
    m_x.PicturesSent(first);
    m_awaiting = shared;
    m_completionAsked = shared && large;
    m_sharedSerial = NextRequest(m_x.Dpy()) - 1;
    XFlush(m_x.Dpy());
}

} // namespace vorn
