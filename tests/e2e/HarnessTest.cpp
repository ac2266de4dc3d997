// The harness itself: where its X servers go when a run is given a range of display numbers.

#include "tests/e2e/Harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace e2e;

namespace {

// Checks which display numbers servers get while VORN_TEST_DISPLAYS is set, reading each as
// Display() without its colon: ":587" gives 587.
int Number(const TXvfb& xvfb)
{
    return std::stoi(xvfb.Display().substr(1));
}

TEST(Harness, XvfbTakesItsDisplayFromTheGivenRangeOnly)
{
    const char* before = std::getenv("VORN_TEST_DISPLAYS");
    // Copied because the setenv calls below may invalidate the pointer from getenv; nullopt keeps
    // unset apart from empty.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("VORN_TEST_DISPLAYS", "587-589", 1);
    {
        // All three live at once, so together they need every number in the range, 587, 588 and
        // 589.
        const TXvfb first, second, third;
        for (const TXvfb* xvfb : { &first, &second, &third }) {
            EXPECT_GE(Number(*xvfb), 587);
            EXPECT_LE(Number(*xvfb), 589);
        }
        EXPECT_NE(first.Display(), second.Display());
        EXPECT_NE(second.Display(), third.Display());
        EXPECT_NE(first.Display(), third.Display());
    }
    setenv("VORN_TEST_DISPLAYS", "not-a-range", 1);
    EXPECT_THROW(TXvfb {}, std::runtime_error);
    saved ? setenv("VORN_TEST_DISPLAYS", saved->c_str(), 1) : unsetenv("VORN_TEST_DISPLAYS");
}

} // namespace
