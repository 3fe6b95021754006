// A session bus address that names several buses, as a desktop may set it:
// the first one gone, the next the session's own. The toolkit takes the one
// that answers, and the screen reader finds the game as on any desktop.
#include "fixture.h"

#include <cstdlib>

namespace {

class BusBehindOneThatIsGone : public ScreenReader {
  protected:
    std::vector<std::string> environment() const override {
        const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        return {"DBUS_SESSION_BUS_ADDRESS=unix:path=" + std::string(E2E_SHOTS) +
                "/no-bus-here.sock;" + (session ? session : "")};
    }
};

TEST_F(BusBehindOneThatIsGone, TheScreenReaderFindsTheGameAndPlaysIt) {
    EXPECT_EQ(board().rows(), 6);
    Board expected;
    move(expected, 5);
}

} // namespace
