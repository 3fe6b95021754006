// What the two dialogs share: their frame and background.
#pragma once

#include <QColor>
#include <QSize>
#include <Qt>

class QWidget;

// A fixed-size dialog frame with a close box and no other title-bar button.
inline constexpr Qt::WindowFlags dialogFrame = Qt::Dialog | Qt::CustomizeWindowHint |
                                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                               Qt::WindowCloseButtonHint;

// Names the dialog, and gives it its caption, client size and background.
// Closing it only hides it, and never ends the program.
void setUpDialog(QWidget* dialog, const char* name, const char* caption, QSize client,
                 const QColor& background);
