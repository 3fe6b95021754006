/*
 * Shows a tab bar to a screen reader as a tab list with one child for each tab. The row makes a
 * child when it is first asked for and keeps it in PartInterfaces. A child holds the bar and an
 * index, and reads caption, place and selection from the bar at every call, so a press has only to
 * change the bar's current index.
 */
#include "tabs.h"

#include "parts.h"

#include <QTabBar>

namespace {

// One tab of a notebook: selected while its page shows, focused only while
// the tab row has the keyboard focus.
class TabInterface : public Part<QTabBar>, public QAccessibleActionInterface {
  public:
    TabInterface(QTabBar* tabs, int index) : Part(tabs), index_(index) {}

    // The interface stands for a position, not for a certain tab: when 3 tabs become 2, the one
    // with index 2 turns invalid, and it is valid again if a third tab comes back.
    bool isValid() const override { return Part<QTabBar>::isValid() && index_ < tabs()->count(); }
    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Name && isValid() ? tabs()->tabText(index_) : QString();
    }
    QRect rect() const override {
        // tabRect() is in the bar's own coordinates, so the bar is passed here where a window
        // would otherwise be.
        return isValid() ? onScreen(tabs(), tabs()->tabRect(index_)) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool current = tabs()->currentIndex() == index_;
        state.invisible = !tabs()->isVisible();
        state.disabled = !tabs()->isEnabled();
        state.selectable = true;
        state.selected = current;
        state.focusable = true;
        state.focused = current && tabs()->hasFocus();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && isValid())
            tabs()->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QTabBar* tabs() const { return owner(); }
    int index_;
};

// The row of tabs, named as the notebook's caller names it (the toolkit's
// would take the current tab's caption for its name).
class TabRowInterface : public Listed<QAccessibleWidget> {
  public:
    explicit TabRowInterface(QTabBar* tabs) : Listed(tabs, QAccessible::PageTabList) {}

    int childCount() const override { return tabs()->count(); }
    QAccessibleInterface* child(int index) const override {
        return tabs_.at(index, childCount(), [&] { return new TabInterface(tabs(), index); });
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return tabs_.indexOf(child);
    }
    QAccessibleInterface* focusChild() const override {
        // With no current tab the index is -1, for which child() gives null.
        return tabs()->hasFocus() ? child(tabs()->currentIndex()) : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override { return childAtPoint(this, x, y); }

  private:
    QTabBar* tabs() const { return static_cast<QTabBar*>(widget()); }
    // Mutable because child() is const but fills it on demand.
    mutable PartInterfaces tabs_;
};

} // namespace

QAccessibleInterface* makeInterface(QTabBar* tabs) {
    return new TabRowInterface(tabs);
}
