#pragma once

#include <vorn/toolkit/graphics/Geometry.h>

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vorn {

/// One wl_shm buffer on a memfd of its own, with the rectangles of the window's picture it has
/// not taken yet.
class TShmBuffer {
public:
    /// Throws Exception when the memory cannot be had.
    TShmBuffer(wl_shm* shm, int width, int height);
    ~TShmBuffer();
    TShmBuffer(const TShmBuffer&) = delete;
    TShmBuffer& operator=(const TShmBuffer&) = delete;

    wl_buffer* Buffer() const { return m_buffer; }
    uint32_t* Pixels() const { return m_pixels; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    /// Attached and not yet released by the compositor: it may be reading the pixels.
    bool Busy = false;
    /// What changed in the picture since this buffer was last filled.
    std::vector<TRect> Stale;
    /// Told of the release.
    class TShmBuffers* Owner = nullptr;

private:
    wl_buffer* m_buffer = nullptr;
    uint32_t* m_pixels = nullptr;
    size_t m_bytes = 0;
    int m_width, m_height;
};

/// The buffers of one window, which the layer draws into straight: one while the compositor
/// holds none, a second while it holds the first, and so on up to kMaxBuffers; a buffer is
/// written again only after the compositor released it.
class TShmBuffers {
public:
    explicit TShmBuffers(wl_shm* shm);

    /// A buffer of this size the compositor does not hold (made when there is none yet, up to
    /// kMaxBuffers), or nullptr when every one is held: a release then comes first. Buffers of
    /// another size the compositor let go of are dropped.
    TShmBuffer* Free(int width, int height);
    /// A new buffer of this size, however many there are.
    TShmBuffer* Make(int width, int height);
    /// Drops the buffers of another size the compositor does not hold.
    void Prune(int width, int height);
    /// Every buffer except `taken` lacks these rectangles now.
    void Changed(const TShmBuffer* taken, const std::vector<TRect>& rects);
    /// Whether a release may come that makes one free.
    bool AnyBusy() const;
    /// Called after each release.
    std::function<void()> Released;

    static constexpr size_t kMaxBuffers = 3;

private:
    wl_shm* m_shm;
    std::vector<std::unique_ptr<TShmBuffer>> m_buffers;
};

} // namespace vorn
