// What the accessible interfaces share: the form that lists a control as its
// child, interfaces of parts made as a screen reader asks for them, finding
// the child at a point, and places on the screen.
#pragma once

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <type_traits>
#include <vector>

// The form that names `object` among what a screen reader finds in it.
QWidget* listingForm(const QObject* object);

// An interface whose object, when its form lists it, is the form's child in
// the screen reader's view, wherever it lies among the toolkit's widgets (a
// page of a notebook, say); otherwise its toolkit parent's.
template <typename Base> class Listed : public Base {
  public:
    using Base::Base;

    QAccessibleInterface* parent() const override {
        if (QWidget* form = listingForm(this->object()))
            return QAccessible::queryAccessibleInterface(form);
        if constexpr (std::is_base_of_v<QAccessibleWidget, Base>)
            return Base::parent();
        else
            return QAccessible::queryAccessibleInterface(this->object()->parent());
    }
};

// An object that only a screen reader sees, of a role of its own: listed by
// its window's form, and shown while its window is.
template <typename Object> class ReaderOnly : public Listed<QAccessibleObject> {
  public:
    ReaderOnly(Object* object, QAccessible::Role role) : Listed(object), role_(role) {}

    QAccessible::Role role() const override { return role_; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !owned()->window()->isVisible();
        return state;
    }

  protected:
    Object* owned() const { return static_cast<Object*>(object()); }

  private:
    QAccessible::Role role_;
};

// The interfaces of an owner's parts (tabs, cells), each made when a screen
// reader first asks for it and kept, registered, until the owner's interface
// goes.
class PartInterfaces {
  public:
    PartInterfaces() = default;
    PartInterfaces(const PartInterfaces&) = delete;
    PartInterfaces& operator=(const PartInterfaces&) = delete;
    ~PartInterfaces();

    // The part at `index`, of `count`; none outside them.
    QAccessibleInterface* at(int index, int count,
                             const std::function<QAccessibleInterface*()>& make);
    // The part's index, or -1 for one that is not among them.
    int indexOf(const QAccessibleInterface* part) const;

  private:
    std::vector<QAccessible::Id> ids_;
};

// The child of `parent` that shows at a point on the screen: later children
// lie above earlier ones, as the controls do.
QAccessibleInterface* childAtPoint(const QAccessibleInterface* parent, int x, int y);

// A part of an object that is no object of its own and has no parts: a tab
// of a tab row, a cell of a table, the news of a status line. It is valid as
// long as its owner and the owner's window are.
template <typename Owner> class Part : public QAccessibleInterface {
  public:
    explicit Part(Owner* owner) : owner_(owner) {}

    bool isValid() const override { return owner_ && owner_->window(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return isValid() ? owner_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(owner_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

  protected:
    Owner* owner() const { return owner_.data(); }

  private:
    QPointer<Owner> owner_;
};

// An area of a window, on the screen.
QRect onScreen(const QWidget* window, const QRect& area);

// Whether a control lies wholly outside its window's client area, as the two
// buttons beyond the main window's edge do: never on the screen.
bool liesOutsideItsWindow(const QWidget* control);

// Runs an action that a screen reader asked for once its call is answered: a
// command may open a modal dialog, whose own event loop would otherwise hold
// the answer back.
void doLater(QObject* context, std::function<void()> action);
