/*
 * Runs a headless Wayland desktop for the tests, under sway or weston, starts programs inside it,
 * reads its screen back and sends it keys and pointer events. The compositor's constructor builds
 * a private folder tree, launches the process, finds its socket and waits for a first screenshot.
 * Programs, screenshot tools and the pointer helper then go through Start, which takes its
 * variables from ClientEnv and its user from SessionUser; Run wraps it for short tools whose
 * output matters. The compositor must outlive its programs and pointers, because its destructor
 * ends the desktop and deletes the folder with the socket and the pointer's answers.
 */
#include "tests/e2e/wayland/Compositor.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace e2e {

namespace {

// The sway configuration repeats this size as text, so both must change together. Pixels checks
// its rectangle against these numbers.
constexpr int kWidth = 1280, kHeight = 1024;
constexpr const char* kUserName = "vorn-e2e";
constexpr auto kPoll = std::chrono::milliseconds(5);

// Whom the compositor and its clients run as: the tests' own user, unless that is root.
const TUser* SessionUser()
{
    // The lookup runs once and the result stays for the whole process, so the returned pointer
    // remains valid. Null means that no change of user is needed.
    static const std::optional<TUser> user = []() -> std::optional<TUser> {
        if (geteuid() != 0)
            return std::nullopt;
        const passwd* p = getpwnam(kUserName);
        if (!p)
            throw std::runtime_error(std::string("no user ") + kUserName
                + " to run the compositor as (the wayland_session_user test makes it)");
        return TUser { p->pw_uid, p->pw_gid };
    }();
    return user ? &*user : nullptr;
}

// A folder the session's user owns: the compositor's runtime folder must be its own, mode 700.
std::string OwnedDir(const std::string& path)
{
    std::filesystem::create_directories(path);
    // Only the last folder of the path is handed over, which is why nested folders need one call
    // for each level.
    if (const TUser* user = SessionUser(); user && chown(path.c_str(), user->Uid, user->Gid) != 0)
        throw std::runtime_error("cannot hand " + path + " to the test user");
    chmod(path.c_str(), 0700);
    return path;
}

// Placing every window at 0, 0 without borders makes window coordinates equal to output
// coordinates. The constructor appends the scale as a further line.
const char* const kSwayConfig
    = R"(# The tests' desktop: one output, and every window floating at its top-left without a border.
output HEADLESS-1 mode 1280x1024 position 0 0 bg #204060 solid_color
xwayland disable
default_border none
default_floating_border none
focus_follows_mouse no
for_window [app_id=".*"] floating enable, move position 0 0
)";

}

TCompositor::TCompositor(TShell shell, int scale)
    : m_shell(shell)
    , m_scale(scale)
{
    m_dir = MakeTempDir();
    // The session's user may not be the owner of this folder and still has to pass through it to
    // reach its home and the configuration.
    chmod(m_dir.c_str(), 0755);
    OwnedDir(m_dir + "/home");
    const std::string runtime = OwnedDir(m_dir + "/home/run");
    std::vector<std::string> argv;
    std::vector<std::string> env;
    if (shell == TShell::Sway) {
        const std::string config = m_dir + "/sway.conf";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // sway reads it.
        std::ofstream(config) << kSwayConfig << "output HEADLESS-1 scale " << scale << "\n";
        chmod(config.c_str(), 0644);
        argv = { "sway", "--config", config };
        env = { "WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1" };
    } else {
        // Weston is told its socket name, while for sway the name stays empty until the loop below
        // finds it.
        m_socket = "wayland-e2e";
        argv = { "weston", "--backend=headless-backend.so", "--use-pixman", "--debug", "--socket=" + m_socket,
            "--width=" + std::to_string(kWidth), "--height=" + std::to_string(kHeight), "--idle-time=0" };
    }
    const std::vector<std::string> all = ClientEnv(env);
    m_pid = Start(argv, m_dir + "/compositor.log", m_dir + "/compositor.log", env);
    // Running once its socket is there; sway names its own.
    const double end = NowMs() + 10000;
    // Polling the process as well ends the wait at once if the compositor exits early. The same
    // deadline also covers the wait for the first screenshot.
    while (NowMs() < end && !Reap(m_pid, 0)) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(runtime, error)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("wayland-") && !name.ends_with(".lock") && entry.is_socket())
                m_socket = name;
        }
        if (!m_socket.empty() && std::filesystem::exists(runtime + "/" + m_socket, error))
            break;
        if (shell == TShell::Sway)
            m_socket.clear();
        std::this_thread::sleep_for(kPoll);
    }
    // A constructor that throws gets no destructor call, so the process has to be stopped here.
    // The log is read for the message.
    if (m_socket.empty() || !std::filesystem::exists(runtime + "/" + m_socket)) {
        const std::string log = ReadFile(m_dir + "/compositor.log");
        Stop(m_pid);
        throw std::runtime_error(std::string("the compositor did not start: ") + log.substr(0, 2000));
    }
    // Ready for clients once a screenshot shows the output.
    while (NowMs() < end && Pixels(0, 0, 1, 1).empty())
        std::this_thread::sleep_for(kPoll);
}

TCompositor::~TCompositor()
{
    // SIGTERM gives the compositor up to 3 s to leave by itself. The folder goes last, once
    // nothing should be writing to it.
    kill(m_pid, SIGTERM);
    if (!Reap(m_pid, 3000))
        Stop(m_pid);
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

// Starts from the tests' own environment without its display, session and home variables, so that
// a client can't reach the desktop the tests were started from. While the socket name is still
// unknown, WAYLAND_DISPLAY is left out.
std::vector<std::string> TCompositor::ClientEnv(const std::vector<std::string>& extra) const
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        const bool windowing = entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=")
            || entry.starts_with("XDG_RUNTIME_DIR=") || entry.starts_with("SDL_VIDEODRIVER=")
            || entry.starts_with("VORN_BACKEND=") || entry.starts_with("HOME=") || entry.starts_with("XDG_")
            || entry.starts_with("SWAYSOCK=");
        if (!windowing)
            env.emplace_back(entry);
    }
    env.push_back("HOME=" + m_dir + "/home");
    env.push_back("XDG_RUNTIME_DIR=" + m_dir + "/home/run");
    if (!m_socket.empty())
        env.push_back("WAYLAND_DISPLAY=" + m_socket);
    // The name of sway's control socket holds the user id sway runs under, which differs from the
    // caller's when the tests run as root: user 1001 and process 4321 give
    // sway-ipc.1001.4321.sock.
    if (m_shell == TShell::Sway && m_pid > 0) {
        const TUser* user = SessionUser();
        env.push_back("SWAYSOCK=" + m_dir + "/home/run/sway-ipc."
            + std::to_string(user ? user->Uid : getuid()) + "." + std::to_string(m_pid) + ".sock");
    }
    // An entry given here takes the place of one of the same name: the first one counts.
    for (const std::string& entry : extra) {
        // The name keeps its equals sign, so HOME= does not match a longer name such as HOMEPAGE=.
        // Every entry must contain one. Of two extra entries with the same name, the later stays.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
        env.push_back(entry);
    }
    return env;
}

// The caller owns the returned process and has to reap or stop it. The given variables are laid
// over those of ClientEnv.
pid_t TCompositor::Start(const std::vector<std::string>& argv, const std::string& out, const std::string& err,
    const std::vector<std::string>& env, int inFd) const
{
    const TArgv args(argv);
    TArgv environment(ClientEnv(env));
    return Spawn(args, environment.Pointers.data(), out, err, -1, SessionUser(), inFd);
}

// Gives the standard output only if the tool exits with status 0 in time. Success without output
// is an empty string, so callers must test the optional and not the text.
std::optional<std::string> TCompositor::Run(const std::vector<std::string>& argv, int timeoutMs) const
{
    const std::string out = MakeTempDir();
    const pid_t pid = Start(argv, out + "/stdout", out + "/stderr");
    const std::optional<int> status = Reap(pid, timeoutMs);
    if (!status)
        Stop(pid);
    std::optional<std::string> text;
    if (status == 0)
        text = ReadFile(out + "/stdout");
    std::error_code ignored;
    std::filesystem::remove_all(out, ignored);
    return text;
}

// Takes output pixels, not logical ones, and returns 0xRRGGBB values row by row. An empty result
// means a rectangle outside the output or a failed screenshot.
std::vector<uint32_t> TCompositor::Pixels(int x, int y, int width, int height) const
{
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > kWidth || y + height > kHeight)
        return {};
    return m_shell == TShell::Sway ? SwayPixels(x, y, width, height) : WestonPixels(x, y, width, height);
}

// grim writes the rectangle as a binary PPM. It takes the rectangle in the output's logical pixels,
// so at another scale the logical pixels around it are read at the output's scale and cut to it.
std::vector<uint32_t> TCompositor::SwayPixels(int x, int y, int width, int height) const
{
    const int s = m_scale;
    // The left and top edges round down, the right and bottom up. At scale 2, x = 5 and width = 4
    // give left 2 and right 5, so 6 pixels are read from pixel 4 on, and columns 1 to 4 of them
    // are kept.
    const int left = x / s, top = y / s, right = (x + width + s - 1) / s, bottom = (y + height + s - 1) / s;
    const int readWidth = (right - left) * s, readHeight = (bottom - top) * s;
    const std::optional<std::string> ppm = Run({ "grim", "-t", "ppm", "-s", std::to_string(s), "-g",
        std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(right - left) + "x"
            + std::to_string(bottom - top),
        "-" });
    if (!ppm || ppm->compare(0, 2, "P6") != 0)
        return {};
    // "P6\nW H\n255\n" then the pixels.
    size_t at = 2;
    // A number missing from the header stays 0 and fails the size check below.
    int fields[3] = {};
    for (int& field : fields) {
        while (at < ppm->size() && std::isspace(static_cast<unsigned char>((*ppm)[at])))
            ++at;
        while (at < ppm->size() && std::isdigit(static_cast<unsigned char>((*ppm)[at])))
            field = field * 10 + ((*ppm)[at++] - '0');
    }
    // Exactly one separator byte follows the 255. Skipping more could eat pixels, whose bytes may
    // look like white space.
    ++at;
    // The copy below indexes the raw bytes without further checks, so the size has to match here
    // first.
    if (fields[0] != readWidth || fields[1] != readHeight || fields[2] != 255
        || ppm->size() < at + static_cast<size_t>(readWidth * readHeight * 3))
        return {};
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(width * height));
    for (int row = y - top * s; row < y - top * s + height; ++row)
        for (int col = x - left * s; col < x - left * s + width; ++col) {
            const auto* p
                = reinterpret_cast<const unsigned char*>(ppm->data() + at + 3 * (row * readWidth + col));
            pixels.push_back(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
        }
    return pixels;
}

// weston-screenshooter saves the whole output as a PNG in its working folder.
std::vector<uint32_t> TCompositor::WestonPixels(int x, int y, int width, int height) const
{
    const std::string shots = m_dir + "/home/shots";
    OwnedDir(shots);
    // The folder goes in as an argument, so its path needs no quoting within the script. With exec
    // the tool replaces the shell, and the process Run waits for or stops is the tool itself.
    if (!Run({ "sh", "-c", "cd \"$1\" && exec weston-screenshooter", "sh", shots }))
        return {};
    std::string path;
    std::error_code error;
    // The tool picks the file name, so whatever lies in the folder is taken. This relies on each
    // call removing its picture after reading it.
    for (const auto& entry : std::filesystem::directory_iterator(shots, error))
        path = entry.path().string();
    if (path.empty())
        return {};
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    std::vector<uint32_t> whole;
    if (png_image_begin_read_from_file(&png, path.c_str())) {
        // Bytes in the order blue, green, red, alpha read as 0xAARRGGBB on a little-endian
        // machine; the mask further down drops the alpha.
        png.format = PNG_FORMAT_BGRA;
        whole.resize(static_cast<size_t>(png.width) * png.height);
        if (!png_image_finish_read(&png, nullptr, whole.data(), 0, nullptr))
            whole.clear();
    }
    std::filesystem::remove(path, error);
    if (whole.empty() || static_cast<int>(png.width) < x + width || static_cast<int>(png.height) < y + height)
        return {};
    std::vector<uint32_t> pixels;
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col)
            pixels.push_back(
                whole[static_cast<size_t>(row) * png.width + static_cast<size_t>(col)] & 0xFFFFFF);
    return pixels;
}

bool TCompositor::WaitForPixel(int x, int y, uint32_t value, int timeoutMs) const
{
    // The screen is checked at least once, even with a timeout of 0. A failed screenshot counts as
    // no match and is tried again.
    const double end = NowMs() + timeoutMs;
    do {
        const std::vector<uint32_t> p = Pixels(x, y, 1, 1);
        if (!p.empty() && p[0] == value)
            return true;
        std::this_thread::sleep_for(kPoll);
    } while (NowMs() < end);
    return false;
}

void TCompositor::Keys(const std::vector<std::string>& args) const
{
    // A new virtual keyboard reaches clients through the seat first: keys sent at once are lost.
    std::vector<std::string> argv { "wtype", "-s", "300" };
    // wtype works through its arguments in order, so the pause has to stand before the caller's
    // keys.
    argv.insert(argv.end(), args.begin(), args.end());
    if (!Run(argv))
        throw std::runtime_error("wtype failed");
}

// Works under sway only, since swaymsg needs the SWAYSOCK that ClientEnv sets for that shell
// alone.
void TCompositor::CloseFocused() const
{
    if (!Run({ "swaymsg", "kill" }))
        throw std::runtime_error("swaymsg kill failed");
}

TWaylandProgram::TWaylandProgram(const TCompositor& compositor, const std::string& path,
    const std::vector<std::string>& args, const std::vector<std::string>& env)
    : m_dir(MakeTempDir())
{
    std::vector<std::string> argv { path };
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> all = env;
    const char* own = std::getenv("LSAN_OPTIONS");
    // Options already set for the tests are kept in front, joined by a colon. Being last in the
    // list, this entry replaces any LSAN_OPTIONS the caller passed.
    all.push_back("LSAN_OPTIONS=" + (own ? std::string(own) + ":" : std::string()) + LeakSuppressions(m_dir));
    chmod(m_dir.c_str(), 0755);
    chmod((m_dir + "/lsan.supp").c_str(), 0644);
    m_pid = compositor.Start(argv, m_dir + "/stdout", m_dir + "/stderr", all);
}

TWaylandProgram::~TWaylandProgram()
{
    // A stored status means the process was already reaped, and its id may since belong to another
    // process.
    if (!m_status)
        Stop(m_pid);
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

// An exit status can be collected only once, so it is stored for later calls. Empty means still
// running, and the caller may wait again.
std::optional<int> TWaylandProgram::WaitExit(int timeoutMs)
{
    if (!m_status)
        m_status = Reap(m_pid, timeoutMs);
    return m_status;
}

std::string TWaylandProgram::Stdout() const
{
    return ReadFile(m_dir + "/stdout");
}

std::string TWaylandProgram::Stderr() const
{
    return ReadFile(m_dir + "/stderr");
}

TVirtualPointer::TVirtualPointer(const TCompositor& compositor)
    : m_out(compositor.Dir() + "/pointer." + std::to_string(NowMs()))
{
    int fds[2];
    // Close-on-exec keeps the write end out of started programs. A copy left open in the helper
    // would hide the end of input from it when the destructor closes the pipe.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    m_pid = compositor.Start({ VIRTUAL_POINTER_PATH }, m_out, "", {}, fds[0]);
    close(fds[0]);
    m_in = fds[1];
    // An empty line writes nothing and just waits for the helper's first answer.
    Send("");
}

TVirtualPointer::~TVirtualPointer()
{
    // Closing the pipe ends the helper's input, and it gets 2 s to exit before it is stopped.
    close(m_in);
    if (!Reap(m_pid, 2000))
        Stop(m_pid);
}

// Each line is answered once the compositor has handled it; the first answer is "ready".
void TVirtualPointer::Send(const std::string& line)
{
    if (!line.empty()) {
        const std::string text = line + "\n";
        if (write(m_in, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("the virtual pointer is gone");
    }
    // The answers file only grows, so the lines in it are compared with a running total: 1 after
    // the constructor, then 4 after a Click, which sends three lines.
    ++m_answers;
    const double end = NowMs() + 5000;
    for (;;) {
        const std::string out = ReadFile(m_out);
        if (static_cast<size_t>(std::count(out.begin(), out.end(), '\n')) >= m_answers)
            return;
        if (NowMs() > end || Reap(m_pid, 0))
            throw std::runtime_error("the virtual pointer did not answer");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

namespace {

const char* ButtonName(TButton button)
{
    return button == TButton::Right ? "right" : button == TButton::Middle ? "middle" : "left";
}

}

void TVirtualPointer::Move(int x, int y)
{
    Send("move " + std::to_string(x) + " " + std::to_string(y));
}

void TVirtualPointer::Press(TButton button)
{
    Send(std::string("down ") + ButtonName(button));
}

void TVirtualPointer::Release(TButton button)
{
    Send(std::string("up ") + ButtonName(button));
}

// Each step returns only after its answer, so the press happens at the new position.
void TVirtualPointer::Click(int x, int y, TButton button)
{
    Move(x, y);
    Press(button);
    Release(button);
}

}
