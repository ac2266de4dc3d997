#pragma once

// The backends a program can run on (VORN_BACKEND's values): every end-to-end test of a window
// runs on each of them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e {

inline const std::vector<std::string> kBackends {
    "x11",
#ifdef HAVE_SDL2_BACKEND
    "sdl2",
#endif
};

/// The environment entry that chooses the backend.
inline std::vector<std::string> BackendEnv(const std::string& backend)
{
    return { "VORN_BACKEND=" + backend };
}

/// Names a test of a suite run once per backend by the backend.
inline std::string BackendName(const ::testing::TestParamInfo<std::string>& info)
{
    return info.param;
}

}
