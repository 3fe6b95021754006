#include "accessibilityrejoin.h"

#include "accessibilitybridge.h"
#include "toolkitbehaviour.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QtGui/private/dbusconnection_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>

namespace {

QSpiAccessibleBridge* toolkitBridge() {
    return dynamic_cast<QSpiAccessibleBridge*>(accessibilityBridge());
}

// The bridge keeps what connects it to the bus to itself; an explicit
// instantiation may name a private member, and hands it on here.
struct ItsConnection {
    using Type = DBusConnection* QSpiAccessibleBridge::*;
    friend Type member(ItsConnection);
};
template <typename Tag, typename Tag::Type Member> struct Reach {
    friend typename Tag::Type member(Tag) { return Member; }
};
template struct Reach<ItsConnection, &QSpiAccessibleBridge::dbusConnection>;

const QString busService = QStringLiteral("org.a11y.Bus");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

// What the bridge puts on a bus it joins, put on the new one: it connects
// and becomes active again (the gate and what tells a late connection follow
// from that), its cache and device event controller, and the application
// embedded in the new registry.
void join(const QString& address) {
    QSpiAccessibleBridge* spi = toolkitBridge();
    if (!spi || address.isEmpty())
        return;
    QDBusConnection::disconnectFromBus(QStringLiteral("a11y"));
    QMetaObject::invokeMethod(spi->*member(ItsConnection()), "connectA11yBus", Qt::DirectConnection,
                              Q_ARG(QString, address));
    QDBusConnection bus = spi->dBusConnection();
    if (!bus.isConnected())
        return;
    for (QObject* part : spi->children())
        if (part->inherits("QSpiDBusCache"))
            bus.registerObject(QStringLiteral("/org/a11y/atspi/cache"), part,
                               QDBusConnection::ExportAdaptors);
    bus.registerObject(QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"), spi,
                       QDBusConnection::ExportAdaptors);
    QDBusMessage embed = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.atspi.Registry"), rootPath,
        QStringLiteral("org.a11y.atspi.Socket"), QStringLiteral("Embed"));
    QDBusArgument root;
    root.beginStructure();
    root << bus.baseService() << QDBusObjectPath(rootPath);
    root.endStructure();
    embed << QVariant::fromValue(root);
    bus.asyncCall(embed);
}

// A new bus has come: if the bridge had joined one that has gone, its address
// is asked for, without waiting for the answer.
void busCame() {
    QSpiAccessibleBridge* spi = toolkitBridge();
    if (!spi)
        return;
    const QDBusConnection joined = spi->dBusConnection();
    if (joined.name().isEmpty() || joined.isConnected())
        return;
    QDBusConnection session = QDBusConnection::sessionBus();
    auto* asked = new QDBusPendingCallWatcher(
        session.asyncCall(QDBusMessage::createMethodCall(
            busService, QStringLiteral("/org/a11y/bus"), busService, QStringLiteral("GetAddress"))),
        qApp);
    QObject::connect(asked, &QDBusPendingCallWatcher::finished, qApp, [asked] {
        const QDBusPendingReply<QString> address = *asked;
        asked->deleteLater();
        if (address.isValid())
            join(address.value());
    });
}

} // namespace

void rejoinRestartedBuses() {
    if (!toolkitBridge() || !QDBusConnection::sessionBus().isConnected())
        return;
    auto* watcher = new QDBusServiceWatcher(busService, QDBusConnection::sessionBus(),
                                            QDBusServiceWatcher::WatchForRegistration, qApp);
    QObject::connect(watcher, &QDBusServiceWatcher::serviceRegistered, qApp, busCame);
}
