// A screen reader's view of a program: its accessibility tree read through the
// AT-SPI bus with libatspi, as Orca reads it, in a few plain C++ calls.
#pragma once

#include <QRect>
#include <atspi/atspi.h>

#include <functional>
#include <string>
#include <vector>

// One object of the tree, or none. What a call reads may come from
// libatspi's cache, as a screen reader's does: kept up to date by the
// program's events.
class Node {
  public:
    Node() = default;
    explicit Node(AtspiAccessible* adopted) : object_(adopted) {}
    Node(const Node& other);
    Node& operator=(Node other);
    ~Node();

    explicit operator bool() const { return object_ != nullptr; }
    AtspiAccessible* get() const { return object_; }

    std::string name() const;
    std::string description() const;
    AtspiRole role() const;
    bool is(AtspiStateType state) const;
    // The state as the program answers it now, for a wait on the program,
    // with the cache left as it is. Under load, libatspi's cache was seen to
    // keep a frame inactive for a minute after the program had answered an
    // earlier question and then told it active (its event heard, its own
    // answer active).
    bool isNow(AtspiStateType state) const;
    std::vector<Node> children() const;
    int childCount() const;
    Node child(int index) const; // none outside the children
    int indexInParent() const;
    // The first child, or descendant when `deep`, with this name and role.
    Node find(const std::string& name, AtspiRole role, bool deep = false) const;
    Node parent() const;
    int processId() const;

    QRect extents() const;           // on the screen
    Node accessibleAt(QPoint) const; // the child at a point of the screen
    bool contains(QPoint) const;     // a point of the screen
    std::vector<std::string> actions() const;
    bool press() const; // the press action, as a screen reader does it
    bool offersEditableText() const;

    // The text interface.
    std::string text() const;
    int characterCount() const;
    int caretOffset() const;
    struct Span {
        std::string text;
        int start, end;
    };
    enum class Whence { before, at, after };
    Span textSpan(int offset, AtspiTextBoundaryType boundary, Whence whence) const;
    QRect characterExtents(int offset) const;
    std::pair<int, int> selection() const; // (0, 0) when none
    std::pair<int, int> attributeRun(int offset) const;

    // The table interface.
    int rows() const;
    int columns() const;
    Node cellAt(int row, int column) const;
    // Questions about any row and column, asked only to be answered.
    void askAbout(int row, int column, int index) const;
    // Every question about an index outside the object's parts (its table's
    // rows, columns and cells, its actions), asked as a client may: each
    // answer that is not empty, none or false, or is an error, one line.
    std::vector<std::string> answersOutside() const;
    std::string rowDescription(int row) const;
    std::string columnDescription(int column) const;

  private:
    AtspiAccessible* object_ = nullptr;
};

// Connects to the accessibility bus of the session in DBUS_SESSION_BUS_ADDRESS,
// starting it if need be.
void connectToAccessibilityBus();

// A connection of its own to that accessibility bus, as a client that speaks
// D-Bus itself reaches it (the launcher gives its address): nothing when there
// is none. The caller unrefs it. (Declared as gio does: its header clashes
// with the toolkit's keywords where both are included.)
typedef struct _GDBusConnection GDBusConnection;
GDBusConnection* clientConnectionToTheAccessibilityBus();

// The program sends an event only of the kinds that some client listens to;
// these are the ones that keep a screen reader's cache current.
std::vector<std::string> kindsAScreenReaderHears();

// The application of this process id on the desktop, or none.
Node applicationOf(int processId);

// Lets the bus deliver what it has, for up to `seconds`, until `done` holds.
bool pumpUntil(const std::function<bool()>& done, double seconds = 20);

// Records the events of some types, as a screen reader hears them.
class Listener {
  public:
    struct Heard {
        std::string type;
        std::string source; // the source's name when heard
        AtspiRole role;
        int detail1;
        Node object; // the source itself, to be read again later
    };

    explicit Listener(const std::vector<std::string>& types);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    const std::vector<Heard>& heard() const { return heard_; }
    void forget() { heard_.clear(); }
    // Whether an event of this type came from an object of this name.
    bool heardFrom(const std::string& type, const std::string& source) const;

  private:
    static void onEvent(AtspiEvent* event, void* self);
    AtspiEventListener* listener_;
    std::vector<std::string> types_;
    std::vector<Heard> heard_;
};
