/*
 * Keeps keyboard handling outside the picker: the base class gets each key first, and what it
 * leaves goes to copy, paste or cell movement in the picker.
 */
#include <vorn/picker/PickerFocus.h>

#include <vorn/picker/vornColorpicker.h>

namespace vorn {

TPickerFocus::TPickerFocus(TvornColorPicker& picker)
    : TFocusStandIn(picker, [&picker] { picker.SelectIndex(picker.CurrentIndex()); })
    , m_picker(picker)
{ }

bool TPickerFocus::CanFocus() const
{
    return TFocusStandIn::CanFocus() && m_picker.KeyboardSelect();
}

void TPickerFocus::KeyDown(TKey& Key, TShiftState Shift)
{
    TFocusStandIn::KeyDown(Key, Shift);
    if (Key == TKey::Unknown || !CanFocus())
        return;
    const bool ctrlOnly = (Shift & (ssCtrl | ssAlt | ssShift)) == ssCtrl;
    if (ctrlOnly && Key == TKey::C)
        m_picker.CopyCurrent();
    else if (ctrlOnly && Key == TKey::V)
        m_picker.PasteNearest();
    else if (!m_picker.MoveCurrent(Key, Shift))
        return;
    // Marks the key as used, even when the copy or paste found nothing to do.
    Key = TKey::Unknown;
}

} // namespace vorn
