// What a screen reader is told as it happens, if one listens.
#include "widgets/accessible.h"

void tell(QObject* object, QAccessible::Event change, int child) {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(object, change);
    if (child >= 0)
        event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

void tellState(QObject* object, QAccessible::State changed) {
    if (!QAccessible::isActive())
        return;
    QAccessibleStateChangeEvent event(object, changed);
    QAccessible::updateAccessibility(&event);
}
