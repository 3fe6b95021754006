#include "forms.h"

#include "parts.h"
#include "widgets/form.h"
#include "widgets/picture.h"
#include "widgets/pushbutton.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

namespace {

// Whether the window has the window system's focus, itself or by a popup of
// its own (a context menu).
bool hasTheFocus(const QWidget* window) {
    const QWindow* focus = QGuiApplication::focusWindow();
    while (focus && focus->type() == Qt::Popup && focus->transientParent())
        focus = focus->transientParent();
    return focus && focus == window->windowHandle();
}

// A window: the main window is a frame, the help and info windows modal
// dialogs. (Modal whether shown or not: the toolkit's bridge has no way to
// tell a screen reader that this state changed.) Its children are the
// controls it lists.
class FormInterface : public QAccessibleWidget {
  public:
    explicit FormInterface(Form* form)
        : QAccessibleWidget(form, form->windowType() == Qt::Dialog ? QAccessible::Dialog
                                                                   : QAccessible::Window) {}

    // Active while it has the focus. The toolkit tells a screen reader that
    // a frame's activation changed as the focus leaves or enters it, before
    // it makes the next window the active one: read as the toolkit keeps it,
    // the main window would be told activated just as a dialog takes the
    // focus from it, and deactivated as it takes the focus back.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = form()->isModal();
        state.active = hasTheFocus(form());
        return state;
    }
    int childCount() const override { return int(form()->accessibleChildren().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto& children = form()->accessibleChildren();
        if (index < 0 || index >= int(children.size()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto& children = form()->accessibleChildren();
        const auto at = std::find(children.begin(), children.end(), child->object());
        return at == children.end() || !child->object() ? -1 : int(at - children.begin());
    }
    QAccessibleInterface* childAt(int x, int y) const override { return childAtPoint(this, x, y); }

  private:
    Form* form() const { return static_cast<Form*>(widget()); }
};

// A picture that something handles is a push button whose press action
// clicks it; any other picture is an image, and unlisted ones are never
// reached at all.
class PictureInterface : public Listed<QAccessibleWidget> {
  public:
    explicit PictureInterface(Picture* picture) : Listed(picture) {}

    QAccessible::Role role() const override {
        return picture()->takesClicks() ? QAccessible::PushButton : QAccessible::Graphic;
    }
    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Name && picture()->sayName)
            return picture()->sayName();
        return QAccessibleWidget::text(which);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.offscreen = liesOutsideItsWindow(picture());
        return state;
    }
    // Disabled, it can still be pressed, and tells why nothing happens.
    QStringList actionNames() const override {
        if (picture()->takesClicks())
            return {pressAction()};
        return {};
    }
    void doAction(const QString& action) override {
        if (action == pressAction())
            doLater(picture(), [picture = picture()] { picture->press(); });
    }

  private:
    Picture* picture() const { return static_cast<Picture*>(widget()); }
};

// The buttons beyond the main window's edge: push buttons that never show,
// whose description may change with the game.
class OffscreenButtonInterface : public Listed<QAccessibleWidget> {
  public:
    explicit OffscreenButtonInterface(OffscreenButton* button)
        : Listed(button, QAccessible::PushButton) {}

    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Description && button()->description)
            return button()->description();
        QString text = QAccessibleWidget::text(which);
        return which == QAccessible::Name && text.isEmpty() ? button()->text() : text;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.offscreen = liesOutsideItsWindow(button());
        return state;
    }
    QStringList actionNames() const override {
        QStringList actions = QAccessibleWidget::actionNames();
        if (button()->isEnabled())
            actions.prepend(pressAction());
        return actions;
    }
    void doAction(const QString& action) override {
        if (action == pressAction())
            doLater(button(), [button = button()] { button->click(); });
        else
            QAccessibleWidget::doAction(action);
    }

  private:
    OffscreenButton* button() const { return static_cast<OffscreenButton*>(widget()); }
};

} // namespace

QAccessibleInterface* makeInterface(Form* form) {
    return new FormInterface(form);
}
QAccessibleInterface* makeInterface(Picture* picture) {
    return new PictureInterface(picture);
}
QAccessibleInterface* makeInterface(OffscreenButton* button) {
    return new OffscreenButtonInterface(button);
}
