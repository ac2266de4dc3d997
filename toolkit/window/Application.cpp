#include <vorn/toolkit/window/Application.h>

#include <vorn/toolkit/base/AppName.h>
#include <vorn/toolkit/window/CloseSignals.h>

#include <algorithm>
#include <cassert>
#include <utility>

namespace vorn {

TApplication* Application = nullptr;

TApplication::TApplication(TBackend& backend, TClock& clock)
    : TComponent(nullptr)
    , m_backend(backend)
    , m_clock(clock)
    , m_posted(backend)
    , m_appName(ExecutableName())
{
    assert(!Application && "only one application object may exist at a time");
    Application = this;
}

TApplication::~TApplication()
{
    // The forms go first, while the backend and the application are still there for them.
    BeforeDestruction();
    DestroyComponents();
    Application = nullptr;
}

void TApplication::SetAppName(std::string name)
{
    m_appName = name.empty() ? ExecutableName() : std::move(name);
}

std::string TApplication::AppClass() const
{
    return m_appClass.empty() ? AppClassOf(m_appName) : m_appClass;
}

void TApplication::RegisterForm(TForm* form)
{
    m_forms.push_back(form);
}

void TApplication::RemoveForm(TForm* form)
{
    std::erase(m_forms, form);
    if (m_mainForm == form)
        m_mainForm = nullptr;
}

TForm* TApplication::FormOfWindow(int window) const
{
    for (TForm* form : m_forms)
        if (form->WindowId() == window)
            return form;
    return nullptr;
}

// An observer may remove itself or another while being told: each is looked up again first.
template <class F> void TApplication::Notify(F call)
{
    const std::vector<TLoopObserver*> observers = m_observers;
    for (TLoopObserver* observer : observers)
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end()) {
            try {
                call(*observer);
            } catch (const std::exception& e) {
                if (OnException)
                    OnException(e);
            }
        }
}

void TApplication::Run()
{
    // The handler runs inside the backend's wait: it only notes the request, which the loop
    // then carries out like a close request from the window manager.
    bool closeRequested = false;
    const TCloseSignals signals(m_backend, [&closeRequested] { closeRequested = true; });
    if (m_mainForm)
        m_mainForm->Show();
    bool firstFrame = true;
    while (!m_terminated) {
        ProcessMessages();
        if (std::exchange(closeRequested, false))
            CloseMainForm();
        if (m_terminated)
            break;
        // Whatever starts now cannot hold the first frame back: it is already presented.
        if (std::exchange(firstFrame, false))
            Notify([](TLoopObserver& o) { o.FirstFrame(); });
        TBackendEvent event;
        const int timeout = MillisecondsToNextTimer();
        if (m_backend.WaitEvent(event, timeout))
            Dispatch(event);
        else if (timeout < 0 || !m_backend.CanWait())
            break; // nothing can ever arrive
    }
}

void TApplication::CloseMainForm()
{
    if (!m_mainForm || m_mainForm->WindowId() == 0) {
        Terminate();
        return;
    }
    TBackendEvent close;
    close.Kind = TEventKind::Close;
    close.Window = m_mainForm->WindowId();
    Dispatch(close);
}

void TApplication::ProcessMessages()
{
    // A descriptor that is always ready (a busy bus) is served twice at most per round, so that
    // timers and painting come round as often as input does.
    TBackendEvent event;
    int wakeups = 0;
    while (m_backend.WaitEvent(event, 0)) {
        Dispatch(event);
        if (event.Kind == TEventKind::Wakeup && ++wakeups == 2)
            break;
    }
    RunPosted();
    FireDueTimers();
    PaintAll();
    if (std::exchange(m_roundBusy, false) && !m_observers.empty())
        Notify([](TLoopObserver& o) { o.RoundDone(); });
}

void TApplication::Dispatch(const TBackendEvent& event)
{
    if (event.Kind == TEventKind::Wakeup)
        return; // the backend woke the loop for a watched descriptor and has already served it
    m_roundBusy = true;
    if (!KeyHeard(event))
        return;
    const int window = event.Window;
    try {
        if (TForm* form = FormOfWindow(window))
            form->HandleEvent(event);
    } catch (const std::exception& e) {
        // One failed handler must not end the program.
        if (OnException)
            OnException(e);
    }
    // The handler may have freed the form: look it up again.
    if (TForm* form = FormOfWindow(window))
        form->FlushImmediateDrawing();
}

bool TApplication::KeyHeard(const TBackendEvent& event)
{
    if (event.Kind == TEventKind::Text)
        return !(
            event.KeySym != 0 && event.KeyCode == m_consumedKeyCode && event.KeyTime == m_consumedKeyTime);
    if (event.Kind != TEventKind::KeyDown && event.Kind != TEventKind::KeyUp)
        return true;
    bool consumed = false;
    if (event.KeySym != 0 && KeyListener) {
        try {
            consumed = KeyListener(event);
        } catch (const std::exception& e) {
            if (OnException)
                OnException(e);
        }
    }
    if (consumed && event.Kind == TEventKind::KeyDown) {
        m_consumedKeyCode = event.KeyCode;
        m_consumedKeyTime = event.KeyTime;
    }
    return !consumed && event.Key != TKey::Unknown;
}

void TApplication::PaintAll()
{
    for (size_t i = 0; i < m_forms.size(); ++i) {
        try {
            m_forms[i]->PaintUpdateRegion();
        } catch (const std::exception& e) {
            if (OnException)
                OnException(e);
        }
    }
}

void TApplication::RunPosted()
{
    for (const std::function<void()>& call : m_posted.Take()) {
        m_roundBusy = true;
        try {
            call();
        } catch (const std::exception& e) {
            if (OnException)
                OnException(e);
        }
    }
}

int TApplication::SetTimer(int intervalMs, std::function<void()> tick)
{
    const auto interval = std::chrono::milliseconds(std::max(1, intervalMs));
    m_timers.push_back({ m_nextTimerId, interval, m_clock.Now() + interval, std::move(tick) });
    return m_nextTimerId++;
}

void TApplication::KillTimer(int id)
{
    std::erase_if(m_timers, [id](const Timer& t) { return t.Id == id; });
}

int TApplication::MillisecondsToNextTimer() const
{
    if (m_timers.empty())
        return -1;
    auto due = m_timers.front().Due;
    for (const Timer& t : m_timers)
        due = std::min(due, t.Due);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - m_clock.Now()).count();
    return static_cast<int>(std::clamp<long long>(wait, 0, 60'000));
}

void TApplication::FireDueTimers()
{
    const auto now = m_clock.Now();
    std::vector<int> due;
    for (Timer& t : m_timers)
        if (t.Due <= now) {
            due.push_back(t.Id);
            t.Due = now + t.Interval;
        }
    // A tick may kill timers, its own included: find each again before calling it.
    for (const int id : due) {
        const auto it
            = std::find_if(m_timers.begin(), m_timers.end(), [id](const Timer& t) { return t.Id == id; });
        if (it == m_timers.end())
            continue;
        m_roundBusy = true;
        try {
            auto tick = it->Tick;
            tick();
        } catch (const std::exception& e) {
            if (OnException)
                OnException(e);
        }
    }
}

} // namespace vorn
