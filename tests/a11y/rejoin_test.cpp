// The accessibility bus restarted under the running game, as a desktop's
// session may restart it: its launcher, bus and registry ended, and a new one
// started by the next screen reader that asks for it. The game joins the new
// bus, and its tree is there. Only the bus itself is asked (libatspi keeps
// to the bus it first met).
#include <gio/gio.h>

#include "atspi.h"
#include "support/desktop.h"
#include "support/xmain.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

GVariant* call(GDBusConnection* bus, const char* name, const char* path, const char* interface,
               const char* method, GVariant* arguments = nullptr) {
    return g_dbus_connection_call_sync(bus, name, path, interface, method, arguments, nullptr,
                                       G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
}

// The name of the game's frame, as the registry of this bus leads to it;
// empty while the game is not on the bus.
std::string frameOnTheBus(GDBusConnection* bus, int game) {
    GVariant* apps = call(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                          "org.a11y.atspi.Accessible", "GetChildren");
    if (!apps)
        return "";
    std::string frame;
    GVariantIter* each = nullptr;
    g_variant_get(apps, "(a(so))", &each);
    const gchar *name = nullptr, *path = nullptr;
    while (frame.empty() && g_variant_iter_next(each, "(&s&o)", &name, &path)) {
        GVariant* pid =
            call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                 "GetConnectionUnixProcessID", g_variant_new("(s)", name));
        guint32 id = 0;
        if (pid) {
            g_variant_get(pid, "(u)", &id);
            g_variant_unref(pid);
        }
        if (int(id) != game)
            continue;
        GVariant* child = call(bus, name, path, "org.a11y.atspi.Accessible", "GetChildAtIndex",
                               g_variant_new("(i)", 0));
        if (!child)
            continue;
        const gchar *at = nullptr, *childPath = nullptr;
        g_variant_get(child, "((&s&o))", &at, &childPath);
        GVariant* title = call(bus, name, childPath, "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", "org.a11y.atspi.Accessible", "Name"));
        if (title) {
            GVariant* inner = nullptr;
            g_variant_get(title, "(v)", &inner);
            frame = g_variant_get_string(inner, nullptr);
            g_variant_unref(inner);
            g_variant_unref(title);
        }
        g_variant_unref(child);
    }
    g_variant_iter_free(each);
    g_variant_unref(apps);
    return frame;
}

// The processes of this session's accessibility bus: its launcher, found by
// the session bus it serves, and all that it started.
std::vector<int> busProcesses() {
    const std::string session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::vector<std::pair<int, int>> all; // pid, parent
    int launcher = 0;
    DIR* proc = opendir("/proc");
    while (const dirent* entry = readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t name = line.rfind(')');
        if (name == std::string::npos || name + 2 > line.size())
            continue; // gone meanwhile
        std::istringstream fields(line.substr(name + 2));
        char state = 0;
        int parent = 0;
        fields >> state >> parent;
        all.push_back({pid, parent});
        std::ifstream command("/proc/" + std::to_string(pid) + "/cmdline");
        std::string program;
        std::getline(command, program, '\0');
        if (program.find("at-spi-bus-launcher") == std::string::npos)
            continue;
        std::ifstream environment("/proc/" + std::to_string(pid) + "/environ");
        for (std::string setting; std::getline(environment, setting, '\0');)
            if (setting == "DBUS_SESSION_BUS_ADDRESS=" + session)
                launcher = pid;
    }
    closedir(proc);
    std::vector<int> found;
    if (launcher)
        found.push_back(launcher);
    for (size_t i = 0; i < found.size(); ++i)
        for (const auto& [pid, parent] : all)
            if (parent == found[i])
                found.push_back(pid);
    return found;
}

TEST(RestartedBus, TheGameJoinsTheNewBusAndItsTreeIsThere) {
    GDBusConnection* first = clientConnectionToTheAccessibilityBus();
    ASSERT_TRUE(first);
    Child game({ZARVEL_BINARY}, session->display());
    ASSERT_TRUE(waitUntil([&] { return frameOnTheBus(first, game.pid()) == desktop::mainTitle; }))
        << "the game never came on the bus";
    const std::vector<int> bus = busProcesses();
    ASSERT_GE(bus.size(), 2u) << "no launcher with its bus";
    for (int pid : bus)
        kill(pid, SIGKILL);
    g_object_unref(first);
    ASSERT_TRUE(waitUntil([&] {
        GDBusConnection* test = clientConnectionToTheAccessibilityBus();
        const bool gone = !test || busProcesses() != bus;
        if (test)
            g_object_unref(test);
        return gone;
    }));
    GDBusConnection* second = clientConnectionToTheAccessibilityBus();
    ASSERT_TRUE(second) << "no new bus started";
    EXPECT_TRUE(waitUntil([&] { return frameOnTheBus(second, game.pid()) == desktop::mainTitle; }))
        << "the game is not on the new bus";
    g_object_unref(second);
    EXPECT_EQ(game.wait(0), -1) << "the game ended";
    EXPECT_FALSE(game.dumpedCore());
}

} // namespace
