#pragma once

#include "demo/Unit1.h"
#include "toolkit/layout/Layout.h"

#include <span>

/// The stored layout of TForm1: the window, then its controls bottom to top.
extern const TFormRow kForm1Row;
std::span<const TLayoutRow> Form1Controls();
std::span<const TPublishedMethod<TForm1>> Form1Methods();
