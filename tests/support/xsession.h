// A private X server with a window manager, and the game running on it,
// driven only as a person would: real X input through xdotool, and what the
// screen, the window properties and the clipboard show.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

// A child process, killed and reaped when it goes out of scope; it also dies
// with the suite if the suite itself dies. `fds` are (from, to) pairs of file
// descriptors, `environment` NAME=value settings beyond this process's own
// (a NAME alone takes that one away).
class Child {
  public:
    Child() = default;
    Child(const std::vector<std::string>& argv, const std::string& display,
          const std::vector<std::pair<int, int>>& fds = {}, bool withoutDisplay = false,
          const std::vector<std::string>& environment = {});
    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;
    ~Child();

    pid_t pid() const { return pid_; }
    // Waits up to `seconds` for the process to end; returns its exit status,
    // 128 + the signal if a signal ended it, or -1 if it is still running.
    int wait(double seconds);
    void kill();
    // Whether the process, once ended, left a core dump.
    bool dumpedCore() const { return core_; }

  private:
    pid_t pid_ = -1;
    int status_ = -1;
    bool core_ = false;
};

struct Output {
    int status;
    std::string out;
    std::string err;
};

// A session bus of its own, as a desktop session starts one; returns its
// address once it listens, or nothing.
std::string startSessionBus(Child& bus, const std::string& display);

// Runs a short command to its end and returns what it printed.
Output run(const std::vector<std::string>& argv, const std::string& display,
           bool withoutDisplay = false);

// The window managers that the program is tried under, each from its Debian
// package, set up as it comes but that new windows go to the top left unless
// they ask for a place.
enum class WindowManager { none, openbox, xfwm4, metacity, kwin, icewm, fluxbox, i3 };
const char* nameOf(WindowManager windowManager);
inline void PrintTo(WindowManager windowManager, std::ostream* out) {
    *out << nameOf(windowManager);
}

// A monitor of a screen that several share, as `xrandr --setmonitor` makes one.
struct Monitor {
    std::string name;
    QRect area;
    bool primary = false;
};

class XSession {
  public:
    struct Options {
        QSize screen{1280, 1024};
        WindowManager windowManager = WindowManager::openbox;
        bool focusNewWindows = true;        // openbox's focusNew: gives the focus to a new window
        std::vector<Monitor> monitors;      // none: the screen is one monitor
        std::vector<std::string> resources; // X resources, "Xft.dpi: 144"
    };
    explicit XSession(QSize screen = {1280, 1024}) : XSession(onScreen(screen)) {}
    explicit XSession(const Options& options);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    const std::string& display() const { return display_; }
    QSize screen() const { return screen_; }
    // The whole screen as it is now.
    QImage screenshot() const;
    std::string x(const std::vector<std::string>& argv) const { return run(argv, display_).out; }
    // Stops and resumes the window manager, as a busy one would seem.
    void pauseWindowManager() const;
    void resumeWindowManager() const;
    WindowManager windowManager() const { return options_.windowManager; }
    // Kills the window manager, as a crash would, and starts a new one.
    void killWindowManager();
    void restartWindowManager();
    bool windowManagerRunning();
    // Asks a window to close, as a taskbar or the window manager's close box
    // does: the WM_DELETE_WINDOW message, sent to the window itself, so that it
    // works with no window manager too. `id` as xdotool prints it.
    void askToClose(const std::string& id) const;
    // Asks the window manager to give a window one of the states of the
    // desktop's window list (a `state` such as "_NET_WM_STATE_SHADED") or to
    // take it away, as a taskbar or a pager does.
    void changeState(const std::string& id, const char* state, bool add) const;
    // The frames (or, unframed, the windows themselves) that windows of a
    // title were seen in, and whether every one of them is off the screen.
    void sawFramed(const std::string& title, const std::string& id) const;
    bool framesGone(const std::string& title) const;

  private:
    static Options onScreen(QSize screen) {
        Options options;
        options.screen = screen;
        return options;
    }
    bool start();
    bool setUpScreen();
    bool startWindowManager();
    bool windowManagerAnnounced(const std::string& checkWindow);
    bool openboxIsOurs(std::string& why);
    bool framesAWindow();
    bool failed(const std::string& why);

    Options options_;
    QSize screen_;
    std::string display_;
    std::string home_; // the window manager's, so that it writes nothing into the user's
    Child server_;
    Child bus_; // a session bus for a window manager that needs one
    Child windowManager_;
    pid_t killedWindowManager_ = -1;
    std::string busAddress_;
    std::string whyNot_;
    // Where the server and the window manager of the latest try write.
    std::string serverLog_, windowManagerLog_;
    std::vector<std::string> logs_;
    int starts_ = 0, windowManagers_ = 0;
    mutable std::map<std::string, std::set<unsigned>> framesShown_;
};

// One X window, found by its exact title.
struct XWindow {
    std::string id;
    QRect client;   // on the screen
    QMargins frame; // as the window manager tells it, or the window tree shows it
    QRect frameRect() const { return client.marginsAdded(frame); }
};

// The windows with this exact title, shown only or all, as xdotool finds
// them, and the first of them (nothing when there is none).
std::vector<std::string> windowIdsOf(const XSession& session, const std::string& title,
                                     bool visibleOnly = true);
std::string windowIdOf(const XSession& session, const std::string& title, bool visibleOnly = true);

// Waits up to `seconds` for a visible window with this exact title, framed by
// the window manager unless `framed` is false (with no window manager). A
// window manager that tells no frames (i3) has it read off the window tree.
bool findWindow(const XSession& session, const std::string& title, XWindow& window,
                double seconds = 20, bool framed = true);
// Waits up to `seconds` until no window with this exact title shows, nor the
// window manager's frame around one.
bool windowGone(const XSession& session, const std::string& title, double seconds = 20);

void sleepFor(double seconds);
// Polls until `done` holds, for up to `seconds` (twenty unless told: a loaded
// machine can take seconds over what an idle one does at once); a pass
// returns early, and `done` is asked once more at the end, so that 0 seconds
// is a single look.
bool waitUntil(const std::function<bool()>& done, double seconds = 20, double pause = 0.02);
