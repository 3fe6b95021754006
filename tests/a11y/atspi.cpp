// Before the toolkit's headers, whose keywords its own declarations clash with.
#include <gio/gio.h>

#include "atspi.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <utility>

namespace {

// What a call answered, with any error dropped: a dead or missing object
// reads as empty.
template <typename T> T answer(T value, GError* error) {
    // Only the error is dealt with here: the value passes through unchanged even after a failure,
    // so what a caller sees then is whatever the failed call returned, such as a null pointer.
    if (error)
        g_error_free(error);
    return value;
}

// Takes over a string that the caller must free: copies it, frees it with GLib's own g_free, and
// returns the copy. Null reads as an empty string, so callers cannot tell the two apart.
std::string taken(gchar* text) {
    std::string copy = text ? text : "";
    g_free(text);
    return copy;
}

// Deleter for the interface pointers that libatspi hands out with a reference of their own. Held
// therefore drops exactly one reference on every way out of a method, early returns included.
template <typename Interface> struct Unref {
    void operator()(Interface* interface) const {
        if (interface)
            g_object_unref(interface);
    }
};
template <typename Interface> using Held = std::unique_ptr<Interface, Unref<Interface>>;

} // namespace

// Each Node owns one reference to its object, so a copy has to take another. The constructor from
// a raw pointer takes none: it adopts the reference its caller already holds.
Node::Node(const Node& other) : object_(other.object_) {
    if (object_)
        g_object_ref(object_);
}

// The argument comes by value, so the copy constructor has already taken the new reference. After
// the swap the parameter holds the old object and releases it as it goes out of scope, which also
// makes assigning a node to itself harmless.
Node& Node::operator=(Node other) {
    std::swap(object_, other.object_);
    return *this;
}

Node::~Node() {
    if (object_)
        g_object_unref(object_);
}

// An empty node answers with an empty string without any call. The same pattern runs through the
// readers below, each with its own value for "nothing there".
std::string Node::name() const {
    GError* error = nullptr;
    return object_ ? answer(taken(atspi_accessible_get_name(object_, &error)), error) : "";
}

std::string Node::description() const {
    GError* error = nullptr;
    return object_ ? answer(taken(atspi_accessible_get_description(object_, &error)), error) : "";
}

AtspiRole Node::role() const {
    GError* error = nullptr;
    return object_ ? answer(atspi_accessible_get_role(object_, &error), error) : ATSPI_ROLE_INVALID;
}

// Goes through libatspi's state set, which may be cached. Use isNow where a stale answer would
// matter.
bool Node::is(AtspiStateType state) const {
    if (!object_)
        return false;
    Held<AtspiStateSet> states(atspi_accessible_get_state_set(object_));
    return states && atspi_state_set_contains(states.get(), state);
}

// Asks the program directly over D-Bus and decodes the reply by hand. No object, no reply, a reply
// that is not an array and one with too few words all read as false.
bool Node::isNow(AtspiStateType state) const {
    if (!object_)
        return false;
    // Asked on libatspi's own connection, whose cache the answer leaves alone.
    const AtspiObject& object = object_->parent;
    DBusMessage* question = dbus_message_new_method_call(object.app->bus_name, object.path,
                                                         "org.a11y.atspi.Accessible", "GetState");
    // Blocks for up to 5000 milliseconds. An error reply or a timeout gives null, and no error
    // details are requested.
    DBusMessage* reply =
        dbus_connection_send_with_reply_and_block(object.app->bus, question, 5000, nullptr);
    // The question is ours to release whether or not a reply came, hence before the check for
    // null.
    dbus_message_unref(question);
    if (!reply)
        return false;
    // The states as bits, 32 to a word.
    bool set = false;
    DBusMessageIter answer, words;
    if (dbus_message_iter_init(reply, &answer) &&
        dbus_message_iter_get_arg_type(&answer) == DBUS_TYPE_ARRAY) {
        dbus_message_iter_recurse(&answer, &words);
        // The state's number picks the word and the bit within it: state 33 is in word 33 / 32 = 1
        // at bit 33 % 32 = 1. The loop ends at the first element that is not a 32-bit word, which
        // includes the end of the array.
        for (int word = 0; dbus_message_iter_get_arg_type(&words) == DBUS_TYPE_UINT32;
             ++word, dbus_message_iter_next(&words)) {
            dbus_uint32_t bits = 0;
            dbus_message_iter_get_basic(&words, &bits);
            if (word == state / 32)
                set = (bits >> (state % 32)) & 1;
        }
    }
    // The iterators point into the reply, so it is released only once the bits have been read.
    dbus_message_unref(reply);
    return set;
}

// Reads the count once, then fetches child by child. A child that can no longer be fetched is left
// out, so a position in the result can be lower than the child's own index; use child() where the
// index matters.
std::vector<Node> Node::children() const {
    std::vector<Node> all;
    if (!object_)
        return all;
    GError* error = nullptr;
    const int count = answer(atspi_accessible_get_child_count(object_, &error), error);
    for (int i = 0; i < count; ++i) {
        // GLib wants the error pointer null at the start of every call, so it is reset for each
        // child.
        error = nullptr;
        Node child(answer(atspi_accessible_get_child_at_index(object_, i, &error), error));
        if (child)
            all.push_back(child);
    }
    return all;
}

// Zero stands for no object as well as for no children.
int Node::childCount() const {
    GError* error = nullptr;
    return object_ ? answer(atspi_accessible_get_child_count(object_, &error), error) : 0;
}

Node Node::child(int index) const {
    GError* error = nullptr;
    return Node(object_ ? answer(atspi_accessible_get_child_at_index(object_, index, &error), error)
                        : nullptr);
}

// An empty node gives -1, since 0 is a real position.
int Node::indexInParent() const {
    GError* error = nullptr;
    return object_ ? answer(atspi_accessible_get_index_in_parent(object_, &error), error) : -1;
}

// Searches depth first: a child is tested, then everything below it, before its next sibling. The
// node itself is never tested. Comparing the role first spares reading the name of children with
// another role.
Node Node::find(const std::string& name, AtspiRole role, bool deep) const {
    for (const Node& child : children()) {
        if (child.role() == role && child.name() == name)
            return child;
        if (deep)
            if (Node below = child.find(name, role, true))
                return below;
    }
    return {};
}

Node Node::parent() const {
    GError* error = nullptr;
    return Node(object_ ? answer(atspi_accessible_get_parent(object_, &error), error) : nullptr);
}

int Node::processId() const {
    GError* error = nullptr;
    return object_ ? int(answer(atspi_accessible_get_process_id(object_, &error), error)) : 0;
}

// An object without the component interface, or without an answer, gives a default QRect, which is
// null and empty.
QRect Node::extents() const {
    Held<AtspiComponent> component(object_ ? atspi_accessible_get_component_iface(object_)
                                           : nullptr);
    if (!component)
        return {};
    GError* error = nullptr;
    AtspiRect* r = answer(
        atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, &error), error);
    if (!r)
        return {};
    // The rectangle belongs to us and is freed with g_free, so its numbers are copied out first.
    const QRect extents(r->x, r->y, r->width, r->height);
    g_free(r);
    return extents;
}

// The point is given in screen coordinates, the same system extents() answers in, so a point taken
// from one node's extents can be passed here unchanged.
Node Node::accessibleAt(QPoint point) const {
    Held<AtspiComponent> component(object_ ? atspi_accessible_get_component_iface(object_)
                                           : nullptr);
    GError* error = nullptr;
    return Node(component ? answer(atspi_component_get_accessible_at_point(
                                       component.get(), point.x(), point.y(),
                                       ATSPI_COORD_TYPE_SCREEN, &error),
                                   error)
                          : nullptr);
}

bool Node::contains(QPoint point) const {
    Held<AtspiComponent> component(object_ ? atspi_accessible_get_component_iface(object_)
                                           : nullptr);
    GError* error = nullptr;
    return component && answer(atspi_component_contains(component.get(), point.x(), point.y(),
                                                        ATSPI_COORD_TYPE_SCREEN, &error),
                               error);
}

// Puts one entry in the list for every index, even when a name reads as empty. press() relies on
// this: a position in the list is the action's index on the object.
std::vector<std::string> Node::actions() const {
    std::vector<std::string> names;
    Held<AtspiAction> action(object_ ? atspi_accessible_get_action_iface(object_) : nullptr);
    if (!action)
        return names;
    GError* error = nullptr;
    const int count = answer(atspi_action_get_n_actions(action.get(), &error), error);
    for (int i = 0; i < count; ++i) {
        error = nullptr;
        names.push_back(
            answer(taken(atspi_action_get_action_name(action.get(), i, &error)), error));
    }
    return names;
}

// Finds the action by its exact name and triggers the first match by index. False means that there
// was no such action or that the call reported failure.
bool Node::press() const {
    const std::vector<std::string> names = actions();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] != "Press")
            continue;
        // The list held a name, so object_ cannot be null here. The interface is fetched anew
        // because actions() released its own.
        Held<AtspiAction> action(atspi_accessible_get_action_iface(object_));
        GError* error = nullptr;
        return answer(atspi_action_do_action(action.get(), int(i), &error), error);
    }
    return false;
}

// Only asks whether the interface exists: the temporary handle is compared with null and released
// again at the end of the statement.
bool Node::offersEditableText() const {
    return Held<AtspiEditableText>(object_ ? atspi_accessible_get_editable_text_iface(object_)
                                           : nullptr) != nullptr;
}

std::string Node::text() const {
    Held<AtspiText> text(object_ ? atspi_accessible_get_text_iface(object_) : nullptr);
    if (!text)
        return "";
    // From offset 0 to -1, which libatspi takes as the end of the text, so the whole text is read
    // without asking for its length first.
    GError* error = nullptr;
    return answer(taken(atspi_text_get_text(text.get(), 0, -1, &error)), error);
}

// Without a text interface the count is -1, so that a caller can tell this from an empty text,
// whose count is 0.
int Node::characterCount() const {
    Held<AtspiText> text(object_ ? atspi_accessible_get_text_iface(object_) : nullptr);
    GError* error = nullptr;
    return text ? answer(atspi_text_get_character_count(text.get(), &error), error) : -1;
}

int Node::caretOffset() const {
    Held<AtspiText> text(object_ ? atspi_accessible_get_text_iface(object_) : nullptr);
    GError* error = nullptr;
    return text ? answer(atspi_text_get_caret_offset(text.get(), &error), error) : -1;
}

// The calls that the bridge answers, old as they are, and Orca 43 makes.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS
Node::Span Node::textSpan(int offset, AtspiTextBoundaryType boundary, Whence whence) const {
    // Two failures stay apart in the result: an object without text gives an empty string, while a
    // text that returned no range gives "(no answer)". Both have -1 for start and end.
    Held<AtspiText> text(object_ ? atspi_accessible_get_text_iface(object_) : nullptr);
    if (!text)
        return {"", -1, -1};
    GError* error = nullptr;
    AtspiTextRange* range = nullptr;
    // The three calls take the same arguments and differ only in which piece they return relative
    // to the offset: the one before it, the one around it or the one after it.
    switch (whence) {
    case Whence::before:
        range = atspi_text_get_text_before_offset(text.get(), offset, boundary, &error);
        break;
    case Whence::at:
        range = atspi_text_get_text_at_offset(text.get(), offset, boundary, &error);
        break;
    case Whence::after:
        range = atspi_text_get_text_after_offset(text.get(), offset, boundary, &error);
        break;
    }
    if (!answer(range, error))
        return {"(no answer)", -1, -1};
    // The content is copied before the range is freed. The range is a boxed type that owns its
    // string, so it goes back through g_boxed_free and not plain g_free.
    Span span{range->content ? range->content : "", range->start_offset, range->end_offset};
    g_boxed_free(ATSPI_TYPE_TEXT_RANGE, range);
    return span;
}
G_GNUC_END_IGNORE_DEPRECATIONS

QRect Node::characterExtents(int offset) const {
    Held<AtspiText> text(object_ ? atspi_accessible_get_text_iface(object_) : nullptr);
    if (!text)
        return {};
    GError* error = nullptr;
    AtspiRect* r = answer(
        atspi_text_get_character_extents(text.get(), offset, ATSPI_COORD_TYPE_SCREEN, &error),
        error);
    if (!r)
        return {};
    const QRect extents(r->x, r->y, r->width, r->height);
    g_free(r);
    return extents;
}

std::pair<int, int> Node::selection() const {
    Held<AtspiText> text(object_ ? atspi_accessible_get_text_iface(object_) : nullptr);
    if (!text)
        return {0, 0};
    GError* error = nullptr;
    // Asks for selection number 0 only; any further selections of the same text are not looked at.
    AtspiRange* range = answer(atspi_text_get_selection(text.get(), 0, &error), error);
    if (!range)
        return {0, 0};
    const std::pair<int, int> selected{range->start_offset, range->end_offset};
    g_free(range);
    return selected;
}

// Only the bounds of the run are wanted, so the attribute table is released unread. FALSE leaves
// default attributes out of the question. Bounds that the call does not set stay at -1.
std::pair<int, int> Node::attributeRun(int offset) const {
    Held<AtspiText> text(object_ ? atspi_accessible_get_text_iface(object_) : nullptr);
    if (!text)
        return {-1, -1};
    int start = -1, end = -1;
    GError* error = nullptr;
    GHashTable* attributes = answer(
        atspi_text_get_attribute_run(text.get(), offset, FALSE, &start, &end, &error), error);
    if (attributes)
        g_hash_table_unref(attributes);
    return {start, end};
}

// Zero rows can mean an empty table or an object that is no table at all; columns() does the same.
int Node::rows() const {
    Held<AtspiTable> table(object_ ? atspi_accessible_get_table_iface(object_) : nullptr);
    GError* error = nullptr;
    return table ? answer(atspi_table_get_n_rows(table.get(), &error), error) : 0;
}

int Node::columns() const {
    Held<AtspiTable> table(object_ ? atspi_accessible_get_table_iface(object_) : nullptr);
    GError* error = nullptr;
    return table ? answer(atspi_table_get_n_columns(table.get(), &error), error) : 0;
}

// The position goes to the program unchecked. No table, or no cell returned, gives an empty node.
Node Node::cellAt(int row, int column) const {
    Held<AtspiTable> table(object_ ? atspi_accessible_get_table_iface(object_) : nullptr);
    GError* error = nullptr;
    return Node(table
                    ? answer(atspi_table_get_accessible_at(table.get(), row, column, &error), error)
                    : nullptr);
}

void Node::askAbout(int row, int column, int index) const {
    Held<AtspiTable> table(object_ ? atspi_accessible_get_table_iface(object_) : nullptr);
    if (!table)
        return;
    AtspiTable* t = table.get();
    // Nothing is returned from these questions, but what they hand over must still be released:
    // drop frees errors, unref frees the objects, and g_free below takes the descriptions.
    const auto drop = [](GError* error) {
        if (error)
            g_error_free(error);
    };
    const auto unref = [](gpointer object) {
        if (object)
            g_object_unref(object);
    };
    GError* error = nullptr;
    gint r = 0, c = 0, rows = 0, columns = 0;
    gboolean selected = FALSE;
    atspi_table_get_row_column_extents_at_index(t, index, &r, &c, &rows, &columns, &selected,
                                                &error);
    // The exchange passes the old error to drop and leaves null behind in one step, so that the
    // next call starts with a clean pointer as GLib requires.
    drop(std::exchange(error, nullptr));
    atspi_table_get_column_extent_at(t, row, column, &error);
    drop(std::exchange(error, nullptr));
    atspi_table_get_row_extent_at(t, row, column, &error);
    drop(std::exchange(error, nullptr));
    atspi_table_is_selected(t, row, column, &error);
    drop(std::exchange(error, nullptr));
    unref(atspi_table_get_row_header(t, row, &error));
    drop(std::exchange(error, nullptr));
    unref(atspi_table_get_column_header(t, column, &error));
    drop(std::exchange(error, nullptr));
    unref(atspi_table_get_accessible_at(t, row, column, &error));
    drop(std::exchange(error, nullptr));
    atspi_table_get_index_at(t, row, column, &error);
    drop(std::exchange(error, nullptr));
    atspi_table_get_row_at_index(t, index, &error);
    drop(std::exchange(error, nullptr));
    atspi_table_get_column_at_index(t, index, &error);
    drop(std::exchange(error, nullptr));
    g_free(atspi_table_get_row_description(t, row, &error));
    drop(std::exchange(error, nullptr));
    g_free(atspi_table_get_column_description(t, column, &error));
    drop(std::exchange(error, nullptr));
    atspi_table_is_row_selected(t, row, &error);
    drop(std::exchange(error, nullptr));
    atspi_table_is_column_selected(t, column, &error);
    drop(std::exchange(error, nullptr));
}

namespace {

// Collects what was answered amiss, with the question that was asked: each
// question a call that takes the place of an error.
class Amiss {
  public:
    // Keeps a reference to the caller's list, which must outlive this object.
    explicit Amiss(std::vector<std::string>& lines) : lines_(lines) {}

    // Runs the call and adds at most one line. An error is reported even if the value happens to
    // equal the expected one, since an answer that is right only by way of a failure does not
    // count.
    template <typename Call, typename U>
    void expect(const std::string& question, const Call& call, U expected) {
        GError* error = nullptr;
        const auto answered = call(&error);
        if (error) {
            lines_.push_back(question + ": error " + error->message);
            g_error_free(error);
        } else if (!(answered == expected)) {
            lines_.push_back(question + ": answered otherwise");
        }
    }
    // Turns the returned object into a yes or no, so that expect can compare it with true. An
    // object that came back against expectation is released here, as nobody else holds it.
    template <typename Call> void expectNone(const std::string& question, const Call& call) {
        expect(
            question,
            [&](GError** error) {
                const gpointer answered = call(error);
                if (answered)
                    g_object_unref(answered);
                return answered == nullptr;
            },
            true);
    }
    // A null string counts as empty too, because taken() turns it into one.
    template <typename Call> void expectEmpty(const std::string& question, const Call& call) {
        expect(
            question, [&](GError** error) { return taken(call(error)); }, std::string());
    }

  private:
    std::vector<std::string>& lines_;
};

// Labels a question for the report: at("GetRowHeader", -1) gives "GetRowHeader(-1)", and the form
// below gives "GetIndexAt(-1,0)" for two numbers.
std::string at(const char* call, int a) {
    return std::string(call) + "(" + std::to_string(a) + ")";
}
std::string at(const char* call, int a, int b) {
    return std::string(call) + "(" + std::to_string(a) + "," + std::to_string(b) + ")";
}

} // namespace

// Puts its questions to the table and action interfaces, as far as the object has them. An empty
// list means that every question got the expected answer, or that the object has neither
// interface.
std::vector<std::string> Node::answersOutside() const {
    std::vector<std::string> lines;
    Amiss amiss(lines);
    if (Held<AtspiTable> held(object_ ? atspi_accessible_get_table_iface(object_) : nullptr);
        held) {
        AtspiTable* t = held.get();
        const int rows = atspi_table_get_n_rows(t, nullptr);
        const int columns = atspi_table_get_n_columns(t, nullptr);
        // Steps just past each edge, then past both at once. For 2 rows and 3 columns the pairs
        // are (-1,0), (2,0), (0,-1), (0,3), (-1,-1) and (2,3).
        for (const auto& [r, c] : std::vector<std::pair<int, int>>{
                 {-1, 0}, {rows, 0}, {0, -1}, {0, columns}, {-1, -1}, {rows, columns}}) {
            amiss.expectNone(at("GetAccessibleAt", r, c),
                             [&](GError** e) { return atspi_table_get_accessible_at(t, r, c, e); });
            amiss.expect(
                at("GetIndexAt", r, c),
                [&](GError** e) { return atspi_table_get_index_at(t, r, c, e); }, -1);
            amiss.expect(
                at("GetRowExtentAt", r, c),
                [&](GError** e) { return atspi_table_get_row_extent_at(t, r, c, e); }, 0);
            amiss.expect(
                at("GetColumnExtentAt", r, c),
                [&](GError** e) { return atspi_table_get_column_extent_at(t, r, c, e); }, 0);
            amiss.expect(
                at("IsSelected", r, c),
                [&](GError** e) { return atspi_table_is_selected(t, r, c, e); }, FALSE);
        }
        for (int r : {-1, rows}) {
            amiss.expectEmpty(at("GetRowDescription", r),
                              [&](GError** e) { return atspi_table_get_row_description(t, r, e); });
            amiss.expectNone(at("GetRowHeader", r),
                             [&](GError** e) { return atspi_table_get_row_header(t, r, e); });
            amiss.expect(
                at("IsRowSelected", r),
                [&](GError** e) { return atspi_table_is_row_selected(t, r, e); }, FALSE);
        }
        for (int c : {-1, columns}) {
            amiss.expectEmpty(at("GetColumnDescription", c), [&](GError** e) {
                return atspi_table_get_column_description(t, c, e);
            });
            amiss.expectNone(at("GetColumnHeader", c),
                             [&](GError** e) { return atspi_table_get_column_header(t, c, e); });
            amiss.expect(
                at("IsColumnSelected", c),
                [&](GError** e) { return atspi_table_is_column_selected(t, c, e); }, FALSE);
        }
        // Before the first cell, just past the last, just past the last child, and far out. With 2
        // rows, 3 columns and 11 children these are -1, 6, 11 and 1 << 30. Without children beyond
        // the cells, the second and third are the same index, asked twice.
        for (int index : {-1, rows * columns, childCount(), 1 << 30}) {
            // No cell there: no row, no column, nothing spanned.
            amiss.expect(
                at("GetRowColumnExtentsAtIndex", index),
                [&](GError** e) {
                    // Each starting value differs from the one expected below, so an answer that
                    // leaves one of them unwritten is reported too.
                    gint r = 0, c = 0, rowSpan = 1, columnSpan = 1;
                    gboolean selected = TRUE;
                    const gboolean found = atspi_table_get_row_column_extents_at_index(
                        t, index, &r, &c, &rowSpan, &columnSpan, &selected, e);
                    return std::tuple(found, r, c, rowSpan, columnSpan, selected);
                },
                std::tuple(FALSE, -1, -1, 0, 0, FALSE));
            // With 6 cells and 11 children, index 6 is a child though not a cell: the question
            // above still expects nothing for it, but the two below are skipped.
            if (index >= rows * columns && index < childCount())
                continue; // a row's header, which has a row
            amiss.expect(
                at("GetRowAtIndex", index),
                [&](GError** e) { return atspi_table_get_row_at_index(t, index, e); }, -1);
            amiss.expect(
                at("GetColumnAtIndex", index),
                [&](GError** e) { return atspi_table_get_column_at_index(t, index, e); }, -1);
        }
    }
    if (Held<AtspiAction> held(object_ ? atspi_accessible_get_action_iface(object_) : nullptr);
        held) {
        AtspiAction* a = held.get();
        // Valid action indices run from 0 to the count less one, so -1 and the count itself are
        // the nearest ones outside.
        for (int i : {-1, atspi_action_get_n_actions(a, nullptr)}) {
            amiss.expectEmpty(at("GetName", i),
                              [&](GError** e) { return atspi_action_get_action_name(a, i, e); });
            amiss.expectEmpty(at("GetDescription", i), [&](GError** e) {
                return atspi_action_get_action_description(a, i, e);
            });
            amiss.expectEmpty(at("GetKeyBinding", i),
                              [&](GError** e) { return atspi_action_get_key_binding(a, i, e); });
        }
    }
    return lines;
}

std::string Node::rowDescription(int row) const {
    Held<AtspiTable> table(object_ ? atspi_accessible_get_table_iface(object_) : nullptr);
    GError* error = nullptr;
    return table ? answer(taken(atspi_table_get_row_description(table.get(), row, &error)), error)
                 : "";
}

std::string Node::columnDescription(int column) const {
    Held<AtspiTable> table(object_ ? atspi_accessible_get_table_iface(object_) : nullptr);
    GError* error = nullptr;
    return table ? answer(taken(atspi_table_get_column_description(table.get(), column, &error)),
                          error)
                 : "";
}

// libatspi keeps what it reads, and has the program's events update it, only
// while its main loop runs, as it does in a screen reader. These tests pump
// its main context themselves, between their own calls; the loop is told to
// run all the same, so that they read what a screen reader reads.
extern "C" GMainLoop* atspi_main_loop;

// atspi_init returns 0 when it connects and 1 when it was already initialised, so calling this
// again is fine; anything higher is an error code. The loop is created once and kept for later
// calls.
void connectToAccessibilityBus() {
    if (atspi_init() > 1)
        throw std::runtime_error("the accessibility bus could not be reached");
    if (!atspi_main_loop)
        atspi_main_loop = g_main_loop_new(nullptr, FALSE);
}

std::vector<std::string> kindsAScreenReaderHears() {
    return {"object:property-change", "object:state-changed",    "object:children-changed",
            "object:text-changed",    "object:text-caret-moved", "object:text-selection-changed",
            "window:activate"};
}

// Looks through the applications registered on desktop 0 at this moment. A program that has just
// started may not be there yet, so an empty node can also mean "not yet".
Node applicationOf(int processId) {
    Node desktop(atspi_get_desktop(0));
    for (const Node& application : desktop.children())
        if (application.processId() == processId)
            return application;
    return {};
}

// Delivers all waiting events before each test of the condition, so that done() sees their effect.
// The condition is tested at least once, even with zero seconds, and it wins over a deadline that
// has just passed. The steady clock keeps changes of the system time out of the wait.
bool pumpUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // FALSE makes each step return at once when nothing is waiting; a blocking step could
        // sleep past the deadline.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The callback gets this object's address as its user data, so a Listener must stay where it is
// while registered; that is why it cannot be copied. A type that cannot be registered throws.
Listener::Listener(const std::vector<std::string>& types)
    : listener_(atspi_event_listener_new(&Listener::onEvent, this, nullptr)), types_(types) {
    for (const std::string& type : types_) {
        GError* error = nullptr;
        if (!answer(atspi_event_listener_register(listener_, type.c_str(), &error), error))
            throw std::runtime_error("cannot listen to " + type);
    }
}

// Deregisters each type first, because onEvent would otherwise be called with the address of an
// object that is gone.
Listener::~Listener() {
    for (const std::string& type : types_) {
        GError* error = nullptr;
        answer(atspi_event_listener_deregister(listener_, type.c_str(), &error), error);
    }
    g_object_unref(listener_);
}

// Runs while the main context is pumped, for example within pumpUntil. The event is ours to free,
// and its source goes with it, so the node takes a reference of its own for the record to keep.
void Listener::onEvent(AtspiEvent* event, void* self) {
    Node source(event->source ? static_cast<AtspiAccessible*>(g_object_ref(event->source))
                              : nullptr);
    // Name and role are read now, as the source may change or vanish later. The record is complete
    // before the event is freed, since type and detail come from it.
    static_cast<Listener*>(self)->heard_.push_back(
        {event->type ? event->type : "", source.name(), source.role(), event->detail1, source});
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

// Both strings must match in full: a recorded type that merely begins with the wanted one does not
// count.
bool Listener::heardFrom(const std::string& type, const std::string& source) const {
    for (const Heard& event : heard_)
        if (event.type == type && event.source == source)
            return true;
    return false;
}

GDBusConnection* clientConnectionToTheAccessibilityBus() {
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!session)
        return nullptr;
    // Waits up to 20000 milliseconds, which leaves time for the launcher to be started by this
    // very call. The reply must hold exactly one string, or the call fails and gives null.
    GVariant* reply = g_dbus_connection_call_sync(
        session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
        G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 20000, nullptr, nullptr);
    g_object_unref(session);
    if (!reply)
        return nullptr;
    const gchar* address = nullptr;
    // "&s" borrows the string from the reply without copying it, so the reply is released only
    // after the connection has been made.
    g_variant_get(reply, "(&s)", &address);
    // A private connection, not one shared through g_bus_get_sync. The flags make it authenticate
    // as a client and greet the other end as a message bus, which gives it a name there. If it
    // fails, null goes back to the caller.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_variant_unref(reply);
    return bus;
}
