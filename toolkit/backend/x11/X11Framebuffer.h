#pragma once

#include <vorn/toolkit/backend/x11/X11Connection.h>
#include <vorn/toolkit/base/Input.h>
#include <vorn/toolkit/graphics/Geometry.h>
#include <vorn/toolkit/graphics/Surface.h>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <memory>
#include <span>
#include <vector>

namespace vorn {

/// A window's framebuffer: an image in shared memory when the server can attach it (a local
/// display), else in ours and sent with the requests. It keeps headroom, so a resize within it
/// hands out the same pixels; it is reallocated only when the window outgrows it.
class TX11Framebuffer {
public:
    TX11Framebuffer(TX11Connection& x, bool useShm);
    ~TX11Framebuffer();
    TX11Framebuffer(const TX11Framebuffer&) = delete;
    TX11Framebuffer& operator=(const TX11Framebuffer&) = delete;

    /// The pixels for a window of this size, 0x00RRGGBB.
    TSurface Resize(int width, int height);
    TSurface Surface() const { return m_surface; }
    /// Sends the rectangles (clipped to the surface) to the window. With shared memory the
    /// server reads the pixels later: AwaitingServer() stays true until CompletionSeen().
    void Present(Window window, GC gc, std::span<const TRect> rects);
    /// Any event or reply that tells the server has handled the last put says so as well.
    bool AwaitingServer() const
    {
        return m_awaiting && LastKnownRequestProcessed(m_x.Dpy()) < m_sharedSerial;
    }
    void CompletionSeen() { m_awaiting = false; }
    bool UsesShm() const { return m_shm.shmid >= 0; }
    /// The serial of the first request of the latest present that covered the whole surface
    /// (0 before any): the server drew it after every event whose serial is below it.
    unsigned long WholeSerial() const { return m_wholeSerial; }

private:
    void Allocate(int width, int height);
    void Free();

    TX11Connection& m_x;
    bool m_tryShm;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_shm { 0, -1, nullptr, False };
    std::vector<uint32_t> m_plain; // the image's pixels when not shared
    std::vector<uint32_t> m_shadow; // 0x00RRGGBB for a screen of another format, converted on presenting
    int m_capacityWidth = 0, m_capacityHeight = 0;
    TSurface m_surface;
    bool m_awaiting = false;
    unsigned long m_sharedSerial = 0; // the last request reading shared memory
    unsigned long m_wholeSerial = 0;
};

} // namespace vorn
