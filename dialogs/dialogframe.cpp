#include "dialogframe.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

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

void useGermanToolkitTexts() {
    static QTranslator* german = [] {
        auto* translator = new QTranslator(qApp);
        if (translator->load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(translator);
        return translator;
    }();
    (void)german;
}

QString builtInText(const char* name) {
    QFile file(QString(":/assets/texts/%1.txt").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {}; // the resource is part of the binary; this cannot happen
    return QString::fromUtf8(file.readAll());
}

void setUpDialog(QWidget* dialog, const char* name, const char* caption, QSize client,
                 const QColor& background) {
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setFixedSize(client);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    dialog->setAutoFillBackground(true);
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, background);
    dialog->setPalette(palette);
}
