/*
 * Checks which pointer shapes a window asks its backend for as the mouse moves over a label and an
 * edit. Events are posted to a headless backend, the application's message loop delivers them to
 * the form, and the form's requests come back to the recording backend. The steps share one window
 * and one growing record, so they only make sense in order.
 */
#include <vorn/toolkit/StdCtrls.h>
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/window/Application.h>

#include <gtest/gtest.h>

#include <vector>

using namespace vorn;

namespace {

// Records every shape the window asks for, repeats included.
class TShapeRecorder : public THeadlessBackend {
public:
    // Forwarding to the base keeps WindowState up to date, which the test reads at its end.
    void SetCursor(int window, TCursor cursor) override
    {
        Shapes.push_back(cursor);
        THeadlessBackend::SetCursor(window, cursor);
    }
    std::vector<TCursor> Shapes;
};

// Members are built in the order declared: the application needs the backend, the form needs the
// application, and the controls need the form.
struct PointerShape : ::testing::Test {
    void SetUp() override
    {
        label->SetParent(&form);
        label->SetBounds(10, 10, 60, 16);
        edit->SetParent(&form);
        edit->SetBounds(10, 40, 100, 24);
        form.Show();
        app.ProcessMessages();
    }
    // The queue is run before returning, so the shapes a step causes are already recorded when it
    // is checked.
    void Post(TEventKind kind, int x = 0, int y = 0)
    {
        TBackendEvent event;
        event.Kind = kind;
        event.Window = form.WindowId();
        event.X = x;
        event.Y = y;
        backend.Post(event);
        app.ProcessMessages();
    }
    TShapeRecorder backend;
    TApplication app { backend };
    TForm& form = app.CreateForm<TForm>();
    TLabel* label = new TLabel(&form); // the form owns both
    TEdit* edit = new TEdit(&form);
};

// Releasing the button over the label asks for nothing by itself; the next move does. Leaving the
// window makes it forget the last shape, so coming back asks for crDefault again although that was
// the latest one.
TEST_F(PointerShape, FollowsTheControlUnderThePointerOrHoldingTheCapture)
{
    using enum TCursor;
    struct Step {
        const char* what;
        TEventKind kind;
        int x, y;
        std::vector<TCursor> shapes; // all asked for so far
    };
    const Step steps[] = {
        { "onto the label", TEventKind::MouseMove, 20, 15, { crDefault } },
        { "within the label: no new shape", TEventKind::MouseMove, 30, 15, { crDefault } },
        { "onto the edit", TEventKind::MouseMove, 20, 50, { crDefault, crIBeam } },
        { "press on the edit", TEventKind::MouseDown, 20, 50, { crDefault, crIBeam } },
        { "dragged over the label: the edit holds the capture", TEventKind::MouseMove, 20, 15,
            { crDefault, crIBeam } },
        { "released over the label", TEventKind::MouseUp, 20, 15, { crDefault, crIBeam } },
        { "moved on the label", TEventKind::MouseMove, 21, 15, { crDefault, crIBeam, crDefault } },
        { "left the window", TEventKind::MouseLeave, 0, 0, { crDefault, crIBeam, crDefault } },
        { "back onto the label: shown again", TEventKind::MouseMove, 20, 15,
            { crDefault, crIBeam, crDefault, crDefault } },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Post(s.kind, s.x, s.y);
        EXPECT_EQ(backend.Shapes, s.shapes);
    }
    EXPECT_EQ(backend.WindowState(form.WindowId()).Cursor, crDefault);
}

} // namespace
