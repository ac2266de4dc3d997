#pragma once

#include <vorn/toolkit/graphics/Geometry.h>

#include <span>
#include <vector>

struct _XDisplay;

namespace vorn {

/// One monitor of an X screen, as RandR 1.5 lists them: its place on the screen, in pixels.
struct TMonitor {
    TRect Area;
    bool Primary = false;
};

/// The monitor a centred window goes on: the primary one, else the one that holds the screen's
/// origin (the first such), else the whole screen. One X screen spans every monitor, so its own
/// middle may lie on the seam between two.
TRect PrimaryMonitor(std::span<const TMonitor> monitors, TSize screen);

/// The screen's monitors through RandR 1.5 (libXrandr, opened on the first call); none when the
/// server or the machine lacks it. One round trip.
std::vector<TMonitor> QueryMonitors(_XDisplay* display, unsigned long root);

} // namespace vorn
