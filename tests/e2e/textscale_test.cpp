// The desktop's text scale changed while the game runs, through a settings
// manager (XSETTINGS, as a desktop's large text changes it): the windows keep
// the scale they started with, whole, and every click lands on its picture;
// the next start takes the new scale.
#include "support/desktop.h"
#include "support/layout.h"
#include "support/screen.h"
#include "support/xatom.h"
#include "support/xsession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

using namespace desktop;

// A settings manager that tells one setting, Xft/DPI.
class SettingsManager {
  public:
    SettingsManager(const std::string& display, int dpi)
        : x_(xcb_connect(display.c_str(), nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x_)).data;
        window_ = xcb_generate_id(x_);
        xcb_create_window(x_, 0, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        settings_ = atom("_XSETTINGS_SETTINGS");
        set(dpi);
        const xcb_atom_t selection = atom("_XSETTINGS_S0");
        xcb_set_selection_owner(x_, window_, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = screen->root;
        manager.type = atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection;
        manager.data.data32[2] = window_;
        xcb_send_event(x_, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&manager));
        std::free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));
    }
    ~SettingsManager() { xcb_disconnect(x_); }

    // The settings as the protocol lays them out: byte order, serial, count,
    // then each setting (an integer here) with its name, padded to 4 bytes.
    void set(int dpi) {
        const std::string name = "Xft/DPI";
        std::vector<char> data;
        const auto card = [&](uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                data.push_back(char((value >> (8 * i)) & 0xff));
        };
        card(0, 4); // least significant byte first, and padding
        card(++serial_, 4);
        card(1, 4);
        card(0, 2); // an integer, and padding
        card(uint32_t(name.size()), 2);
        data.insert(data.end(), name.begin(), name.end());
        while (data.size() % 4)
            data.push_back(0);
        card(serial_, 4);
        card(uint32_t(dpi * 1024), 4);
        xcb_change_property(x_, XCB_PROP_MODE_REPLACE, window_, settings_, settings_, 8,
                            uint32_t(data.size()), data.data());
        std::free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));
    }

  private:
    xcb_atom_t atom(const char* name) { return atomNamed(x_, name); }

    xcb_connection_t* x_;
    xcb_window_t window_ = 0;
    xcb_atom_t settings_ = 0;
    uint32_t serial_ = 0;
};

QSize scaled(QSize logical, double scale) {
    return {int(std::lround(logical.width() * scale)), int(std::lround(logical.height() * scale))};
}

// Up and down: the main window keeps its size and its picture, a column
// click drops its ball where it is drawn, and a dialog opened afterwards has
// the start scale too.
TEST(TextScale, AChangeWhileTheGameRunsKeepsTheStartScale) {
    for (const auto& [from, to] : {std::pair{96, 144}, std::pair{144, 96}}) {
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
        XSession x;
        SettingsManager manager(x.display(), from);
        Child game({ZARVEL_BINARY}, x.display());
        const double scale = from / 96.0;
        XWindow main;
        const auto client = [&] { return x.screenshot().copy(main.client).scaled(473, 348); };
        ASSERT_TRUE(findWindow(x, mainTitle, main));
        ASSERT_TRUE(waitUntil([&] { return screen::indicators(client()) == "1"; }));
        ASSERT_EQ(main.client.size(), scaled({473, 348}, scale));
        manager.set(to);
        // A click on column 3 at the start scale: then the change has come.
        const QPoint column = layout::inColumn(3);
        clickIn(x, main, {int(std::lround(column.x() * scale)), int(std::lround(200 * scale))});
        EXPECT_TRUE(waitUntil([&] {
            return screen::board(client()) ==
                   "......../......../......../......../......../..Y.....";
        })) << screen::board(client());
        ASSERT_TRUE(findWindow(x, mainTitle, main, 0));
        EXPECT_EQ(main.client.size(), scaled({473, 348}, scale));
        EXPECT_EQ(screen::indicators(client()), "2");
        const QPoint info = layout::info.center();
        clickIn(x, main, {int(std::lround(info.x() * scale)), int(std::lround(info.y() * scale))});
        XWindow dialog;
        if (findWindow(x, infoTitle, dialog)) {
            EXPECT_EQ(dialog.client.size(), scaled({275, 237}, scale));
        } else {
            ADD_FAILURE() << "a click on Info opened nothing";
        }
        EXPECT_EQ(game.wait(0), -1);
    }
}

} // namespace
