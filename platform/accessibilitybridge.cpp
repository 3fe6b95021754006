/*
 * Reaches the accessibility bridge through Qt's private platform integration. Lookups that need
 * the AT-SPI bridge itself share one checked cast, while events go to whatever accessibility
 * object the platform has.
 */
#include "accessibilitybridge.h"

#include "toolkitbehaviour.h"

#include <QAccessible>
#include <QtGui/private/qaccessiblebridgeutils_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

QSpiAccessibleBridge* toolkitBridge() {
    // The cast gives null both for no accessibility object and for one of another kind, so callers
    // need a single test.
    return dynamic_cast<QSpiAccessibleBridge*>(
        QGuiApplicationPrivate::platformIntegration()->accessibility());
}

} // namespace

QObject* accessibilityBridge() {
    return toolkitBridge();
}

QDBusConnection accessibilityBus() {
    QSpiAccessibleBridge* bridge = toolkitBridge();
    return bridge ? bridge->dBusConnection() : QDBusConnection(QString());
}

void passOnToTheBridge(QAccessibleEvent* event) {
    if (QPlatformAccessibility* bridge =
            QGuiApplicationPrivate::platformIntegration()->accessibility())
        bridge->notifyAccessibilityUpdate(event);
}

QStringList actionsAsTheBridgeLists(QAccessibleInterface* object) {
    return QAccessibleBridgeUtils::effectiveActionNames(object);
}
