#include "desktop.h"

#include "widgets/placement.h"

#include <cctype>

namespace desktop {

namespace {

std::string number(int n) {
    return std::to_string(n);
}

} // namespace

std::string xdo(const XSession& x, std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return x.x(args);
}

// Openbox, woken from a stop just after the program's window went and came
// back, at times gives the new window the keys and draws its frame active
// without saying so on the root window.
bool isActive(const XSession& x, const std::string& id) {
    if (id.empty())
        return false;
    for (const char* which : {"getactivewindow", "getwindowfocus"}) {
        const std::string shown = xdo(x, {which});
        if (!shown.empty() && std::isdigit(static_cast<unsigned char>(shown[0])) &&
            std::stoul(shown) == std::stoul(id))
            return true;
    }
    return false;
}

void moveTo(const XSession& x, const XWindow& window, QPoint at) {
    const QPoint p = window.client.topLeft() + at;
    xdo(x, {"mousemove", number(p.x()), number(p.y())});
}

void clickIn(const XSession& x, const XWindow& window, QPoint at, int button) {
    moveTo(x, window, at);
    xdo(x, {"mousedown", number(button)});
    xdo(x, {"mouseup", number(button)});
}

// The window manager follows a drag in steps, each from the pointer's motion.
// A press on the caption soon after another click would be the second of a
// double click to some (fluxbox rolls the window up).
void dragByCaption(const XSession& x, const XWindow& window, QPoint by) {
    sleepFor(0.5);
    const QRect frame = window.frameRect();
    const QPoint caption(frame.left() + frame.width() / 3, frame.top() + window.frame.top() / 2);
    xdo(x, {"mousemove", number(caption.x()), number(caption.y())});
    sleepFor(0.05);
    xdo(x, {"mousedown", "1"});
    for (int step = 1; step <= 4; ++step) {
        sleepFor(0.05);
        const QPoint at = caption + by * step / 4;
        xdo(x, {"mousemove", number(at.x()), number(at.y())});
    }
    sleepFor(0.05);
    xdo(x, {"mouseup", "1"});
}

bool centredIn(const XWindow& window, const QRect& area) {
    const QRect frame = window.frameRect();
    return frame.topLeft() == centredFramePosition(area, frame.size());
}

} // namespace desktop
