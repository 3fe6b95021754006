#include "busanswers.h"

#include "platform/accessibilitybridge.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTimer>

namespace {

// Where the bridge answers for every object but the application: at
// ".../<its id>".
const QString objectsPath = QStringLiteral("/org/a11y/atspi/accessible");

QAccessibleInterface* objectAt(const QString& path) {
    if (!path.startsWith(objectsPath + '/'))
        return nullptr;
    bool number = false;
    const uint id = QStringView(path).mid(objectsPath.size() + 1).toUInt(&number);
    QAccessibleInterface* object =
        number && id >= 0x80000000u ? QAccessible::accessibleInterface(id) : nullptr;
    return object && object->isValid() ? object : nullptr;
}

class Answers : public QDBusVirtualObject {
  public:
    explicit Answers(QDBusVirtualObject* bridge) : QDBusVirtualObject(bridge), bridge_(bridge) {}

    QString introspect(const QString& path) const override { return bridge_->introspect(path); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        QAccessibleInterface* object = objectAt(message.path());
        if (object) {
            const QVariant answer =
                message.interface() == QLatin1String("org.a11y.atspi.Table")
                    ? outsideTheTable(*object, message)
                : message.interface() == QLatin1String("org.a11y.atspi.Action")
                    ? outsideTheActions(*object, message)
                : message.interface() == QLatin1String("org.a11y.atspi.Component")
                    ? coveredPoint(*object, message)
                    : QVariant();
            if (answer.isValid()) {
                bus.send(
                    message.createReply(answer.metaType() == QMetaType::fromType<QVariantList>()
                                            ? answer.toList()
                                            : QVariantList{answer}));
                return true;
            }
        }
        return bridge_->handleMessage(message, bus);
    }

  private:
    static bool inside(int index, int count) { return index >= 0 && index < count; }

    // What a question about an index outside the table answers; nothing for
    // one inside it, which the bridge answers, as it answers a cell outside
    // with no object.
    static QVariant outsideTheTable(QAccessibleInterface& object, const QDBusMessage& message) {
        QAccessibleTableInterface* table = object.tableInterface();
        if (!table)
            return {};
        const QString member = message.member();
        const QList<QVariant> arguments = message.arguments();
        if (member == QLatin1String("GetRowColumnExtentsAtIndex") && message.signature() == "i") {
            if (inside(arguments[0].toInt(), table->rowCount() * table->columnCount()))
                return {};
            return QVariantList{false, -1, -1, 0, 0, false};
        }
        // The rows' headers are children beyond the cells, and answered.
        if ((member == QLatin1String("GetRowAtIndex") ||
             member == QLatin1String("GetColumnAtIndex")) &&
            message.signature() == "i") {
            if (inside(arguments[0].toInt(), object.childCount()))
                return {};
            return -1;
        }
        return {};
    }

    // A point of the screen in the object's area where a sibling listed
    // after it lies over it is not the object's; any other point, and a
    // point in other coordinates, the bridge answers.
    static QVariant coveredPoint(QAccessibleInterface& object, const QDBusMessage& message) {
        const QList<QVariant> arguments = message.arguments();
        if (message.member() != QLatin1String("Contains") || message.signature() != "iiu" ||
            arguments[2].toUInt() != 0) // the screen's coordinates
            return {};
        const int x = arguments[0].toInt(), y = arguments[1].toInt();
        QAccessibleInterface* parent = object.parent();
        // Windows overlap as the desktop stacks them, which is not asked.
        if (!parent || parent->role() == QAccessible::Application || !object.rect().contains(x, y))
            return {};
        QAccessibleInterface* over = parent->childAt(x, y);
        return over && over != &object ? QVariant(false) : QVariant();
    }

    // What a question about an action that is none answers: no name, no
    // description, no key, and nothing done. An object without the action
    // interface has the call left to what refuses it.
    static QVariant outsideTheActions(QAccessibleInterface& object, const QDBusMessage& message) {
        const QString member = message.member();
        const int actions = int(actionsAsTheBridgeLists(&object).size());
        const bool hasActions = object.actionInterface() || actions > 0; // as the bridge lists it
        if (message.signature() != "i" || !hasActions ||
            inside(message.arguments()[0].toInt(), actions))
            return {};
        if (member == QLatin1String("DoAction"))
            return false;
        if (member == QLatin1String("GetName") || member == QLatin1String("GetDescription") ||
            member == QLatin1String("GetLocalizedName") || member == QLatin1String("GetKeyBinding"))
            return QString();
        return {};
    }

    QDBusVirtualObject* bridge_; // also the parent
};

// Once the bridge answers on the bus, these answers come before it.
void standBeforeTheBridge() {
    if (!accessibilityBridge())
        return;
    QDBusConnection bus = accessibilityBus();
    auto* answering = qobject_cast<QDBusVirtualObject*>(bus.objectRegisteredAt(objectsPath));
    if (!answering || dynamic_cast<Answers*>(answering))
        return;
    bus.unregisterObject(objectsPath);
    bus.registerVirtualObject(objectsPath, new Answers(answering), QDBusConnection::SubPath);
}

// The bridge registers what answers on the bus as it becomes active.
class BridgeWatch : public QAccessible::ActivationObserver {
  public:
    void accessibilityActiveChanged(bool active) override {
        if (active)
            QTimer::singleShot(0, qApp, standBeforeTheBridge);
    }
};

} // namespace

void answerBeforeTheBridge() {
    static BridgeWatch watch;
    QAccessible::installActivationObserver(&watch);
}
