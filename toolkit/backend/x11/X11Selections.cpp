/*
 * Carries text to and from other X clients through selections. As owner, Own stores the text and
 * Handle passes each request to Answer, which writes the value into a property of the requestor; a
 * large one becomes a TTransfer that SendChunk advances whenever the requestor deletes the
 * property. As reader, Read asks the owner to write into a property of the helper window and
 * blocks in WaitFor. The pump given to Read must route events back to Handle, because only Handle
 * sets m_notified, m_notifiedProperty and m_newValues, on which the waiting depends.
 */
#include <vorn/toolkit/backend/x11/X11Selections.h>

#include <X11/Xatom.h>

#include <algorithm>

namespace vorn {

namespace {

// A property larger than this goes in pieces of this size.
constexpr size_t kChunkBytes = 256 * 1024;
// An owner that has not answered by then is taken to have none to give.
constexpr int kAnswerTimeoutMs = 300;
// An incremental transfer that stalls this long is given up.
constexpr int kChunkTimeoutMs = 1000;
// A requestor that stops fetching pieces is forgotten after this long.
constexpr auto kTransferLifetime = std::chrono::seconds(10);

std::string Latin1ToUtf8(const unsigned char* data, size_t n)
{
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = data[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Each character from 0x80 up takes two bytes: 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Characters beyond Latin-1 become '?': the requestor asked for STRING.
std::string Utf8ToLatin1(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the length, so a longer character is skipped whole and yields
        // one '?'. Two-byte leads up to 0xC3 reach U+00FF (0xC3 0xBF gives 0xFF); 0xC4 starts at
        // U+0100, beyond Latin-1. A sequence cut off at the end also gives '?', and the index then
        // passes the size and ends the loop.
        const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (lead < 0x80)
            out += static_cast<char>(lead);
        else if (len == 2 && i + 1 < text.size() && lead <= 0xC3)
            out += static_cast<char>(((lead & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
        else
            out += '?';
        i += len;
    }
    return out;
}

}

// SendChunk only marks a transfer Done; the entry stays in m_transfers until Answer clears the
// list for the next large text. Handle can therefore call SendChunk while looping over the list.
struct TX11Selections::TTransfer {
    Window Requestor = 0;
    Atom Property = 0, Type = 0;
    std::shared_ptr<const std::string> Data; // what is sent, kept whatever the selection becomes
    size_t Offset = 0;
    bool Done = false;
    std::chrono::steady_clock::time_point Started = std::chrono::steady_clock::now();
};

TX11Selections::TX11Selections(TX11Connection& x)
    : m_x(x)
{ }

TX11Selections::~TX11Selections()
{
    // Destroying the window also makes the server drop any selection it still owns.
    if (m_helper)
        XDestroyWindow(m_x.Dpy(), m_helper);
}

Window TX11Selections::Helper()
{
    if (!m_helper) {
        // PropertyChangeMask is what reports each arriving piece of an incremental read; without
        // it ReadIncremental would always time out. The window is never mapped and needs no
        // pixels, so InputOnly is enough.
        XSetWindowAttributes a {};
        a.event_mask = PropertyChangeMask;
        m_helper = XCreateWindow(m_x.Dpy(), m_x.Root(), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
            CopyFromParent, CWEventMask, &a);
    }
    return m_helper;
}

// The pointer leads into the vector, so it is good only until an entry is added or erased; callers
// use it at once and don't keep it.
TX11Selections::TOwned* TX11Selections::Owned(Atom selection)
{
    const auto it = std::find_if(
        m_owned.begin(), m_owned.end(), [&](const TOwned& o) { return o.Selection == selection; });
    return it == m_owned.end() ? nullptr : &*it;
}

void TX11Selections::Own(Atom selection, const std::string& text, Time time)
{
    XSetSelectionOwner(m_x.Dpy(), selection, Helper(), time);
    XFlush(m_x.Dpy());
    if (TOwned* o = Owned(selection)) {
        // A new string replaces the shared pointer rather than the text behind it, so a transfer
        // still under way goes on sending the old text unmixed.
        o->Text = std::make_shared<const std::string>(text);
        o->Since = time;
    } else {
        m_owned.push_back({ selection, std::make_shared<const std::string>(text), time });
    }
}

// Tells the requestor where its answer is; None for no answer.
void TX11Selections::Notify(const XSelectionRequestEvent& request, Atom property)
{
    XEvent reply {};
    reply.xselection.type = SelectionNotify;
    // The requestor recognises its answer by the selection, target and time, so they go back just
    // as they came.
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = property;
    reply.xselection.time = request.time;
    XSendEvent(m_x.Dpy(), request.requestor, False, NoEventMask, &reply);
    XFlush(m_x.Dpy());
}

void TX11Selections::Answer(const XSelectionRequestEvent& request)
{
    const TX11Atoms& a = m_x.Atoms();
    const TOwned* owned = const_cast<TX11Selections*>(this)->Owned(request.selection);
    // A requestor of the old kind names no property: the target doubles as one.
    const Atom property = request.property ? request.property : request.target;
    // After a SelectionClear the entry is gone, so a late request for that selection is refused
    // here.
    if (!owned || request.owner != m_helper || request.target == a.Multiple) {
        Notify(request, None);
        return;
    }
    Display* d = m_x.Dpy();
    if (request.target == a.Targets) {
        const Atom targets[] = { a.Targets, a.Timestamp, a.Utf8String, a.TextPlainUtf8, a.Text, XA_STRING };
        XChangeProperty(d, request.requestor, property, XA_ATOM, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(targets), sizeof targets / sizeof targets[0]);
    } else if (request.target == a.Timestamp) {
        // Xlib reads format 32 data as an array of longs, so the time is put in a long first.
        const long since = static_cast<long>(owned->Since);
        XChangeProperty(d, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(&since), 1);
    } else if (request.target == a.Utf8String || request.target == a.TextPlainUtf8 || request.target == a.Text
        || request.target == XA_STRING) {
        // Only STRING needs a converted copy; the UTF-8 forms share the stored text.
        auto data = request.target == XA_STRING
            ? std::make_shared<const std::string>(Utf8ToLatin1(*owned->Text))
            : owned->Text;
        // TEXT leaves the encoding to the owner, so the property's type has to name the one
        // chosen.
        const Atom type = request.target == a.Text ? a.Utf8String : request.target;
        if (data->size() > kChunkBytes) {
            const auto now = std::chrono::steady_clock::now();
            // Finished transfers and those past their lifetime go before a new one is added, so
            // requestors that vanished don't pile up.
            std::erase_if(
                m_transfers, [&](const auto& t) { return t->Done || now - t->Started > kTransferLifetime; });
            auto t = std::make_unique<TTransfer>();
            t->Requestor = request.requestor;
            t->Property = property;
            t->Type = type;
            t->Data = std::move(data);
            // The requestor deletes the property for each next piece; we hear of it through this.
            XSelectInput(d, request.requestor, PropertyChangeMask);
            // This first property holds the size and no text. The first piece goes out when the
            // requestor deletes it, which reaches SendChunk through Handle.
            const long size = static_cast<long>(t->Data->size());
            XChangeProperty(d, request.requestor, property, a.Incr, 32, PropModeReplace,
                reinterpret_cast<const unsigned char*>(&size), 1);
            m_transfers.push_back(std::move(t));
        } else {
            XChangeProperty(d, request.requestor, property, type, 8, PropModeReplace,
                reinterpret_cast<const unsigned char*>(data->data()), static_cast<int>(data->size()));
        }
    } else {
        Notify(request, None);
        return;
    }
    Notify(request, property);
}

void TX11Selections::SendChunk(TTransfer& t)
{
    // A text of 600 KiB goes as 262144, 262144 and 90112 bytes; then Offset equals the size, n is
    // 0 and the empty closing piece follows.
    const size_t n = std::min(kChunkBytes, t.Data->size() - t.Offset);
    // The last piece is an empty one: it tells the requestor the text is complete.
    XChangeProperty(m_x.Dpy(), t.Requestor, t.Property, t.Type, 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(t.Data->data() + t.Offset), static_cast<int>(n));
    t.Offset += n;
    if (n == 0) {
        t.Done = true;
        // The same window may be fetching another large text, and clearing the event mask would
        // stall it. Done is set first so that this transfer doesn't count itself.
        const bool more = std::any_of(m_transfers.begin(), m_transfers.end(),
            [&](const auto& o) { return !o->Done && o->Requestor == t.Requestor; });
        if (!more)
            XSelectInput(m_x.Dpy(), t.Requestor, NoEventMask);
    }
    XFlush(m_x.Dpy());
}

bool TX11Selections::Handle(const XEvent& e)
{
    switch (e.type) {
    case SelectionRequest:
        Answer(e.xselectionrequest);
        return true;
    case SelectionClear:
        std::erase_if(m_owned, [&](const TOwned& o) { return o.Selection == e.xselectionclear.selection; });
        return true;
    case SelectionNotify:
        if (e.xselection.requestor != m_helper)
            return false;
        m_notified = true;
        // None here is the owner's refusal of the target; Read then tries its next one.
        m_notifiedProperty = e.xselection.property;
        return true;
    case PropertyNotify:
        if (e.xproperty.window == m_helper) {
            // Read's own deletions of the property raise events too, so only new values are
            // counted.
            if (e.xproperty.atom == m_x.Atoms().Transfer && e.xproperty.state == PropertyNewValue)
                ++m_newValues;
            return true;
        }
        for (auto& t : m_transfers)
            if (!t->Done && t->Requestor == e.xproperty.window && t->Property == e.xproperty.atom) {
                // Writing a piece raises an event as well, with PropertyNewValue; it is ours but
                // asks for nothing. Only a deletion says the requestor is ready for more.
                if (e.xproperty.state == PropertyDelete)
                    SendChunk(*t);
                return true;
            }
        return false;
    default:
        return false;
    }
}

bool TX11Selections::WaitFor(const TPump& pump, const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The pump may return for an unrelated event, so the condition is tested again and only the
    // remaining time is waited: an event after 100 of 300 ms leaves 200. A condition already met
    // returns without pumping.
    while (!done()) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pump(static_cast<int>(left.count()));
    }
    return true;
}

std::string TX11Selections::Read(Atom selection, Time time, const TPump& pump)
{
    // Our own text comes straight from memory, with no request to ourselves, under the same size
    // limit as foreign text.
    if (const TOwned* o = Owned(selection))
        return o->Text->size() > kMaxClipboardBytes ? std::string() : *o->Text;
    Display* d = m_x.Dpy();
    const Atom transfer = m_x.Atoms().Transfer;
    const Window helper = Helper();
    // UTF-8 is asked for first because STRING can't carry characters beyond Latin-1.
    for (const Atom target : { m_x.Atoms().Utf8String, Atom(XA_STRING) }) {
        // The flag and the property are cleared before asking, so that nothing left by an earlier
        // read is taken for this answer.
        m_notified = false;
        XDeleteProperty(d, helper, transfer);
        XConvertSelection(d, selection, target, transfer, helper, time);
        XFlush(d);
        if (!WaitFor(
                pump, [&] { return m_notified; }, kAnswerTimeoutMs))
            return {}; // nobody answers: nothing to paste
        if (m_notifiedProperty == None)
            continue; // not in this form; perhaps in the next
        // Writing the answer has already raised this count. Zeroing it makes ReadIncremental wait
        // for the first piece, which the owner sends only once the read below has deleted the
        // announcement.
        m_newValues = 0;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Up to one byte past the limit, to tell a text of exactly the limit from a longer one.
        const long longs = static_cast<long>(kMaxClipboardBytes / 4 + 1);
        if (XGetWindowProperty(
                d, helper, transfer, 0, longs, True, AnyPropertyType, &type, &format, &count, &after, &data)
            != Success)
            return {};
        std::string text;
        if (type == m_x.Atoms().Incr) {
            const long announced = data && count > 0 && format == 32 ? reinterpret_cast<long*>(data)[0] : 0;
            XFree(data);
            if (announced > static_cast<long>(kMaxClipboardBytes))
                return {}; // refused before a byte of it travels
            return ReadIncremental(pump);
        }
        // Latin-1 text can double in size when converted, so the limit is checked again on the
        // result.
        if (data && format == 8)
            text = type == XA_STRING ? Latin1ToUtf8(data, count)
                                     : std::string(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (after > 0 || text.size() > kMaxClipboardBytes) {
            // The server honours the delete flag only when a read reaches the end of the value, so
            // one that is too long must be removed explicitly.
            XDeleteProperty(d, helper, transfer);
            return {};
        }
        return text;
    }
    return {};
}

// Gathers the pieces in order of arrival. Each piece gets a fresh kChunkTimeoutMs, so a long
// transfer may take longer in total as long as it keeps moving.
std::string TX11Selections::ReadIncremental(const TPump& pump)
{
    Display* d = m_x.Dpy();
    const Atom transfer = m_x.Atoms().Transfer;
    std::string text;
    for (;;) {
        if (!WaitFor(
                pump, [&] { return m_newValues > 0; }, kChunkTimeoutMs))
            return {}; // the owner stalled: a part of a text is no text
        m_newValues = 0;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Reading with the delete flag also acknowledges the piece: the owner sees the deletion
        // and writes the next one.
        if (XGetWindowProperty(d, m_helper, transfer, 0, static_cast<long>(kMaxClipboardBytes / 4 + 1), True,
                AnyPropertyType, &type, &format, &count, &after, &data)
            != Success)
            return {};
        if (data && format == 8 && count > 0)
            text.append(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (after > 0 || text.size() > kMaxClipboardBytes) {
            XDeleteProperty(d, m_helper, transfer);
            return {};
        }
        // A type of None means the property wasn't there at all, which is not the end; the loop
        // waits for another value.
        if (count == 0 && type != None)
            return text; // the empty piece ends it
    }
}

} // namespace vorn
