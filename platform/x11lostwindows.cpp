#include "x11lostwindows.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>
#include <xcb/xcb.h>

namespace {

class DestroyedFromOutside : public QAbstractNativeEventFilter {
  public:
    explicit DestroyedFromOutside(std::function<void(QWidget*)> lost) : lost_(std::move(lost)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (event->response_type == 0) // an error: the toolkit's requests to a lost window
            return isLost(reinterpret_cast<const xcb_generic_error_t*>(event)->resource_id);
        if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY) {
            const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            if (QWidget* window = topLevelOf(destroyed->window)) {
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
    static QWidget* topLevelOf(xcb_window_t window) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->testAttribute(Qt::WA_WState_Created) && top->internalWinId() == window)
                return top;
        return nullptr;
    }
    bool isLost(std::uint32_t resource) const {
        return std::find(lostIds_.begin(), lostIds_.end(), resource) != lostIds_.end();
    }

    std::function<void(QWidget*)> lost_;
    // The ids of lost windows stay unused for the life of the connection.
    std::vector<xcb_window_t> lostIds_;
};

} // namespace

void whenDestroyedFromOutside(std::function<void(QWidget* window)> lost) {
    static std::once_flag installed;
    std::call_once(installed, [&lost] {
        static DestroyedFromOutside filter(std::move(lost));
        qApp->installNativeEventFilter(&filter);
    });
}
