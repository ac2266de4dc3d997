#include <vorn/toolkit/core/ControlCanvas.h>

#include <vorn/toolkit/base/SysUtils.h>
#include <vorn/toolkit/core/WinControl.h>
#include <vorn/toolkit/core/WindowHost.h>

#include <algorithm>

namespace vorn {

void TControlCanvas::RequireTarget()
{
    if (!m_control.Parent())
        throw EInvalidOperation("Control '" + m_control.Name() + "' has no parent window");
    WindowHost* host = m_control.Host();
    if (host && TargetKey() == host->GeometryEpoch())
        return; // nothing moved since the target was worked out
    // A hidden control, or one whose window is not on screen yet, draws nowhere: its next
    // showing repaints it in full.
    if (!host || !m_control.Showing()) {
        static uint32_t nowhere = 0;
        Target(TSurface { 1, 1, 1, &nowhere }, {}, {}, host ? host->GeometryEpoch() : 0);
        return;
    }
    TRect rect = m_control.WindowRect();
    for (const TWinControl* p = m_control.Parent(); p && p->Parent(); p = p->Parent())
        rect = rect.Intersect(p->WindowRect());
    const TRect clip = host->BeginImmediate(rect);
    Target(host->Surface(), m_control.WindowOrigin(), clip, host->GeometryEpoch());
}

TDeviceScale TControlCanvas::MeasureScale() const
{
    const WindowHost* host = m_control.Host();
    return host ? TDeviceScale(std::max(1.0, host->Surface().Scale)) : TCanvas::MeasureScale();
}

} // namespace vorn
