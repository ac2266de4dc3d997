// A host's own loop and window: calls posted from other threads, ProcessMessages with the host's
// descriptors instead of Run, and a form in memory whose changed pixels the host copies out.
#include <vorn/picker/vornColorpicker.h>
#include <vorn/toolkit/StdCtrls.h>
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/window/Application.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <map>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace vorn;

namespace {

using namespace std::chrono_literals;

// A form with one label, as the host's windows in these tests.
struct LabelForm {
    // Binds the form before the label is made, because members are initialised in the order they
    // are declared and the label takes the form as its owner. Swapping the two declarations would
    // hand the label an unbound reference.
    explicit LabelForm(TApplication& app)
        : form(app.CreateForm<TForm>())
    {
        form.SetBounds(0, 0, 200, 100);
        label->SetParent(&form);
        label->SetBounds(10, 10, 120, 13);
        form.Show();
    }
    TForm& form;
    TLabel* label = new TLabel(&form);
};

// In memory like the headless backend, but waiting as a real one does: WaitEvent blocks (up to a
// bound, so a lost wake-up fails the test rather than hanging it) until a watched descriptor is ready.
class TWaitingBackend : public THeadlessBackend {
public:
    bool CanWait() const override { return true; }
    bool WatchDescriptor(int fd, std::function<void()> ready) override
    {
        // Watching a descriptor a second time replaces its callback instead of adding another.
        m_watched[fd] = std::move(ready);
        return true;
    }
    void UnwatchDescriptor(int fd) override { m_watched.erase(fd); }
    bool WaitEvent(TBackendEvent& event, int timeoutMs) override
    {
        // Queued events go first, and the zero timeout keeps the base class from waiting, so
        // descriptors are polled only when the queue has nothing to give.
        if (THeadlessBackend::WaitEvent(event, 0))
            return true;
        std::vector<pollfd> fds;
        for (const auto& watched : m_watched)
            fds.push_back({ watched.first, POLLIN, 0 });
        // A zero timeout is only a look and is not counted; a positive or a negative one is a real
        // wait.
        if (timeoutMs != 0)
            ++Waits;
        // A negative timeout asks for an endless wait and is cut to 5000 ms, while 250 stays 250.
        // Both a timeout and a failed poll return false.
        if (poll(fds.data(), fds.size(), timeoutMs < 0 ? 5000 : timeoutMs) <= 0)
            return false;
        // Walks the copied list, not the map, since a callback may watch or unwatch descriptors.
        // The count check skips one that an earlier callback in this pass has removed, for which
        // at() would throw. POLLHUP and POLLERR also set revents, so a closed or broken descriptor
        // reaches its callback too.
        for (const pollfd& p : fds)
            if (p.revents && m_watched.count(p.fd))
                m_watched.at(p.fd)();
        // The callbacks have done the work, so the caller gets a blank event and true: the wait
        // ended early, with nothing from the queue.
        event = TBackendEvent {};
        return true;
    }
    int Waits = 0; // how often the loop waited for more than a look

private:
    std::map<int, std::function<void()>> m_watched;
};

TEST(Post, WakesALoopWaitingWithoutTimeoutAndRunsOnTheUiThread)
{
    TWaitingBackend backend;
    TApplication app(backend);
    LabelForm host(app);
    const auto uiThread = std::this_thread::get_id();
    // A default id belongs to no thread, so the comparison below also fails if the call never ran.
    std::thread::id ranOn;
    std::thread worker([&] {
        std::this_thread::sleep_for(50ms); // long enough for the loop to be waiting
        app.Post([&] {
            ranOn = std::this_thread::get_id();
            host.label->SetCaption("from the worker");
            // Forgets what was presented up to now, so the rectangles checked at the end can only
            // come from painting the new caption.
            backend.ClearPresented(host.form.WindowId());
        });
        // Posted as a second call, so the loop has to paint the caption although the order to stop
        // is already queued or close behind.
        app.Post([&] { app.Terminate(); });
    });
    const auto start = std::chrono::steady_clock::now();
    app.Run();
    worker.join();
    // Two seconds lie well above the worker's 50 ms and well below the 5 s limit in WaitEvent, so
    // a loop that went on only because its wait ran out is caught here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "the post did not wake the loop";
    EXPECT_GE(backend.Waits, 1) << "the loop never waited";
    EXPECT_EQ(ranOn, uiThread);
    EXPECT_EQ(host.label->Caption(), "from the worker");
    // Painted before the loop ended.
    const std::vector<TRect> painted = backend.PresentedRects(host.form.WindowId());
    ASSERT_FALSE(painted.empty());
    EXPECT_TRUE(painted[0].Contains(host.label->BoundsRect()));
}

TEST(Post, CallsFromManyThreadsRunInTheOrderEachPostedThem)
{
    THeadlessBackend backend;
    TApplication app(backend);
    constexpr int kThreads = 4, kCalls = 500;
    std::vector<std::pair<int, int>> ran; // touched on the UI thread only
    const auto uiThread = std::this_thread::get_id();
    // A plain int is enough as long as the calls run on the UI thread, which is the very thing it
    // checks.
    int elsewhere = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Both t and i are copied into the posted call, which may run after the loop has moved
            // on or the thread has ended.
            for (int i = 0; i < kCalls; ++i)
                app.Post([&, t, i] {
                    elsewhere += std::this_thread::get_id() != uiThread;
                    ran.emplace_back(t, i);
                });
        });
    // Lost calls would keep the loop below from reaching 2000 entries, so the deadline turns a
    // hang into a failed size check.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (ran.size() < size_t { kThreads * kCalls } && std::chrono::steady_clock::now() < deadline)
        app.ProcessMessages();
    for (std::thread& t : threads)
        t.join();
    // Once the threads are joined nothing more can be posted, so this round takes whatever was
    // still queued if the deadline ended the loop.
    app.ProcessMessages();
    ASSERT_EQ(ran.size(), size_t { kThreads * kCalls });
    EXPECT_EQ(elsewhere, 0);
    // Holds the index expected next from each thread. Calls of different threads may mix: (0,0),
    // (1,0), (0,1) passes, but (0,1) before (0,0) fails because next[0] is still 0.
    std::vector<int> next(kThreads, 0);
    for (const auto& [t, i] : ran)
        ASSERT_EQ(i, next[static_cast<size_t>(t)]++) << "thread " << t;
}

TEST(Post, AFailingCallGoesToOnExceptionAndTheNextOnesStillRun)
{
    THeadlessBackend backend;
    TApplication app(backend);
    std::vector<std::string> seen;
    // The text is copied because the exception is gone once the handler returns.
    app.OnException = [&](const std::exception& e) { seen.push_back(e.what()); };
    app.Post([] { throw std::runtime_error("posted and failed"); });
    app.Post([&] { seen.push_back("next"); });
    app.ProcessMessages();
    EXPECT_EQ(seen, (std::vector<std::string> { "posted and failed", "next" }));
}

TEST(Post, CallsStillQueuedWhenTheApplicationGoesAreDroppedUnrun)
{
    // Made outside the block so that it outlives the application. The posted call holds a second
    // reference, and a count back at 1 proves that the call itself was destroyed, not merely left
    // unrun.
    const auto token = std::make_shared<int>(0);
    {
        THeadlessBackend backend;
        TApplication app(backend);
        app.Post([token] { ++*token; });
    }
    EXPECT_EQ(*token, 0);
    EXPECT_EQ(token.use_count(), 1) << "the call was kept";
}

// The host's loop, not Run: it reads its own pipe through the application's watch and ends when
// the main form is closed.
TEST(HostLoop, ProcessMessagesServesTheHostsDescriptorsAndPaints)
{
    THeadlessBackend backend;
    TApplication app(backend);
    LabelForm host(app);
    int pipeFds[2];
    // Non-blocking, so a callback that finds the pipe empty gets an error from read instead of
    // stopping the UI thread.
    ASSERT_EQ(pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC), 0);
    ASSERT_TRUE(app.WatchDescriptor(pipeFds[0], [&] {
        // The buffer is zeroed and at most 31 of its 32 bytes are read, so the text is terminated
        // although the writer sends none.
        char text[32] = {};
        if (read(pipeFds[0], text, sizeof text - 1) > 0)
            host.label->SetCaption(text);
    }));
    const int window = host.form.WindowId();
    int rounds = 0;
    // Round 1 paints the first frame, round 2 brings the pipe's text, round 3 is idle and round 4
    // closes the form. The limit of 10 ends the loop if closing fails to terminate the
    // application.
    while (!app.Terminated() && rounds < 10) {
        ++rounds;
        // Cleared before each round, so the rectangles found afterwards belong to that round
        // alone.
        backend.ClearPresented(window);
        if (rounds == 2) {
            ASSERT_EQ(write(pipeFds[1], "from the pipe", 13), 13);
        }
        if (rounds == 4)
            backend.RequestClose(window);
        app.ProcessMessages();
        if (rounds == 2) {
            EXPECT_EQ(host.label->Caption(), "from the pipe");
            const std::vector<TRect> painted = backend.PresentedRects(window);
            ASSERT_FALSE(painted.empty());
            EXPECT_TRUE(painted[0].Contains(host.label->BoundsRect()));
        }
        if (rounds == 3) {
            EXPECT_TRUE(backend.PresentedRects(window).empty()) << "an idle round paints nothing";
        }
    }
    EXPECT_EQ(rounds, 4) << "closing the main form ends the host's loop";
    // The watch goes before the descriptor is closed, since the system may give the same number to
    // another file.
    app.UnwatchDescriptor(pipeFds[0]);
    close(pipeFds[0]);
    close(pipeFds[1]);
}

// A host that draws its own frame: the form's window lies at an offset in the host's screen, and
// after every frame the host's copy of the changed rectangles equals the framebuffer.
TEST(HostOwnsTheWindow, TheChangedRectanglesCarryEveryChangedPixel)
{
    THeadlessBackend backend;
    TApplication app(backend);
    TForm& form = app.CreateForm<TForm>();
    form.SetBounds(0, 0, 670, 140);
    auto* picker = new TvornColorPicker(&form);
    picker->SetParent(&form);
    picker->SetBounds(10, 10, picker->Width(), picker->Height());
    auto* text = new TLabel(&form);
    text->SetParent(&form);
    text->SetBounds(10, 110, 60, 13);
    picker->OnSelect = [text](TObject*, TColor color) { text->SetCaption(ColorToHex(color)); };
    form.Show();
    const int window = form.WindowId();

    constexpr int kOffset = 20, kScreenWidth = 720, kScreenHeight = 200;
    // The fill colour stands for the host's own picture, so a copy that strays outside the form
    // can be seen.
    std::vector<uint32_t> screen(size_t { kScreenWidth } * kScreenHeight, 0xABCDEF);
    // Runs one round and copies the presented rectangles to the host's screen. Right and Bottom
    // are exclusive. Form pixel (10, 110) lands at (30, 130), index 130 * 720 + 30 = 93630. Taking
    // the rectangles also clears them, so a second call with no change returns an empty list.
    const auto frame = [&] {
        app.ProcessMessages();
        const TSurface s = backend.Surface(window);
        const std::vector<TRect> changed = backend.TakePresented(window);
        for (const TRect& r : changed)
            for (int y = r.Top; y < r.Bottom; ++y)
                std::copy(s.Row(y) + r.Left, s.Row(y) + r.Right,
                    screen.begin() + (y + kOffset) * kScreenWidth + r.Left + kOffset);
        return changed;
    };
    // Compares the whole framebuffer, not just the copied parts, so a pixel that changed outside
    // the reported rectangles is counted.
    const auto differing = [&] {
        const TSurface s = backend.Surface(window);
        int n = 0;
        for (int y = 0; y < s.Height; ++y)
            for (int x = 0; x < s.Width; ++x)
                n += screen[static_cast<size_t>((y + kOffset) * kScreenWidth + x + kOffset)] != s.At(x, y);
        return n;
    };

    const std::vector<TRect> first = frame();
    ASSERT_EQ(first.size(), 1u) << "the first frame, once";
    EXPECT_EQ(first[0], form.ClientRect());
    EXPECT_EQ(differing(), 0);
    EXPECT_TRUE(frame().empty()) << "nothing changed";

    backend.Click(window, TMouseButton::mbLeft, 10 + 15, 10 + 5); // cell 1
    const std::vector<TRect> click = frame();
    // The cell's colour is 0x000050 with red in the lowest byte, and the hex text puts red first,
    // hence #500000.
    EXPECT_EQ(text->Caption(), "#500000");
    ASSERT_FALSE(click.empty());
    for (const TRect& r : click)
        EXPECT_TRUE(text->BoundsRect().Contains(r)) << "only the text changed";
    EXPECT_EQ(differing(), 0);
    // Pixel 0 lies outside the form's place at offset 20, so no copy may have touched it.
    EXPECT_EQ(screen[0], 0xABCDEFu) << "the host's own frame stays";
}

} // namespace
