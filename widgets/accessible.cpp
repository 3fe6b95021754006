/*
 * Answers a screen reader's questions about the program's own forms, pictures, buttons, read-only
 * texts, tabs, status lines and cell tables. The toolkit asks interfaceFor for an interface by
 * class name; a form's interface gives the form's listed controls as its children, and parentOf
 * leads from a listed control back to the form. Tabs, cells and news have no QObject, so their
 * owners' interfaces register them, keep their ids and delete them. In the other direction
 * announce, tell and changed send events, only while accessibility is active.
 * installAccessibleInterfaces has to run first: tell and changed use the interfaces they ask for
 * without a null check.
 */
#include "accessible.h"

#include "form.h"
#include "picture.h"
#include "pushbutton.h"
#include "readonlytext.h"
#include "tabbednotebook.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QTabBar>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <mutex>

namespace {

// The form that names `object` among what a screen reader finds in it.
Form* listingForm(const QObject* object) {
    // The search starts at the parent, so a form is never its own listing form. It ends at the
    // nearest form above: if that one does not list the object the answer is null, even if a form
    // further out would list it.
    for (QObject* up = object->parent(); up; up = up->parent()) {
        if (auto* form = qobject_cast<Form*>(up)) {
            const auto& listed = form->accessibleChildren();
            return std::find(listed.begin(), listed.end(), object) != listed.end() ? form : nullptr;
        }
    }
    return nullptr;
}

// A control listed by its form is the form's child in the screen reader's
// view, wherever it lies among the toolkit's widgets (a page of a notebook,
// say); anything else keeps its toolkit parent.
QAccessibleInterface* parentOf(QObject* object, QAccessibleInterface* otherwise) {
    // This has to agree with FormInterface::child. A control that the form lists but that named a
    // toolkit container as its parent would be found on the way down and lead somewhere else on
    // the way up.
    if (Form* form = listingForm(object))
        return QAccessible::queryAccessibleInterface(form);
    return otherwise;
}

// The two buttons beyond the main window's right edge are never on the
// screen; a screen reader must not take them for showing.
bool liesOutsideItsWindow(const QWidget* control) {
    // Both rectangles are in the window's coordinates, and one shared pixel is enough to count as
    // inside. In a window 600 pixels wide, whose columns run from 0 to 599, a control at x = 599
    // is inside and one at x = 600 is outside. A window is never outside itself.
    const QWidget* window = control->window();
    return control != window &&
           !window->rect().intersects(QRect(control->mapTo(window, QPoint(0, 0)), control->size()));
}

// `window` is whichever widget `area` is measured from: the tab row for a tab, the top window for
// a cell or a status line. With that widget's corner at (100, 50) on the screen, an area at (10,
// 20) moves to (110, 70) and keeps its size.
QRect onScreen(const QWidget* window, const QRect& area) {
    return area.translated(window->mapToGlobal(QPoint(0, 0)));
}

// The timer belongs to `context`: if that object is destroyed before the event loop comes round,
// the action is dropped. Callers rely on this when their action holds a bare pointer to the same
// object.
void doLater(QObject* context, std::function<void()> action) {
    // The screen reader's call is answered first: a command may open a modal
    // dialog, whose own event loop would otherwise hold the answer back.
    QTimer::singleShot(0, context, std::move(action));
}

// A window: the main window is a frame, the help and info windows dialogs,
// modal while shown. Its children are the controls it lists.
class FormInterface : public QAccessibleWidget {
  public:
    // The role is settled here, from the window type at the time the interface is made; a later
    // change of the window's flags would not alter it.
    explicit FormInterface(Form* form)
        : QAccessibleWidget(form, form->windowType() == Qt::Dialog ? QAccessible::Dialog
                                                                   : QAccessible::Window) {}

    // A form keeps its modal setting while hidden, so the setting counts only together with
    // visibility. Otherwise a closed dialog would still be reported as blocking the other windows.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = form()->isModal() && form()->isVisible();
        return state;
    }
    int childCount() const override { return int(form()->accessibleChildren().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto& children = form()->accessibleChildren();
        if (index < 0 || index >= int(children.size()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    // Matches by the object behind the interface. A part such as a tab has no object, and its null
    // would match a null entry in the list, so a null object gives -1 whatever the search found.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto& children = form()->accessibleChildren();
        const auto at = std::find(children.begin(), children.end(), child->object());
        return at == children.end() || !child->object() ? -1 : int(at - children.begin());
    }
    // Later children lie above earlier ones, as the controls do.
    QAccessibleInterface* childAt(int x, int y) const override {
        // Walking from the last child to the first lets the topmost control win: where children 3
        // and 7 overlap, 7 is the answer. Invisible ones are passed over, since they would hide a
        // visible control beneath them. The point is in screen coordinates, as rect() is.
        for (int i = childCount() - 1; i >= 0; --i) {
            QAccessibleInterface* candidate = child(i);
            if (candidate && !candidate->state().invisible && candidate->rect().contains(x, y))
                return candidate;
        }
        return nullptr;
    }

  private:
    Form* form() const { return static_cast<Form*>(widget()); }
};

// A picture that something handles is a push button whose press action
// clicks it; any other picture is an image, and unlisted ones are never
// reached at all.
class PictureInterface : public QAccessibleWidget {
  public:
    explicit PictureInterface(Picture* picture) : QAccessibleWidget(picture) {}

    // Worked out at each call, not fixed when the interface is made, so the role follows the
    // picture when it starts or stops taking clicks.
    QAccessible::Role role() const override {
        return picture()->takesClicks() ? QAccessible::PushButton : QAccessible::Graphic;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // The flag is set either way, so the position of the control alone decides it, whatever
        // the toolkit's state said.
        state.offscreen = liesOutsideItsWindow(picture());
        return state;
    }
    QAccessibleInterface* parent() const override {
        return parentOf(object(), QAccessibleWidget::parent());
    }
    // A disabled picture that takes clicks keeps the role of a push button but offers no action,
    // so a screen reader can still name it without being able to press it.
    QStringList actionNames() const override {
        if (picture()->takesClicks() && picture()->isEnabled())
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
class OffscreenButtonInterface : public QAccessibleWidget {
  public:
    explicit OffscreenButtonInterface(OffscreenButton* button)
        : QAccessibleWidget(button, QAccessible::PushButton) {}

    // The description is an optional function, called anew for each question so that the answer is
    // current. Without one, the toolkit's description is used.
    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Description && button()->description)
            return button()->description();
        // The toolkit's answer goes first, so an accessible name given to the button wins; its
        // caption stands in only when that answer is empty.
        QString text = QAccessibleWidget::text(which);
        return which == QAccessible::Name && text.isEmpty() ? button()->text() : text;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.offscreen = liesOutsideItsWindow(button());
        return state;
    }
    QAccessibleInterface* parent() const override {
        return parentOf(object(), QAccessibleWidget::parent());
    }
    // The press action is put in front of the toolkit's own actions, which stay available.
    // doAction makes the same split: a press is put off until the event loop runs, and anything
    // else goes to the toolkit.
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

// A part of an object that is no object of its own and has no parts: a tab
// of a tab row, a cell of a table, the news of a status line.
template <typename Owner> class Part : public QAccessibleInterface {
  public:
    // The guarded pointer turns null when the owner is destroyed, and a part may still be asked
    // questions after that. Subclasses must therefore check owner() or isValid() before they reach
    // through it.
    explicit Part(Owner* owner) : owner_(owner) {}

    bool isValid() const override { return owner_ && owner_->window(); }
    // With no object behind it, a part is not dropped from the toolkit's cache when some object
    // dies. Whoever registers a part must delete it by its id, as the destructors of the owners'
    // interfaces do.
    QObject* object() const override { return nullptr; }
    // Gives the native window of the owner's top window, which is null as long as that window has
    // not been created on the screen's side.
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

// One tab of a notebook: selected while its page shows, focused only while
// the tab row has the keyboard focus.
class TabInterface : public Part<QTabBar>, public QAccessibleActionInterface {
  public:
    TabInterface(QTabBar* tabs, int index) : Part(tabs), index_(index) {}

    // The index is a position, not a particular tab. With three tabs, the interface for index 2
    // turns invalid when one is removed; if a tab is inserted in front, the same interface speaks
    // for whichever tab now stands at its place.
    bool isValid() const override { return Part<QTabBar>::isValid() && index_ < tabs()->count(); }
    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Name && isValid() ? tabs()->tabText(index_) : QString();
    }
    QRect rect() const override {
        return isValid() ? onScreen(tabs(), tabs()->tabRect(index_)) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        // An invalid part may have lost its tab row altogether, so this must return before the
        // lines below, which all reach through tabs().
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
        // The cast matters: the action interface is the second base and lies at another address
        // within the object. The caller receives a bare void* and can no longer adjust it, so
        // returning plain `this` would hand over the wrong part.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    // Changes the page within the call, not later through doLater as the buttons do. A tab that
    // has gone since the reader learned of it is ignored.
    void doAction(const QString& action) override {
        if (action == pressAction() && isValid())
            tabs()->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QTabBar* tabs() const { return owner(); }
    int index_;
};

// A notebook's row of tabs, named as the notebook's caller names it (the
// toolkit's would take the current tab's caption for its name).
class TabRowInterface : public QAccessibleWidget {
  public:
    explicit TabRowInterface(QTabBar* tabs) : QAccessibleWidget(tabs, QAccessible::PageTabList) {}
    ~TabRowInterface() override {
        for (QAccessible::Id id : tabIds_)
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface* parent() const override {
        return parentOf(object(), QAccessibleWidget::parent());
    }
    int childCount() const override { return tabs()->count(); }
    // Makes a tab's interface when it is first asked for and returns the same one from then on.
    // The id list grows with the tabs and never shrinks: with two ids and three tabs it gets a
    // third entry of 0, meaning not made yet.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (tabIds_.size() < size_t(childCount()))
            tabIds_.resize(size_t(childCount()), 0);
        // Taken only after the resize, which may move the entries. It is a reference so that the
        // id of a newly registered tab is stored in the list.
        QAccessible::Id& id = tabIds_[size_t(index)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new TabInterface(tabs(), index));
        return QAccessible::accessibleInterface(id);
    }
    // Finds only tabs that child() has already handed out, as the others have no id yet. Tabs are
    // compared by id because they have no object to compare.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto at = std::find(tabIds_.begin(), tabIds_.end(),
                                  QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)));
        return at == tabIds_.end() ? -1 : int(at - tabIds_.begin());
    }
    // The keyboard focus lies on the row as a whole, so this leads the reader on to the current
    // tab. With no tab at all the current index is -1, and child() answers null.
    QAccessibleInterface* focusChild() const override {
        return tabs()->hasFocus() ? child(tabs()->currentIndex()) : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y))
                return child(i);
        return nullptr;
    }

  private:
    QTabBar* tabs() const { return static_cast<QTabBar*>(widget()); }
    // Mutable because child(), a const method, fills it on demand. Entry i is the id registered
    // for tab i, or 0.
    mutable std::vector<QAccessible::Id> tabIds_;
};

// Read-only text: it can be read, selected and copied through the bridge, and
// offers no way to change it. The toolkit's own interfaces for its edit boxes
// insert and delete text on request even in a read-only box.
class ReadOnlyTextInterface : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit ReadOnlyTextInterface(QWidget* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type); // no EditableTextInterface
    }
    QAccessibleInterface* parent() const override {
        return parentOf(object(), QAccessibleWidget::parent());
    }
    // One of two methods called text: this one answers by kind, with the whole contents as the
    // value, and the one below takes a range of characters.
    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Value ? all() : QAccessibleWidget::text(which);
    }
    void setText(QAccessible::Text which, const QString& text) override {
        if (which != QAccessible::Value) // the bridge's fallback for editing commands
            QAccessibleWidget::setText(which, text);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.selectableText = true;
        return state;
    }
    // Its viewport and scroll bars are the box's own make, not for reading.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // The text interface.
    QString text(int start, int end) const override {
        // The range leaves out `end`: in "INFO", 1 to 3 is "NF". A reversed range has to be caught
        // here, since 3 to 2 would ask mid() for a length of -1, which means everything from 3 on.
        return start <= end ? all().mid(start, end - start) : QString();
    }
    int characterCount() const override { return int(all().size()); }
    // Relies on selection() giving equal ends when nothing is selected. These boxes have one
    // selection at most, so the only valid index is 0.
    int selectionCount() const override {
        int start = 0, end = 0;
        selection(0, &start, &end);
        return start != end ? 1 : 0;
    }
    // With room for a single selection, adding one replaces the one there was.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // The selection is removed by collapsing it onto the cursor, which leaves the cursor where it
    // stands.
    void removeSelection(int index) override {
        if (index == 0)
            setSelection(0, cursorPosition(), cursorPosition());
    }
    // A box without formatting is one run of no attributes over its whole
    // text. (The toolkit's edit reports an empty run at each offset, and a
    // screen reader that reads a line run by run then drops its last letter.)
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }
    void scrollToSubstring(int, int) override {} // the text always shows whole

  protected:
    // The whole text as the box holds it. Offsets in the text interface count characters of this
    // string, so it has to stay in step with the cursor positions the box uses.
    virtual QString all() const = 0;
};

// The single-line case. The edit describes a selection by start and length, while the interface
// wants start and end, so the two are converted both ways: 4 characters selected from 2 are
// reported as 2 to 6, and a request for 2 to 6 selects 4 characters from 2.
class EditTextInterface : public ReadOnlyTextInterface {
  public:
    explicit EditTextInterface(ReadOnlyEdit* edit) : ReadOnlyTextInterface(edit) {}

    QString all() const override { return edit()->text(); }
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // Both ends have been set to 0 by now, so a wrong index or an empty selection returns a
        // defined, empty range.
        if (index != 0 || !edit()->hasSelectedText())
            return;
        *start = edit()->selectionStart();
        *end = *start + int(edit()->selectedText().size());
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0)
            edit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QRect characterRect(int offset) const override { return edit()->characterRect(offset); }
    int offsetAtPoint(const QPoint& point) const override {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }

  private:
    ReadOnlyEdit* edit() const { return static_cast<ReadOnlyEdit*>(widget()); }
};

// The case of several lines, worked through text cursors: a cursor's anchor and position are the
// two ends of the selection, with no length to convert.
class BoxTextInterface : public ReadOnlyTextInterface {
  public:
    explicit BoxTextInterface(ReadOnlyBox* box) : ReadOnlyTextInterface(box) {}

    QAccessible::State state() const override {
        QAccessible::State state = ReadOnlyTextInterface::state();
        state.multiLine = true;
        return state;
    }
    QString all() const override { return box()->toPlainText(); }
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        const QTextCursor cursor = box()->textCursor();
        if (index != 0 || !cursor.hasSelection())
            return;
        *start = cursor.selectionStart();
        *end = cursor.selectionEnd();
    }
    void setSelection(int index, int start, int end) override {
        if (index != 0)
            return;
        // textCursor() gives a copy, so nothing changes in the box until setTextCursor puts it
        // back. The first setPosition places the anchor, the second moves only the position. With
        // both equal nothing is selected and the cursor just moves, which is what
        // setCursorPosition uses.
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        box()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return box()->textCursor().position(); }
    void setCursorPosition(int position) override { setSelection(0, position, position); }
    QRect characterRect(int offset) const override { return box()->characterRect(offset); }
    int offsetAtPoint(const QPoint& point) const override {
        // The box looks up positions in its viewport's coordinates, which begin inside any frame,
        // so the screen point is mapped to the viewport and not to the box itself.
        return box()->cursorForPosition(box()->viewport()->mapFromGlobal(point)).position();
    }
    // Words, lines and sentences as the box lays them out.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override {
        // A cursor of its own on the document, so that reading by words or lines leaves the user's
        // cursor and selection alone.
        QTextCursor cursor(box()->document());
        // An offset outside the document would leave the cursor at the start instead of the
        // nearest end. The character count itself is allowed: it is the place after the last
        // letter.
        cursor.setPosition(std::clamp(offset, 0, characterCount()));
        const auto [from, to] = QAccessible::qAccessibleTextBoundaryHelper(cursor, boundary);
        *start = from;
        *end = to;
        return text(from, to);
    }

  private:
    ReadOnlyBox* box() const { return static_cast<ReadOnlyBox*>(widget()); }
};

// The last news of a status line: a notification that has no place on the
// screen, so that reading the window does not meet it again.
class NewsInterface : public Part<StatusLine> {
  public:
    explicit NewsInterface(StatusLine* line) : Part(line) {}

    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Name && owner() ? owner()->news() : QString();
    }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State state;
        // The owner is tested first because the other two tests reach through it. A line with no
        // news counts as not showing.
        state.invisible = !owner() || owner()->news().isEmpty() || !owner()->window()->isVisible();
        return state;
    }
};

// A status line: a status bar that reads its text, over its area, holding its
// news.
class StatusLineInterface : public QAccessibleObject {
  public:
    // The news part is registered at once, not on demand as tabs are, so child(0) is there from
    // the start for StatusLine::tell.
    explicit StatusLineInterface(StatusLine* line)
        : QAccessibleObject(line),
          newsId_(QAccessible::registerAccessibleInterface(new NewsInterface(line))) {}
    ~StatusLineInterface() override { QAccessible::deleteAccessibleInterface(newsId_); }

    QAccessibleInterface* parent() const override {
        // A status line is no widget and has no toolkit parent to fall back on, so its window
        // takes that place when no form lists it.
        return parentOf(object(), QAccessible::queryAccessibleInterface(line()->window()));
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::accessibleInterface(newsId_) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child == QAccessible::accessibleInterface(newsId_) ? 0 : -1;
    }
    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Name ? line()->text() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::StatusBar; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !line()->window()->isVisible();
        return state;
    }
    QRect rect() const override { return onScreen(line()->window(), line()->area()); }

  private:
    StatusLine* line() const { return static_cast<StatusLine*>(object()); }
    QAccessible::Id newsId_;
};

class CellTableInterface;

// One cell of a cell table.
class CellInterface : public Part<CellTable>,
                      public QAccessibleTableCellInterface,
                      public QAccessibleActionInterface {
  public:
    // A cell keeps only its place in the table. Its name, area and action are asked of the table
    // each time, so there is no copy here that could grow stale.
    CellInterface(CellTable* table, int row, int column)
        : Part(table), row_(row), column_(column) {}

    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Name && owner() ? owner()->cells().name(row_, column_)
                                                     : QString();
    }
    QRect rect() const override {
        return owner() ? onScreen(owner()->window(), owner()->cells().area(row_, column_))
                       : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invalid = !owner();
        state.invisible = !owner() || !owner()->window()->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // The table cell interface.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // The action interface.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // The press function is optional and is checked before anything is put off. Row and column
        // are copied into the action, which must not use `this`: the cell's interface may be
        // deleted before the event loop runs it.
        if (action == pressAction() && owner() && owner()->cells().press)
            doLater(owner(), [table = QPointer<CellTable>(owner()), row = row_, column = column_] {
                if (table)
                    table->cells().press(row, column);
            });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    int row_, column_;
};

// A cell table: a table of rows and columns, its cells its children, row by
// row from the top.
class CellTableInterface : public QAccessibleObject, public QAccessibleTableInterface {
  public:
    // The id list gets its full size here and is not resized later, so the table's rows and
    // columns must stay as they are while this interface lives; child() would otherwise reach past
    // its end.
    explicit CellTableInterface(CellTable* table)
        : QAccessibleObject(table), cellIds_(size_t(cellCount()), 0) {
        table->remember(); // what a screen reader reads from now on
    }
    ~CellTableInterface() override {
        for (QAccessible::Id id : cellIds_)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return parentOf(object(), QAccessible::queryAccessibleInterface(cellTable()->window()));
    }
    int childCount() const override { return cellCount(); }
    // Cells are numbered row by row: with 5 columns, index 13 is row 2, column 3. Each cell's
    // interface is made when first asked for, and its id is kept, so later calls return the same
    // one.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= cellCount())
            return nullptr;
        QAccessible::Id& id = cellIds_[size_t(index)];
        if (!id) {
            const int columns = cellTable()->cells().columns;
            id = QAccessible::registerAccessibleInterface(
                new CellInterface(cellTable(), index / columns, index % columns));
        }
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto at = std::find(cellIds_.begin(), cellIds_.end(),
                                  QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)));
        return at == cellIds_.end() ? -1 : int(at - cellIds_.begin());
    }
    // Makes the interface of each cell it tries until one contains the point. A point in a gap
    // between cells gives null.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < cellCount(); ++i)
            if (child(i)->rect().contains(x, y))
                return child(i);
        return nullptr;
    }
    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Name ? cellTable()->name() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !cellTable()->window()->isVisible();
        return state;
    }
    // The smallest rectangle around all the cells, gaps included. It is built from the cells'
    // areas directly, so that asking for it makes no cell interfaces, and moved to the screen once
    // at the end.
    QRect rect() const override {
        QRect all;
        for (int i = 0; i < cellCount(); ++i)
            all |= cellRect(i);
        return onScreen(cellTable()->window(), all);
    }

    // The table interface: no cell is ever selected.
    QAccessibleInterface* cellAt(int row, int column) const override {
        const auto& cells = cellTable()->cells();
        // Row and column are checked separately because a check on the index alone would miss some
        // errors: with 5 columns, row 1 and column 5 give index 10, which is the first cell of row
        // 2.
        if (row < 0 || row >= cells.rows || column < 0 || column >= cells.columns)
            return nullptr;
        return child(row * cells.columns + column);
    }
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QString columnDescription(int column) const override {
        // The functions that name columns and rows are optional; a table without them gives empty
        // descriptions.
        const auto& name = cellTable()->cells().columnName;
        return name ? name(column) : QString();
    }
    QString rowDescription(int row) const override {
        const auto& name = cellTable()->cells().rowName;
        return name ? name(row) : QString();
    }
    int columnCount() const override { return cellTable()->cells().columns; }
    int rowCount() const override { return cellTable()->cells().rows; }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

  private:
    CellTable* cellTable() const { return static_cast<CellTable*>(object()); }
    int cellCount() const { return cellTable()->cells().rows * cellTable()->cells().columns; }
    QRect cellRect(int index) const {
        const auto& cells = cellTable()->cells();
        return cells.area(index / cells.columns, index % cells.columns);
    }
    mutable std::vector<QAccessible::Id> cellIds_;
};

// The toolkit calls this with the object's class name and, on null, with the names of its base
// classes in turn. A class derived from Form is therefore caught under "Form", and the casts hold
// because the name comes from the object's own class chain.
QAccessibleInterface* interfaceFor(const QString& className, QObject* object) {
    if (className == QLatin1String("Form"))
        return new FormInterface(static_cast<Form*>(object));
    if (className == QLatin1String("Picture"))
        return new PictureInterface(static_cast<Picture*>(object));
    if (className == QLatin1String("OffscreenButton"))
        return new OffscreenButtonInterface(static_cast<OffscreenButton*>(object));
    if (className == QLatin1String("ReadOnlyEdit"))
        return new EditTextInterface(static_cast<ReadOnlyEdit*>(object));
    if (className == QLatin1String("ReadOnlyBox"))
        return new BoxTextInterface(static_cast<ReadOnlyBox*>(object));
    // Only the tab row directly inside a notebook of the program's own is taken over; any other
    // QTabBar keeps the toolkit's interface.
    if (className == QLatin1String("QTabBar") && qobject_cast<TabbedNotebook*>(object->parent()))
        return new TabRowInterface(static_cast<QTabBar*>(object));
    if (className == QLatin1String("StatusLine"))
        return new StatusLineInterface(static_cast<StatusLine*>(object));
    if (className == QLatin1String("CellTable"))
        return new CellTableInterface(static_cast<CellTable*>(object));
    return nullptr;
}

// A screen reader that comes after the game's window was activated, or whose
// bridge connected only then, has missed that activation and the focus that
// came with it: they are told again once the bridge is ready.
class LateListener : public QAccessible::ActivationObserver {
  public:
    void accessibilityActiveChanged(bool active) override {
        // The timer puts the retelling off until control is back in the event loop. Becoming
        // inactive calls for nothing.
        if (active)
            QTimer::singleShot(0, qApp, retellActiveWindow);
    }

  private:
    static void retellActiveWindow() {
        QWidget* window = QApplication::activeWindow();
        if (!window)
            return;
        // The event carries the flags that changed, not their new values: `active` set here means
        // that this flag has changed, and the bridge reads the value from the window's interface.
        QAccessible::State activated;
        activated.active = true;
        QAccessibleStateChangeEvent activation(window, activated);
        QAccessible::updateAccessibility(&activation);
        // The focus is told after the window, the order in which an ordinary activation would
        // bring them.
        if (QWidget* focus = QApplication::focusWidget())
            announce(focus, QAccessible::Focus);
    }
};

} // namespace

// May be called more than once; only the first call installs anything. The observer is static
// because the toolkit keeps just a pointer to it, so it has to outlive this call.
void installAccessibleInterfaces() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        QAccessible::installFactory(interfaceFor);
        static LateListener lateListener;
        QAccessible::installActivationObserver(&lateListener);
    });
}

// Costs next to nothing while no screen reader listens. The event can live on the stack because it
// is handled before updateAccessibility returns.
void announce(QObject* object, QAccessible::Event change) {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(object, change);
    QAccessible::updateAccessibility(&event);
}

// The window becomes the QObject parent and so deletes the line with itself. window() casts that
// parent back without a check, so the line must never be given a parent that is no widget.
StatusLine::StatusLine(QWidget* window, const QRect& area, std::function<QString()> text)
    : QObject(window), area_(area), text_(std::move(text)) {
    setObjectName("status");
}

QWidget* StatusLine::window() const {
    return static_cast<QWidget*>(parent());
}

// A screen reader speaks a notification as it comes to show.
void StatusLine::tell(const QString& news) {
    // Kept even when nobody listens, so that a screen reader that arrives later can still read the
    // latest news through NewsInterface.
    news_ = news;
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(this)->child(0);
    // The order counts. The new name comes first, so that the text is current when the
    // notification shows; the hide comes before the show, so that news following earlier news
    // appears again instead of seeming to be there already.
    for (QAccessible::Event change :
         {QAccessible::NameChanged, QAccessible::ObjectHide, QAccessible::ObjectShow}) {
        QAccessibleEvent event(notification, change);
        QAccessible::updateAccessibility(&event);
    }
}

// The functions for a cell's name and area are called without a check and must be set; those for
// pressing and for naming rows and columns may be left empty. The window owns the table, as it
// does a status line.
CellTable::CellTable(QWidget* window, const QString& name, Cells cells)
    : QObject(window), name_(name), cells_(std::move(cells)) {}

QWidget* CellTable::window() const {
    return static_cast<QWidget*>(parent());
}

// Notes every cell's name in the order of CellTableInterface::child, so that entry i belongs to
// child i. Clearing first lets a newly made interface start again from the present names.
void CellTable::remember() {
    told_.clear();
    for (int i = 0; i < cells_.rows * cells_.columns; ++i)
        told_.push_back(cells_.name(i / cells_.columns, i % cells_.columns));
}

// Only once a screen reader has looked at the table, and so made its
// interface, is there anything it could hear as changed.
void CellTable::changed() {
    if (told_.empty() || !QAccessible::isActive())
        return;
    // The interface gives access to the single cells: child(i) below makes a cell's interface if
    // the reader has not asked for that cell yet.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this);
    for (int i = 0; i < int(told_.size()); ++i) {
        QString now = cells_.name(i / cells_.columns, i % cells_.columns);
        // Only cells whose name differs from what was last told send an event. If "red, blue, red"
        // was told and the cells now read "red, red, red", there is one event, for cell 1.
        if (now == told_[size_t(i)])
            continue;
        // Stored before the event goes out, so that the next call compares with what has now been
        // told and does not announce the same change twice.
        told_[size_t(i)] = std::move(now);
        QAccessibleEvent event(table->child(i), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}
