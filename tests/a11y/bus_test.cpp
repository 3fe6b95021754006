// Every call that a client can make to the game's objects on the accessibility
// bus, sent to every object of the tree: each method of each AT-SPI interface,
// the properties' Get, GetAll and Set, and introspection, with well-formed
// arguments in range and out of it, and with wrong ones. The game lives,
// answers each call within a bound, answers only for the interfaces an object
// says it has and in the types that AT-SPI gives them, answers GetAll with
// what Get answers, and prints nothing.
// GDBus before the toolkit's headers, which take the word "signals".
#include <gio/gio.h>

#include "fixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A method: its name, the types of its arguments and of its answer (none
// given where the game never offers the interface).
struct Method {
    // An empty out stands for two cases: a method that answers nothing, like CopyText, and one of
    // an interface no object here is expected to offer. The second is never compared with an
    // answer, because a reply from an interface the object lacks is already a fault. If an object
    // starts to offer Image or Hyperlink, say, their answers must be filled in first, or each
    // reply is measured against "()".
    std::string name, in, out{};
};
// The type is compared as a string with what g_variant_get_type_string gives, so it has to be
// written exactly as GVariant writes it, "(so)" and not "so" for a reference to an object.
struct Property {
    std::string name, type;
    // Decides whether the property test sends a Set with a value of the right type and expects a
    // refusal. Marking a property writable takes it out of that check.
    bool writable = false;
};
// One row of the table that both walks go through. The property test reads only the properties and
// the method test only the methods, so either list may be empty, as for Value and Component.
struct Interface {
    std::string name;
    std::vector<Method> methods;
    std::vector<Property> properties;
};

// The interfaces as AT-SPI defines them.
const std::vector<Interface>& atspi() {
    // Built at the first call and kept until the program ends, so references into it stay valid.
    // An interface or property the game offers but this table lacks is not called by name, though
    // the GetAll comparison still notices an additional property.
    static const std::vector<Interface> all = {
        {"org.a11y.atspi.Accessible",
         {{"GetChildAtIndex", "i", "(so)"},
          {"GetChildren", "", "a(so)"},
          {"GetIndexInParent", "", "i"},
          {"GetRelationSet", "", "a(ua(so))"},
          {"GetRole", "", "u"},
          {"GetRoleName", "", "s"},
          {"GetLocalizedRoleName", "", "s"},
          {"GetState", "", "au"},
          {"GetAttributes", "", "a{ss}"},
          {"GetApplication", "", "(so)"},
          {"GetInterfaces", "", "as"}},
         {{"Name", "s"},
          {"Description", "s"},
          {"Parent", "(so)"},
          {"ChildCount", "i"},
          {"Locale", "s"},
          {"AccessibleId", "s"}}},
        {"org.a11y.atspi.Application",
         {{"GetLocale", "u", "s"},
          {"RegisterEventListener", "s", ""},
          {"DeregisterEventListener", "s", ""},
          {"GetApplicationBusAddress", "", "s"}},
         {{"ToolkitName", "s"}, {"Version", "s"}, {"AtspiVersion", "s"}, {"Id", "i", true}}},
        {"org.a11y.atspi.Component",
         {{"Contains", "iiu", "b"},
          {"GetAccessibleAtPoint", "iiu", "(so)"},
          {"GetExtents", "u", "(iiii)"},
          {"GetPosition", "u", "ii"},
          {"GetSize", "", "ii"},
          {"GetLayer", "", "u"},
          {"GetMDIZOrder", "", "n"},
          {"GrabFocus", "", "b"},
          {"GetAlpha", "", "d"},
          {"SetExtents", "iiiiu", "b"},
          {"SetPosition", "iiu", "b"},
          {"SetSize", "ii", "b"},
          {"ScrollTo", "u", "b"},
          {"ScrollToPoint", "uii", "b"}},
         {}},
        {"org.a11y.atspi.Action",
         {{"GetDescription", "i", "s"},
          {"GetName", "i", "s"},
          {"GetLocalizedName", "i", "s"},
          {"GetKeyBinding", "i", "s"},
          {"GetActions", "", "a(sss)"},
          {"DoAction", "i", "b"}},
         {{"NActions", "i"}}},
        {"org.a11y.atspi.Text",
         {{"GetStringAtOffset", "iu", "sii"},
          {"GetText", "ii", "s"},
          {"SetCaretOffset", "i", "b"},
          {"GetTextBeforeOffset", "iu", "sii"},
          {"GetTextAtOffset", "iu", "sii"},
          {"GetTextAfterOffset", "iu", "sii"},
          {"GetCharacterAtOffset", "i", "i"},
          {"GetAttributeValue", "is", "s"},
          {"GetAttributes", "i", "a{ss}ii"},
          {"GetDefaultAttributes", "", "a{ss}"},
          {"GetCharacterExtents", "iu", "iiii"},
          {"GetOffsetAtPoint", "iiu", "i"},
          {"GetNSelections", "", "i"},
          {"GetSelection", "i", "ii"},
          {"AddSelection", "ii", "b"},
          {"RemoveSelection", "i", "b"},
          {"SetSelection", "iii", "b"},
          {"GetRangeExtents", "iiu", "iiii"},
          {"GetBoundedRanges", "iiiiuuu", "a(iisv)"},
          {"GetAttributeRun", "ib", "a{ss}ii"},
          {"GetDefaultAttributeSet", "", "a{ss}"},
          {"ScrollSubstringTo", "iiu", "b"},
          {"ScrollSubstringToPoint", "iiuii", "b"}},
         {{"CharacterCount", "i"}, {"CaretOffset", "i"}}},
        {"org.a11y.atspi.EditableText",
         {{"SetTextContents", "s", "b"},
          {"InsertText", "isi", "b"},
          {"CopyText", "ii", ""},
          {"CutText", "ii", "b"},
          {"DeleteText", "ii", "b"},
          {"PasteText", "i", "b"}},
         {}},
        {"org.a11y.atspi.Value",
         {},
         {{"MinimumValue", "d"},
          {"MaximumValue", "d"},
          {"MinimumIncrement", "d"},
          {"CurrentValue", "d", true},
          {"Text", "s"}}},
        {"org.a11y.atspi.Table",
         {{"GetAccessibleAt", "ii", "(so)"},   {"GetIndexAt", "ii", "i"},
          {"GetRowAtIndex", "i", "i"},         {"GetColumnAtIndex", "i", "i"},
          {"GetRowDescription", "i", "s"},     {"GetColumnDescription", "i", "s"},
          {"GetRowExtentAt", "ii", "i"},       {"GetColumnExtentAt", "ii", "i"},
          {"GetRowHeader", "i", "(so)"},       {"GetColumnHeader", "i", "(so)"},
          {"GetSelectedRows", "", "ai"},       {"GetSelectedColumns", "", "ai"},
          {"IsRowSelected", "i", "b"},         {"IsColumnSelected", "i", "b"},
          {"IsSelected", "ii", "b"},           {"AddRowSelection", "i", "b"},
          {"AddColumnSelection", "i", "b"},    {"RemoveRowSelection", "i", "b"},
          {"RemoveColumnSelection", "i", "b"}, {"GetRowColumnExtentsAtIndex", "i", "biiiib"}},
         {{"NRows", "i"},
          {"NColumns", "i"},
          {"Caption", "(so)"},
          {"Summary", "(so)"},
          {"NSelectedRows", "i"},
          {"NSelectedColumns", "i"}}},
        {"org.a11y.atspi.TableCell",
         {{"GetRowColumnSpan", ""}},
         {{"ColumnSpan", "i"}, {"Position", "(ii)"}, {"RowSpan", "i"}, {"Table", "(so)"}}},
        {"org.a11y.atspi.Selection",
         {{"GetSelectedChild", "i"},
          {"SelectChild", "i"},
          {"DeselectSelectedChild", "i"},
          {"IsChildSelected", "i"},
          {"SelectAll", ""},
          {"ClearSelection", ""},
          {"DeselectChild", "i"}},
         {{"NSelectedChildren", "i"}}},
        {"org.a11y.atspi.Hypertext",
         {{"GetNLinks", ""}, {"GetLink", "i"}, {"GetLinkIndex", "i"}},
         {}},
        {"org.a11y.atspi.Hyperlink",
         {{"GetObject", "i"}, {"GetURI", "i"}, {"IsValid", ""}},
         {{"NAnchors", "n"}, {"StartIndex", "i"}, {"EndIndex", "i"}}},
        {"org.a11y.atspi.Image",
         {{"GetImageExtents", "u"}, {"GetImagePosition", "u"}, {"GetImageSize", ""}},
         {{"ImageDescription", "s"}, {"ImageLocale", "s"}}},
        {"org.a11y.atspi.Document",
         {{"GetLocale", ""}, {"GetAttributeValue", "s"}, {"GetAttributes", ""}},
         {{"CurrentPageNumber", "i"}, {"PageCount", "i"}}},
        {"org.a11y.atspi.Collection",
         {{"GetMatches", "(aiia{ss}iaiiasib)uib"},
          {"GetMatchesTo", "o(aiia{ss}iaiiasib)uubib"},
          {"GetMatchesFrom", "o(aiia{ss}iaiiasib)uuib"},
          {"GetActiveDescendant", ""}},
         {}},
        {"org.a11y.atspi.Socket", {{"Embed", "(so)"}, {"Unembed", "(so)"}}, {}},
    };
    return all;
}

const char* const properties = "org.freedesktop.DBus.Properties";
// The object that carries the Application interface, whose Id is the property read and written
// back by the tests.
const char* const applicationPath = "/org/a11y/atspi/accessible/root";

// Gives up one full reference, so a Value may only be made from a reference that is owned, such as
// the reply of a finished call, and not from a freshly built floating variant that something else
// will sink.
struct Unref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Value = std::unique_ptr<GVariant, Unref>;

// A value of any type, one of several for each round: the first in range,
// the others at and beyond the edges.
GVariant* sample(const GVariantType* type, int round) {
    // The round picks the same column for every type: 0 gives 0, 1 gives -1, 2 gives 2^30 and 3
    // gives 3. The method test relies on rounds 1 and 2 being out of range for the signed numbers,
    // so these columns must not be reordered. The result is floating, and whoever receives it
    // takes it over.
    if (g_variant_type_equal(type, G_VARIANT_TYPE_INT32)) {
        const gint32 values[] = {0, -1, 1 << 30, 3};
        return g_variant_new_int32(values[round % 4]);
    }
    // Unsigned numbers have no -1, so round 1 gives a plain 1 here. Only the signed types are out
    // of range in both middle rounds, which is why the out-of-range check asks for an "i" in the
    // signature.
    if (g_variant_type_equal(type, G_VARIANT_TYPE_UINT32)) {
        const guint32 values[] = {0, 1, 1u << 31, 2};
        return g_variant_new_uint32(values[round % 4]);
    }
    if (g_variant_type_equal(type, G_VARIANT_TYPE_INT16)) {
        const gint16 values[] = {0, -1, 32767, 3};
        return g_variant_new_int16(values[round % 4]);
    }
    if (g_variant_type_equal(type, G_VARIANT_TYPE_BOOLEAN))
        return g_variant_new_boolean(round % 2);
    if (g_variant_type_equal(type, G_VARIANT_TYPE_DOUBLE)) {
        const double values[] = {0, -1, 1e300, 0.5};
        return g_variant_new_double(values[round % 4]);
    }
    // GVariant takes only valid UTF-8 as a string, so the sample that is not ASCII still has to be
    // well formed. A malformed one would fail on this side and never be sent.
    if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING)) {
        const char* values[] = {"", "Name", "\xc3\xa9\xc3\xa9", "org.a11y.atspi.Accessible"};
        return g_variant_new_string(values[round % 4]);
    }
    // GVariant refuses a string that is not a well-formed object path, so these differ in whether
    // an object is there, not in their syntax.
    if (g_variant_type_equal(type, G_VARIANT_TYPE_OBJECT_PATH)) {
        const char* values[] = {"/", "/org/a11y/atspi/null", "/org/a11y/atspi/accessible/root",
                                "/x"};
        return g_variant_new_object_path(values[round % 4]);
    }
    if (g_variant_type_equal(type, G_VARIANT_TYPE_VARIANT))
        return g_variant_new_variant(sample(G_VARIANT_TYPE_INT32, round));
    // Even rounds give an empty array and odd ones an array of one element. The builder is told
    // the full type at the start, since an empty array has no element from which its type could be
    // worked out. For "a{ss}", round 1 gives a single entry of "Name" to "Name".
    if (g_variant_type_is_array(type)) {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, type);
        if (round % 2)
            g_variant_builder_add_value(&builder, sample(g_variant_type_element(type), round));
        return g_variant_builder_end(&builder);
    }
    // All members are made with the same round, so "(iiu)" becomes (0, 0, 0) in round 0 and (-1,
    // -1, 1) in round 1. Mixed cases, with one number good and the next bad, do not arise here,
    // and the selection test writes them out by hand. An empty tuple has no first member, so the
    // loop is skipped and "()" results.
    if (g_variant_type_is_tuple(type) || g_variant_type_is_dict_entry(type)) {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, type);
        for (const GVariantType* item = g_variant_type_first(type); item;
             item = g_variant_type_next(item))
            g_variant_builder_add_value(&builder, sample(item, round));
        return g_variant_builder_end(&builder);
    }
    // Reached when a signature in the table uses a type that has no branch above. The test then
    // fails and names the type, so a new type in the table calls for a new branch here.
    ADD_FAILURE() << "no sample of type " << g_variant_type_peek_string(type);
    return g_variant_new_int32(0);
}

// The arguments of a signature, a tuple.
GVariant* arguments(const std::string& signature, int round) {
    // The body of a D-Bus message is a tuple, so the bare signature gets parentheses: "iu" becomes
    // "(iu)" and an empty signature "()". The type is a copy of its own that has to be freed,
    // which can be done once the sample is built.
    GVariantType* type = g_variant_type_new(("(" + signature + ")").c_str());
    GVariant* tuple = sample(type, round);
    g_variant_type_free(type);
    return tuple;
}

// Wrong arguments for a signature: none, one too many, each of another type.
std::vector<GVariant*> wrongArguments(const std::string& signature) {
    // For "is" this gives "()", "(isi)" and "(si)", for "iiu" it gives "()", "(iiui)" and "(sss)".
    // A method without arguments gets only "(i)", as an empty tuple is right for it and has no
    // member to change. Each variant is floating and is meant to be handed to one call.
    std::vector<GVariant*> wrong;
    if (!signature.empty())
        wrong.push_back(g_variant_new("()"));
    wrong.push_back(arguments(signature + "i", 0));
    std::string other;
    GVariantType* type = g_variant_type_new(("(" + signature + ")").c_str());
    // Walks the top-level members only, so a whole structure such as "(so)" is replaced by a
    // single string. A string becomes a number and everything else a string, which makes each
    // member differ from the one asked for.
    for (const GVariantType* item = g_variant_type_first(type); item;
         item = g_variant_type_next(item))
        other += g_variant_type_equal(item, G_VARIANT_TYPE_STRING) ? "i" : "s";
    g_variant_type_free(type);
    if (!other.empty())
        wrong.push_back(arguments(other, 1));
    return wrong;
}

// How many calls are on their way at a time.
constexpr int window = 256;

// How long any one call may take to be answered: a hang guard.
constexpr int answerWithinMs = 10000;

// Calls sent many at a time, each answered or failed, then looked at.
class Caller {
  public:
    // Has either a reply or an error, not both. A look has to check timedOut first, because a
    // timeout also comes without a reply and would otherwise pass for a proper refusal.
    struct Answer {
        Value reply;       // none for an error
        std::string error; // the error's name or message
        bool timedOut = false;
    };
    using Look = std::function<void(const Answer&)>;

    // The connection is borrowed and has to outlive the Caller. The Caller in turn has to outlive
    // its calls, since each one on its way holds a bare pointer to it, so finish() belongs before
    // the end of its scope.
    explicit Caller(GDBusConnection* bus, std::string name) : bus_(bus), name_(std::move(name)) {}

    // Returns without waiting for the answer. The look runs later, once, from the main loop, so it
    // must hold copies of what it needs and not references to the variables of a loop that has
    // moved on.
    void call(const std::string& path, const std::string& interface, const std::string& method,
              GVariant* parameters, Look look) {
        // Taking over the floating reference here makes the queue the owner of the arguments,
        // however long they wait. The caller must not use a floating variant after passing it in,
        // and sendNext() gives this reference up again.
        queue_.push_back({path, interface, method,
                          parameters ? g_variant_ref_sink(parameters) : nullptr, std::move(look)});
        // The first 256 calls go out from here directly. After that a call stays in the queue
        // until answered() finds room for it, so the game is kept busy without an unbounded number
        // of open calls.
        while (inFlight_ < window && !queue_.empty())
            sendNext();
    }
    // Until everything sent is answered, or has failed for want of an
    // answer within the bound.
    void finish() {
        // Each turn blocks until the default main context has something to do. The loop ends even
        // if the game hangs, since GDBus fails each call after the bound and that failure counts
        // as an answer.
        while (inFlight_ > 0 || !queue_.empty())
            g_main_context_iteration(nullptr, TRUE);
    }
    int made() const { return made_; }

  private:
    struct Pending {
        std::string path, interface, method;
        // An owned reference, or null for a call without arguments.
        GVariant* parameters;
        Look look;
    };
    // What one call needs when its answer comes. It is allocated in sendNext() and travels through
    // GDBus as the user data, and answered() frees it.
    struct InFlight {
        Caller* caller;
        Look look;
    };
    void sendNext() {
        // The entry is moved out before it is removed from the queue, since the strings and the
        // arguments are still read for the call below.
        Pending next = std::move(queue_.front());
        queue_.pop_front();
        ++inFlight_;
        ++made_;
        // No reply type is given, so GDBus passes on whatever came. With an expected type, a reply
        // of the wrong shape would turn into a local error and look like a refusal, while the
        // tests have to tell the two apart.
        g_dbus_connection_call(bus_, name_.c_str(), next.path.c_str(), next.interface.c_str(),
                               next.method.c_str(), next.parameters, nullptr,
                               G_DBUS_CALL_FLAGS_NONE, answerWithinMs, nullptr, &Caller::answered,
                               new InFlight{this, std::move(next.look)});
        // The message has what it needs from the arguments by now, so the reference taken in
        // call() can go.
        if (next.parameters)
            g_variant_unref(next.parameters);
    }
    static void answered(GObject* bus, GAsyncResult* result, gpointer data) {
        // Takes the record back from GDBus, so it is freed on every way out of this function.
        std::unique_ptr<InFlight> call(static_cast<InFlight*>(data));
        GError* error = nullptr;
        Answer answer;
        answer.reply.reset(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error));
        if (error) {
            // Two errors mean that nobody answered: GDBus's own timeout, and NoReply, which the
            // bus sends when the other side goes away with a call still open. A game that dies in
            // the middle of a call is therefore reported as giving no answer and not as refusing.
            answer.timedOut = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
                              g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY);
            // Gives the D-Bus name of an error that came over the bus, and null for one raised on
            // this side, where the message is the only text there is.
            gchar* remote = g_dbus_error_get_remote_error(error);
            answer.error = remote ? remote : error->message;
            g_free(remote);
            g_error_free(error);
        }
        call->look(answer);
        Caller* caller = call->caller;
        // The slot has to be given back before the loop below, or a full window would stay full
        // and the queue would not move. With 256 calls on their way and some waiting, one answer
        // brings the count to 255 and exactly one more is sent.
        --caller->inFlight_;
        while (caller->inFlight_ < window && !caller->queue_.empty())
            caller->sendNext();
    }

    GDBusConnection* bus_;
    std::string name_;
    std::deque<Pending> queue_;
    // The first goes up at each sending and down at each answer, the second only up, so made()
    // tells how many calls were sent in all and not how many still wait.
    int inFlight_ = 0, made_ = 0;
};

// The text for an error is not a valid type string, so comparing the result with an expected type
// fails for an error as well, and no separate test for a missing reply is needed.
std::string typeOf(const Value& reply) {
    return reply ? g_variant_get_type_string(reply.get()) : "(error)";
}

class Bus : public ScreenReader {
  protected:
    void SetUp() override {
        // A fatal failure in the base only leaves the base's own SetUp(), so it has to be asked
        // for here before anything that needs the running game.
        ScreenReader::SetUp();
        if (HasFatalFailure())
            return;
        // Both dialogs once, so that their objects are in the tree.
        for (const auto& [command, title] :
             {std::pair{"Hilfe", desktop::helpTitle}, std::pair{"Info", desktop::infoTitle}}) {
            ASSERT_TRUE(opens(command, title));
            ASSERT_TRUE(closes(title));
        }
        // The calls go over this connection directly, with replies seen as they come over the bus,
        // and the nodes of the fixture serve only to find the game's name and the paths.
        bus_ = clientConnectionToTheAccessibilityBus();
        ASSERT_TRUE(bus_) << "the accessibility bus cannot be reached";
        name_ = ATSPI_OBJECT(application_.get())->app->bus_name;
        collect(application_);
        // At least 81 objects have to be found. Without this, a tree that came up nearly empty
        // would let the tests pass while calling almost nothing.
        ASSERT_GT(paths_.size(), 16u + 54u + 10u);
    }
    void TearDown() override {
        // Still null if SetUp() stopped before the connection was made, since TearDown() runs in
        // that case too.
        if (bus_)
            g_object_unref(bus_);
        ScreenReader::TearDown();
    }

    // Goes depth first, a parent before its children, and keeps paths rather than nodes. The list
    // is a snapshot taken once in SetUp(), so objects made later in a test are not in it.
    void collect(const Node& node) {
        paths_.push_back(ATSPI_OBJECT(node.get())->path);
        for (const Node& child : node.children())
            collect(child);
    }

    // A property of an object, as Get answers it: a variant of its own, or
    // none without an answer.
    GVariant* propertyOf(const std::string& path, const char* interface, const char* name) {
        // Waits for the answer, and a refusal, a timeout and a reply of another shape all come
        // back as null, as the error is not asked for.
        const Value got(g_dbus_connection_call_sync(bus_, name_.c_str(), path.c_str(), properties,
                                                    "Get", g_variant_new("(ss)", interface, name),
                                                    G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
                                                    answerWithinMs, nullptr, nullptr));
        GVariant* value = nullptr;
        // Unwraps both layers: for a reply of (<5>) the result is the plain number 5. It is a
        // reference of its own that the caller has to release, and it stays valid after the reply
        // is freed.
        if (got)
            g_variant_get(got.get(), "(v)", &value);
        return value;
    }
    GVariant* applicationId() {
        return propertyOf(applicationPath, "org.a11y.atspi.Application", "Id");
    }
    // The number of characters of a text; -1 without an answer.
    int characterCountOf(const std::string& path) {
        GVariant* count = propertyOf(path, "org.a11y.atspi.Text", "CharacterCount");
        if (!count)
            return -1;
        const int characters = g_variant_get_int32(count);
        g_variant_unref(count);
        return characters;
    }

    // The interfaces that an object says it has.
    std::set<std::string> interfacesOf(const std::string& path) {
        // An object in the tree has at least one interface, so an empty set tells that nothing
        // answered at the path. The property test treats that as fatal, the method test as a path
        // without an object.
        std::set<std::string> all;
        GVariant* reply = g_dbus_connection_call_sync(
            bus_, name_.c_str(), path.c_str(), "org.a11y.atspi.Accessible", "GetInterfaces",
            nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, answerWithinMs, nullptr,
            nullptr);
        if (!reply)
            return all;
        GVariantIter* names = nullptr;
        g_variant_get(reply, "(as)", &names);
        // The name points into the reply, so the set has to copy it before the reply is released
        // below.
        for (const gchar* name; g_variant_iter_next(names, "&s", &name);)
            all.insert(name);
        g_variant_iter_free(names);
        g_variant_unref(reply);
        return all;
    }

    // Records what went wrong, at most a few of each kind, so that a fault
    // found everywhere does not drown the rest.
    void fault(const std::string& kind, const std::string& what) {
        // The counts belong to the fixture, and each test gets a new one, so the limit starts
        // afresh for each test. From the sixth fault of a kind on nothing is printed, but the test
        // has failed by then. The failure is not fatal, so the remaining calls are still made.
        if (++faults_[kind] <= 5)
            ADD_FAILURE() << kind << ": " << what;
    }

    // Owned by the fixture and released in TearDown(). Each test lends it to its Caller.
    GDBusConnection* bus_ = nullptr;
    std::string name_;
    std::vector<std::string> paths_;
    std::map<std::string, int> faults_;
};

// Every property: Get answers a value of its type or an error, only for an
// interface the object has; GetAll answers exactly what Get answered; Set
// takes nothing but the writable properties, with values of their type.
TEST_F(Bus, EveryPropertyAnswersAsGetDoes) {
    Caller caller(bus_, name_);
    for (const std::string& path : paths_) {
        const std::set<std::string> has = interfacesOf(path);
        ASSERT_FALSE(has.empty()) << path;
        // One map for each object, filled by the answers to Get and read by those to GetAll. The
        // looks share it through a pointer, because their copied captures are const and the map
        // holds values that cannot be copied.
        auto gotAll = std::make_shared<std::map<std::string, Value>>(); // by "interface.name"
        for (const Interface& interface : atspi()) {
            const bool offered = has.count(interface.name) > 0;
            const std::string where = path + " " + interface.name;
            for (const Property& property : interface.properties) {
                // The looks capture by copy, and for the references of these loops that means a
                // copy of the interface and the property themselves, so they stay valid after the
                // loops have gone on.
                caller.call(path, properties, "Get",
                            g_variant_new("(ss)", interface.name.c_str(), property.name.c_str()),
                            [=, this](const Caller::Answer& answer) {
                                const std::string what = where + "." + property.name;
                                if (answer.timedOut)
                                    return fault("no answer", what);
                                // An error is accepted even where the interface is offered. The
                                // property then stays out of the map, and GetAll is held to leave
                                // it out too.
                                if (!answer.reply)
                                    return;
                                if (!offered)
                                    return fault("answered for an interface it has not", what);
                                if (typeOf(answer.reply) != "(v)")
                                    return fault("Get answered no variant",
                                                 what + typeOf(answer.reply));
                                // Both calls hand out new references. The wrapper is released at
                                // once, and the inner value goes into the map, which releases it
                                // with the object's other answers.
                                GVariant* value = g_variant_get_child_value(answer.reply.get(), 0);
                                GVariant* inner = g_variant_get_variant(value);
                                g_variant_unref(value);
                                // A value of the wrong type is still recorded, so the comparison
                                // with GetAll judges only whether the two agree and does not
                                // report the same fault a second time.
                                if (g_variant_get_type_string(inner) != property.type)
                                    fault("Get answered the wrong type",
                                          what + " " + g_variant_get_type_string(inner));
                                (*gotAll)[interface.name + "." + property.name].reset(inner);
                            });
                // Only a writable property is set, and only to a value of its type.
                caller.call(path, properties, "Set",
                            g_variant_new("(ssv)", interface.name.c_str(), property.name.c_str(),
                                          g_variant_new_string("x")),
                            [=, this](const Caller::Answer& answer) {
                                // A string property is given a value of its own type here, so a
                                // reply to it is not judged by this look. The call that follows
                                // covers it, as no string property in the table is writable.
                                if (answer.timedOut)
                                    return fault("no answer", where + " Set " + property.name);
                                if (answer.reply && property.type != "s")
                                    fault("set to a value of another type",
                                          where + "." + property.name);
                            });
                // The value has the right type, so a refusal can only come from the property being
                // read-only. The writable ones are left out because this call would really change
                // them.
                if (!property.writable)
                    caller.call(
                        path, properties, "Set",
                        g_variant_new("(ssv)", interface.name.c_str(), property.name.c_str(),
                                      sample(G_VARIANT_TYPE(property.type.c_str()), 0)),
                        [=, this](const Caller::Answer& answer) {
                            if (answer.timedOut)
                                return fault("no answer", where + " Set " + property.name);
                            if (answer.reply)
                                fault("a read-only property was set", where + "." + property.name);
                        });
            }
            caller.call(path, properties, "Get",
                        g_variant_new("(ss)", interface.name.c_str(), "NoSuchProperty"),
                        [=, this](const Caller::Answer& answer) {
                            if (answer.timedOut || answer.reply)
                                fault("answered for no property", where);
                        });
        }
        // All answers to Get have to be in the map before the first GetAll is compared with it.
        caller.finish();
        // GetAll, for each interface and for all at once.
        std::vector<std::string> asked;
        for (const Interface& interface : atspi())
            asked.push_back(interface.name);
        asked.push_back("");
        for (const std::string& interface : asked) {
            const bool offered = interface.empty() || has.count(interface) > 0;
            caller.call(path, properties, "GetAll", g_variant_new("(s)", interface.c_str()),
                        [=, this](const Caller::Answer& answer) {
                            const std::string what = path + " GetAll \"" + interface + "\"";
                            if (answer.timedOut)
                                return fault("no answer", what);
                            // Only an error is right for an interface the object lacks. An empty
                            // dictionary would count as an answer and is a fault.
                            if (!offered) {
                                if (answer.reply)
                                    fault("GetAll answered for an interface it has not", what);
                                return;
                            }
                            // An error arrives here too and is a fault, so an offered interface
                            // has to answer GetAll even if it has no properties. For Component the
                            // right answer is an empty dictionary, which equals the empty map
                            // built below.
                            if (typeOf(answer.reply) != "(a{sv})")
                                return fault("GetAll answered otherwise", what + " " +
                                                                              typeOf(answer.reply) +
                                                                              " " + answer.error);
                            // The values are compared as printed text with type annotations, so a
                            // signed 5, printed "5", and an unsigned one, printed "uint32 5",
                            // count as different.
                            std::map<std::string, std::string> all, got;
                            GVariantIter* values = nullptr;
                            g_variant_get(answer.reply.get(), "(a{sv})", &values);
                            const gchar* name = nullptr;
                            GVariant* value = nullptr;
                            // The name is borrowed from the reply, while the value is a new
                            // reference in each round and has to be released in the loop.
                            while (g_variant_iter_next(values, "{&sv}", &name, &value)) {
                                gchar* text = g_variant_print(value, TRUE);
                                all[name] = text;
                                g_free(text);
                                g_variant_unref(value);
                            }
                            g_variant_iter_free(values);
                            for (const auto& [key, each] : *gotAll) {
                                // The last dot parts the interface from the property:
                                // "org.a11y.atspi.Text.CaretOffset" gives "org.a11y.atspi.Text"
                                // and "CaretOffset".
                                const std::string of = key.substr(0, key.rfind('.'));
                                if (!interface.empty() && of != interface)
                                    continue;
                                gchar* text = g_variant_print(each.get(), TRUE);
                                // Kept under the bare name, as GetAll answers it. This works for
                                // all interfaces together only because no property name stands in
                                // two interfaces of the table. A name used twice would overwrite
                                // the first one.
                                got[key.substr(key.rfind('.') + 1)] = text;
                                g_free(text);
                            }
                            // The whole maps are compared, so three things are faults: a different
                            // value, a property that only Get answered, and one that only GetAll
                            // answered, which includes a property missing from the table.
                            if (all != got) {
                                std::string told;
                                for (const auto& [key, text] : all)
                                    told += key + "=" + text + " ";
                                told += "| Get: ";
                                for (const auto& [key, text] : got)
                                    told += key + "=" + text + " ";
                                fault("GetAll answered otherwise than Get", what + ": " + told);
                            }
                        });
        }
        // No arguments, one of the wrong type, and one too many, which are the arguments that Get
        // would take.
        for (GVariant* wrong : {g_variant_new("()"), g_variant_new("(i)", 1),
                                g_variant_new("(ss)", "org.a11y.atspi.Accessible", "Name")})
            caller.call(path, properties, "GetAll", wrong, [=, this](const Caller::Answer& answer) {
                if (answer.timedOut || answer.reply)
                    fault("GetAll took wrong arguments", path);
            });
        // No arguments, one too few, and the right number with the wrong types.
        for (GVariant* wrong :
             {g_variant_new("()"), g_variant_new("(s)", "org.a11y.atspi.Accessible"),
              g_variant_new("(ii)", 1, 2)})
            caller.call(path, properties, "Get", wrong, [=, this](const Caller::Answer& answer) {
                if (answer.timedOut || answer.reply)
                    fault("Get took wrong arguments", path);
            });
        // Also leaves nothing on its way when the next object begins, where a failed assertion may
        // leave the test and destroy the Caller.
        caller.finish();
    }
    // Read after all the calls, so it also shows that the game is still running and answering.
    EXPECT_EQ(frame_.name(), desktop::mainTitle);
    EXPECT_EQ(printed(), "");
    std::printf("%d calls to %zu objects\n", caller.made(), paths_.size());
}

// The application's id, which the registry sets, takes a value of its type:
// here the one it has, so that the registry's view stays as it was.
TEST_F(Bus, AWritablePropertyTakesAValueOfItsType) {
    GVariant* id = applicationId();
    ASSERT_TRUE(id);
    // The Id put into the new variant gets a reference of its own there, so the one held here
    // stays valid and is released at the end of the test. The temporary Value frees the reply.
    EXPECT_TRUE(Value(g_dbus_connection_call_sync(
        bus_, name_.c_str(), applicationPath, properties, "Set",
        g_variant_new("(ssv)", "org.a11y.atspi.Application", "Id", id), nullptr,
        G_DBUS_CALL_FLAGS_NONE, answerWithinMs, nullptr, nullptr)))
        << "the id of its own type was refused";
    g_variant_unref(id);
}

// What a client monitoring the bus sees answered to one connection: how many
// answers came for each call, by its serial.
class AnswersSeen {
  public:
    // The filter goes in before the connection becomes a monitor, since other clients' messages
    // can arrive straight afterwards and none of them may reach GDBus's usual handling. The
    // connection has to be one used for nothing else, as the bus cuts off a monitor that sends.
    AnswersSeen(GDBusConnection* monitor, std::string to) : monitor_(monitor), to_(std::move(to)) {
        filter_ = g_dbus_connection_add_filter(monitor_, &AnswersSeen::seen, this, nullptr);
        // The null stands for an empty list of match rules, which asks the bus for every message.
        // What belongs to the connection of interest is picked out in seen().
        GVariant* became = g_dbus_connection_call_sync(
            monitor_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus.Monitoring", "BecomeMonitor", g_variant_new("(asu)", nullptr, 0u),
            nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
        monitoring_ = became != nullptr;
        if (became)
            g_variant_unref(became);
    }
    // The filter holds a bare pointer to this object. The test keeps the object in an inner block,
    // so this runs while the monitor connection still exists.
    ~AnswersSeen() { g_dbus_connection_remove_filter(monitor_, filter_); }
    bool monitoring() const { return monitoring_; }
    // Returns a copy made under the lock, because the filter may be adding to the map on another
    // thread at the same moment.
    std::map<guint32, int> counts() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return counts_;
    }

  private:
    // On the connection's own thread. Only the answers to the monitor's own
    // calls reach it; what it sees of others is not its to handle.
    static GDBusMessage* seen(GDBusConnection* monitor, GDBusMessage* message, gboolean incoming,
                              gpointer self) {
        auto* seen = static_cast<AnswersSeen*>(self);
        const GDBusMessageType type = g_dbus_message_get_message_type(message);
        // Errors count as answers just as returns do, so a call that is both answered and refused
        // shows up with two.
        const bool answer =
            type == G_DBUS_MESSAGE_TYPE_METHOD_RETURN || type == G_DBUS_MESSAGE_TYPE_ERROR;
        const char* to = g_dbus_message_get_destination(message);
        // What this connection sends, and the answers to its own calls, have to pass. Otherwise
        // the reply to BecomeMonitor would be dropped here and the constructor would wait until
        // its call timed out.
        if (!incoming ||
            (answer && to && std::string(to) == g_dbus_connection_get_unique_name(monitor)))
            return message;
        if (answer && to && seen->to_ == to) {
            std::lock_guard<std::mutex> lock(seen->mutex_);
            // The reply serial is the serial of the call being answered, which is unique within
            // the connection that made it. Since only answers to that one connection get here, it
            // is enough as a key.
            ++seen->counts_[g_dbus_message_get_reply_serial(message)];
        }
        // The filter owns the message, so dropping it means releasing it and returning null. If it
        // were passed on, GDBus could try to answer a call meant for someone else, and a monitor
        // must not send.
        g_object_unref(message);
        return nullptr;
    }

    GDBusConnection* monitor_;
    std::string to_;
    guint filter_ = 0;
    bool monitoring_ = false;
    // Guards counts_, the only member that both the filter and the test's thread use once the
    // object is built.
    mutable std::mutex mutex_;
    std::map<guint32, int> counts_;
};

// Each call is answered once, whoever answers it: the bridge, what answers
// before it, or what refuses for it. A second answer the bus drops, but a
// client that monitors the bus sees it.
TEST_F(Bus, EachCallIsAnsweredOnce) {
    // A second connection beside bus_, because a monitor can no longer make calls of its own.
    GDBusConnection* monitor = clientConnectionToTheAccessibilityBus();
    ASSERT_TRUE(monitor);
    GVariant* id = applicationId(); // asked before the answers are counted
    ASSERT_TRUE(id);
    {
        // The filter selects by the unique name of bus_, the connection that the Caller below
        // sends on. From here to the reading of the counts, nothing else may be called over bus_,
        // or the number of serials is no longer the number of calls.
        AnswersSeen seen(monitor, g_dbus_connection_get_unique_name(bus_));
        ASSERT_TRUE(seen.monitoring());
        const std::string board = ATSPI_OBJECT(this->board().get())->path;
        const std::string column = ATSPI_OBJECT(this->column(3).get())->path;
        const std::string frame = ATSPI_OBJECT(frame_.get())->path;
        const struct {
            std::string path;
            const char *interface, *method;
            GVariant* arguments;
        } calls[] = {
            {board, "org.a11y.atspi.Table", "GetRowColumnExtentsAtIndex", g_variant_new("(i)", -1)},
            {board, "org.a11y.atspi.Table", "GetRowAtIndex", g_variant_new("(i)", 1 << 30)},
            {column, "org.a11y.atspi.Action", "GetName", g_variant_new("(i)", 7)},
            {column, "org.a11y.atspi.Action", "DoAction", g_variant_new("(i)", -1)},
            {column, "org.a11y.atspi.Component", "Contains", g_variant_new("(iiu)", 0, 0, 0u)},
            {frame, "org.a11y.atspi.Text", "GetBoundedRanges",
             g_variant_new("(iiiiuuu)", 0, 0, 1, 1, 0u, 0u, 0u)},
            {frame, "org.a11y.atspi.Accessible", "GetChildCount", nullptr},
            {frame, "org.a11y.atspi.Accessible", "NoSuchMethod", nullptr},
            {applicationPath, properties, "Set",
             g_variant_new("(ssv)", "org.a11y.atspi.Application", "Id", id)},
        };
        Caller caller(bus_, name_);
        // Whether a call succeeds or fails does not matter here, and several are bound to fail. It
        // only has to be answered.
        for (const auto& call : calls)
            caller.call(call.path, call.interface, call.method, call.arguments,
                        [](const Caller::Answer& answer) { EXPECT_FALSE(answer.timedOut); });
        caller.finish();
        // What the bus passes on after the first answer would come by now.
        pumpUntil([] { return false; }, 0.5);
        const std::map<guint32, int> counts = seen.counts();
        // A call that got no answer has no entry at all, rather than one with a count of 0, so the
        // loop below would miss it. Comparing the number of entries covers that.
        EXPECT_EQ(counts.size(), std::size(calls));
        for (const auto& [serial, answers] : counts)
            EXPECT_EQ(answers, 1) << "call " << serial;
    }
    g_variant_unref(id);
    g_object_unref(monitor);
}

// A caret or selection that a client sets is taken only where every place
// it names lies within the text: one place outside is enough to refuse it,
// and the start and the end of a text are within it. A selection is set only
// where the text has it; the first one it can always take.
TEST_F(Bus, ASelectionPartlyOutsideATextIsRefused) {
    Caller caller(bus_, name_);
    // Counted so that the test fails if no object offers Text, instead of passing without having
    // tried anything.
    int texts = 0;
    for (const std::string& path : paths_) {
        if (interfacesOf(path).count("org.a11y.atspi.Text") == 0)
            continue;
        ++texts;
        // The calls below change the caret and the selection but not the text, so one reading
        // serves the whole list.
        const int end = characterCountOf(path);
        ASSERT_GE(end, 0) << path;
        // The last flag is the answer expected. For a text of 5 characters, 5 is taken and 6
        // refused. An empty text works as well: 0 is taken and 1 refused. The accepted calls stand
        // at the end, and the last two put caret and selection back to the start of the text.
        const std::tuple<const char*, GVariant*, bool> calls[] = {
            {"SetSelection", g_variant_new("(iii)", 0, 0, 1 << 30), false},
            {"SetSelection", g_variant_new("(iii)", 0, -1, 0), false},
            {"SetSelection", g_variant_new("(iii)", 0, 0, -1), false},
            {"SetSelection", g_variant_new("(iii)", 0, 1 << 30, 0), false},
            {"AddSelection", g_variant_new("(ii)", 0, 1 << 30), false},
            {"AddSelection", g_variant_new("(ii)", -1, 0), false},
            {"SetSelection", g_variant_new("(iii)", 1, 0, 0), false}, // no second selection
            {"SetCaretOffset", g_variant_new("(i)", end + 1), false},
            {"SetSelection", g_variant_new("(iii)", 0, 0, end + 1), false},
            {"SetCaretOffset", g_variant_new("(i)", end), true},
            {"SetSelection", g_variant_new("(iii)", 0, 0, end), true},
            {"SetCaretOffset", g_variant_new("(i)", 0), true},
            {"SetSelection", g_variant_new("(iii)", 0, 0, 0), true},
        };
        for (const auto& [method, arguments, taken] : calls) {
            // Printed before the call, because call() takes the floating arguments over and may
            // have released them by the time it returns.
            gchar* printed = g_variant_print(arguments, FALSE);
            const std::string what = path + " " + method + printed;
            g_free(printed);
            caller.call(path, "org.a11y.atspi.Text", method, arguments,
                        [=](const Caller::Answer& answer) {
                            // Starts as the opposite of what is expected, so an answer that could
                            // not be read does not pass for the right one.
                            gboolean done = !taken;
                            // An error fails here: the refusal has to come as the answer false.
                            // The assertion leaves only this look, and the other calls are still
                            // judged.
                            ASSERT_EQ(typeOf(answer.reply), "(b)") << what << " " << answer.error;
                            g_variant_get(answer.reply.get(), "(b)", &done);
                            EXPECT_EQ(bool(done), taken) << what;
                        });
        }
    }
    caller.finish();
    EXPECT_GT(texts, 0);
}

// Every method of every interface, with arguments in range, out of it and of
// the wrong kinds, and introspection: each is answered at once, in the types
// of the method where the object has the interface, and with an error where
// it has not.
TEST_F(Bus, EveryMethodIsAnsweredOnEveryObject) {
    Caller caller(bus_, name_);
    std::vector<std::string> paths = paths_;
    // Paths where no object is, or none any more.
    for (const char* none : {"/org/a11y/atspi/accessible", "/org/a11y/atspi/accessible/1",
                             "/org/a11y/atspi/accessible/4294967295",
                             "/org/a11y/atspi/accessible/root/x", "/org/a11y/atspi/null", "/"})
        paths.push_back(none);
    for (const std::string& path : paths) {
        // For the added paths this is empty when no object answers, so no interface is offered
        // there and any reply to a method is a fault.
        const std::set<std::string> has = interfacesOf(path);
        for (const Interface& interface : atspi()) {
            const bool offered = has.count(interface.name) > 0;
            for (const Method& method : interface.methods) {
                const std::string what = path + " " + interface.name + "." + method.name;
                // What answers whether it was done says no to numbers that are
                // out of every range: -1 and 2^30.
                const bool outOfRange =
                    method.out == "b" && method.in.find('i') != std::string::npos;
                // Judges the answers of all rounds, with -1 standing for wrong arguments. The
                // order matters: a reply from an interface the object lacks is reported as that,
                // whatever the arguments were, and only replies to well-formed calls are held to
                // the method's types.
                const auto look = [=, this](int round, const Caller::Answer& answer) {
                    if (answer.timedOut)
                        return fault("no answer", what);
                    // An error is accepted in every round, even for arguments in range.
                    if (!answer.reply)
                        return;
                    if (!offered)
                        return fault("answered for an interface it has not", what);
                    if (round < 0)
                        return fault("took wrong arguments", what);
                    // The table lists the answers without the outer tuple, so "ii" is compared as
                    // "(ii)" and no answer as "()". A single structure keeps its own parentheses:
                    // "(so)" becomes "((so))".
                    if (typeOf(answer.reply) != "(" + method.out + ")")
                        return fault("answered in other types", what + " " + typeOf(answer.reply));
                    // Contains, taking "iiu", gets (-1, -1, 1) in round 1 and must not say yes.
                    // Rounds 0 and 3 are left open, since whether 0 or 3 is a valid place depends
                    // on the object.
                    if (outOfRange && (round == 1 || round == 2) &&
                        g_variant_get_boolean(g_variant_get_child_value(answer.reply.get(), 0)))
                        fault("done out of range", what + " round " + std::to_string(round));
                };
                // The press actions are played by the other tests: here only
                // the actions that are none.
                const bool pressing = method.name == "DoAction";
                // DoAction gets only rounds 1 and 2, the numbers -1 and 2^30, and all other
                // methods get 0 to 3.
                for (int round = pressing ? 1 : 0; round < (pressing ? 3 : 4); ++round)
                    caller.call(path, interface.name, method.name, arguments(method.in, round),
                                [=](const Caller::Answer& answer) { look(round, answer); });
                // These go to DoAction as well, since each is malformed and therefore has to be
                // refused before any action is played.
                for (GVariant* wrong : wrongArguments(method.in))
                    caller.call(path, interface.name, method.name, wrong,
                                [=](const Caller::Answer& answer) { look(-1, answer); });
            }
            caller.call(path, interface.name, "NoSuchMethod", nullptr,
                        [=, this](const Caller::Answer& answer) {
                            if (answer.timedOut || answer.reply)
                                fault("answered a method that is none", path);
                        });
        }
        caller.call(path, "org.freedesktop.DBus.Introspectable", "Introspect", nullptr,
                    [=, this](const Caller::Answer& answer) {
                        if (answer.timedOut)
                            return fault("no answer", path + " Introspect");
                        // Only a path with an object has to describe itself. For the others an
                        // error and a description are both accepted, as long as something answers.
                        if (!has.empty() && typeOf(answer.reply) != "(s)")
                            fault("not introspected", path + " " + answer.error);
                    });
        caller.call(path, "org.freedesktop.DBus.Introspectable", "Introspect",
                    g_variant_new("(i)", 1), [=, this](const Caller::Answer& answer) {
                        if (answer.timedOut || answer.reply)
                            fault("Introspect took wrong arguments", path);
                    });
        // Waits after each path, so the calls of one object are all judged before the next object
        // is asked for its interfaces.
        caller.finish();
    }
    EXPECT_EQ(frame_.name(), desktop::mainTitle);
    // Together with the title, shows that the game still answers and that its board has kept its
    // rows after all these calls.
    EXPECT_EQ(board().rows(), 6);
    EXPECT_EQ(printed(), "");
    std::printf("%d calls to %zu paths\n", caller.made(), paths.size());
}

} // namespace
