// The Text and EditableText interfaces of the AT-SPI adapter: a single line of text, its caret and
// selection, where each character is drawn, and editing by the control's own rules.
#include <vorn/toolkit/atspi/AtSpiAdapter.h>

#include <vorn/toolkit/dbus/DBusMessage.h>
#include <vorn/toolkit/text/Utf8.h>

#include <algorithm>
#include <utility>

namespace vorn {

namespace {

// What GetTextAtOffset and its neighbours are asked for (the protocol's boundary types), and
// GetStringAtOffset (its granularities).
constexpr uint32_t kBoundaryChar = 0, kBoundaryWordStart = 1, kBoundaryWordEnd = 2;
constexpr uint32_t kGranularityChar = 0, kGranularityWord = 1;

using TRange = std::pair<int, int>;

// Only space, tab and no-break space separate words, so punctuation belongs to the word it
// touches: "a-b, c" has the words "a-b," and "c".
bool IsWordCharacter(char32_t ch)
{
    return ch != U' ' && ch != U'\t' && ch != U'\u00A0';
}

// The unit that holds `at`: a character, a word with the blanks after it (`withBlanks`) or without,
// or, for every larger unit, the one line there is.
TRange UnitAt(const std::u32string& text, int at, uint32_t unit, bool withBlanks)
{
    const int length = static_cast<int>(text.size());
    // An offset equal to the length is kept, as a caret may stand behind the last character.
    // Offsets beyond either end are moved to that end.
    at = std::clamp(at, 0, length);
    if (unit == kBoundaryChar)
        return { at, std::min(at + 1, length) };
    if (unit != kBoundaryWordStart && unit != kBoundaryWordEnd)
        return { 0, length };
    // Answers false outside the text, so the scans below can ask about the position at the end
    // without reading past it.
    const auto word
        = [&](int i) { return i >= 0 && i < length && IsWordCharacter(text[static_cast<size_t>(i)]); };
    int start = at;
    if (!word(start) && start > 0 && !withBlanks)
        --start; // in the blanks after a word: that word
    // Goes back to the nearest position where a word begins, or to 0 if there is none. In "ab cd",
    // offset 4 goes back to 3, while offset 2, the blank, goes back to 0.
    while (start > 0 && !(word(start) && !word(start - 1)))
        --start;
    int end = start;
    while (end < length && word(end))
        ++end;
    // Takes the following blanks along so that consecutive units meet without gaps: "ab cd" splits
    // into 0 to 3 and 3 to 5. Without blanks the first unit would end at 2.
    if (withBlanks)
        while (end < length && !word(end))
            ++end;
    return { start, end };
}

// Offsets count code points, not bytes, which is why the cut is made on UTF-32 and only the result
// is turned into UTF-8. A negative end means the end of the text: for "abc", 1 and -1 give "bc".
std::string Slice(const std::u32string& text, int start, int end)
{
    const auto length = static_cast<int>(text.size());
    // The start must be clamped first, because it is the lower limit for the end. An end before
    // the start then yields an empty string: 2 and 1 give nothing.
    start = std::clamp(start, 0, length);
    end = end < 0 ? length : std::clamp(end, start, length);
    return ToUtf8(
        std::u32string_view(text).substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

void NoAttributes(TDBusWriter& w)
{
    w.Container(DBUS_TYPE_ARRAY, "{ss}", [](TDBusWriter&) {});
}

} // namespace

// The program's follow-up comes first so that the new snapshot includes its effects. The refresh
// happens even when nothing was done. Since it replaces the snapshot, callers reply beforehand and
// touch no node references afterwards.
void TAtSpiAdapter::Acted(bool done)
{
    if (done && AfterAction)
        AfterAction();
    Refresh();
}

// Offsets in arguments and replies are positions in the decoded text. Most members read only; the
// caret and selection members go through the node's Select and end in Acted. As in the other
// handlers, false means the member is unknown and no reply was sent. The id must name a node in
// the snapshot.
bool TAtSpiAdapter::AnswerText(DBusMessage* call, uint32_t id, const std::string& member)
{
    const TDBusLibrary& dbus = m_bus->Library();
    const TAccessibleNode& node = *m_snapshot.Node(id);
    const std::u32string text = FromUtf8(node.TextNow());
    const auto length = static_cast<int>(text.size());
    TDBusReader args(dbus, call);
    const auto range = [&](TDBusWriter& w, const TRange& r) {
        w.String(Slice(text, r.first, r.second)).Int32(r.first).Int32(r.second);
    };
    // A box relative to the node, in the coordinates asked for.
    const auto place = [&](TRect box, uint32_t coordType) {
        const TRect origin = ExtentsIn(id, coordType);
        return box.Offset(origin.Left, origin.Top);
    };
    // A node without a CharacterBox function yields a default TRect, so the extents members still
    // send a reply.
    const auto box = [&](int offset) { return node.CharacterBox ? node.CharacterBox(offset) : TRect {}; };
    const auto rect = [](TDBusWriter& w, const TRect& r) {
        w.Int32(r.Left).Int32(r.Top).Int32(r.Width()).Int32(r.Height());
    };
    if (member == "GetText") {
        // A missing end becomes -1, which Slice takes as the end of the text, so a call without
        // arguments returns all of it.
        const int start = args.Int32().value_or(0), end = args.Int32().value_or(-1);
        Reply(call, [&](TDBusWriter& w) { w.String(Slice(text, start, end)); });
    } else if (member == "GetCharacterAtOffset") {
        const int at = args.Int32().value_or(-1);
        const int32_t ch = at >= 0 && at < length ? static_cast<int32_t>(text[static_cast<size_t>(at)]) : 0;
        Reply(call, [&](TDBusWriter& w) { w.Int32(ch); });
    } else if (member == "GetStringAtOffset") {
        const int at = args.Int32().value_or(0);
        const uint32_t granularity = args.UInt32().value_or(kGranularityChar);
        // The two numberings must not be mixed: granularity 2 passed on unchanged would be read as
        // kBoundaryWordEnd and return a word. The value 99 matches none of the boundary constants
        // UnitAt tests for, so it selects the whole line.
        const uint32_t unit = granularity == kGranularityChar ? kBoundaryChar
            : granularity == kGranularityWord                 ? kBoundaryWordStart
                                                              : 99;
        // Words come without their trailing blanks here, unlike in GetTextAtOffset: at offset 1 of
        // "ab cd" this gives "ab", 0, 2, the other "ab ", 0, 3.
        Reply(call, [&](TDBusWriter& w) { range(w, UnitAt(text, at, unit, false)); });
    } else if (member == "GetTextAtOffset" || member == "GetTextBeforeOffset"
        || member == "GetTextAfterOffset") {
        const int at = args.Int32().value_or(0);
        const uint32_t unit = args.UInt32().value_or(kBoundaryChar);
        TRange r = UnitAt(text, at, unit, true);
        // The neighbour is found from the edge of the unit at the offset. In "ab cd" at offset 4
        // that unit is 3 to 5, so the one before is looked up at 2 and gives 0 to 3. Where no
        // neighbour exists, the range is empty and sits at that end of the text.
        if (member == "GetTextBeforeOffset")
            r = r.first > 0 ? UnitAt(text, r.first - 1, unit, true) : TRange { 0, 0 };
        else if (member == "GetTextAfterOffset")
            r = r.second < length ? UnitAt(text, r.second, unit, true) : TRange { length, length };
        Reply(call, [&](TDBusWriter& w) { range(w, r); });
    } else if (member == "GetAttributes" || member == "GetAttributeRun") {
        // One run: the control draws all of its text alike.
        Reply(call, [&](TDBusWriter& w) {
            NoAttributes(w);
            w.Int32(0).Int32(length);
        });
    } else if (member == "GetDefaultAttributes" || member == "GetDefaultAttributeSet") {
        Reply(call, NoAttributes);
    } else if (member == "GetAttributeValue") {
        Reply(call, [](TDBusWriter& w) { w.String(""); });
    } else if (member == "GetCharacterExtents") {
        const int at = args.Int32().value_or(0);
        const uint32_t coordType = args.UInt32().value_or(0);
        Reply(call, [&](TDBusWriter& w) { rect(w, place(box(at), coordType)); });
    } else if (member == "GetRangeExtents") {
        const int start = std::clamp(args.Int32().value_or(0), 0, length);
        const int end = std::clamp(args.Int32().value_or(0), start, length);
        const uint32_t coordType = args.UInt32().value_or(0);
        // The box at start is taken even for an empty range, which gives the reply a position. For
        // 2 to 5 the loop then adds the boxes of 3 and 4; the end itself is excluded.
        TRect all = box(start);
        for (int i = start + 1; i < end; ++i)
            all = all.Union(box(i));
        Reply(call, [&](TDBusWriter& w) { rect(w, place(all, coordType)); });
    } else if (member == "GetOffsetAtPoint") {
        const int x = args.Int32().value_or(0), y = args.Int32().value_or(0);
        const uint32_t coordType = args.UInt32().value_or(0);
        const TRect origin = ExtentsIn(id, coordType);
        // The reverse of place: the node's origin is subtracted because OffsetAt expects a point
        // relative to the node. With the origin at 200, x = 210 becomes 10. Without the function
        // the answer is -1.
        const int at = node.OffsetAt ? node.OffsetAt(x - origin.Left, y - origin.Top) : -1;
        Reply(call, [&](TDBusWriter& w) { w.Int32(at); });
    } else if (member == "GetBoundedRanges") {
        Reply(call, [](TDBusWriter& w) { w.Container(DBUS_TYPE_ARRAY, "(iisv)", [](TDBusWriter&) {}); });
    } else if (member == "GetNSelections") {
        // Equal start and end mean a bare caret, which counts as no selection.
        Reply(call, [&](TDBusWriter& w) { w.Int32(node.SelectionStart < node.SelectionEnd ? 1 : 0); });
    } else if (member == "GetSelection") {
        const bool first = args.Int32().value_or(-1) == 0 && node.SelectionStart < node.SelectionEnd;
        Reply(call, [&](TDBusWriter& w) {
            w.Int32(first ? node.SelectionStart : 0).Int32(first ? node.SelectionEnd : 0);
        });
    } else if (member == "SetCaretOffset" || member == "AddSelection" || member == "SetSelection"
        || member == "RemoveSelection") {
        // These two carry a selection number as first argument. Reading it here also moves the
        // reader on, so that start and end are read from the right places below; AddSelection has
        // no such number.
        if (member == "SetSelection" || member == "RemoveSelection") {
            // One selection at most: only the first can be set or removed.
            if (args.Int32().value_or(-1) != 0) {
                Reply(call, [](TDBusWriter& w) { w.Bool(false); });
                return true;
            }
        }
        // RemoveSelection keeps these values, so the selection collapses to the caret.
        // SetCaretOffset also passes one position twice, and the other two read a start and an
        // end.
        int start = node.Caret, end = node.Caret;
        if (member == "SetCaretOffset")
            start = end = args.Int32().value_or(node.Caret);
        else if (member != "RemoveSelection") {
            start = args.Int32().value_or(0);
            end = args.Int32().value_or(0);
        }
        const bool done = node.Select && node.Select(start, end);
        Reply(call, [&](TDBusWriter& w) { w.Bool(done); });
        Acted(done);
    } else if (member == "ScrollSubstringTo" || member == "ScrollSubstringToPoint") {
        Reply(call, [](TDBusWriter& w) { w.Bool(false); });
    } else {
        return false;
    }
    return true;
}

// The node must have Editing set, since it is dereferenced at once. Each handler in it may be
// empty; the request then counts as not done and is answered with false, except for CopyText,
// whose reply has no value.
bool TAtSpiAdapter::AnswerEditableText(DBusMessage* call, uint32_t id, const std::string& member)
{
    const TDBusLibrary& dbus = m_bus->Library();
    const TAccessibleNode::TEditing& edit = *m_snapshot.Node(id)->Editing;
    TDBusReader args(dbus, call);
    bool done = false;
    if (member == "SetTextContents") {
        done = edit.SetContents && edit.SetContents(args.String().value_or(""));
    } else if (member == "InsertText") {
        const int at = args.Int32().value_or(0);
        const std::string text = args.String().value_or("");
        done = edit.Insert && edit.Insert(at, text);
    } else if (member == "DeleteText" || member == "CutText" || member == "CopyText") {
        const int start = args.Int32().value_or(0), end = args.Int32().value_or(0);
        const auto& action = member == "DeleteText" ? edit.Delete
            : member == "CutText"                   ? edit.Cut
                                                    : edit.Copy;
        done = action && action(start, end);
        // Copying leaves the text as it was, so it skips Acted and with it the follow-up and the
        // refresh. Its reply is empty, whatever the handler returned.
        if (member == "CopyText") {
            Reply(call, [](TDBusWriter&) {});
            return true;
        }
    } else if (member == "PasteText") {
        done = edit.Paste && edit.Paste(args.Int32().value_or(0));
    } else {
        return false;
    }
    Reply(call, [&](TDBusWriter& w) { w.Bool(done); });
    Acted(done);
    return true;
}

} // namespace vorn
