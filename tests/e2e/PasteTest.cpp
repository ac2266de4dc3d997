// The program's edits against another client's clipboard and primary selection, on each backend:
// a text sent in pieces arrives whole, texts that cannot be pasted change nothing, and a
// selection made in one edit goes into another with a middle click.

#include "tests/e2e/Backends.h"
#include "tests/e2e/Harness.h"
#include "tests/e2e/SelectionText.h"

#include <gtest/gtest.h>

#include <thread>

#if defined(VORNCOLORPICKER_PATH) && defined(SELECTION_OWNER_PATH)

using namespace e2e;

namespace {

// Centres of the edits, in client coordinates; Edit2 holds "$ffffff", Edit3 "$000000".
constexpr int kEdit2[] = { 392 + 60, 256 + 12 };
constexpr int kEdit3[] = { 392 + 60, 288 + 12 };
constexpr int kEdit2Word[] = { 392 + 20, 256 + 12 }; // on the "ffffff" of "$ffffff"
constexpr int kEightColours[] = { 536 + 48, 312 + 16 };
constexpr uint32_t kFace = 0xC0C0C0;

struct Paste : ::testing::TestWithParam<std::string> {
    void SetUp() override
    {
        window = program.WaitForWindow("vornColorPicker", 20000);
        ASSERT_NE(window, 0u) << program.Stderr();
        client = program.Geometry(window);
        ASSERT_TRUE(program.WaitForPixel(client.X + 25, client.Y + 15, 0x500000, 20000)) << program.Stderr();
    }

    void Click(const int (&at)[2], TButton button = TButton::Left)
    {
        program.Click(client.X + at[0], client.Y + at[1], button);
    }

    // Another client holding a selection (or reading one), its lines awaited.
    std::unique_ptr<TProgram> Owner(const std::vector<std::string>& args)
    {
        auto owner = std::make_unique<TProgram>(xvfb.Display(), SELECTION_OWNER_PATH, args);
        if (args.front() != "read") {
            EXPECT_TRUE(owner->WaitForLine("owned", 5000)) << owner->Stderr();
        }
        return owner;
    }

    // The clipboard's text as another client reads it.
    std::string ReadClipboard(const char* selection = "CLIPBOARD")
    {
        TProgram reader(xvfb.Display(), SELECTION_OWNER_PATH, { "read", selection });
        reader.WaitExit(20000);
        const std::string out = reader.Stdout();
        return out.empty() ? "(no answer)" : out.substr(0, out.size() - 1);
    }

    // Input is handled in order: once a later click took effect, the earlier keys were handled.
    double WaitUntilHandled()
    {
        const double start = NowMs();
        Click(kEightColours);
        EXPECT_TRUE(program.WaitForPixel(client.X + 110, client.Y + 60, kFace, 20000));
        return NowMs() - start;
    }

    TXvfb xvfb;
    TProgram program { xvfb.Display(), VORNCOLORPICKER_PATH, {}, BackendEnv(GetParam()) };
    TWindowId window = 0;
    TGeometry client;
};

// Texts that cannot be pasted: none at all, one from an owner that never answers, and one over
// the limit. Each leaves the edit's text and selection, and the other client's clipboard, as
// they were.
TEST_P(Paste, NothingToPasteChangesNothing)
{
    struct Case {
        std::vector<std::string> owner;
        const char* what;
    };
    const Case cases[] = {
        { { "own", "CLIPBOARD", "0" }, "an empty text" },
        { { "mute", "CLIPBOARD" }, "an owner that never answers" },
        { { "own", "CLIPBOARD", std::to_string((16 << 20) + 1) }, "a text over the limit" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto owner = Owner(c.owner);
        Click(kEdit2);
        program.Key("ctrl+a");
        program.Key("ctrl+v");
        const double lag = WaitUntilHandled();
        if (GetParam() == "x11") {
            EXPECT_LT(lag, 1000) << "the paste froze the window";
        }
        EXPECT_FALSE(owner->WaitForLine("lost", 0)) << "the program took the clipboard";
        // Copying what is still selected: the whole text, unchanged.
        Click(kEdit2);
        program.Key("ctrl+a");
        program.Key("ctrl+c");
        EXPECT_TRUE(owner->WaitForLine("lost", 5000));
        EXPECT_EQ(ReadClipboard(), Digest("$ffffff"));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, Paste, ::testing::ValuesIn(kBackends), BackendName);

// The native backend receives texts sent in pieces (INCR) whole, and sends them the same way.
struct NativePaste : Paste {
    // Another client's text pasted into Edit2 and copied from it again, as a third client reads
    // the clipboard then.
    std::string PastedAndCopiedBack(const std::string& text, int timeoutMs)
    {
        auto owner = Owner({ "own", "CLIPBOARD", std::to_string(text.size()) });
        Click(kEdit2);
        program.Key("ctrl+a");
        program.Key("ctrl+v");
        WaitUntilHandled();
        program.Key("ctrl+a");
        program.Key("ctrl+c");
        if (!owner->WaitForLine("lost", timeoutMs))
            return "(the copy after the paste never came)";
        return ReadClipboard();
    }
};

TEST_P(NativePaste, FourMebibytesInPiecesArriveWhole)
{
    const std::string text = PatternText(4 << 20);
    EXPECT_EQ(PastedAndCopiedBack(text, 20000), Digest(text));
}

// The longest text a paste accepts arrives whole (one byte more is refused whole, above).
TEST_P(NativePaste, TheLongestTextAPasteAcceptsArrivesWhole)
{
    const std::string text = PatternText(16 << 20);
    EXPECT_EQ(PastedAndCopiedBack(text, 45000), Digest(text));
}

TEST_P(NativePaste, SelectionGoesToAnotherEditWithAMiddleClick)
{
    // A double click selects the word "ffffff" of "$ffffff".
    Click(kEdit2Word);
    Click(kEdit2Word);
    WaitUntilHandled();
    EXPECT_EQ(ReadClipboard("PRIMARY"), Digest("ffffff"));
    // Past the end of Edit3's text: it goes in at the end.
    program.Click(client.X + 392 + 110, client.Y + kEdit3[1], TButton::Middle);
    Click(kEdit3);
    program.Key("ctrl+a");
    program.Key("ctrl+c");
    WaitUntilHandled();
    EXPECT_EQ(ReadClipboard(), Digest("$000000ffffff"));
}

INSTANTIATE_TEST_SUITE_P(X11, NativePaste, ::testing::Values("x11"), BackendName);

}

#endif
