#include "updates.h"

#include "platform/accessibilitybridge.h"
#include "widgets/readonlytext.h"

#include <QAccessible>

namespace {

// Whether a screen reader walking down from the application meets the
// object: every object on the way is among its parent's children.
bool inTheTree(QAccessibleInterface* object) {
    for (int depth = 0; object && depth < 16; ++depth) {
        if (object->role() == QAccessible::Application)
            return true;
        QAccessibleInterface* parent = object->parent();
        if (!parent ||
            (parent->role() != QAccessible::Application && parent->indexOfChild(object) < 0))
            return false;
        object = parent;
    }
    return false;
}

bool isTextChange(QAccessible::Event type) {
    return type == QAccessible::TextSelectionChanged || type == QAccessible::TextCaretMoved;
}

bool isHeard(QAccessibleEvent* event) {
    // An object going away is told as it goes, whatever it was.
    if (event->type() == QAccessible::ObjectDestroyed)
        return true;
    if (const auto* edit = qobject_cast<const ReadOnlyEdit*>(event->object()))
        if (edit->focusChanging() && isTextChange(event->type()))
            return false;
    return inTheTree(event->accessibleInterface());
}

void passOn(QAccessibleEvent* event) {
    if (!QAccessible::isActive() || !isHeard(event))
        return;
    passOnToTheBridge(event);
}

} // namespace

void passOnOnlyUpdatesOfTheTree() {
    QAccessible::installUpdateHandler(passOn);
}
