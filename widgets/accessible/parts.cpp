/*
 * Finds and keeps the interfaces that the accessible classes hand out, and works out where
 * controls lie. A part has no QObject to be looked up by, so PartInterfaces registers it with the
 * toolkit and keeps its id, which leads back to the same interface at each later request.
 */
#include "parts.h"

#include "widgets/form.h"

#include <QTimer>
#include <algorithm>

QWidget* listingForm(const QObject* object) {
    for (QObject* up = object->parent(); up; up = up->parent()) {
        if (auto* form = qobject_cast<Form*>(up)) {
            // The nearest form above decides: if it does not list the object, the answer is null
            // and no outer form is tried.
            const auto& listed = form->accessibleChildren();
            return std::find(listed.begin(), listed.end(), object) != listed.end() ? form : nullptr;
        }
    }
    return nullptr;
}

PartInterfaces::~PartInterfaces() {
    for (QAccessible::Id id : ids_)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* PartInterfaces::at(int index, int count,
                                         const std::function<QAccessibleInterface*()>& make) {
    if (index < 0 || index >= count)
        return nullptr;
    // Grows but never shrinks: when count falls from 3 to 2, slot 2 keeps its id for the
    // destructor, while index 2 now gives null.
    if (ids_.size() < size_t(count))
        ids_.resize(size_t(count), 0);
    QAccessible::Id& id = ids_[size_t(index)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(make());
    return QAccessible::accessibleInterface(id);
}

int PartInterfaces::indexOf(const QAccessibleInterface* part) const {
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(part));
    const auto at = std::find(ids_.begin(), ids_.end(), id);
    return at == ids_.end() ? -1 : int(at - ids_.begin());
}

QAccessibleInterface* childAtPoint(const QAccessibleInterface* parent, int x, int y) {
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        QAccessibleInterface* candidate = parent->child(i);
        if (candidate && !candidate->state().invisible && candidate->rect().contains(x, y))
            return candidate;
    }
    return nullptr;
}

QRect onScreen(const QWidget* window, const QRect& area) {
    return area.translated(window->mapToGlobal(QPoint(0, 0)));
}

bool liesOutsideItsWindow(const QWidget* control) {
    const QWidget* window = control->window();
    return control != window &&
           !window->rect().intersects(QRect(control->mapTo(window, QPoint(0, 0)), control->size()));
}

void doLater(QObject* context, std::function<void()> action) {
    QTimer::singleShot(0, context, std::move(action));
}
