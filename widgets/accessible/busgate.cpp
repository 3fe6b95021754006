#include "busgate.h"

#include "platform/accessibilitybridge.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QHash>
#include <QPointer>
#include <algorithm>

namespace {

// Where the bridge answers for every object: the application at ".../root",
// each other object at ".../<its id>".
const QString objectsPath = QStringLiteral("/org/a11y/atspi/accessible");
const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString introspectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString peerInterface = QStringLiteral("org.freedesktop.DBus.Peer");

// An interface as AT-SPI defines it: each method with the signature of its
// arguments, each property with its type and whether it can be set.
struct Declared {
    struct Property {
        QString type;
        bool writable = false;
    };
    QHash<QString, QString> methods;
    QHash<QString, Property> properties;
};

// The interfaces that the bridge may say an object has.
const QHash<QString, Declared>& atspiInterfaces() {
    static const QHash<QString, Declared> all = {
        {accessibleInterface,
         {{{"GetChildAtIndex", "i"},
           {"GetChildren", ""},
           {"GetIndexInParent", ""},
           {"GetRelationSet", ""},
           {"GetRole", ""},
           {"GetRoleName", ""},
           {"GetLocalizedRoleName", ""},
           {"GetState", ""},
           {"GetAttributes", ""},
           {"GetApplication", ""},
           {"GetInterfaces", ""}},
          {{"Name", {"s"}},
           {"Description", {"s"}},
           {"Parent", {"(so)"}},
           {"ChildCount", {"i"}},
           {"Locale", {"s"}},
           {"AccessibleId", {"s"}}}}},
        {"org.a11y.atspi.Application",
         {{{"GetLocale", "u"},
           {"RegisterEventListener", "s"},
           {"DeregisterEventListener", "s"},
           {"GetApplicationBusAddress", ""}},
          {{"ToolkitName", {"s"}},
           {"Version", {"s"}},
           {"AtspiVersion", {"s"}},
           {"Id", {"i", true}}}}},
        {"org.a11y.atspi.Component",
         {{{"Contains", "iiu"},
           {"GetAccessibleAtPoint", "iiu"},
           {"GetExtents", "u"},
           {"GetPosition", "u"},
           {"GetSize", ""},
           {"GetLayer", ""},
           {"GetMDIZOrder", ""},
           {"GrabFocus", ""},
           {"GetAlpha", ""},
           {"SetExtents", "iiiiu"},
           {"SetPosition", "iiu"},
           {"SetSize", "ii"},
           {"ScrollTo", "u"},
           {"ScrollToPoint", "uii"}},
          {}}},
        {"org.a11y.atspi.Action",
         {{{"GetDescription", "i"},
           {"GetName", "i"},
           {"GetLocalizedName", "i"},
           {"GetKeyBinding", "i"},
           {"GetActions", ""},
           {"DoAction", "i"}},
          {{"NActions", {"i"}}}}},
        {"org.a11y.atspi.Text",
         {{{"GetStringAtOffset", "iu"},
           {"GetText", "ii"},
           {"SetCaretOffset", "i"},
           {"GetTextBeforeOffset", "iu"},
           {"GetTextAtOffset", "iu"},
           {"GetTextAfterOffset", "iu"},
           {"GetCharacterAtOffset", "i"},
           {"GetAttributeValue", "is"},
           {"GetAttributes", "i"},
           {"GetDefaultAttributes", ""},
           {"GetCharacterExtents", "iu"},
           {"GetOffsetAtPoint", "iiu"},
           {"GetNSelections", ""},
           {"GetSelection", "i"},
           {"AddSelection", "ii"},
           {"RemoveSelection", "i"},
           {"SetSelection", "iii"},
           {"GetRangeExtents", "iiu"},
           {"GetBoundedRanges", "iiiiuuu"},
           {"GetAttributeRun", "ib"},
           {"GetDefaultAttributeSet", ""},
           {"ScrollSubstringTo", "iiu"},
           {"ScrollSubstringToPoint", "iiuii"}},
          {{"CharacterCount", {"i"}}, {"CaretOffset", {"i"}}}}},
        {"org.a11y.atspi.EditableText",
         {{{"SetTextContents", "s"},
           {"InsertText", "isi"},
           {"CopyText", "ii"},
           {"CutText", "ii"},
           {"DeleteText", "ii"},
           {"PasteText", "i"}},
          {}}},
        {"org.a11y.atspi.Value",
         {{},
          {{"MinimumValue", {"d"}},
           {"MaximumValue", {"d"}},
           {"MinimumIncrement", {"d"}},
           {"CurrentValue", {"d", true}},
           {"Text", {"s"}}}}},
        {"org.a11y.atspi.Table",
         {{{"GetAccessibleAt", "ii"},      {"GetIndexAt", "ii"},
           {"GetRowAtIndex", "i"},         {"GetColumnAtIndex", "i"},
           {"GetRowDescription", "i"},     {"GetColumnDescription", "i"},
           {"GetRowExtentAt", "ii"},       {"GetColumnExtentAt", "ii"},
           {"GetRowHeader", "i"},          {"GetColumnHeader", "i"},
           {"GetSelectedRows", ""},        {"GetSelectedColumns", ""},
           {"IsRowSelected", "i"},         {"IsColumnSelected", "i"},
           {"IsSelected", "ii"},           {"AddRowSelection", "i"},
           {"AddColumnSelection", "i"},    {"RemoveRowSelection", "i"},
           {"RemoveColumnSelection", "i"}, {"GetRowColumnExtentsAtIndex", "i"}},
          {{"NRows", {"i"}},
           {"NColumns", {"i"}},
           {"Caption", {"(so)"}},
           {"Summary", {"(so)"}},
           {"NSelectedRows", {"i"}},
           {"NSelectedColumns", {"i"}}}}},
    };
    return all;
}

// The signature of a value as it came in a variant.
QString signatureOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return qvariant_cast<QDBusArgument>(value).currentSignature();
    const char* signature = QDBusMetaType::typeToSignature(value.metaType());
    return signature ? QString::fromLatin1(signature) : QString();
}

// The object a path names, or none: the bridge's ids all have the top bit set.
QAccessibleInterface* objectAt(const QString& path) {
    if (path == objectsPath + QStringLiteral("/root"))
        return QAccessible::queryAccessibleInterface(qApp);
    if (!path.startsWith(objectsPath + '/'))
        return nullptr;
    bool number = false;
    const uint id = QStringView(path).mid(objectsPath.size() + 1).toUInt(&number);
    if (!number || id < 0x80000000u)
        return nullptr;
    QAccessibleInterface* object = QAccessible::accessibleInterface(id);
    return object && object->isValid() ? object : nullptr;
}

// Whether a change of a text's caret or selection names places that the text
// has: the bridge answers every such call as done.
bool withinTheText(QAccessibleInterface* object, const QDBusMessage& message) {
    QAccessibleTextInterface* text = object->textInterface();
    if (!text || message.interface() != QLatin1String("org.a11y.atspi.Text"))
        return true;
    const QVariantList arguments = message.arguments();
    const auto offset = [&](int i) {
        const int at = arguments.at(i).toInt();
        return 0 <= at && at <= text->characterCount();
    };
    // The first selection can always be set, as the caret's empty one.
    const auto selection = [&](int i, int count) {
        const int index = arguments.at(i).toInt();
        return 0 <= index && index < count;
    };
    const QString member = message.member();
    if (member == QLatin1String("SetCaretOffset"))
        return offset(0);
    if (member == QLatin1String("AddSelection"))
        return offset(0) && offset(1);
    if (member == QLatin1String("SetSelection"))
        return selection(0, std::max(1, text->selectionCount())) && offset(1) && offset(2);
    if (member == QLatin1String("RemoveSelection"))
        return selection(0, text->selectionCount());
    return true;
}

class Gate : public QDBusVirtualObject {
  public:
    explicit Gate(QObject* bridge) : QDBusVirtualObject(bridge) {}

    QString introspect(const QString& path) const override {
        return answerer() ? answerer()->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        QAccessibleInterface* object = objectAt(message.path());
        if (!object || !answerer())
            return refuse(message, bus, QDBusError::UnknownObject, "no object here");
        const QString interface = message.interface();
        if (interface == introspectableInterface) {
            // The toolkit answers it from introspect(), as before.
            if (message.member() == QLatin1String("Introspect") && message.signature().isEmpty())
                return false;
            return refuse(message, bus, QDBusError::UnknownMethod, "no such method");
        }
        if (interface == peerInterface)
            return false; // the toolkit's own
        if (interface == propertiesInterface)
            return properties(message, bus);
        const Declared* declared = declaredOf(message.path(), interface, bus);
        if (!declared)
            return refuse(message, bus, QDBusError::UnknownInterface, "no such interface here");
        const auto method = declared->methods.constFind(message.member());
        if (method == declared->methods.constEnd())
            return refuse(message, bus, QDBusError::UnknownMethod, "no such method");
        if (*method != message.signature())
            return refuse(message, bus, QDBusError::InvalidArgs, "the arguments are " + *method);
        // The bridge cannot send its answer (its type is not made known to
        // D-Bus), so a client would wait for it in vain.
        if (message.member() == QLatin1String("GetBoundedRanges"))
            return refuse(message, bus, QDBusError::NotSupported, "not answered here");
        if (!withinTheText(object, message)) {
            if (message.isReplyRequired())
                bus.send(message.createReply(false));
            return true;
        }
        return pass(message, bus);
    }

  private:
    // The properties are answered one by one by the bridge, and all of an
    // interface's by the gate, with what the bridge answers for each.
    bool properties(const QDBusMessage& message, const QDBusConnection& bus) {
        static const QHash<QString, QString> signatures = {
            {"Get", "ss"}, {"GetAll", "s"}, {"Set", "ssv"}};
        const auto signature = signatures.constFind(message.member());
        if (signature == signatures.constEnd())
            return refuse(message, bus, QDBusError::UnknownMethod, "no such method");
        if (*signature != message.signature())
            return refuse(message, bus, QDBusError::InvalidArgs, "the arguments are " + *signature);
        const QVariantList arguments = message.arguments();
        const QString interface = arguments.at(0).toString();
        if (message.member() == QLatin1String("GetAll"))
            return getAll(message, bus, interface);
        const Declared* declared = declaredOf(message.path(), interface, bus);
        if (!declared)
            return refuse(message, bus, QDBusError::UnknownInterface, "no such interface here");
        const auto property = declared->properties.constFind(arguments.at(1).toString());
        if (property == declared->properties.constEnd())
            return refuse(message, bus, QDBusError::UnknownProperty, "no such property");
        if (message.member() == QLatin1String("Set")) {
            if (!property->writable)
                return refuse(message, bus, QDBusError::PropertyReadOnly, "cannot be set");
            const QVariant value = qvariant_cast<QDBusVariant>(arguments.at(2)).variant();
            if (signatureOf(value) != property->type)
                return refuse(message, bus, QDBusError::InvalidSignature,
                              "the value is " + property->type);
            // The bridge takes the application's id and sends no answer.
            if (interface == QLatin1String("org.a11y.atspi.Application") &&
                property.key() == QLatin1String("Id")) {
                answerer()->handleMessage(message, bus);
                if (message.isReplyRequired())
                    bus.send(message.createReply());
                return true;
            }
        }
        return pass(message, bus);
    }

    // An empty name asks for the properties of all the object's interfaces.
    bool getAll(const QDBusMessage& message, const QDBusConnection& bus, const QString& interface) {
        QStringList interfaces{interface};
        if (interface.isEmpty())
            interfaces = interfacesOf(message.path(), bus);
        QVariantMap values;
        for (const QString& each : interfaces) {
            const Declared* declared = declaredOf(message.path(), each, bus);
            if (!declared)
                return refuse(message, bus, QDBusError::UnknownInterface, "no such interface here");
            for (auto property = declared->properties.constBegin();
                 property != declared->properties.constEnd(); ++property) {
                const QDBusMessage got =
                    bus.call(QDBusMessage::createMethodCall(bus.baseService(), message.path(),
                                                            propertiesInterface, "Get")
                             << each << property.key());
                if (got.type() == QDBusMessage::ReplyMessage && got.arguments().size() == 1)
                    values.insert(property.key(),
                                  qvariant_cast<QDBusVariant>(got.arguments().first()).variant());
            }
        }
        if (message.isReplyRequired())
            bus.send(message.createReply(QVariant::fromValue(values)));
        return true;
    }

    // What the bridge says the object has, through its own answer. A call to
    // the program's own name is answered in place, not over the bus.
    QStringList interfacesOf(const QString& path, const QDBusConnection& bus) const {
        const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
            bus.baseService(), path, accessibleInterface, QStringLiteral("GetInterfaces")));
        return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1
                   ? reply.arguments().first().toStringList()
                   : QStringList();
    }

    // An interface of the object, or none if the object does not have it.
    // Every object has the accessible interface.
    const Declared* declaredOf(const QString& path, const QString& interface,
                               const QDBusConnection& bus) const {
        if (interface != accessibleInterface && !interfacesOf(path, bus).contains(interface))
            return nullptr;
        const auto found = atspiInterfaces().constFind(interface);
        return found == atspiInterfaces().constEnd() ? nullptr : &*found;
    }

    // A call that the bridge takes but does not answer still gets an answer.
    bool pass(const QDBusMessage& message, const QDBusConnection& bus) {
        if (answerer()->handleMessage(message, bus))
            return true;
        if (message.interface() == propertiesInterface)
            return refuse(message, bus, QDBusError::UnknownProperty, "not answered here");
        return refuse(message, bus, QDBusError::NotSupported, "not answered here");
    }

    static bool refuse(const QDBusMessage& message, const QDBusConnection& bus,
                       QDBusError::ErrorType error, const QString& why) {
        if (message.isReplyRequired())
            bus.send(message.createErrorReply(error, message.interface() + '.' + message.member() +
                                                         ": " + why));
        return true;
    }

    // What answers for the bridge: made, beside the gate, right after the
    // gate stood, before any call can come in.
    QDBusVirtualObject* answerer() const {
        if (!answerer_)
            for (QObject* made : parent()->children())
                if (auto* answering = qobject_cast<QDBusVirtualObject*>(made);
                    answering && answering != this && !dynamic_cast<const Gate*>(answering))
                    answerer_ = answering;
        return answerer_;
    }

    mutable QPointer<QDBusVirtualObject> answerer_;
};

// The gate takes its place on the bus as soon as the bridge has connected,
// before the bridge puts what answers for it there (which then finds the
// place taken); or, if the bridge came first, in its stead.
void standInFrontOfTheBridge() {
    QObject* bridge = accessibilityBridge();
    if (!bridge)
        return;
    QDBusConnection bus = accessibilityBus();
    if (!bus.isConnected())
        return;
    QObject* there = bus.objectRegisteredAt(objectsPath);
    if (dynamic_cast<Gate*>(there))
        return;
    if (there)
        bus.unregisterObject(objectsPath);
    bus.registerVirtualObject(objectsPath, new Gate(bridge), QDBusConnection::SubPath);
}

// The bridge becomes active once it has connected, and then puts what
// answers for it on the bus.
class BridgeWatch : public QAccessible::ActivationObserver {
  public:
    void accessibilityActiveChanged(bool active) override {
        if (active)
            standInFrontOfTheBridge();
    }
};

} // namespace

void gateTheBridge() {
    static BridgeWatch watch;
    QAccessible::installActivationObserver(&watch);
}
