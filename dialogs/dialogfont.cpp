/*
 * Builds the dialogs' font, registering its substitute families on the first call only, and reads
 * built-in texts from Qt resources.
 */
#include "dialogfont.h"

#include <QFile>

QFont dialogFont() {
    static const bool substituted = [] {
        QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "Arimo", "DejaVu Sans"});
        return true;
    }();
    (void)substituted;
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setStretch(95);
    return font;
}

// Takes the bare name: "help-rechte" opens :/assets/texts/help-rechte.txt.
QString builtInText(const char* name) {
    QFile file(QString(":/assets/texts/%1.txt").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {}; // the resource is part of the binary; this cannot happen
    return QString::fromUtf8(file.readAll());
}
