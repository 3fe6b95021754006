// The toolkit's accessibility bridge on Linux, which puts the program's
// objects on the accessibility bus; none where the platform has another, or
// none at all.
#pragma once

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <qpa/qplatformintegration.h>

inline QSpiAccessibleBridge* toolkitBridge() {
    return dynamic_cast<QSpiAccessibleBridge*>(
        QGuiApplicationPrivate::platformIntegration()->accessibility());
}
