#include <vorn/picker/PickerFocus.h>

#include <vorn/picker/vornColorpicker.h>
#include <vorn/toolkit/access/AccessibleNode.h>
#include <vorn/toolkit/core/UserActions.h>

namespace vorn {

TPickerFocus::TPickerFocus(TvornColorPicker& picker)
    : TWinControl(&picker)
    , m_picker(picker)
{
    SetBounds(picker.Left(), picker.Top(), 0, 0);
}

bool TPickerFocus::CanFocus() const
{
    return TWinControl::CanFocus() && m_picker.KeyboardSelect() && m_picker.Showing()
        && EnabledInParents(m_picker);
}

void TPickerFocus::DescribeAccessible(TAccessibleNode& node)
{
    node.Omit = true; // the picker reports the focus, on itself and on its current cell
}

bool TPickerFocus::DialogKey(TKey key, TShiftState shift)
{
    if ((key == TKey::Return || key == TKey::Space) && !(shift & (ssCtrl | ssAlt)) && CanFocus()) {
        m_picker.SelectIndex(m_picker.CurrentIndex()); // last: the handler may free the picker
        return true;
    }
    return TWinControl::DialogKey(key, shift);
}

void TPickerFocus::KeyDown(TKey& Key, TShiftState Shift)
{
    TWinControl::KeyDown(Key, Shift);
    if (Key == TKey::Unknown || !CanFocus())
        return;
    const bool ctrlOnly = (Shift & (ssCtrl | ssAlt | ssShift)) == ssCtrl;
    if (ctrlOnly && Key == TKey::C)
        m_picker.CopyCurrent();
    else if (ctrlOnly && Key == TKey::V)
        m_picker.PasteNearest();
    else if (!m_picker.MoveCurrent(Key, Shift))
        return;
    Key = TKey::Unknown;
}

void TPickerFocus::DoEnter()
{
    TWinControl::DoEnter();
    m_picker.Invalidate();
}

void TPickerFocus::DoExit()
{
    TWinControl::DoExit();
    m_picker.Invalidate();
}

} // namespace vorn
