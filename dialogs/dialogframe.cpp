/*
 * Turns a plain widget into an application-modal window of fixed size.
 */
#include "dialogframe.h"

#include <QWidget>

void setUpDialog(QWidget* dialog, const char* name, const char* caption, QSize client,
                 const QColor& background) {
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setFixedSize(client);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    // The palette is changed as a copy and set back, since the widget hands out only a const
    // reference.
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, background);
    dialog->setPalette(palette);
}
