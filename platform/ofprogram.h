// What the program keeps once, for as long as its application and the
// application's connection to the window system live: the X server's atoms,
// the listeners to its events, what its window manager has told. Each is made
// at its first use as a child of the application, so that nothing of one
// connection outlives it, and a second application in the same process
// starts afresh.
#pragma once

#include <QCoreApplication>
#include <QObject>

// The one `Kept` of the application, made now if need be; `Kept` is a QObject
// with Q_OBJECT (which tells it apart from the application's other children)
// made from its parent alone.
template <typename Kept> Kept& ofProgram() {
    static_assert(QtPrivate::HasQ_OBJECT_Macro<Kept>::Value, "Kept needs Q_OBJECT");
    QCoreApplication* application = QCoreApplication::instance();
    auto* found = application->findChild<Kept*>(QString(), Qt::FindDirectChildrenOnly);
    return found ? *found : *new Kept(application);
}

// The application's `Kept`, if it has been made.
template <typename Kept> Kept* ofProgramIfMade() {
    static_assert(QtPrivate::HasQ_OBJECT_Macro<Kept>::Value, "Kept needs Q_OBJECT");
    QCoreApplication* application = QCoreApplication::instance();
    return application ? application->findChild<Kept*>(QString(), Qt::FindDirectChildrenOnly)
                       : nullptr;
}
