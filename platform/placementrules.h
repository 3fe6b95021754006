// When a window is centred again, when its place is remembered, and when the
// program stops trying: the decisions of placement on an X server, made from
// what was seen of the window and its frame, with no window system at hand.
// What is seen comes in device pixels; time in milliseconds of any steady
// clock.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <chrono>
#include <optional>

namespace placement {

using Time = std::chrono::milliseconds;

// Where the top left corner of a frame goes so that the frame stands in the
// middle of `area`; never left of or above its edge.
QPoint centredFrame(const QRect& area, const QSize& frame);

// A move the program asks of the window manager: of the frame's outer corner
// (north-west gravity), or of the client area's own (static gravity).
struct Move {
    enum class Of { frame, client };
    Of of;
    QPoint to;
    bool operator==(const Move&) const = default;
};

// What is known of the window manager across all of the program's windows:
// it draws the frames of one program's windows alike, and answers the frame
// request alike.
class WindowManagerHabits {
  public:
    // How long a first showing waits for the frame asked for.
    Time frameWait() const;
    void frameTold(QMargins frame) { lastFrame_ = frame; }
    // Asked for and not told within the wait: not waited for again (fluxbox
    // answers only once the window is shown).
    void answeredLate() { inTime_ = false; }
    // The best guess for a window whose own frame has not been told.
    QMargins likelyFrame() const { return lastFrame_.value_or(QMargins()); }

  private:
    bool inTime_ = true;
    std::optional<QMargins> lastFrame_;
};

// What the X server shows of a shown window at one moment.
struct Look {
    QSize size;                     // of the client area
    std::optional<QPoint> client;   // its corner on the screen, as the server has it now
    std::optional<QMargins> inTree; // the frame window around it in the window tree
    bool windowManagerTellsFrames = true;
    Time now{0};
};

// The decisions for one window.
class PlacementRules {
  public:
    explicit PlacementRules(WindowManagerHabits& habits) : habits_(habits) {}

    // Before a showing: where the frame is to stand. At the first showing it
    // is centred on `monitor`, with the frame told in time (none: not told,
    // and the likely frame stands in for it); later where it was left.
    QPoint showing(const QRect& monitor, QSize size, std::optional<QMargins> told);
    bool hasBeenLeft() const { return whereLeft_.has_value(); }

    void shown() { shown_ = true; }
    void hidden() { shown_ = exposed_ = false; }
    // Whether the window manager is yet to show the shown window framed.
    bool awaitsExposure() const { return shown_ && !exposed_; }
    // Whether what is decided next needs a look at the X server.
    bool looks() const { return shown_; }
    // Whether that look needs the window tree's frame.
    bool readsTree(bool windowManagerTellsFrames) const {
        return !toldFrame_ && !windowManagerTellsFrames;
    }

    // The window manager shows the window framed, for the first time since
    // it was shown; it has moved the window; it has told a new frame; the
    // window is closing. Each answers what to move, if anything.
    std::optional<Move> exposed(const Look& look);
    std::optional<Move> moved(const Look& look);
    std::optional<Move> frameTold(QMargins frame, const Look& look);
    void closing(const Look& look) { remember(look); }

    // Where the frame stood when the window was last seen shown.
    std::optional<QPoint> whereLeft() const { return whereLeft_; }
    // Whether a frame told later may still centre the window again.
    bool centring() const { return centring_; }

    // How long after it is first shown framed a window may still be centred.
    static constexpr Time settleWithin{3000};

  private:
    std::optional<Move> settle(const Look& look);
    void remember(const Look& look);
    std::optional<QMargins> knownFrame(const Look& look) const;

    WindowManagerHabits& habits_;
    std::optional<QPoint> whereLeft_;   // where the frame stood while last shown
    std::optional<QMargins> toldFrame_; // the frame as the window manager last told it
    QRect monitor_;                     // that of the first showing
    QPoint asked_;                      // where the frame was asked to stand at first
    bool centring_ = false;             // the first showing, until the frame is told
    bool shown_ = false;
    bool exposed_ = false; // framed and shown by the window manager
    Time exposedAt_{0};
};

} // namespace placement
