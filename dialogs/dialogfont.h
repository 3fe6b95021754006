// The dialogs' font, and their built-in texts.
#pragma once

#include <QFont>
#include <QString>

// "MS Sans Serif" at 11 pixels, as the dialogs are laid out for. Where it is
// missing, a sans-serif of that pixel height takes its place, narrowed a
// little to the original's width, so that every line fits its box.
QFont dialogFont();

// One of the texts under assets/texts, exactly as stored, read as UTF-8.
QString builtInText(const char* name);
