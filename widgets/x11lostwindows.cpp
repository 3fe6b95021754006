/*
 * Closes a form when its X window is destroyed while the form still holds it. A native event
 * filter matches the destroy notice to a form, remembers the window's id and queues the closing.
 * Later X errors that name a remembered id stop here. The application object must exist before the
 * filter is installed.
 */
#include "x11lostwindows.h"

#include "form.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <mutex>
#include <vector>
#include <xcb/xcb.h>

namespace {

class DestroyedFromOutside : public QAbstractNativeEventFilter {
  public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (event->response_type == 0) // an error: the toolkit's requests to a lost window
            return isLost(reinterpret_cast<const xcb_generic_error_t*>(event)->resource_id);
        if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY) {
            const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            if (Form* form = formOf(destroyed->window)) {
                lost_.push_back(destroyed->window);
                // Queued, so that the form closes from the event loop and not while this event is
                // still being dispatched.
                QTimer::singleShot(0, form, [form = QPointer<Form>(form)] {
                    if (form)
                        form->closeLostWindow();
                });
            }
        }
        return false;
    }

  private:
    static Form* formOf(xcb_window_t window) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<Form*>(top);
            // internalWinId() only reads the id; winId() would create a native window for a form
            // that has none.
            if (form && form->testAttribute(Qt::WA_WState_Created) &&
                form->internalWinId() == window)
                return form;
        }
        return nullptr;
    }
    bool isLost(std::uint32_t resource) const {
        return std::find(lost_.begin(), lost_.end(), resource) != lost_.end();
    }

    // The ids of lost windows stay unused for the life of the connection.
    std::vector<xcb_window_t> lost_;
};

} // namespace

void closeFormsDestroyedFromOutside() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        // Static because the application keeps just a pointer to the filter and does not own it.
        static DestroyedFromOutside filter;
        qApp->installNativeEventFilter(&filter);
    });
}
