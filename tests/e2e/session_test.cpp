// What the desktop session around the program does to it: a session manager
// that does not answer, a session bus that has stopped, a clipboard manager
// that hangs at the program's end, or one that takes the copied text; no
// session bus at all. The program shows, plays and ends when told, whatever
// they do, and prints nothing. Also: a dialog gives the main window's controls
// no X windows; on a GTK desktop the toolkit's theme plugin, which would bring
// GTK along, is left out, while the desktop's double-click time still holds.
#include "support/desktop.h"
#include "support/layout.h"
#include "support/screen.h"
#include "support/xatom.h"
#include "support/xsession.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

using namespace desktop;

// The game where a user of its own can run it. The build folder may lie in a
// home only its owner can enter, so that user runs a copy, in a folder of its
// own under /tmp, made once for the test process.
const std::string& gameAUserOfItsOwnCanRun() {
    static const struct Copy {
        std::string folder, path;
        Copy() {
            char name[] = "/tmp/zarvel-game-XXXXXX";
            if (!mkdtemp(name))
                throw std::runtime_error("cannot make a folder for a copy of the game");
            folder = name;
            std::filesystem::permissions(folder, std::filesystem::perms(0755));
            path = folder + "/zarvel";
            std::filesystem::copy_file(ZARVEL_BINARY, path);
        }
        ~Copy() { std::filesystem::remove_all(folder); }
    } copy;
    return copy.path;
}

// The program on a session of its own, with what it printed kept.
class Session : public ::testing::Test {
  protected:
    void SetUp() override { x_ = std::make_unique<XSession>(); }

    // `before` runs the game, as prlimit does; as setpriv does, as a user of its
    // own (asAUserOfItsOwn).
    void start(const std::vector<std::string>& environment, std::vector<std::string> before = {}) {
        QDir().mkpath(E2E_SHOTS);
        errors_ = std::string(E2E_SHOTS) + "/session-" + std::to_string(getpid()) + ".stderr";
        const int fd = open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool asAnotherUser = !before.empty() && before.front() == "setpriv";
        before.push_back(asAnotherUser ? gameAUserOfItsOwnCanRun() : ZARVEL_BINARY);
        game_ = Child(before, x_->display(), {{fd, STDERR_FILENO}}, false, environment);
        close(fd);
    }
    std::string printed() const {
        std::ifstream file(errors_);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // The main window shown and painted, and a ball dropped where it was
    // clicked.
    ::testing::AssertionResult showsAndPlays() {
        if (!findWindow(*x_, mainTitle, main_))
            return ::testing::AssertionFailure() << "no main window";
        if (!waitUntil([&] { return screen::indicators(client()) == "1"; }))
            return ::testing::AssertionFailure() << "the main window was never painted";
        clickIn(*x_, main_, layout::inColumn(4));
        if (!waitUntil([&] { return screen::board(client()).substr(5 * 9) == "...Y...."; }))
            return ::testing::AssertionFailure() << "the click dropped no ball";
        return ::testing::AssertionSuccess();
    }
    // "Beenden" ends the program, with status 0.
    ::testing::AssertionResult quits() {
        clickIn(*x_, main_, layout::quit.center());
        const int status = game_.wait(20);
        if (status == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "ended with " << status << " (-1: still running)";
    }
    QImage client() const { return x_->screenshot().copy(main_.client); }

    std::unique_ptr<XSession> x_;
    Child game_;
    XWindow main_;
    std::string errors_;
};

// A socket that takes connections and never answers them, as a session
// manager or a bus that hangs does: the kernel queues a connection to a
// listening socket even though nobody accepts it.
class DeafSocket {
  public:
    enum class Name { path, abstract }; // a file, or a name of the kernel's own
    explicit DeafSocket(Name kind = Name::path) : abstract_(kind == Name::abstract) {
        path_ = std::string(E2E_SHOTS) + "/deaf-" + std::to_string(getpid()) +
                (abstract_ ? "-abstract" : "") + ".sock";
        QDir().mkpath(E2E_SHOTS);
        unlink(path_.c_str());
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // An abstract name is all the bytes after the first, a zero one.
        std::strncpy(address.sun_path + (abstract_ ? 1 : 0), path_.c_str(),
                     sizeof address.sun_path - 2);
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + path_.size() + 1);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 16) != 0)
            throw std::runtime_error("cannot listen on " + path_);
    }
    ~DeafSocket() {
        close(fd_);
        if (!abstract_)
            unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }

    // Whether a client connected and then let go of the connection, whatever
    // it wrote first.
    bool leftByItsClient() const {
        pollfd waiting{fd_, POLLIN, 0};
        if (poll(&waiting, 1, 5000) != 1)
            return false;
        const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        bool ended = false;
        char bytes[256];
        for (pollfd in{client, POLLIN, 0}; poll(&in, 1, 5000) == 1;) {
            const ssize_t got = read(client, bytes, sizeof bytes);
            if (got <= 0) {
                ended = got == 0;
                break;
            }
        }
        close(client);
        return ended;
    }

  private:
    bool abstract_;
    std::string path_;
    int fd_ = -1;
};

std::string hostName() {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

// The game keeps nothing across sessions and is no session manager's client:
// one that never answers, an address left over from an ended session, or one
// on another host cost it nothing.
TEST_F(Session, ASessionManagerThatDoesNotAnswerIsLeftAlone) {
    const DeafSocket hung;
    const std::string host = hostName();
    const struct {
        const char* what;
        std::string address;
    } managers[] = {
        {"one that never answers", "unix/" + host + ":" + hung.path()},
        {"one that has ended",
         "local/" + host + ":@/tmp/.ICE-unix/99999,unix/" + host + ":/tmp/.ICE-unix/99999"},
        {"one on another host", "tcp/elsewhere.invalid:12345"},
    };
    for (const auto& manager : managers) {
        SCOPED_TRACE(manager.what);
        start({"SESSION_MANAGER=" + manager.address});
        ASSERT_TRUE(showsAndPlays());
        EXPECT_TRUE(quits());
        EXPECT_EQ(printed(), "");
    }
}

// A session bus that has been stopped takes connections and answers none:
// the game shows and plays at once all the same, with its screen reader's
// view asked for as a screen reader asks for it.
TEST_F(Session, AStoppedSessionBusLeavesTheGamePlayable) {
    Child bus;
    const std::string address = startSessionBus(bus, x_->display());
    ASSERT_FALSE(address.empty()) << "no session bus";
    ::kill(bus.pid(), SIGSTOP);
    const DeafSocket deaf, deafAbstract(DeafSocket::Name::abstract);
    const std::string guid = "0123456789abcdef0123456789abcdef";
    const struct {
        const char* what;
        std::string address;
        const DeafSocket* deaf;
    } buses[] = {
        {"a stopped bus", address, nullptr},
        // An address may name its keys in any order.
        {"a deaf one, its path after its guid", "unix:guid=" + guid + ",path=" + deaf.path(),
         &deaf},
        {"a deaf one on an abstract name", "unix:abstract=" + deafAbstract.path() + ",guid=" + guid,
         &deafAbstract},
    };
    for (const auto& hung : buses) {
        SCOPED_TRACE(hung.what);
        start({"DBUS_SESSION_BUS_ADDRESS=" + hung.address, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"});
        EXPECT_TRUE(showsAndPlays());
        // The game keeps no connection to a bus that does not answer.
        if (hung.deaf) {
            EXPECT_TRUE(hung.deaf->leftByItsClient());
        }
        XWindow help;
        clickIn(*x_, main_, layout::help.center());
        EXPECT_TRUE(findWindow(*x_, helpTitle, help)) << "the help did not open";
        xdo(*x_, {"key", "Return"});
        EXPECT_TRUE(windowGone(*x_, helpTitle));
        EXPECT_TRUE(quits());
        EXPECT_EQ(printed(), "");
    }
    ::kill(bus.pid(), SIGCONT);
}

// The bus processes that have been left to this process: made a subreaper,
// it becomes the parent of every process below it whose own parent ends.
std::vector<pid_t> busProcessesLeftToUs() {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // "pid (name) state parent ...": the name may hold spaces and parentheses.
        std::string stat;
        std::getline(std::ifstream(entry.path() / "stat"), stat);
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == getpid() && stat.compare(open + 1, 5, "dbus-") == 0)
            found.push_back(std::stoi(pid));
    }
    return found;
}

// With no session bus in the session no screen reader can be reached: the
// game starts none, though the bus library would start one for the toolkit
// (which outlives the game), and accessibility asked for makes no difference.
TEST_F(Session, NoSessionBusIsStartedWhereThereIsNone) {
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const QTemporaryDir runtime; // with no bus in it
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "accessibility asked for" : "accessibility as it comes");
        std::vector<std::string> environment{"DBUS_SESSION_BUS_ADDRESS",
                                             "XDG_RUNTIME_DIR=" + runtime.path().toStdString()};
        if (asked)
            environment.push_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
        start(environment);
        ASSERT_TRUE(showsAndPlays());
        EXPECT_TRUE(quits());
        EXPECT_EQ(printed(), "");
        const std::vector<pid_t> left = busProcessesLeftToUs();
        for (const pid_t pid : left) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        EXPECT_TRUE(left.empty()) << left.size() << " bus processes outlived the game";
    }
}

// A bus address whose socket refuses a client in one of the ways a socket
// can: its listening queue full while its owner is stopped (a client that
// does not wait is told EAGAIN, one that waits waits for ever), a socket file
// that nobody listens on (ECONNREFUSED), one of the wrong kind (EPROTOTYPE),
// no file at all (ENOENT), a path through a file (ENOTDIR).
class RefusingSocket {
  public:
    enum class Way { fullQueue, notListening, wrongKind, noFile, throughAFile };
    explicit RefusingSocket(Way way) {
        path_ = std::string(E2E_SHOTS) + "/refusing-" + std::to_string(getpid()) + ".sock";
        QDir().mkpath(E2E_SHOTS);
        unlink(path_.c_str());
        if (way == Way::noFile)
            return;
        if (way == Way::throughAFile) {
            path_ = ZARVEL_BINARY + std::string("/bus");
            return;
        }
        const int kind = way == Way::wrongKind ? SOCK_DGRAM : SOCK_STREAM;
        fd_ = socket(AF_UNIX, kind | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot bind " + path_);
        if (way != Way::fullQueue)
            return;
        // A queue of one, filled: the kernel takes one connection more than
        // the backlog asks for.
        if (listen(fd_, 0) != 0)
            throw std::runtime_error("cannot listen on " + path_);
        for (;;) {
            const int waiting = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (connect(waiting, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                const int error = errno;
                close(waiting);
                if (error != EAGAIN)
                    throw std::runtime_error("cannot fill the queue of " + path_);
                break;
            }
            queued_.push_back(waiting);
        }
    }
    ~RefusingSocket() {
        for (int waiting : queued_)
            close(waiting);
        if (fd_ >= 0) {
            close(fd_);
            unlink(path_.c_str());
        }
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    int fd_ = -1;
    std::vector<int> queued_;
};

// Whichever way the bus refuses, the game shows and plays at once, prints
// nothing and ends when told.
TEST_F(Session, ABusThatRefusesInAnyWayLeavesTheGamePlayable) {
    using Way = RefusingSocket::Way;
    const struct {
        const char* what;
        Way way;
    } buses[] = {
        {"its queue full, its owner stopped", Way::fullQueue},
        {"nobody listening", Way::notListening},
        {"a socket of the wrong kind", Way::wrongKind},
        {"no socket there", Way::noFile},
        {"a path through a file", Way::throughAFile},
    };
    for (const auto& bus : buses) {
        SCOPED_TRACE(bus.what);
        const RefusingSocket refusing(bus.way);
        start({"DBUS_SESSION_BUS_ADDRESS=unix:path=" + refusing.path(),
               "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"});
        ASSERT_TRUE(showsAndPlays());
        EXPECT_TRUE(quits());
        EXPECT_EQ(printed(), "");
    }
}

// An address may name several buses, which the toolkit tries in turn: one
// that is gone, then one that is stopped, holds the game up as the stopped
// one alone would.
TEST_F(Session, ABusBehindOneThatIsGoneLeavesTheGamePlayable) {
    const DeafSocket deaf;
    const RefusingSocket gone(RefusingSocket::Way::noFile);
    start({"DBUS_SESSION_BUS_ADDRESS=unix:path=" + gone.path() + ";unix:path=" + deaf.path(),
           "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"});
    ASSERT_TRUE(showsAndPlays());
    EXPECT_TRUE(quits());
    EXPECT_EQ(printed(), "");
}

// A clipboard manager of the desktop: it owns CLIPBOARD_MANAGER and, if it
// answers at all, saves the clipboard's text when a program asks it to
// (SAVE_TARGETS) and says so.
class ClipboardManager {
  public:
    ClipboardManager(const std::string& display, bool answers)
        : connection_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(connection_))
            throw std::runtime_error("cannot connect to " + display);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, 0, window_, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        manager_ = atom("CLIPBOARD_MANAGER");
        xcb_set_selection_owner(connection_, window_, manager_, XCB_CURRENT_TIME);
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        if (answers)
            serving_ = std::thread([this] { serve(); });
    }
    ~ClipboardManager() {
        stop_ = true;
        if (serving_.joinable())
            serving_.join();
        xcb_disconnect(connection_);
    }
    std::string saved() {
        std::lock_guard lock(mutex_);
        return saved_;
    }

  private:
    xcb_atom_t atom(const char* name) { return atomNamed(connection_, name); }

    void serve() {
        const xcb_atom_t saveTargets = atom("SAVE_TARGETS"), clipboard = atom("CLIPBOARD"),
                         text = atom("UTF8_STRING"), holding = atom("MANAGER_HOLDS");
        xcb_selection_request_event_t asked{};
        pollfd events{xcb_get_file_descriptor(connection_), POLLIN, 0};
        while (!stop_) {
            poll(&events, 1, 20);
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const int type = event->response_type & 0x7f;
                if (type == XCB_SELECTION_REQUEST) {
                    asked = *reinterpret_cast<xcb_selection_request_event_t*>(event);
                    if (asked.selection == manager_ && asked.target == saveTargets)
                        xcb_convert_selection(connection_, window_, clipboard, text, holding,
                                              XCB_CURRENT_TIME);
                } else if (type == XCB_SELECTION_NOTIFY) {
                    auto* value = xcb_get_property_reply(
                        connection_,
                        xcb_get_property(connection_, 1, window_, holding, text, 0, 1024), nullptr);
                    if (value) {
                        std::lock_guard lock(mutex_);
                        saved_.assign(static_cast<const char*>(xcb_get_property_value(value)),
                                      size_t(xcb_get_property_value_length(value)));
                    }
                    std::free(value);
                    xcb_selection_notify_event_t done{};
                    done.response_type = XCB_SELECTION_NOTIFY;
                    done.requestor = asked.requestor;
                    done.selection = asked.selection;
                    done.target = asked.target;
                    done.property = asked.property;
                    done.time = asked.time;
                    xcb_send_event(connection_, 0, asked.requestor, XCB_EVENT_MASK_NO_EVENT,
                                   reinterpret_cast<const char*>(&done));
                }
                std::free(event);
            }
            xcb_flush(connection_);
        }
    }

    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    xcb_atom_t manager_ = 0;
    std::thread serving_;
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::string saved_;
};

// Copies the web address in the info dialog and closes the dialog.
void copyTheAddress(const XSession& x, const XWindow& main) {
    clickIn(x, main, layout::info.center());
    XWindow info;
    ASSERT_TRUE(findWindow(x, infoTitle, info)) << "the info dialog did not open";
    xdo(x, {"key", "Tab", "key", "ctrl+c"});
    ASSERT_TRUE(waitUntil([&] {
        return x.x({"xclip", "-o", "-selection", "clipboard"}) == "www.molva-software.example";
    })) << "nothing was copied";
    xdo(x, {"key", "shift+Tab", "key", "Return"});
    ASSERT_TRUE(windowGone(x, infoTitle));
}

// One that never answers is not waited for at the end (the toolkit would
// wait five seconds and say so); one that answers takes the copied text,
// which lives on after the program has ended.
TEST_F(Session, AClipboardManagerIsGivenTheCopiedTextWithoutHoldingTheEndUp) {
    for (bool answers : {false, true}) {
        SCOPED_TRACE(answers ? "a manager that answers" : "a manager that hangs");
        ClipboardManager manager(x_->display(), answers);
        start({});
        ASSERT_TRUE(showsAndPlays());
        ASSERT_NO_FATAL_FAILURE(copyTheAddress(*x_, main_));
        EXPECT_TRUE(quits());
        EXPECT_EQ(printed(), "");
        if (answers) {
            EXPECT_EQ(manager.saved(), "www.molva-software.example");
        }
    }
}

// The program's clock slowed a hundredfold: a wait of a second takes a
// hundred, while what answers at once still does. The files' times stay true:
// with them faked, the font library takes the machine's font caches for stale
// and writes them anew, and every program starting meanwhile reads them
// half-written. A sanitizer build would refuse a library loaded before its own.
std::vector<std::string> slowClock() {
    const char* set = std::getenv("ASAN_OPTIONS");
    return {std::string("LD_PRELOAD=") + FAKETIME_LIBRARY, "FAKETIME=+0 x0.01",
            "FAKETIME_DONT_FAKE_MONOTONIC=0", "NO_FAKE_STAT=1",
            std::string("ASAN_OPTIONS=") + (set ? std::string(set) + ":" : "") +
                "verify_asan_link_order=0"};
}

// A manager that answers ends the program's wait for it with its answer, not
// with the end of the wait: with the program's clock slowed, a wait that
// ran its course would hold the end up far beyond the time given to quit.
TEST_F(Session, AClipboardManagerThatAnswersEndsTheWaitWithItsAnswer) {
    ClipboardManager manager(x_->display(), true);
    start(slowClock());
    ASSERT_TRUE(showsAndPlays());
    ASSERT_NO_FATAL_FAILURE(copyTheAddress(*x_, main_));
    EXPECT_TRUE(quits());
    EXPECT_EQ(manager.saved(), "www.molva-software.example");
    EXPECT_EQ(printed(), "");
}

// Another client may send the owner of the clipboard requests of its own
// making, which the X server does not look into: for targets and into
// properties that are no atoms at all. Each is refused, as the selection
// protocol has it, nothing is printed, and a proper request is still served.
TEST_F(Session, RequestsForWhatIsNoAtomAreRefusedQuietly) {
    start({});
    ASSERT_TRUE(showsAndPlays());
    ASSERT_NO_FATAL_FAILURE(copyTheAddress(*x_, main_));
    xcb_connection_t* x = xcb_connect(x_->display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(x));
    const auto atom = [&](const char* name) { return atomNamed(x, name); };
    const xcb_atom_t clipboard = atom("CLIPBOARD"), text = atom("UTF8_STRING"),
                     into = atom("ZARVEL_TEST_INTO");
    auto* owner = xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, clipboard), nullptr);
    ASSERT_TRUE(owner && owner->owner != XCB_NONE) << "nothing owns the clipboard";
    const xcb_window_t game = owner->owner;
    std::free(owner);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_window_t requestor = xcb_generate_id(x);
    const uint32_t changes = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(x, 0, requestor, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &changes);
    // Later than the game took the clipboard, or it refuses every request.
    const xcb_timestamp_t askedAt = 0xfffffff0u;
    const auto ask = [&](xcb_atom_t target, xcb_atom_t property) {
        xcb_selection_request_event_t request{};
        request.response_type = XCB_SELECTION_REQUEST;
        request.owner = game;
        request.requestor = requestor;
        request.selection = clipboard;
        request.target = target;
        request.property = property;
        request.time = askedAt;
        xcb_send_event(x, 0, game, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&request));
    };
    // Atoms are numbered from 1 as they are made: these are none.
    const int asked = 300;
    const auto isNone = [](xcb_atom_t atom) {
        return atom >= 0x1000000 && atom < 0x1000000 + asked;
    };
    for (int i = 0; i < asked; ++i) {
        const xcb_atom_t none = xcb_atom_t(0x1000000 + i);
        ask(none, into);
        ask(text, none);
        ask(none, XCB_NONE);
    }
    ask(text, into);
    xcb_flush(x);
    int refused = 0, served = 0;
    ASSERT_TRUE(waitUntil([&] {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
                // A refusal answers its request: its requestor, selection,
                // target and time.
                if (notify->property == XCB_NONE && notify->requestor == requestor &&
                    notify->selection == clipboard && notify->time == askedAt &&
                    (notify->target == text || isNone(notify->target)))
                    ++refused;
                else if (notify->target == text && notify->property == into)
                    ++served;
            }
            std::free(event);
        }
        return refused + served == 3 * asked + 1;
    })) << refused
        << " refused, " << served << " served";
    EXPECT_EQ(refused, 3 * asked);
    EXPECT_EQ(served, 1);
    xcb_disconnect(x);
    EXPECT_TRUE(quits());
    EXPECT_EQ(printed(), "");
}

// What runs the game through prlimit, under these limits.
std::vector<std::string> limited(std::vector<std::string> limits) {
    limits.insert(limits.begin(), "prlimit");
    limits.push_back("--");
    return limits;
}

// `command` run as a user with no other processes, since threads count
// towards a user's processes: one for each test process, so that suites run
// side by side do not count each other's.
std::vector<std::string> asAUserOfItsOwn(std::vector<std::string> command) {
    const std::string id = std::to_string(40000 + getpid() % 20000);
    command.insert(command.begin(),
                   {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"});
    return command;
}

// Both dialogs open and close, and the game ends when told.
::testing::AssertionResult bothDialogsOpenAndClose(const XSession& x, const XWindow& main) {
    for (const QRect& command : {layout::help, layout::info}) {
        const std::string& title = command == layout::info ? infoTitle : helpTitle;
        clickIn(x, main, command.center());
        XWindow dialog;
        if (!findWindow(x, title, dialog))
            return ::testing::AssertionFailure() << title << " did not open";
        xdo(x, {"key", "Return"});
        if (!windowGone(x, title))
            return ::testing::AssertionFailure() << title << " did not close";
    }
    return ::testing::AssertionSuccess();
}

// Under limits of open files or address space that the game cannot live
// with, it says so at once, in one line, and ends with status 1 (it aborted
// as the help opened, or waited for ever for a thread that could not start);
// at the floors it names it plays, with a screen reader listening.
TEST_F(Session, TooTightLimitsAreToldAndTheFloorsPlay) {
    // The lowest limit it plays under: its three, what this process passes
    // on below the limit (one above it takes no room), and the seven it opens.
    const auto passedOnBelow = [](int limit) {
        int passed = 0;
        for (int fd = 3; fd < limit; ++fd) {
            const int flags = fcntl(fd, F_GETFD);
            passed += flags >= 0 && !(flags & FD_CLOEXEC);
        }
        return passed;
    };
    int files = 3 + 7;
    while (3 + passedOnBelow(files) + 7 > files)
        ++files;
    // One passed on at the floor itself, which the limit leaves out.
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(dup2(null, files), files);
    close(null);
    // What it says, after "zarvel: cannot start: ", where it refuses.
    const auto tooFewFiles = [&](int limit) {
        return "at most " + std::to_string(limit) +
               " files may be open (ulimit -n), the game needs " +
               std::to_string(3 + passedOnBelow(limit) + 7);
    };
    const auto tooLittleSpace = [](int kB) {
        return "the address space is limited to " + std::to_string(kB) +
               " kB (ulimit -v), the game needs 163840 kB";
    };
    const std::string noThread = "no thread can be started (ulimit -v or ulimit -u too low)";
    struct Case {
        std::vector<std::string> runner;
        std::string refusal; // none where it plays
    };
    std::vector<Case> cases = {
        {limited({"--nofile=" + std::to_string(files)}), ""},
        {limited({"--nofile=" + std::to_string(files - 1)}), tooFewFiles(files - 1)},
        {limited({"--nofile=6"}), tooFewFiles(6)},
        // No room for the drawing thread, then none for the toolkit's bus
        // thread, which it would wait for for ever. The session's bus is not
        // the other user's, so only refusals are seen there.
        {asAUserOfItsOwn(limited({"--nproc=2"})), noThread},
        {asAUserOfItsOwn(limited({"--nproc=3"})), noThread},
    };
#ifndef __SANITIZE_ADDRESS__ // its shadow memory alone takes terabytes of address space
    cases.insert(
        cases.end(),
        {
            {limited({"--as=" + std::to_string(160 << 20)}), ""},
            // where the allocator's arenas took it all
            {limited({"--as=250000000"}), ""},
            {limited({"--as=" + std::to_string((160 << 20) - 1024)}), tooLittleSpace(163839)},
            {limited({"--as=" + std::to_string(100 << 20)}), tooLittleSpace(102400)},
            // Each thread's stack is as large as the stack limit.
            {limited({"--stack=" + std::to_string(100 << 20), "--as=" + std::to_string(300 << 20)}),
             noThread},
        });
#endif
    for (const auto& [runner, refusal] : cases) {
        SCOPED_TRACE(::testing::PrintToString(runner));
        start({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"}, runner);
        if (refusal.empty()) {
            EXPECT_TRUE(showsAndPlays());
            EXPECT_TRUE(bothDialogsOpenAndClose(*x_, main_));
            EXPECT_TRUE(quits());
            EXPECT_EQ(printed(), "");
        } else {
            EXPECT_EQ(game_.wait(20), 1);
            EXPECT_EQ(printed(), "zarvel: cannot start: " + refusal + "\n");
        }
        game_.kill();
    }
    close(files);
}

// The drawing thread is kept for the program's life: a dialog first drawn
// after the rest of what its user may run was taken by another program still
// opens, where a thread started only then could not be.
TEST_F(Session, ADialogFirstDrawnAtTheUsersLimitOfProcessesOpens) {
    start({}, asAUserOfItsOwn(limited({"--nproc=4"})));
    ASSERT_TRUE(showsAndPlays());
    Child takesTheRest(asAUserOfItsOwn({"sleep", "60"}), x_->display());
    EXPECT_TRUE(bothDialogsOpenAndClose(*x_, main_));
    EXPECT_TRUE(quits());
}

// The toolkit gives every control of a window's owner an X window of its own
// once a dialog's X window is asked for the wrong way; every window moved
// over the game would then expose them all.
TEST_F(Session, ADialogGivesTheMainWindowNoWindowsOfItsControls) {
    start({});
    ASSERT_TRUE(showsAndPlays());
    for (const QRect& command : {layout::info, layout::help}) {
        clickIn(*x_, main_, command.center());
        XWindow dialog;
        ASSERT_TRUE(findWindow(*x_, command == layout::info ? infoTitle : helpTitle, dialog));
        xdo(*x_, {"key", "Return"});
        ASSERT_TRUE(windowGone(*x_, command == layout::info ? infoTitle : helpTitle));
    }
    const std::string tree = x_->x({"xwininfo", "-tree", "-id", main_.id});
    EXPECT_NE(tree.find("0 children."), std::string::npos) << tree;
    EXPECT_TRUE(quits());
}

// The settings manager of a desktop, publishing one integer setting for the
// screen through XSETTINGS, as GNOME's and Xfce's daemons publish theirs.
class SettingsManager {
  public:
    SettingsManager(const std::string& display, const std::string& name, std::int32_t value)
        : connection_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(connection_))
            throw std::runtime_error("cannot connect to " + display);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, 0, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        // Little-endian: byte order, serial, one setting of type 0 (integer),
        // its name padded to four bytes, its serial and its value.
        std::string settings = {'\0', '\0', '\0', '\0'};
        const auto card32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                settings += char(v >> (8 * i) & 0xff);
        };
        card32(7);
        card32(1);
        settings += {'\0', '\0', char(name.size() & 0xff), char(name.size() >> 8)};
        settings += name + std::string((4 - name.size() % 4) % 4, '\0');
        card32(0);
        card32(std::uint32_t(value));
        const xcb_atom_t property = atom("_XSETTINGS_SETTINGS");
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, property, 8,
                            std::uint32_t(settings.size()), settings.data());
        xcb_set_selection_owner(connection_, window, atom("_XSETTINGS_S0"), XCB_CURRENT_TIME);
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    ~SettingsManager() { xcb_disconnect(connection_); }

  private:
    xcb_atom_t atom(const char* name) { return atomNamed(connection_, name); }

    xcb_connection_t* connection_;
};

// Whether a library whose file name holds `name` is loaded into the process.
bool loaded(pid_t pid, const std::string& name) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(name) != std::string::npos)
            return true;
    return false;
}

// The toolkit's GTK theme plugin doubles the time to the first paint and
// brings GTK with its renderers, yet the game draws every pixel itself: on
// every GTK desktop, as XDG_CURRENT_DESKTOP names it, it is left out, unless
// the user asks for it.
TEST_F(Session, AGtkDesktopsThemePluginIsLeftOutUnlessAskedFor) {
    const struct {
        const char* desktop;
        const char* theme; // the user's QT_QPA_PLATFORMTHEME, if set
        bool plugin;
    } cases[] = {
        {"GNOME", nullptr, false}, {"ubuntu:GNOME", nullptr, false}, {"XFCE", nullptr, false},
        {"MATE", nullptr, false},  {"GNOME", "gtk3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + (c.theme ? std::string(" with ") + c.theme : ""));
        std::vector<std::string> environment = {"XDG_CURRENT_DESKTOP=" + std::string(c.desktop)};
        if (c.theme) {
            environment.push_back("QT_QPA_PLATFORMTHEME=" + std::string(c.theme));
            // What GTK keeps to the end is known by GTK's frames, which only
            // the slow unwinder finds (tests/lsan.supp).
            const char* set = std::getenv("ASAN_OPTIONS");
            environment.push_back(std::string("ASAN_OPTIONS=") +
                                  (set ? std::string(set) + ":" : "") + "fast_unwind_on_malloc=0");
        }
        start(environment);
        ASSERT_TRUE(showsAndPlays());
        EXPECT_EQ(loaded(game_.pid(), "libqgtk3"), c.plugin);
        EXPECT_EQ(loaded(game_.pid(), "libgtk-3"), c.plugin);
        EXPECT_TRUE(quits());
        EXPECT_EQ(printed(), "");
    }
}

// The double-click time that the plugin would have taken from the desktop is
// taken from its settings manager all the same: two clicks on a column 0.7 s
// apart are a double click, one ball, where the desktop says 2 s, and two
// clicks, two balls, where it says 0.2 s. On a desktop of another kind, whose
// plugin was never left out, the settings manager's time is not the game's.
TEST_F(Session, AGtkDesktopsDoubleClickTimeHolds) {
    const struct {
        const char* desktop;
        std::int32_t milliseconds;
        const char* fourth; // column 4 from the bottom, after both clicks
    } cases[] = {{"GNOME", 2000, "Y....."}, {"GNOME", 200, "YB...."}, {"KDE", 2000, "YB...."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + ", " + std::to_string(c.milliseconds) + " ms");
        const SettingsManager manager(x_->display(), "Net/DoubleClickTime", c.milliseconds);
        start({"XDG_CURRENT_DESKTOP=" + std::string(c.desktop)});
        ASSERT_TRUE(findWindow(*x_, mainTitle, main_));
        ASSERT_TRUE(waitUntil([&] { return screen::indicators(client()) == "1"; }));
        clickIn(*x_, main_, layout::inColumn(4));
        sleepFor(0.7);
        clickIn(*x_, main_, layout::inColumn(4));
        // A click far from the others is no double click: once its ball
        // shows, both clicks before it have been handled.
        clickIn(*x_, main_, layout::inColumn(7));
        const auto column = [&](int n) {
            std::string cells;
            const std::string board = screen::board(client());
            for (int row = 5; row >= 0; --row)
                cells += board.at(row * 9 + n - 1);
            return cells;
        };
        ASSERT_TRUE(waitUntil([&] { return column(7)[0] != '.'; }));
        EXPECT_EQ(column(4), c.fourth);
        EXPECT_TRUE(quits());
    }
}

} // namespace
