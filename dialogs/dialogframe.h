// What the two dialogs share: their frame, font and background, and their
// built-in texts.
#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <Qt>

class QWidget;

// A fixed-size dialog frame with a close box and no other title-bar button.
inline constexpr Qt::WindowFlags dialogFrame = Qt::Dialog | Qt::CustomizeWindowHint |
                                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                               Qt::WindowCloseButtonHint;

// Names the dialog, and gives it its caption, client size and background. Closing it only hides it,
// and never ends the program.
void setUpDialog(QWidget* dialog, const char* name, const char* caption, QSize client,
                 const QColor& background);

// "MS Sans Serif" at 11 pixels, as the dialogs are laid out for. Where it is
// missing, a sans-serif of that pixel height takes its place, narrowed a
// little to the original's width, so that every line fits its box.
QFont dialogFont();

// The toolkit's own texts (the edit boxes' context menus) in German, as every
// other text of the game, whatever the user's locale; loaded once, when the
// first dialog makes its controls, so that start-up does not wait for it.
void useGermanToolkitTexts();

// One of the texts under assets/texts, exactly as stored, read as UTF-8.
QString builtInText(const char* name);
