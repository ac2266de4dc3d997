#pragma once

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/backend/x11/X11Connection.h>
#include <vorn/toolkit/backend/x11/X11Framebuffer.h>

#include <X11/Xlib.h>

#include <string>

namespace vorn {

/// One top-level window: its properties for the window manager, its framebuffer, and what the
/// server last told of its size and frame.
class TX11Window {
public:
    /// Creates the window unmapped, with title, icon, size hints, position, protocols and PID.
    TX11Window(TX11Connection& x, const TWindowParams& params, bool useShm);
    ~TX11Window();
    TX11Window(const TX11Window&) = delete;
    TX11Window& operator=(const TX11Window&) = delete;

    Window Id() const { return m_window; }
    /// A Tooltip: override-redirect (no frame, placed where asked), typed _NET_WM_WINDOW_TYPE_TOOLTIP,
    /// transient for its parent, taking neither keys nor the focus.
    bool IsPopup() const { return m_popup; }
    void SetTitle(const std::string& title);
    /// _NET_WM_ICON: size x size pixels 0xAARRGGBB.
    void SetIcon(const uint32_t* pixels, int size);
    void Show(bool visible);
    bool Mapped() const { return m_mapped; }
    void SetMapped(bool mapped)
    {
        m_mapped = mapped;
        m_everMapped = m_everMapped || mapped;
    }
    bool EverMapped() const { return m_everMapped; }
    /// The window is gone already (destroyed from outside): nothing more is sent about it.
    void Lost() { m_lost = true; }
    bool IsLost() const { return m_lost; }

    TSize Size() const { return { m_width, m_height }; }
    /// Takes the size the server reports, bounded (BoundClientSize); true when that differs from
    /// the one known.
    bool SizeChanged(int width, int height);
    void RequestSize(int width, int height);

    TRect FrameExtents() const { return m_frame; }
    /// Whether the window manager has set _NET_FRAME_EXTENTS (read since).
    bool FrameKnown() const { return m_frameKnown; }
    /// Reads _NET_FRAME_EXTENTS again after the window manager changed it; true when the widths differ.
    bool ReadFrameExtents();
    /// Asks the window manager for the frame it will draw, before the window is mapped; it
    /// answers by setting _NET_FRAME_EXTENTS.
    void RequestFrameExtents();

    TX11Framebuffer& Framebuffer() { return m_framebuffer; }
    TSurface Surface() { return m_framebuffer.Resize(m_width, m_height); }
    void Present(std::span<const TRect> rects) { m_framebuffer.Present(m_window, m_gc, rects); }

private:
    void SetSizeHints(int width, int height);
    void MakeTooltip(Window parent);

    TX11Connection& m_x;
    Window m_window = 0;
    GC m_gc = nullptr;
    TX11Framebuffer m_framebuffer;
    int m_width = 0, m_height = 0;
    bool m_resizable = true;
    int m_left = 0, m_top = 0; // where the window was asked to be
    bool m_mapped = false;
    bool m_everMapped = false;
    bool m_frameKnown = false;
    bool m_lost = false;
    bool m_toldBound = false; // said once that the window is larger than the framebuffer
    bool m_popup = false;
    TRect m_frame;
};

} // namespace vorn
