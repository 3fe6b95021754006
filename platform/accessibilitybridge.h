// The toolkit's accessibility bridge on Linux, which puts the program's
// objects on the accessibility bus; none where the platform has another, or
// none at all. What the program adds to the bridge (widgets/accessible/)
// reaches it only through here.
#pragma once

#include <QDBusConnection>
#include <QStringList>

class QAccessibleEvent;
class QAccessibleInterface;
class QObject;

// The bridge, as the owner of what answers for it on the bus; none without
// the bridge.
QObject* accessibilityBridge();

// The bridge's connection to the accessibility bus; an unconnected one
// without the bridge, or before it has joined a bus.
QDBusConnection accessibilityBus();

// Hands a change on to the bridge, as the toolkit does when nothing else
// takes its changes; nothing without the bridge.
void passOnToTheBridge(QAccessibleEvent* event);

// The actions of an object as the bridge lists them on the bus: its own, and
// those of its value.
QStringList actionsAsTheBridgeLists(QAccessibleInterface* object);
