// The program's name and class, as every window it opens carries them to the window system.
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/base/AppName.h>
#include <vorn/toolkit/window/Application.h>

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

TEST(AppName, WindowsCarryTheExecutablesNameUntilTheProgramNamesItself)
{
    THeadlessBackend backend;
    TApplication app(backend);
    // Opens a new form on each call, since the names are read from the parameters its window was
    // opened with. The desktop id is added only when there is one.
    const auto opened = [&] {
        TForm& form = app.CreateForm<TForm>();
        form.SetBounds(0, 0, 100, 100);
        form.Show();
        const TWindowParams params = backend.WindowState(form.WindowId()).Params;
        return params.AppName + " " + params.AppClass
            + (params.DesktopId.empty() ? "" : " " + params.DesktopId);
    };
    // Holds only while the test program's executable is called unit_tests.
    EXPECT_EQ(ExecutableName(), "unit_tests");
    EXPECT_EQ(opened(), "unit_tests Unit_tests");
    app.SetAppName("picker-host");
    EXPECT_EQ(opened(), "picker-host Picker-host");
    app.SetAppClass("PickerHost");
    EXPECT_EQ(opened(), "picker-host PickerHost");
    app.SetDesktopId("org.example.PickerHost");
    EXPECT_EQ(opened(), "picker-host PickerHost org.example.PickerHost");
    // An empty value withdraws the program's own choice, so the name and class come from the
    // executable again.
    app.SetDesktopId("");
    app.SetAppClass("");
    app.SetAppName("");
    EXPECT_EQ(opened(), "unit_tests Unit_tests");
}

TEST(AppName, ClassIsTheNameWithItsFirstLetterCapitalised)
{
    // A name that does not start with a small ASCII letter comes back unchanged, be it empty,
    // capitalised already or led by a digit.
    const struct {
        const char* Name;
        const char* Class;
    } cases[] = { { "", "" }, { "x", "X" }, { "Already", "Already" }, { "9lives", "9lives" },
        { "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9" } }; // a letter outside ASCII stays as it is
    for (const auto& c : cases)
        EXPECT_EQ(AppClassOf(c.Name), c.Class) << c.Name;
}

} // namespace
