#include "placementrules.h"

#include <algorithm>

namespace placement {

using namespace std::chrono_literals;

QPoint centredFrame(const QRect& area, const QSize& frame) {
    return {area.left() + std::max(0, (area.width() - frame.width()) / 2),
            area.top() + std::max(0, (area.height() - frame.height()) / 2)};
}

// A few milliseconds are usual, and a late answer still centres the window
// once it comes.
Time WindowManagerHabits::frameWait() const {
    return inTime_ ? 200ms : 0ms;
}

QPoint PlacementRules::showing(const QRect& monitor, QSize size, std::optional<QMargins> told) {
    if (whereLeft_) {
        centring_ = false;
        return *whereLeft_;
    }
    if (told) {
        toldFrame_ = told;
        habits_.frameTold(*told);
    }
    monitor_ = monitor;
    asked_ = centredFrame(monitor_, size.grownBy(toldFrame_.value_or(habits_.likelyFrame())));
    centring_ = !toldFrame_; // until the window manager tells the frame
    return asked_;
}

std::optional<Move> PlacementRules::exposed(const Look& look) {
    if (!shown_ || exposed_)
        return std::nullopt;
    exposed_ = true;
    exposedAt_ = look.now;
    const auto move = settle(look);
    remember(look);
    return move;
}

std::optional<Move> PlacementRules::moved(const Look& look) {
    const auto move = settle(look);
    remember(look);
    return move;
}

std::optional<Move> PlacementRules::frameTold(QMargins frame, const Look& look) {
    toldFrame_ = frame;
    habits_.frameTold(frame);
    const auto move = settle(look);
    remember(look);
    return move;
}

// A frame told only once the window is shown centres it again, the frame of
// the window's size in the middle, as soon as the window manager shows it
// framed: only once, and only while the window stands where it was asked to
// (a window manager that puts it elsewhere is never fought). A busy window
// manager (kwin) may show the window before it stands there or before it
// tells the frame it draws, so a frame that leaves the window centred, or a
// window not yet in place, ends nothing before `settleWithin`.
std::optional<Move> PlacementRules::settle(const Look& look) {
    if (!centring_ || !exposed_)
        return std::nullopt;
    if (look.now - exposedAt_ > settleWithin) {
        centring_ = false;
        return std::nullopt;
    }
    const auto frame = knownFrame(look);
    if (!frame)
        return std::nullopt;
    const QPoint centred = centredFrame(monitor_, look.size.grownBy(*frame));
    const QPoint corner(frame->left(), frame->top());
    if (centred == asked_ || !look.client || *look.client - corner != asked_)
        return std::nullopt;
    centring_ = false;
    // A window manager that tells no frames may take any place asked for a
    // shown window for its client area's, whatever the gravity says.
    if (toldFrame_)
        return Move{Move::Of::frame, centred};
    return Move{Move::Of::client, centred + corner};
}

// Where the user leaves the frame is where it opens again. The X server is
// asked where the window is, as some window managers tell it wrong (icewm's
// ConfigureNotify).
void PlacementRules::remember(const Look& look) {
    if (!shown_)
        return;
    const auto frame = knownFrame(look);
    if (frame && look.client)
        whereLeft_ = *look.client - QPoint(frame->left(), frame->top());
}

// The frame as told, or else, from a window manager that never tells frames,
// as the window tree shows it now: read anew each time, as i3 may first hold
// a window in a frame that it changes afterwards.
std::optional<QMargins> PlacementRules::knownFrame(const Look& look) const {
    if (toldFrame_ || look.windowManagerTellsFrames)
        return toldFrame_;
    return look.inTree;
}

} // namespace placement
