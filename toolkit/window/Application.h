#pragma once

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/window/Clock.h>
#include <vorn/toolkit/window/Form.h>
#include <vorn/toolkit/window/PostQueue.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

/// Something that runs beside the message loop (accessibility, for one), told of its progress.
class TLoopObserver {
public:
    virtual ~TLoopObserver() = default;
    /// The main form's first frame is on screen; runs once, from Run.
    virtual void FirstFrame() { }
    /// A round that dispatched events or fired timers is done, painted, just before the loop waits
    /// again; a round that only served watched descriptors tells nobody.
    virtual void RoundDone() { }
};

/// The application object: one per program, made on the stack of main() over a backend that
/// outlives it (see OpenBackend in toolkit/backend/BackendChoice.h). It owns the forms (and so
/// deletes them when it goes), runs the message loop that hands each backend event to its form,
/// paints every form's update region whenever the queue is empty, and keeps the timers. While it
/// exists the global `Application` points at it.
///
/// Everything here and in the forms and controls belongs to the thread that made the application
/// (the UI thread), Post alone excepted.
class TApplication : public TComponent {
public:
    /// Takes the backend every window of the program is opened with, and the clock the timers
    /// read (the system's unless a test brings its own); sets `Application`.
    explicit TApplication(TBackend& backend, TClock& clock = SystemClock());
    /// Deletes the forms and clears `Application`.
    ~TApplication() override;

    /// Does nothing; kept so that a classic program's main reads as it always has.
    void Initialize() { }
    /// Creates a form owned by the application. `reference` names the form as soon as its
    /// construction starts; OnCreate runs once it is built, and after it the first form becomes the
    /// main form.
    template <class T> T& CreateForm(T** reference = nullptr)
    {
        void* memory = ::operator new(sizeof(T));
        if (reference)
            *reference = static_cast<T*>(memory);
        T* form = nullptr;
        try {
            form = ::new (memory) T(this);
        } catch (...) {
            ::operator delete(memory);
            if (reference)
                *reference = nullptr;
            throw;
        }
        // A form becomes the main form only once it is built and its OnCreate has run (and it
        // did not free itself there).
        form->AfterConstruction();
        if (!m_mainForm && std::find(m_forms.begin(), m_forms.end(), form) != m_forms.end())
            m_mainForm = form;
        return *form;
    }

    /// Shows the main form and dispatches events until it closes. Idle, it waits without using the CPU.
    /// Meanwhile a hang-up, interrupt or terminate signal closes the main form as its close box does.
    void Run();
    /// Dispatches every pending event (watched descriptors served twice at most), runs what was
    /// posted, fires due timers and paints, without waiting. A host with a loop of its own calls it
    /// from there instead of Run (after showing its main form), until Terminated().
    void ProcessMessages();
    /// The one call any thread may make: runs `call` on the UI thread, from the loop, soon (posts
    /// run in the order they came, and the loop is woken if it waits). The loop paints what it
    /// changed. The application must outlive the threads that post; calls still queued when it goes
    /// are dropped unrun. An exception from one goes to OnException.
    void Post(std::function<void()> call) { m_posted.Post(std::move(call)); }
    /// Calls `ready` from the loop whenever `fd` (a host's socket, pipe...) becomes readable, and
    /// paints what it changed; `ready` may unwatch it. False when the backend cannot watch descriptors.
    bool WatchDescriptor(int fd, std::function<void()> ready)
    {
        return m_backend.WatchDescriptor(fd, std::move(ready));
    }
    /// Stops watching `fd`, which may then be closed; one not watched is ignored.
    void UnwatchDescriptor(int fd) { m_backend.UnwatchDescriptor(fd); }
    /// Ends Run once the current event is handled.
    void Terminate() { m_terminated = true; }
    /// Whether Terminate was called (closing the main form calls it).
    bool Terminated() const { return m_terminated; }
    /// The first form created; Run shows it, and closing it ends the program.
    TForm* MainForm() const { return m_mainForm; }
    /// The backend given at construction.
    TBackend& Backend() const { return m_backend; }

    /// The program's name as the desktop knows it, for the windows opened from now on: X11's
    /// WM_CLASS instance name and a Wayland app id. The executable's file name unless set; a
    /// program with a desktop entry sets that entry's name.
    const std::string& AppName() const { return m_appName; }
    /// Names the program; "" returns to the executable's name.
    void SetAppName(std::string name);
    /// The class half of WM_CLASS: the name given to SetAppClass, else AppName with its first letter
    /// capitalised.
    std::string AppClass() const;
    /// Names the program's class; "" returns to the one made from AppName.
    void SetAppClass(std::string name) { m_appClass = std::move(name); }
    /// The id of the program's desktop entry (its file name without ".desktop"), with which a
    /// Wayland compositor finds the window's icon and name; "" means AppName.
    const std::string& DesktopId() const { return m_desktopId; }
    void SetDesktopId(std::string id) { m_desktopId = std::move(id); }

    /// The icon every window shows unless its form has its own: size x size pixels 0xAARRGGBB.
    void SetIcon(std::vector<uint32_t> pixels, int size)
    {
        m_icon = std::move(pixels);
        m_iconSize = size;
    }
    /// The icon set by SetIcon, empty when none.
    const std::vector<uint32_t>& Icon() const { return m_icon; }
    /// The icon's side in pixels, 0 when none.
    int IconSize() const { return m_iconSize; }

    /// How long the pointer rests on a spot before its hint shows, in milliseconds: the one
    /// SetHintPause gave, else the backend's (TBackend::HoverDelayMs: the desktop's setting where it
    /// has one; X11 desktops publish none, so 500 there).
    int HintPause() const { return m_hintPause >= 0 ? m_hintPause : std::max(0, m_backend.HoverDelayMs()); }
    /// Sets the hint pause for the hints that start from now on; a negative value returns to the backend's.
    void SetHintPause(int ms) { m_hintPause = std::max(-1, ms); }

    /// Calls `tick` every `intervalMs` milliseconds (at least 1) from the message loop; returns an id
    /// for KillTimer.
    int SetTimer(int intervalMs, std::function<void()> tick);
    /// Stops a timer; an unknown id is ignored.
    void KillTimer(int id);
    /// How many timers run; an idle program needs none.
    int TimerCount() const { return static_cast<int>(m_timers.size()); }

    /// Hears every key press and release the backend names (KeySym not 0) before the program acts
    /// on it, as assistive technology must; true consumes the key and the text its press types.
    std::function<bool(const TBackendEvent&)> KeyListener;

    /// Called for an exception that escaped an event handler or a paint; the loop goes on either
    /// way, and without a handler the exception is dropped.
    std::function<void(const std::exception&)> OnException;

    // Forms register themselves so that events reach them by window id.
    /// Called by a form as it is built.
    void RegisterForm(TForm* form);
    /// Called by a form as it goes.
    void RemoveForm(TForm* form);
    /// The form of a backend window id, or nullptr.
    TForm* FormOfWindow(int window) const;
    /// Every form, in the order they were built.
    const std::vector<TForm*>& Forms() const { return m_forms; }

    /// Observers are not owned; one must be removed before it goes away.
    void AddObserver(TLoopObserver* observer) { m_observers.push_back(observer); }
    void RemoveObserver(TLoopObserver* observer) { std::erase(m_observers, observer); }

private:
    struct Timer {
        int Id;
        std::chrono::milliseconds Interval;
        TClock::TimePoint Due;
        std::function<void()> Tick;
    };
    void Dispatch(const TBackendEvent& event);
    /// False for a key event the program must not act on: the key listener took it, or no control
    /// knows the key.
    bool KeyHeard(const TBackendEvent& event);
    // As the window manager's close request does: the main form decides, then the loop ends.
    void CloseMainForm();
    void PaintAll();
    void FireDueTimers();
    void RunPosted();
    int MillisecondsToNextTimer() const;
    template <class F> void Notify(F call);

    TBackend& m_backend;
    TClock& m_clock;
    TPostQueue m_posted; // after the forms are gone, before the backend: its destructor unwatches
    TForm* m_mainForm = nullptr;
    bool m_terminated = false;
    std::vector<TForm*> m_forms;
    std::vector<Timer> m_timers;
    int m_nextTimerId = 1;
    std::vector<uint32_t> m_icon;
    int m_iconSize = 0;
    std::string m_appName;
    std::string m_appClass;
    std::string m_desktopId;
    int m_hintPause = -1; // the backend's
    std::vector<TLoopObserver*> m_observers;
    bool m_roundBusy = false; // this round dispatched an event or fired a timer
    uint32_t m_consumedKeyCode = 0, m_consumedKeyTime = 0; // the press KeyListener took last
};

/// The one application object of the process, set while a TApplication exists.
extern TApplication* Application;

} // namespace vorn
VORN_EXPORTS_END
