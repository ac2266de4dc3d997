#pragma once

#include "toolkit/backend/Backend.h"

#include <memory>

/// Opens the backend a program shows its windows with: the one named by the environment
/// variable VORN_BACKEND when it is set ("sdl2"), otherwise the best one built for this desktop.
/// Throws Exception when that backend cannot open a display, or when the name is unknown.
std::unique_ptr<TBackend> OpenBackend();
