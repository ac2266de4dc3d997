#pragma once

#include <vorn/toolkit/backend/x11/X11Connection.h>
#include <vorn/toolkit/base/Input.h>
#include <vorn/toolkit/graphics/Geometry.h>
#include <vorn/toolkit/graphics/Surface.h>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>
#include <span>

namespace vorn {

/// A window's framebuffer. Its memory is reserved once for a window as large as the screen and
/// taken up page by page as the window uses it: a resize re-lays the rows at the new width in the
/// same memory (the window is repainted whole after one anyway), so dragging the frame never
/// reallocates, and shrinking gives back the pages past the rows in use. It lies in shared memory
/// that the server attaches once the first picture is out (a local display); the first picture
/// travels in the requests.
class TX11Framebuffer {
public:
    TX11Framebuffer(TX11Connection& x, bool useShm);
    ~TX11Framebuffer();
    TX11Framebuffer(const TX11Framebuffer&) = delete;
    TX11Framebuffer& operator=(const TX11Framebuffer&) = delete;

    /// The pixels for a window of this size, 0x00RRGGBB; what they held before is not kept.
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
    /// The server finished the put of request `serial`: the pixels are free once that is the last
    /// put (the completion of an earlier one can arrive after a later put was sent).
    void CompletionSeen(unsigned long serial)
    {
        if (serial >= m_sharedSerial)
            m_awaiting = false;
    }
    /// Whether the server will send a completion event for the put AwaitingServer() waits for; when
    /// not, only a later event, or a round trip, tells it is done.
    bool CompletionAsked() const { return m_completionAsked; }
    bool UsesShm() const { return m_attached; }
    /// Attaches the shared memory once the first picture is out, for the large ones to come;
    /// the loop calls it before it waits, when nothing else is to be done.
    void Idle();
    /// The serial of the first request of the latest present that covered the whole surface
    /// (0 before any): the server drew it after every event whose serial is below it.
    unsigned long WholeSerial() const { return m_wholeSerial; }

private:
    // Reserves room for `bytes` of image (and the 0x00RRGGBB copy of a converted screen).
    void Reserve(size_t bytes, size_t shadowBytes);
    void Free();
    // Has the server attach the shared memory; false when it cannot (a remote display).
    bool Attach();
    // Gives back the pages past `bytes` of the image and `shadowBytes` of the copy.
    void Trim(size_t bytes, size_t shadowBytes);
    // Takes up the pages from the end of those in use to `bytes` and `shadowBytes`.
    void Populate(size_t bytes, size_t shadowBytes);

    TX11Connection& m_x;
    bool m_tryShm;
    XImage* m_image = nullptr; // the current size's header over the memory
    XShmSegmentInfo m_shm { 0, -1, nullptr, False };
    bool m_attached = false;
    unsigned char* m_memory = nullptr; // the image's bytes, shared or private
    size_t m_capacity = 0; // reserved
    uint32_t* m_shadow = nullptr; // 0x00RRGGBB for a screen of another format, converted on presenting
    size_t m_shadowCapacity = 0;
    size_t m_used = 0, m_shadowUsed = 0; // bytes the current size takes, page-rounded
    TSurface m_surface;
    bool m_awaiting = false;
    bool m_completionAsked = false;
    bool m_presented = false; // anything sent from this memory yet
    unsigned long m_sharedSerial = 0; // the last request reading shared memory
    unsigned long m_wholeSerial = 0;
};

} // namespace vorn
