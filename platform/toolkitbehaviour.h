// What the program relies on of the toolkit below its public interface, as
// read from Qt 6.4.2, the build that the package depends on exactly (its
// qt6-base-abi (= 6.4.2), found by dpkg-shlibdeps: see the top CMakeLists).
// A toolkit of another version is to be read again, item by item, before
// this list is moved on; the build stops on one until then.
//
// Placement (placement.cpp, devicepixels.cpp, x11frame.cpp):
// - QWindow::setFramePosition() makes the window's position policy "frame
//   included", and the xcb platform then sends the window manager north-west
//   gravity in WM_NORMAL_HINTS, the frame's outer corner; QWindow::
//   setGeometry() makes it "frame excluded", sent as static gravity, the
//   client area's corner. moveFrameTo() and moveClientTo() choose the policy
//   so; nothing else sets a gravity. (tests/x11 reads the hints back.)
// - QPlatformWindow::setGeometry() and QPlatformScreen::geometry() count in
//   the window system's own pixels, and QHighDpi::fromNativeWindowGeometry()
//   is the conversion that the toolkit itself uses to its logical pixels.
// - QWindow's Expose event with isExposed() comes once the window manager
//   has mapped the window, framed.
//
// The X server's events (xcb.cpp):
// - Native event filters see every xcb event as "xcb_generic_event_t", and
//   the server's errors too, with response_type 0; an error a filter takes
//   is not printed.
// - The toolkit selects the root window's property changes (it keeps the work
//   area), and keeps its own selection when it is OR'ed to: xcb.cpp adds to it
//   only what is missing.
//
// Elsewhere, named where used: the toolkit's clipboard handover at its end
// (x11clipboard.h), its accessibility bridge (accessibilitybridge.cpp,
// accessibilityrejoin.cpp; what widgets/accessible/ adds to it reaches it
// through accessibilitybridge.h), and its window-system event handler
// (dialognews.cpp).
#pragma once

#include <QtGlobal>

static_assert(QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0),
              "read the toolkit's behaviour in platform/toolkitbehaviour.h again for this version");
