#include "x11lostwindows.h"

#include "ofprogram.h"
#include "xcb.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Kept with the application, one for its connection.
class DestroyedFromOutside : public QObject {
    Q_OBJECT

  public:
    DestroyedFromOutside(QObject* application, std::function<void(QWidget*)> lost)
        : QObject(application), lost_(std::move(lost)) {
        xcb::hear([this](const xcb_generic_event_t* event) { return heard(event); });
    }

    // Whether the toolkit is to ignore the event.
    bool heard(const xcb_generic_event_t* event) {
        if (event->response_type == 0) // an error: the toolkit's requests to a lost window
            return isLost(reinterpret_cast<const xcb_generic_error_t*>(event)->resource_id);
        if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY) {
            const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            if (QWidget* window = xcb::topLevelOf(destroyed->window)) {
                lostIds_.push_back(destroyed->window);
                QTimer::singleShot(0, window, [this, window = QPointer<QWidget>(window)] {
                    if (window)
                        lost_(window);
                });
            }
        }
        return false;
    }

  private:
    bool isLost(std::uint32_t resource) const {
        return std::find(lostIds_.begin(), lostIds_.end(), resource) != lostIds_.end();
    }

    std::function<void(QWidget*)> lost_;
    // The ids of lost windows stay unused for the life of the connection.
    std::vector<xcb_window_t> lostIds_;
};

} // namespace

void whenDestroyedFromOutside(std::function<void(QWidget* window)> lost) {
    if (!xcb::connection() || ofProgramIfMade<DestroyedFromOutside>())
        return;
    new DestroyedFromOutside(QCoreApplication::instance(), std::move(lost));
}

#include "x11lostwindows.moc"
