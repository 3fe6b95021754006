#include "placement.h"

#include "devicepixels.h"
#include "x11frame.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

QPoint centredFramePosition(const QRect& area, const QSize& frame) {
    return {area.left() + std::max(0, (area.width() - frame.width()) / 2),
            area.top() + std::max(0, (area.height() - frame.height()) / 2)};
}

void askForFrame(QWidget* window) {
    askWindowManagerForFrame(window);
}

namespace {

using namespace std::chrono_literals;

// How long a first showing waits for a window manager that was asked for the
// frame: a few milliseconds are usual, and a late answer still centres the
// window once it comes. One that answered late once (fluxbox answers only
// once the window is shown) is not waited for again.
constexpr auto frameWait = 200ms;
bool answersInTime = true;

// How long after it is first shown framed a window may still be centred.
constexpr qint64 settleWithin = 3000; // ms

// The frame last told for any of the program's windows: a window manager
// draws the frames of one program's windows alike, so it is the best guess
// for a window whose own frame has not been told yet.
std::optional<QMargins> lastToldFrame;

// The monitor that holds the middle of `guide`, or the primary one.
const QScreen* monitorFor(const QWidget* guide) {
    if (guide && !guide->isHidden()) {
        const QPoint middle = deviceGeometry(guide).center();
        for (const QScreen* screen : QGuiApplication::screens())
            if (deviceGeometry(screen).contains(middle))
                return screen;
    }
    return QGuiApplication::primaryScreen();
}

// What is known of one window's place on an X server, in device pixels; kept
// with the window.
class XPlace : public QObject {
    Q_OBJECT

  public:
    static XPlace& of(QWidget* window) {
        auto* place = window->findChild<XPlace*>(QString(), Qt::FindDirectChildrenOnly);
        return place ? *place : *new XPlace(window);
    }

    void prepare(const QWidget* guide) {
        window_->createWinId();
        window_->windowHandle()->installEventFilter(this); // a new one after a lost window
        if (left_) {
            centring_ = false;
            moveFrameTo(window_, *left_);
            return;
        }
        askWindowManagerForFrame(window_);
        if (const auto told = toldFrame(window_, answersInTime ? frameWait : 0ms))
            frameIsNow(*told);
        else
            answersInTime = false;
        const QScreen* monitor = monitorFor(guide);
        if (!monitor)
            return;
        monitor_ = deviceGeometry(monitor);
        const QMargins frame = told_.value_or(lastToldFrame.value_or(QMargins()));
        asked_ = centredFramePosition(monitor_, deviceGeometry(window_).size().grownBy(frame));
        centring_ = !told_; // until the window manager tells the frame
        moveFrameTo(window_, asked_);
    }

    // The window manager has told a new frame for the window.
    void frameTold() {
        const auto told = toldFrame(window_);
        if (!told)
            return;
        frameIsNow(*told);
        settle();
        remember();
    }

  private:
    explicit XPlace(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) {
            // The window manager has framed the window and shows it.
            if (event->type() == QEvent::Expose && shown_ && !exposed_ &&
                window_->windowHandle()->isExposed()) {
                exposed_ = true;
                sinceExposed_.start();
                settle();
                remember();
            }
            return false;
        }
        switch (event->type()) {
        case QEvent::Show:
            shown_ = true;
            break;
        case QEvent::Hide:
            shown_ = exposed_ = false;
            break;
        case QEvent::Move:
            settle();
            remember();
            break;
        case QEvent::Close:
            // Read once more as it closes, while the window manager still
            // frames it: not every move tells the window of it (a window
            // restored from its icon, or unshaded, can stand again where it
            // stood without a word, after moves told on the way there).
            remember();
            break;
        default:
            break;
        }
        return false;
    }

    void frameIsNow(QMargins frame) {
        told_ = frame;
        lastToldFrame = frame;
    }

    // A frame told only once the window is shown centres it again, the frame
    // of the window's size in the middle, as soon as the window manager shows
    // it framed: only once, and only while the window stands where it was
    // asked to (a window manager that puts it elsewhere is never fought). A
    // busy window manager (kwin) may show the window before it stands there
    // or before it tells the frame it draws, so a frame that leaves the
    // window centred, or a window not yet in place, ends nothing before
    // `settleWithin`.
    void settle() {
        if (!centring_ || !exposed_)
            return;
        if (sinceExposed_.elapsed() > settleWithin) {
            centring_ = false;
            return;
        }
        const auto frame = knownFrame();
        if (!frame)
            return;
        const QPoint centred =
            centredFramePosition(monitor_, deviceGeometry(window_).size().grownBy(*frame));
        const auto client = clientOnScreen(window_);
        if (centred == asked_ || !client || *client - QPoint(frame->left(), frame->top()) != asked_)
            return;
        centring_ = false;
        // A window manager that tells no frames may take any place asked for a
        // shown window for its client area's, whatever the gravity says.
        if (told_)
            moveFrameTo(window_, centred);
        else
            moveClientTo(window_, centred + QPoint(frame->left(), frame->top()));
    }

    // Where the user leaves the frame is where it opens again. The X server
    // is asked where the window is, as some window managers tell it wrong.
    void remember() {
        if (!shown_)
            return;
        const auto frame = knownFrame();
        const auto client = clientOnScreen(window_);
        if (frame && client)
            left_ = *client - QPoint(frame->left(), frame->top());
    }

    // The frame as told, or else, from a window manager that never tells
    // frames, as the window tree shows it now: read anew each time, as i3
    // may first hold a window in a frame that it changes afterwards.
    std::optional<QMargins> knownFrame() const {
        if (told_ || windowManagerTellsFrames())
            return told_;
        return frameInTree(window_);
    }

    QWidget* window_;
    std::optional<QPoint> left_;   // where the frame stood while last shown
    std::optional<QMargins> told_; // the frame as the window manager last told it
    QRect monitor_;                // that of the first showing
    QPoint asked_;                 // where the frame was asked to stand at first
    bool centring_ = false;        // the first showing, until the frame is told
    bool shown_ = false;
    bool exposed_ = false; // framed and shown by the window manager
    QElapsedTimer sinceExposed_;
};

void watchFrames() {
    static const bool watching = [] {
        whenFrameTold([](QWidget* window) { XPlace::of(window).frameTold(); });
        return true;
    }();
    (void)watching;
}

// Elsewhere the toolkit's own frame, in its logical pixels, is all there is.
void placeInLogicalPixels(QWidget* window, const QWidget* guide) {
    if (window->testAttribute(Qt::WA_Moved))
        return; // it stays where it was left
    const QScreen* monitor =
        guide && !guide->isHidden() ? guide->screen() : QGuiApplication::primaryScreen();
    if (!monitor)
        return;
    window->createWinId();
    const QMargins frame = window->windowHandle()->frameMargins();
    const QPoint corner = centredFramePosition(monitor->geometry(), window->size().grownBy(frame));
    window->setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), window->size()));
}

} // namespace

void placeForShowing(QWidget* window, const QWidget* guide) {
    if (!onX11()) {
        placeInLogicalPixels(window, guide);
        return;
    }
    watchFrames();
    XPlace::of(window).prepare(guide);
}

#include "placement.moc"
