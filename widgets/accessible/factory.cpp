// The factory: which interface each of the game's controls gets. The toolkit
// asks it for every object a screen reader reaches, by class name.
#include "widgets/accessible.h"

#include "busanswers.h"
#include "busgate.h"
#include "celltable.h"
#include "forms.h"
#include "lateconnection.h"
#include "platform/accessibilityrejoin.h"
#include "statusline.h"
#include "tabs.h"
#include "texts.h"
#include "updates.h"
#include "widgets/form.h"
#include "widgets/picture.h"
#include "widgets/pushbutton.h"
#include "widgets/readonlytext.h"
#include "widgets/tabbednotebook.h"

#include <QTabBar>
#include <mutex>

namespace {

QAccessibleInterface* interfaceFor(const QString& className, QObject* object) {
    if (className == QLatin1String("Form"))
        return makeInterface(static_cast<Form*>(object));
    if (className == QLatin1String("Picture"))
        return makeInterface(static_cast<Picture*>(object));
    if (className == QLatin1String("OffscreenButton"))
        return makeInterface(static_cast<OffscreenButton*>(object));
    if (className == QLatin1String("ReadOnlyEdit"))
        return makeInterface(static_cast<ReadOnlyEdit*>(object));
    if (className == QLatin1String("ReadOnlyBox"))
        return makeInterface(static_cast<ReadOnlyBox*>(object));
    if (className == QLatin1String("QTabBar") && qobject_cast<TabbedNotebook*>(object->parent()))
        return makeInterface(static_cast<QTabBar*>(object));
    if (className == QLatin1String("StatusLine"))
        return makeInterface(static_cast<StatusLine*>(object));
    if (className == QLatin1String("CellTable"))
        return makeInterface(static_cast<CellTable*>(object));
    return nullptr;
}

} // namespace

void installAccessibleInterfaces() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        QAccessible::installFactory(interfaceFor);
        passOnOnlyUpdatesOfTheTree();
        tellLateConnections();
        // The gate stands before the bridge at once; the answers for what is
        // outside the board stand before the gate, a turn of the loop later.
        gateTheBridge();
        answerBeforeTheBridge();
        rejoinRestartedBuses();
    });
}
