#include "form.h"

#include "accessible.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <mutex>

Form::Form(QWidget* owner, Qt::WindowFlags flags) : QWidget(owner, flags) {}

void Form::setAccessibleChildren(std::vector<QObject*> inReadingOrder) {
    accessibleChildren_ = std::move(inReadingOrder);
    tell(this, QAccessible::ObjectReorder);
}

// The controls are made as soon as the window has been asked to show itself:
// for the main window, framing and mapping it takes the window manager longer
// than making them, so the first frame still shows them all and the wait is
// not spent twice.
void Form::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (visible)
        ensureControls();
}

void Form::ensureControls() {
    if (controlsMade_)
        return;
    controlsMade_ = true;
    setFont(formFont());
    createControls();
    // Children made for a window already shown stay hidden until shown.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!control->isWindow() && !control->testAttribute(Qt::WA_WState_ExplicitShowHide))
            control->show();
}

QFont formFont() {
    static std::once_flag substituted;
    std::call_once(substituted, [] {
        QFont::insertSubstitutions("MS Sans Serif",
                                   {"Liberation Sans", "Arimo", "Nimbus Sans", "DejaVu Sans"});
    });
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setStretch(95);
    return font;
}

void useGermanToolkitTexts() {
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        auto* german = new QTranslator(qApp);
        if (german->load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(german);
    });
}
