#include "ShmBuffers.h"

#include <vorn/toolkit/base/SysUtils.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace vorn {

namespace {

// Past this many, the rectangles a buffer lacks are kept as one that covers them all.
constexpr size_t kMaxStale = 32;

TRect Union(const TRect& a, const TRect& b)
{
    return { std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
        std::max(a.Bottom, b.Bottom) };
}

} // namespace

TShmBuffer::TShmBuffer(wl_shm* shm, int width, int height)
    : m_width(width)
    , m_height(height)
{
    const int stride = width * 4;
    m_bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    const int fd = memfd_create("vorn-shm", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(m_bytes)) != 0) {
        if (fd >= 0)
            close(fd);
        throw Exception(
            "cannot make a window buffer of " + std::to_string(width) + " x " + std::to_string(height));
    }
    // Every page is written before the buffer is first shown (painted whole, or copied from the
    // latest): taken in one go here rather than faulted in one by one.
    void* pixels = mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        throw Exception("cannot map a window buffer");
    }
    m_pixels = static_cast<uint32_t*>(pixels);
    // The pool is needed only to make the buffer: the buffer keeps the memory.
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(m_bytes));
    m_buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    Stale.push_back({ 0, 0, width, height });
}

TShmBuffer::~TShmBuffer()
{
    wl_buffer_destroy(m_buffer);
    munmap(m_pixels, m_bytes);
}

TShmBuffers::TShmBuffers(wl_shm* shm)
    : m_shm(shm)
{ }

void TShmBuffers::Prune(int width, int height)
{
    // Buffers of another size are of no more use once the compositor let go of them.
    std::erase_if(
        m_buffers, [&](const auto& b) { return !b->Busy && (b->Width() != width || b->Height() != height); });
}

TShmBuffer* TShmBuffers::Free(int width, int height)
{
    Prune(width, height);
    for (const auto& b : m_buffers)
        if (!b->Busy && b->Width() == width && b->Height() == height)
            return b.get();
    if (m_buffers.size() >= kMaxBuffers)
        return nullptr;
    return Make(width, height);
}

TShmBuffer* TShmBuffers::Make(int width, int height)
{
    auto made = std::make_unique<TShmBuffer>(m_shm, width, height);
    static const wl_buffer_listener listener = { [](void* data, wl_buffer*) {
        auto* buffer = static_cast<TShmBuffer*>(data);
        buffer->Busy = false;
        if (buffer->Owner->Released)
            buffer->Owner->Released();
    } };
    made->Owner = this;
    wl_buffer_add_listener(made->Buffer(), &listener, made.get());
    m_buffers.push_back(std::move(made));
    return m_buffers.back().get();
}

void TShmBuffers::Changed(const TShmBuffer* taken, const std::vector<TRect>& rects)
{
    for (const auto& b : m_buffers) {
        if (b.get() == taken)
            continue;
        b->Stale.insert(b->Stale.end(), rects.begin(), rects.end());
        if (b->Stale.size() > kMaxStale) {
            TRect all = b->Stale.front();
            for (const TRect& r : b->Stale)
                all = Union(all, r);
            b->Stale = { all };
        }
    }
}

bool TShmBuffers::AnyBusy() const
{
    return std::any_of(m_buffers.begin(), m_buffers.end(), [](const auto& b) { return b->Busy; });
}

} // namespace vorn
