#include "placement.h"

#include "devicepixels.h"
#include "ofprogram.h"
#include "placementrules.h"
#include "x11frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <optional>

QPoint centredFramePosition(const QRect& area, const QSize& frame) {
    return placement::centredFrame(area, frame);
}

void askForFrame(QWidget* window) {
    askWindowManagerForFrame(window);
}

namespace {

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

// What the program has learnt of the window manager, for all its windows: one
// for the program, kept with the application, which also hears of every frame
// told.
class XPlacement : public QObject {
    Q_OBJECT

  public:
    explicit XPlacement(QObject* application);
    placement::WindowManagerHabits habits;
};

// The X side of one window's placement, kept with the window: it tells the
// rules what it sees and does what they decide.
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
        if (rules_.hasBeenLeft()) {
            moveFrameTo(window_, rules_.showing(QRect(), QSize(), std::nullopt));
            return;
        }
        askWindowManagerForFrame(window_);
        placement::WindowManagerHabits& habits = ofProgram<XPlacement>().habits;
        const auto told = toldFrame(window_, habits.frameWait());
        if (!told)
            habits.answeredLate();
        const QScreen* monitor = monitorFor(guide);
        if (!monitor)
            return;
        moveFrameTo(window_,
                    rules_.showing(deviceGeometry(monitor), deviceGeometry(window_).size(), told));
    }

    // The window manager has told a new frame for the window.
    void frameTold() {
        if (const auto told = toldFrame(window_))
            act(rules_.frameTold(*told, look()));
    }

  private:
    explicit XPlace(QWidget* window)
        : QObject(window), window_(window), rules_(ofProgram<XPlacement>().habits) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) {
            // The window manager has framed the window and shows it.
            if (event->type() == QEvent::Expose && rules_.awaitsExposure() &&
                window_->windowHandle()->isExposed())
                act(rules_.exposed(look()));
            return false;
        }
        switch (event->type()) {
        case QEvent::Show:
            rules_.shown();
            break;
        case QEvent::Hide:
            rules_.hidden();
            break;
        case QEvent::Move:
            act(rules_.moved(look()));
            break;
        case QEvent::Close:
            // Read once more as it closes, while the window manager still
            // frames it: not every move tells the window of it (a window
            // restored from its icon, or unshaded, can stand again where it
            // stood without a word, after moves told on the way there).
            rules_.closing(look());
            break;
        default:
            break;
        }
        return false;
    }

    // What the X server shows of the window now: asked only of a shown
    // window, the rules' only concern.
    placement::Look look() const {
        placement::Look now;
        now.now = std::chrono::duration_cast<placement::Time>(
            std::chrono::steady_clock::now().time_since_epoch());
        if (!rules_.looks())
            return now;
        now.size = deviceGeometry(window_).size();
        now.client = clientOnScreen(window_);
        now.windowManagerTellsFrames = windowManagerTellsFrames();
        if (rules_.readsTree(now.windowManagerTellsFrames))
            now.inTree = frameInTree(window_);
        return now;
    }

    void act(std::optional<placement::Move> move) {
        if (!move)
            return;
        if (move->of == placement::Move::Of::frame)
            moveFrameTo(window_, move->to);
        else
            moveClientTo(window_, move->to);
    }

    QWidget* window_;
    placement::PlacementRules rules_;
};

XPlacement::XPlacement(QObject* application) : QObject(application) {
    whenFrameTold([](QWidget* window) { XPlace::of(window).frameTold(); });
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
    XPlace::of(window).prepare(guide);
}

#include "placement.moc"
