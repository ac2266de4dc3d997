#pragma once

#include "demo/Unit1.h"
#include <vorn/toolkit/layout/Layout.h>

#include <span>

using namespace vorn;

/// The stored layout of TForm1: the window, then its controls bottom to top.
const TStoredComponent& Form1Window();
std::span<const TStoredComponent> Form1Controls();
std::span<const TPublishedMethod<TForm1>> Form1Methods();
