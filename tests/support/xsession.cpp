#include "xsession.h"

#include "xatom.h"

#include <QByteArray>
#include <QRegularExpression>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

void setDisplay(const std::string& display, bool withoutDisplay) {
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    if (withoutDisplay)
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", display.c_str(), 1);
}

pid_t spawn(const std::vector<std::string>& argv, const std::string& display,
            const std::vector<std::pair<int, int>>& fds, bool withoutDisplay,
            const std::vector<std::string>& environment = {}) {
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);
    for (const auto& [from, to] : fds)
        dup2(from, to);
    // Closed on exec, so that the program is given only its standard three
    // and what this process passes on.
    const int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    dup2(devnull, STDIN_FILENO);
    setDisplay(display, withoutDisplay);
    for (const std::string& setting : environment) {
        const size_t equals = setting.find('=');
        if (equals == std::string::npos)
            unsetenv(setting.c_str());
        else
            setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
    _exit(127);
}

int decode(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Long enough for a loaded machine: a command of these tests answers within
// a second when the machine is idle.
constexpr std::chrono::seconds commandDeadline{60};

// The last lines of a file, to quote in a failure.
std::string tailOf(const std::string& path, size_t lines = 8) {
    std::ifstream file(path);
    std::vector<std::string> all;
    for (std::string line; std::getline(file, line);)
        all.push_back(line);
    std::string tail;
    for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
        tail += "\n    | " + all[i];
    return tail.empty() ? " (nothing)" : tail;
}

// A log file of one of this process's servers, closed on exec but for the
// server it is handed to.
int logFile(const std::string& path) {
    mkdir(XSESSION_DIR, 0755);
    return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// The window manager's stock configuration with one change: new windows go to
// the top left of the free area instead of its centre, so that a window stands
// in the middle of the screen only if the program put it there. Written into
// the build folder, by each test process under a name of its own and then
// renamed, since test processes run side by side.
// With `focusNew`, also as stock: a new window gets the focus; without, a
// window manager that leaves that to the program.
std::string openboxConfig(bool focusNew) {
    static const auto write = [](bool focus) {
        std::ifstream stock("/etc/xdg/openbox/rc.xml");
        std::stringstream text;
        text << stock.rdbuf();
        std::string config = text.str();
        const auto change = [&config](const std::string& from, const std::string& to) {
            const size_t at = config.find(from);
            if (at == std::string::npos)
                throw std::runtime_error("the window manager's setting " + from + " was not found");
            config.replace(at, from.size(), to);
        };
        change("<center>yes</center>", "<center>no</center>");
        if (!focus)
            change("<focusNew>yes</focusNew>", "<focusNew>no</focusNew>");
        mkdir(XSESSION_DIR, 0755);
        const std::string file =
            std::string(XSESSION_DIR) + (focus ? "/openbox-rc.xml" : "/openbox-rc-no-focus.xml");
        const std::string mine = file + "." + std::to_string(getpid());
        std::ofstream(mine) << config;
        if (std::rename(mine.c_str(), file.c_str()) != 0)
            throw std::runtime_error("cannot write " + file);
        return file;
    };
    static const std::string focusing = write(true), notFocusing = write(false);
    return focusNew ? focusing : notFocusing;
}

// i3 as it comes, less what a desktop session adds to it (a bar, a network
// applet): the stock configuration asks for programs this session lacks.
std::string i3Config() {
    static const std::string file = [] {
        mkdir(XSESSION_DIR, 0755);
        const std::string path = std::string(XSESSION_DIR) + "/i3-config";
        const std::string mine = path + "." + std::to_string(getpid());
        std::ofstream(mine) << "# i3 config file (v4)\nfont pango:DejaVu Sans 8\n"
                               "focus_follows_mouse no\n";
        if (std::rename(mine.c_str(), path.c_str()) != 0)
            throw std::runtime_error("cannot write " + path);
        return path;
    }();
    return file;
}

struct Manager {
    std::vector<std::string> argv;
    bool needsBus = false; // its settings come over the session bus
};

Manager commandFor(WindowManager windowManager, bool focusNew) {
    switch (windowManager) {
    case WindowManager::openbox:
        return {{"openbox", "--sm-disable", "--config-file", openboxConfig(focusNew)}};
    case WindowManager::xfwm4:
        return {{"xfwm4", "--compositor=on", "--sm-client-disable"}, true};
    case WindowManager::metacity:
        return {{"metacity", "--sm-disable"}};
    case WindowManager::kwin:
        return {{"kwin_x11"}};
    case WindowManager::icewm:
        return {{"icewm"}};
    case WindowManager::fluxbox:
        return {{"fluxbox"}};
    case WindowManager::i3:
        return {{"i3", "-c", i3Config()}};
    case WindowManager::none:
        break;
    }
    return {};
}

// Starts a server that writes one line to its file descriptor 3 once it takes
// connections (the X server its display number, a bus its address) and
// returns that line, or nothing if none came within 20 s.
std::string startAnnouncing(Child& server, const std::vector<std::string>& argv,
                            const std::string& display, std::vector<std::pair<int, int>> fds = {}) {
    int announcement[2];
    if (pipe2(announcement, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    fds.emplace_back(announcement[1], 3);
    server = Child(argv, display, fds);
    close(announcement[1]);
    std::string line;
    pollfd written{announcement[0], POLLIN, 0};
    for (char c = 0; c != '\n';) {
        if (poll(&written, 1, 20000) <= 0 || read(announcement[0], &c, 1) != 1)
            break;
        if (c != '\n')
            line += c;
    }
    close(announcement[0]);
    return line;
}

} // namespace

const char* nameOf(WindowManager windowManager) {
    static const char* const names[] = {"none",     "openbox", "xfwm4",   "metacity",
                                        "kwin_x11", "icewm",   "fluxbox", "i3"};
    return names[int(windowManager)];
}

// Its complaints about the machine (it cannot raise its file limit as root)
// are of no test's concern, nor what the services it starts print (the
// accessibility registry greets on stdout, into a benchmark's table). Its
// socket goes into the temporary folder of the tests, not the stock /tmp,
// where one that is killed leaves it behind.
std::string startSessionBus(Child& bus, const std::string& display) {
    static const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const char* temporary = std::getenv("TMPDIR");
    const std::string address =
        std::string("--address=unix:tmpdir=") + (temporary && *temporary ? temporary : "/tmp");
    return startAnnouncing(
        bus, {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=3", address},
        display, {{quiet, STDOUT_FILENO}, {quiet, STDERR_FILENO}});
}

void sleepFor(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool waitUntil(const std::function<bool()>& done, double seconds, double pause) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        sleepFor(pause);
    }
    return done();
}

Child::Child(const std::vector<std::string>& argv, const std::string& display,
             const std::vector<std::pair<int, int>>& fds, bool withoutDisplay,
             const std::vector<std::string>& environment)
    : pid_(spawn(argv, display, fds, withoutDisplay, environment)) {}

Child::Child(Child&& other) noexcept
    : pid_(other.pid_), status_(other.status_), core_(other.core_) {
    other.pid_ = -1;
}

Child& Child::operator=(Child&& other) noexcept {
    if (this != &other) {
        kill();
        pid_ = other.pid_;
        status_ = other.status_;
        core_ = other.core_;
        other.pid_ = -1;
    }
    return *this;
}

Child::~Child() {
    kill();
}

int Child::wait(double seconds) {
    if (pid_ < 0)
        return status_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            status_ = decode(status);
            core_ = WIFSIGNALED(status) && WCOREDUMP(status);
            return status_;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        sleepFor(0.005);
    }
}

// Asked to end first, so that an X server removes its lock and socket; killed
// if it has not ended within a second.
void Child::kill() {
    if (pid_ < 0)
        return;
    ::kill(pid_, SIGTERM);
    if (wait(1.0) != -1)
        return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    status_ = decode(status);
}

Output run(const std::vector<std::string>& argv, const std::string& display, bool withoutDisplay) {
    // Closed on exec: a program that leaves a process behind (xclip does, to
    // serve its selection) must not hold them open, or reading would not end.
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    const pid_t pid =
        spawn(argv, display, {{out[1], STDOUT_FILENO}, {err[1], STDERR_FILENO}}, withoutDisplay);
    close(out[1]);
    close(err[1]);
    // Both read as they come, so that neither pipe fills; a command that does
    // not end within its deadline fails, saying which it was.
    std::string text[2];
    pollfd open[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    const auto deadline = std::chrono::steady_clock::now() + commandDeadline;
    while (open[0].fd >= 0 || open[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            for (pollfd& p : open)
                if (p.fd >= 0)
                    close(p.fd);
            std::string command;
            for (const std::string& a : argv)
                command += " " + a;
            throw std::runtime_error("no answer within " + std::to_string(commandDeadline.count()) +
                                     " s from" + command);
        }
        if (poll(open, 2, int(left.count())) < 0 && errno != EINTR)
            throw std::runtime_error("poll");
        for (int i = 0; i < 2; ++i) {
            if (open[i].fd < 0 || !(open[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = read(open[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                text[i].append(buffer, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                close(open[i].fd);
                open[i].fd = -1;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {decode(status), text[0], text[1]};
}

// The logs of a session that started are of no more use once it ends; those
// of one that did not stay, named in its failure.
XSession::~XSession() {
    windowManager_.kill();
    bus_.kill();
    for (const std::string& log : logs_)
        unlink(log.c_str());
    if (!home_.empty())
        std::filesystem::remove_all(home_);
}

XSession::XSession(const Options& options) : options_(options), screen_(options.screen) {
    // A few tries: a display number that another server has just given up, or
    // that two servers took at once, can fail while their files are cleared.
    for (int attempt = 0; attempt < 5; ++attempt)
        if (start())
            return;
    throw std::runtime_error("no X session with a window manager could be started:" + whyNot_);
}

bool XSession::start() {
    windowManager_.kill();
    server_.kill();
    framesShown_.clear();
    const std::string geometry =
        std::to_string(screen_.width()) + "x" + std::to_string(screen_.height()) + "x24";
    // -noreset: without it the server resets when its last client goes (the
    // probes below connect and go), and a client that connects during the
    // reset fails.
    serverLog_ = std::string(XSESSION_DIR) + "/xvfb-" + std::to_string(getpid()) + "-" +
                 std::to_string(++starts_) + ".log";
    logs_.push_back(serverLog_);
    const int log = logFile(serverLog_);
    // Xvfb picks a free display number itself, and writes it.
    const std::string number = startAnnouncing(
        server_,
        {"Xvfb", "-displayfd", "3", "-noreset", "-screen", "0", geometry, "-nolisten", "tcp"}, "",
        {{log, STDERR_FILENO}});
    close(log);
    if (number.empty())
        return failed("the X server wrote no display number within 20 s; it said:" +
                      tailOf(serverLog_));
    display_ = ":" + number;
    return setUpScreen() && (options_.windowManager == WindowManager::none || startWindowManager());
}

// The monitors and resources of the session, before a window manager reads
// them.
bool XSession::setUpScreen() {
    for (const Monitor& monitor : options_.monitors) {
        const QRect& a = monitor.area;
        // Millimetres at 96 dots per inch, as the server takes its own.
        const auto mm = [](int pixels) { return std::to_string(pixels * 254 / 960); };
        const std::string geometry = std::to_string(a.width()) + "/" + mm(a.width()) + "x" +
                                     std::to_string(a.height()) + "/" + mm(a.height()) + "+" +
                                     std::to_string(a.x()) + "+" + std::to_string(a.y());
        const Output set = run({"xrandr", "--setmonitor",
                                (monitor.primary ? "*" : "") + monitor.name, geometry, "none"},
                               display_);
        if (set.status != 0)
            return failed("xrandr could not set the monitor " + monitor.name + ": " + set.err);
    }
    if (!options_.resources.empty()) {
        std::string all;
        for (const std::string& resource : options_.resources)
            all += resource + "\n";
        const Output merged = run({"sh", "-c", "printf '%s' \"$0\" | xrdb -merge", all}, display_);
        if (merged.status != 0)
            return failed("xrdb could not take the resources: " + merged.err);
    }
    return true;
}

bool XSession::startWindowManager() {
    const char* name = nameOf(options_.windowManager);
    windowManagerLog_ = serverLog_.substr(0, serverLog_.size() - 4) + "-" + name + "-" +
                        std::to_string(++windowManagers_) + ".log";
    logs_.push_back(windowManagerLog_);
    if (home_.empty()) {
        home_ = serverLog_.substr(0, serverLog_.size() - 4) + "-home";
        std::filesystem::create_directories(home_);
    }
    const Manager manager = commandFor(options_.windowManager, options_.focusNewWindows);
    if (options_.windowManager == WindowManager::fluxbox) {
        // Its stock style sets a wallpaper with a helper this session lacks,
        // which then puts up a message window in the middle of the screen.
        std::filesystem::create_directories(home_ + "/.fluxbox");
        std::ofstream(home_ + "/.fluxbox/overlay") << "background: none\n";
    }
    std::vector<std::string> environment{"HOME=" + home_, "XDG_CONFIG_HOME=" + home_ + "/.config",
                                         "XDG_CACHE_HOME=" + home_ + "/.cache",
                                         "XDG_DATA_HOME=" + home_ + "/.local/share"};
    if (manager.needsBus) {
        const std::string address = bus_.pid() >= 0 ? busAddress_ : startSessionBus(bus_, display_);
        if (address.empty())
            return failed("the window manager's session bus did not start");
        busAddress_ = address;
        environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);
    }
    const int log = logFile(windowManagerLog_);
    windowManager_ = Child(manager.argv, display_, {{log, STDERR_FILENO}}, false, environment);
    close(log);
    std::string why; // it will not
    const bool announced = waitUntil([&] {
        if (windowManager_.wait(0) != -1) {
            why = "the window manager gave up on " + display_;
            return true;
        }
        if (options_.windowManager == WindowManager::openbox)
            return openboxIsOurs(why);
        const std::string root = x({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
        const size_t at = root.find("window id # ");
        return at != std::string::npos &&
               windowManagerAnnounced(root.substr(at + 12, root.find('\n') - at - 12));
    });
    if (!why.empty())
        return failed(why);
    if (!announced)
        return failed("the window manager did not announce itself on " + display_);
    return framesAWindow();
}

// Two servers started at the same moment can end up on one display: openbox
// says which process it is. One killed before leaves its word behind.
bool XSession::openboxIsOurs(std::string& why) {
    const auto pidIs = [](pid_t pid) {
        return "_OPENBOX_PID(CARDINAL) = " + std::to_string(pid) + "\n";
    };
    const std::string said = x({"xprop", "-root", "_OPENBOX_PID"});
    if (said == pidIs(windowManager_.pid()))
        return true;
    if (said.find("_OPENBOX_PID(CARDINAL) = ") == 0 && said != pidIs(killedWindowManager_)) {
        why = "another session's window manager is on " + display_;
        return true;
    }
    return false;
}

// A window manager announces itself with a window of its own, named on the
// root; one killed before leaves its announcement behind, naming a window
// that is gone (its number may come back for the next one's).
bool XSession::windowManagerAnnounced(const std::string& checkWindow) {
    return run({"xprop", "-id", checkWindow, "_NET_SUPPORTING_WM_CHECK"}, display_).status == 0;
}

bool XSession::failed(const std::string& why) {
    whyNot_ += "\n  " + why + " (the server's log " + serverLog_ + ":" + tailOf(serverLog_) +
               "\n   the window manager's log " + windowManagerLog_ + ":" +
               tailOf(windowManagerLog_) + ")";
    return false;
}

// The window manager announces itself before it has finished starting, and a
// window mapped then may stay unmanaged: ready is when it frames one. A probe
// left unmapped is given up for a new one, mapped once the window manager is
// further on; a loaded machine may need several.
bool XSession::framesAWindow() {
    const std::string title = "zarvel-session-ready";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string saw;
    do {
        Child probe({"xmessage", "-title", title, "ready"}, display_);
        XWindow framed;
        if (findWindow(*this, title, framed, 10)) {
            probe.kill();
            return windowGone(*this, title) || failed("the probe window stayed on " + display_);
        }
        // What the probe came to: mapped but not framed, not mapped, or gone.
        const std::string id = windowIdOf(*this, title, false);
        saw = id.empty() ? "no probe window at all" : "";
        if (!id.empty()) {
            saw = "its window " + id + " " +
                  x({"sh", "-c", "xwininfo -id " + id + " | grep -E 'Map State|Absolute'"}) +
                  x({"xprop", "-id", id, "_NET_FRAME_EXTENTS", "WM_STATE"});
        }
        if (probe.wait(0) == -1)
            saw += " (the probe still ran)";
        probe.kill();
        windowGone(*this, title);
    } while (std::chrono::steady_clock::now() < deadline);
    return failed("the window manager framed none of its probe windows within 60 s on " + display_ +
                  "; the last: " + saw);
}

void XSession::pauseWindowManager() const {
    ::kill(windowManager_.pid(), SIGSTOP);
}
void XSession::resumeWindowManager() const {
    ::kill(windowManager_.pid(), SIGCONT);
}

void XSession::killWindowManager() {
    if (windowManager_.pid() < 0)
        return;
    killedWindowManager_ = windowManager_.pid();
    ::kill(windowManager_.pid(), SIGKILL);
    windowManager_.wait(20);
    framesShown_.clear(); // gone with it, and the next one may number its own alike
}

void XSession::restartWindowManager() {
    killWindowManager();
    whyNot_.clear();
    if (!startWindowManager())
        throw std::runtime_error("the window manager did not come back:" + whyNot_);
}

bool XSession::windowManagerRunning() {
    return windowManager_.pid() >= 0 && windowManager_.wait(0) == -1;
}

namespace {

// Sends a client message about the window `id` (as xdotool prints it): to
// the window itself, or to the root window for the window manager.
void sendMessage(const std::string& display, const std::string& id, const char* type,
                 const std::vector<const char*>& names, const std::vector<uint32_t>& numbers,
                 bool toTheWindowManager) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        throw std::runtime_error("cannot connect to " + display);
    }
    auto atom = [connection](const char* name) { return atomNamed(connection, name); };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(std::stoul(id));
    message.type = atom(type);
    int at = 0;
    for (uint32_t number : numbers)
        message.data.data32[at++] = number;
    for (const char* name : names)
        message.data.data32[at++] = atom(name);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Checked, so that the server has handled it before the connection goes.
    std::free(xcb_request_check(
        connection,
        xcb_send_event_checked(connection, 0, toTheWindowManager ? root : message.window,
                               toTheWindowManager ? XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                                                        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY
                                                  : XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&message))));
    xcb_disconnect(connection);
}

} // namespace

void XSession::askToClose(const std::string& id) const {
    // WM_DELETE_WINDOW, then the time: now.
    sendMessage(display_, id, "WM_PROTOCOLS", {"WM_DELETE_WINDOW"}, {}, false);
}

void XSession::changeState(const std::string& id, const char* state, bool add) const {
    // Add (1) or remove (0), then the state.
    sendMessage(display_, id, "_NET_WM_STATE", {state}, {add ? 1u : 0u}, true);
}

QImage XSession::screenshot() const {
    const Output png = run({"import", "-window", "root", "png:-"}, display_);
    QImage image;
    image.loadFromData(QByteArray::fromStdString(png.out), "PNG");
    return image.convertToFormat(QImage::Format_RGB32);
}

namespace {

// xdotool's pattern for a window of exactly this title.
std::string exactTitle(const std::string& title) {
    return QString("^%1$")
        .arg(QRegularExpression::escape(QString::fromStdString(title)))
        .toStdString();
}

int field(const std::string& text, const char* name) {
    const QRegularExpression re(QString("%1:\\s*(-?\\d+)").arg(name));
    const auto match = re.match(QString::fromStdString(text));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The frame window that the window manager has put around a window, as
// xwininfo shows the window tree: the window's ancestor just below the root,
// and how far its outer edges, border included, stand from the client's.
std::optional<QMargins> frameInTree(const XSession& session, const std::string& id,
                                    const QRect& client) {
    const QRegularExpression parent("Parent window id: (0x[0-9a-f]+)");
    std::string frame = id, root;
    for (;;) {
        const QString tree = QString::fromStdString(session.x({"xwininfo", "-tree", "-id", frame}));
        const auto up = parent.match(tree);
        const auto top = QRegularExpression("Root window id: (0x[0-9a-f]+)").match(tree);
        if (!up.hasMatch() || !top.hasMatch())
            return std::nullopt;
        if (up.captured(1) == top.captured(1))
            break;
        frame = up.captured(1).toStdString();
    }
    if (frame == id)
        return std::nullopt; // not framed (yet)
    const std::string info = session.x({"xwininfo", "-id", frame});
    const int border = field(info, "Border width");
    // xwininfo's corner is inside the border.
    const QRect outer(field(info, "Absolute upper-left X") - border,
                      field(info, "Absolute upper-left Y") - border,
                      field(info, "Width") + 2 * border, field(info, "Height") + 2 * border);
    return QMargins(client.left() - outer.left(), client.top() - outer.top(),
                    outer.right() - client.right(), outer.bottom() - client.bottom());
}

} // namespace

std::vector<std::string> windowIdsOf(const XSession& session, const std::string& title,
                                     bool visibleOnly) {
    std::vector<std::string> args{"xdotool", "search", "--name", exactTitle(title)};
    if (visibleOnly)
        args.insert(args.begin() + 2, "--onlyvisible");
    std::istringstream found(session.x(args));
    std::vector<std::string> ids;
    for (std::string id; std::getline(found, id);)
        ids.push_back(id);
    return ids;
}

std::string windowIdOf(const XSession& session, const std::string& title, bool visibleOnly) {
    const std::vector<std::string> ids = windowIdsOf(session, title, visibleOnly);
    return ids.empty() ? std::string() : ids.front();
}

bool findWindow(const XSession& session, const std::string& title, XWindow& window, double seconds,
                bool framed) {
    const bool found = waitUntil(
        [&] {
            window.id = windowIdOf(session, title);
            if (window.id.empty())
                return false;
            const std::string info = session.x({"xwininfo", "-id", window.id});
            window.client =
                QRect(field(info, "Absolute upper-left X"), field(info, "Absolute upper-left Y"),
                      field(info, "Width"), field(info, "Height"));
            if (!framed) {
                window.frame = QMargins();
                return true;
            }
            const std::string extents =
                session.x({"xprop", "-id", window.id, "_NET_FRAME_EXTENTS"});
            int l = 0, r = 0, t = 0, b = 0;
            if (std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &l,
                            &r, &t, &b) == 4) {
                window.frame = QMargins(l, t, r, b);
                return true;
            }
            if (session.windowManager() != WindowManager::i3)
                return false;
            const auto tree = frameInTree(session, window.id, window.client);
            window.frame = tree.value_or(QMargins());
            return tree.has_value();
        },
        seconds, 0.01);
    if (found)
        session.sawFramed(title, window.id);
    return found;
}

namespace {

template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// The window just below the root that holds `window` (its frame, or the
// window itself where nothing frames it), or none if it is gone.
xcb_window_t topLevelOf(xcb_connection_t* connection, xcb_window_t window) {
    for (;;) {
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr),
            &std::free);
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == tree->root)
            return window;
        window = tree->parent;
    }
}

bool shown(xcb_connection_t* connection, xcb_window_t window) {
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window),
                                        nullptr),
        &std::free);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

} // namespace

// Only the window manager's frames: it numbers its windows afresh, where a
// program started again may have the numbers of its windows before.
void XSession::sawFramed(const std::string& title, const std::string& id) const {
    xcb_connection_t* connection = xcb_connect(display_.c_str(), nullptr);
    const auto window = xcb_window_t(std::stoul(id));
    if (!xcb_connection_has_error(connection))
        if (const xcb_window_t top = topLevelOf(connection, window); top && top != window)
            framesShown_[title].insert(top);
    xcb_disconnect(connection);
}

// The program destroys a closed dialog's window, and the window manager takes
// the frame around it away only once it has heard of that, which a busy one
// hears late; a click where the window stood would go to the frame meanwhile,
// and be lost.
bool XSession::framesGone(const std::string& title) const {
    const auto frames = framesShown_.find(title);
    if (frames == framesShown_.end())
        return true;
    xcb_connection_t* connection = xcb_connect(display_.c_str(), nullptr);
    bool gone = true;
    if (!xcb_connection_has_error(connection))
        for (const unsigned frame : frames->second)
            gone = gone && !shown(connection, frame);
    xcb_disconnect(connection);
    return gone;
}

bool windowGone(const XSession& session, const std::string& title, double seconds) {
    return waitUntil(
        [&] { return windowIdOf(session, title).empty() && session.framesGone(title); }, seconds,
        0.01);
}
