/*
 * Shares text through the Wayland clipboard and the primary selection, which run through one
 * template, TSelection, with a small struct of static calls for each protocol. Listeners hand the
 * compositor's events to the selection: offers are announced, get their types, and one becomes
 * current, which Read then asks for and drains from a pipe. Own makes a source, and each request
 * for its data passes a descriptor and the shared text to TPipeWriters. Both selections use the
 * same writers, and what a pipe does not take at once waits for later calls of Service.
 */
#include "WaylandSelections.h"

#include "WaylandGlobals.h"

#include <vorn/toolkit/backend/Backend.h>

#include "primary-selection-unstable-v1-client.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vorn {

namespace {

// How long the other client may take to start sending, and to send each further piece.
constexpr int kAnswerTimeoutMs = 300;
constexpr int kChunkTimeoutMs = 1000;
// A reader that takes nothing for this long has gone away without closing its end.
constexpr auto kWriterStall = std::chrono::seconds(5);
// Bounds one read from a pipe as well as one write into it: 64 * 1024 = 65536 bytes.
constexpr size_t kPieceBytes = 64 * 1024;

// The forms of text offered and accepted, the preferred first: all of them UTF-8.
constexpr const char* kTextTypes[] = { "text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "TEXT" };

// A write to a pipe whose reader is gone raises SIGPIPE, which would end the program: it is held
// back for the write and taken if the write raised it.
ssize_t WriteWithoutSigpipe(int fd, const char* data, size_t size)
{
    sigset_t pipe, old, pending;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // Only this thread's mask changes. The SIGPIPE of a failed write goes to the thread that
    // wrote, so blocking it here is enough to keep it pending.
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    sigpending(&pending);
    // A SIGPIPE pending before the write was not raised by it and must stay for whoever expects
    // it, so it is not taken below.
    const bool alreadyPending = sigismember(&pending, SIGPIPE);
    const ssize_t n = write(fd, data, size);
    const int error = errno;
    if (n < 0 && error == EPIPE && !alreadyPending) {
        const timespec zero {};
        // The zero timeout makes this a poll that never blocks. It has to run before the old mask
        // returns, or the pending signal would be delivered at that moment.
        sigtimedwait(&pipe, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    // The calls after the write may change errno, and Service decides by it whether to retry, wait
    // or close.
    errno = error;
    return n;
}

// The clipboard's protocol and the primary selection's have the same shape under other names.
struct TDataDeviceProtocol {
    using Manager = wl_data_device_manager;
    using Device = wl_data_device;
    using Offer = wl_data_offer;
    using Source = wl_data_source;
    static Device* GetDevice(Manager* m, wl_seat* seat)
    {
        return wl_data_device_manager_get_data_device(m, seat);
    }
    static Source* CreateSource(Manager* m) { return wl_data_device_manager_create_data_source(m); }
    static void OfferType(Source* s, const char* type) { wl_data_source_offer(s, type); }
    static void SetSelection(Device* d, Source* s, uint32_t serial)
    {
        wl_data_device_set_selection(d, s, serial);
    }
    static void Receive(Offer* o, const char* type, int fd) { wl_data_offer_receive(o, type, fd); }
    static void DestroyOffer(Offer* o) { wl_data_offer_destroy(o); }
    static void DestroySource(Source* s) { wl_data_source_destroy(s); }
    static void ReleaseDevice(Device* d)
    {
        // The release request exists only from a certain version of the interface, and sending it
        // to an older object is a protocol error that ends the connection. The older way frees
        // just the proxy on our side.
        if (wl_data_device_get_version(d) >= WL_DATA_DEVICE_RELEASE_SINCE_VERSION)
            wl_data_device_release(d);
        else
            wl_data_device_destroy(d);
    }
    template <class S> static void Listen(Device* d, S* s);
    template <class S> static void Listen(Offer* o, S* s);
    template <class S> static void Listen(Source* src, S* s);
};

// Has the same static members as TDataDeviceProtocol, so TSelection compiles against either. The
// device's destroy is itself a request here, so releasing it needs no version check.
struct TPrimaryProtocol {
    using Manager = zwp_primary_selection_device_manager_v1;
    using Device = zwp_primary_selection_device_v1;
    using Offer = zwp_primary_selection_offer_v1;
    using Source = zwp_primary_selection_source_v1;
    static Device* GetDevice(Manager* m, wl_seat* seat)
    {
        return zwp_primary_selection_device_manager_v1_get_device(m, seat);
    }
    static Source* CreateSource(Manager* m)
    {
        return zwp_primary_selection_device_manager_v1_create_source(m);
    }
    static void OfferType(Source* s, const char* type) { zwp_primary_selection_source_v1_offer(s, type); }
    static void SetSelection(Device* d, Source* s, uint32_t serial)
    {
        zwp_primary_selection_device_v1_set_selection(d, s, serial);
    }
    static void Receive(Offer* o, const char* type, int fd)
    {
        zwp_primary_selection_offer_v1_receive(o, type, fd);
    }
    static void DestroyOffer(Offer* o) { zwp_primary_selection_offer_v1_destroy(o); }
    static void DestroySource(Source* s) { zwp_primary_selection_source_v1_destroy(s); }
    static void ReleaseDevice(Device* d) { zwp_primary_selection_device_v1_destroy(d); }
    template <class S> static void Listen(Device* d, S* s);
    template <class S> static void Listen(Offer* o, S* s);
    template <class S> static void Listen(Source* src, S* s);
};

// One selection: what other clients offer, and what we own.
template <class P> class TSelection {
public:
    TSelection(typename P::Manager* manager, wl_seat* seat, TWaylandInput& input, TPipeWriters& writers)
        : m_manager(manager)
        , m_input(input)
        , m_writers(writers)
    {
        // Without a manager or a seat the device stays null: no event arrives, Read finds no
        // offer, and Own keeps its text for this program alone.
        if (manager && seat) {
            m_device = P::GetDevice(manager, seat);
            P::Listen(m_device, this);
        }
    }

    // Offers, source and device are proxies owned here; the manager is only borrowed and stays.
    ~TSelection()
    {
        for (const TOffered& o : m_offers)
            P::DestroyOffer(o.Object);
        if (m_source)
            P::DestroySource(m_source);
        if (m_device)
            P::ReleaseDevice(m_device);
    }
    TSelection(const TSelection&) = delete;
    TSelection& operator=(const TSelection&) = delete;

    std::string Read(const TWaylandSelections::TPump& pump)
    {
        // While we own the selection the answer comes from memory, with no pipe to ourselves. The
        // size limit is the same as for a text from another client.
        if (m_text)
            return m_text->size() > kMaxClipboardBytes ? std::string() : *m_text;
        const TOffered* current = Find(m_current);
        if (!current)
            return {};
        const char* type = nullptr;
        // The outer order is ours, so the preferred form wins however the owner sorted its list:
        // for an offer of TEXT, then UTF8_STRING, the type becomes UTF8_STRING.
        for (const char* t : kTextTypes)
            if (!type && std::find(current->Types.begin(), current->Types.end(), t) != current->Types.end())
                type = t;
        if (!type)
            return {};
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            return {};
        P::Receive(m_current, type, fds[1]);
        // The request carries its own duplicate of the descriptor. If our copy of the write end
        // stayed open, read would never report the end of the text.
        close(fds[1]);
        std::string text;
        int timeout = kAnswerTimeoutMs;
        for (;;) {
            // The pump handles events, so Selected may run inside it and destroy the offer being
            // read. From here on the loop uses only the pipe and local data, not `current` or
            // m_current.
            if (!pump(fds[0], timeout))
                break; // the owner stalled: a part of a text is no text
            char piece[kPieceBytes];
            const ssize_t n = read(fds[0], piece, sizeof piece);
            if (n > 0) {
                text.append(piece, static_cast<size_t>(n));
                if (text.size() > kMaxClipboardBytes)
                    break; // refused whole, not cut short
                // The first piece has 300 ms to arrive, each later one 1000 ms counted anew, so a
                // long text may take longer in total as long as it keeps coming.
                timeout = kChunkTimeoutMs;
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            close(fds[0]);
            // Zero is the end of the pipe and makes the text complete, even an empty one. After
            // any other error the pieces collected so far are dropped.
            return n == 0 ? text : std::string();
        }
        close(fds[0]);
        return {};
    }

    void Own(const std::string& text)
    {
        // A new shared string rather than a change of the old one: writers still sending the
        // previous text hold it and finish with it unchanged.
        m_text = std::make_shared<const std::string>(text);
        if (!m_device)
            return; // no seat: the text stays ours alone
        typename P::Source* source = P::CreateSource(m_manager);
        P::Listen(source, this);
        // The types have to be offered before the source is set as the selection, as they are what
        // other clients are told of.
        for (const char* t : kTextTypes)
            P::OfferType(source, t);
        // Set before the old source is destroyed, so the selection passes from one to the other
        // without being empty in between. The serial is read from the input at this moment, which
        // is why the input is held by reference.
        P::SetSelection(m_device, source, m_input.Serial);
        if (m_source)
            P::DestroySource(m_source);
        m_source = source;
    }

    // From the compositor.
    void Announced(typename P::Offer* offer)
    {
        // The listener goes on at once because the type events for this offer follow directly, and
        // they would be lost without one. Offers of a drag are announced here too, and stay until
        // the next Selected.
        m_offers.push_back({ offer, {} });
        P::Listen(offer, this);
    }
    void Typed(typename P::Offer* offer, const char* type)
    {
        for (TOffered& o : m_offers)
            if (o.Object == offer)
                o.Types.emplace_back(type);
    }
    void Selected(typename P::Offer* offer)
    {
        // Every earlier offer is void now.
        std::erase_if(m_offers, [offer](const TOffered& o) {
            if (o.Object == offer)
                return false;
            P::DestroyOffer(o.Object);
            return true;
        });
        // Null when nobody owns a selection; then every offer has just been destroyed and Read
        // returns an empty text.
        m_current = offer;
    }
    void Send(typename P::Source* source, int fd)
    {
        // The descriptor is ours from the moment the event arrives: either the writers take it
        // over or it is closed here, so that the reader is not left waiting.
        if (source == m_source && m_text)
            m_writers.Add(fd, m_text);
        else
            close(fd);
    }
    void Cancelled(typename P::Source* source)
    {
        // Another client owns the selection now.
        if (source == m_source) {
            // Dropping the text as well turns Read back to the other clients' offers.
            m_source = nullptr;
            m_text.reset();
        }
        P::DestroySource(source);
    }

private:
    struct TOffered {
        typename P::Offer* Object;
        std::vector<std::string> Types;
    };
    const TOffered* Find(typename P::Offer* offer) const
    {
        for (const TOffered& o : m_offers)
            if (offer && o.Object == offer)
                return &o;
        return nullptr;
    }

    typename P::Manager* m_manager;
    TWaylandInput& m_input;
    TPipeWriters& m_writers;
    typename P::Device* m_device = nullptr;
    std::vector<TOffered> m_offers;
    typename P::Offer* m_current = nullptr;
    typename P::Source* m_source = nullptr;
    std::shared_ptr<const std::string> m_text; // while we own the selection
};

template <class S> void TDataDeviceProtocol::Listen(Device* d, S* s)
{
    // Static because libwayland keeps the pointer, not a copy. The entries follow the protocol's
    // event order, and the drag events get empty handlers since an event that meets a null one
    // aborts the program.
    static const wl_data_device_listener listener = {
        [](void* data, wl_data_device*, wl_data_offer* offer) { static_cast<S*>(data)->Announced(offer); },
        [](void*, wl_data_device*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t, wl_data_offer*) {},
        [](void*, wl_data_device*) {},
        [](void*, wl_data_device*, uint32_t, wl_fixed_t, wl_fixed_t) {},
        [](void*, wl_data_device*) {},
        [](void* data, wl_data_device*, wl_data_offer* offer) { static_cast<S*>(data)->Selected(offer); },
    };
    wl_data_device_add_listener(d, &listener, s);
}

template <class S> void TDataDeviceProtocol::Listen(Offer* o, S* s)
{
    static const wl_data_offer_listener listener = {
        [](void* data, wl_data_offer* offer, const char* type) { static_cast<S*>(data)->Typed(offer, type); },
        [](void*, wl_data_offer*, uint32_t) {},
        [](void*, wl_data_offer*, uint32_t) {},
    };
    wl_data_offer_add_listener(o, &listener, s);
}

template <class S> void TDataDeviceProtocol::Listen(Source* src, S* s)
{
    static const wl_data_source_listener listener = {
        [](void*, wl_data_source*, const char*) {},
        [](void* data, wl_data_source* source, const char*, int32_t fd) {
            static_cast<S*>(data)->Send(source, fd);
        },
        [](void* data, wl_data_source* source) { static_cast<S*>(data)->Cancelled(source); },
        [](void*, wl_data_source*) {},
        [](void*, wl_data_source*) {},
        [](void*, wl_data_source*, uint32_t) {},
    };
    wl_data_source_add_listener(src, &listener, s);
}

template <class S> void TPrimaryProtocol::Listen(Device* d, S* s)
{
    static const zwp_primary_selection_device_v1_listener listener = {
        [](void* data, zwp_primary_selection_device_v1*, zwp_primary_selection_offer_v1* offer) {
            static_cast<S*>(data)->Announced(offer);
        },
        [](void* data, zwp_primary_selection_device_v1*, zwp_primary_selection_offer_v1* offer) {
            static_cast<S*>(data)->Selected(offer);
        },
    };
    zwp_primary_selection_device_v1_add_listener(d, &listener, s);
}

template <class S> void TPrimaryProtocol::Listen(Offer* o, S* s)
{
    static const zwp_primary_selection_offer_v1_listener listener = {
        [](void* data, zwp_primary_selection_offer_v1* offer, const char* type) {
            static_cast<S*>(data)->Typed(offer, type);
        },
    };
    zwp_primary_selection_offer_v1_add_listener(o, &listener, s);
}

template <class S> void TPrimaryProtocol::Listen(Source* src, S* s)
{
    static const zwp_primary_selection_source_v1_listener listener = {
        [](void* data, zwp_primary_selection_source_v1* source, const char*, int32_t fd) {
            static_cast<S*>(data)->Send(source, fd);
        },
        [](void* data, zwp_primary_selection_source_v1* source) { static_cast<S*>(data)->Cancelled(source); },
    };
    zwp_primary_selection_source_v1_add_listener(src, &listener, s);
}

} // namespace

// A named struct instead of an alias, so the header can declare it and keep the protocol types
// out.
struct TWaylandSelections::TClipboard : TSelection<TDataDeviceProtocol> {
    using TSelection::TSelection;
};

struct TWaylandSelections::TPrimary : TSelection<TPrimaryProtocol> {
    using TSelection::TSelection;
};

// Both selections keep a reference to m_writers, which the class declares before them: it is built
// first and destroyed last.
TWaylandSelections::TWaylandSelections(TWaylandGlobals& globals, TWaylandInput& input)
    : m_clipboard(std::make_unique<TClipboard>(globals.DataDevices, globals.Seat, input, m_writers))
    , m_primary(std::make_unique<TPrimary>(globals.PrimarySelections, globals.Seat, input, m_writers))
{ }

// Defined here, where TClipboard and TPrimary are complete, as unique_ptr needs that to delete
// them.
TWaylandSelections::~TWaylandSelections() = default;

std::string TWaylandSelections::Clipboard(const TPump& pump)
{
    return m_clipboard->Read(pump);
}

void TWaylandSelections::SetClipboard(const std::string& text)
{
    m_clipboard->Own(text);
}

std::string TWaylandSelections::Primary(const TPump& pump)
{
    return m_primary->Read(pump);
}

void TWaylandSelections::SetPrimary(const std::string& text)
{
    m_primary->Own(text);
}

TPipeWriters::~TPipeWriters()
{
    for (const TWriter& w : m_writers)
        close(w.Fd);
}

void TPipeWriters::Add(int fd, std::shared_ptr<const std::string> text)
{
    // The descriptor comes from another client and may be blocking; a full pipe would then stop
    // the event loop inside write.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_writers.push_back({ fd, std::move(text), 0, std::chrono::steady_clock::now() });
    // A short text often fits the pipe at once and is then finished and closed before Add returns.
    Service();
}

void TPipeWriters::Fill(std::vector<pollfd>& fds) const
{
    // Appends after the entries already there. poll also reports an error on a pipe whose reader
    // has gone, so such a writer wakes the loop and Service can close it.
    for (const TWriter& w : m_writers)
        fds.push_back({ w.Fd, POLLOUT, 0 });
}

void TPipeWriters::Service()
{
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(m_writers, [now](TWriter& w) {
        bool done = false;
        while (!done) {
            const size_t left = w.Text->size() - w.Written;
            // Also true at the start for an empty text: the pipe is closed with nothing written,
            // and the reader sees an empty text.
            if (left == 0) {
                done = true;
                break;
            }
            // A text of 150000 bytes goes out as 65536, 65536 and 18928 if the pipe takes each
            // piece whole. A partial write just moves Written on by what was taken.
            const ssize_t n
                = WriteWithoutSigpipe(w.Fd, w.Text->data() + w.Written, std::min(left, kPieceBytes));
            if (n > 0) {
                w.Written += static_cast<size_t>(n);
                w.LastProgress = now;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EAGAIN) {
                // The pipe is full. With the last progress at 10 s, a call at 14 s keeps the
                // writer and one at 16 s gives it up; the time is checked only when Service runs.
                done = now - w.LastProgress > kWriterStall;
                break;
            } else {
                done = true; // the reader went away
            }
        }
        if (done)
            close(w.Fd);
        return done;
    });
}

} // namespace vorn
