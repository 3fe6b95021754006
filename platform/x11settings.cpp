/*
 * Reads the settings an X desktop publishes, and keeps later changes of them from the toolkit. For
 * a lookup, publishedSettings fetches the manager's property as raw bytes, and xSettingsInteger
 * walks them from front to back with a Reader. A read that fails makes the whole lookup yield
 * none. Keeping the start settings is a separate path: a listener on the connection's events
 * swallows the notices of change, while lookups go on reading the property itself.
 */
#include "x11settings.h"

#include "ofprogram.h"
#include "xcb.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

// Reads the settings' fields in the byte order they were written in, and
// never past their end.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    // at_ never passes the size, so the subtraction cannot wrap, and a huge count from the data is
    // refused where at_ + count might overflow. A refused read leaves the position where it was;
    // text and number work the same way.
    bool skip(size_t count) {
        if (count > bytes_.size() - at_)
            return false;
        at_ += count;
        return true;
    }
    bool card8(std::uint8_t& value) {
        if (at_ >= bytes_.size())
            return false;
        value = std::uint8_t(bytes_[at_++]);
        return true;
    }
    bool card16(std::uint16_t& value) {
        std::uint32_t wide = 0;
        const bool read = number(2, wide);
        value = std::uint16_t(wide);
        return read;
    }
    bool card32(std::uint32_t& value) { return number(4, value); }
    bool text(size_t length, std::string_view& value) {
        if (length > bytes_.size() - at_)
            return false;
        value = bytes_.substr(at_, length);
        at_ += length;
        return true;
    }
    void bigEndian(bool big) { big_ = big; }

  private:
    bool number(size_t width, std::uint32_t& value) {
        if (width > bytes_.size() - at_)
            return false;
        value = 0;
        for (size_t i = 0; i < width; ++i) {
            // The most significant byte is taken first in either order: the little-endian bytes 90
            // 01 are read at offset 1, then 0, giving 0x01, then 0x0190, which is 400. The cast
            // keeps a byte of 0x80 or above from being sign-extended.
            const std::uint32_t byte = std::uint8_t(bytes_[at_ + (big_ ? i : width - 1 - i)]);
            value = value << 8 | byte;
        }
        at_ += width;
        return true;
    }

    std::string_view bytes_;
    size_t at_ = 0;
    bool big_ = false;
};

// Names and strings are padded to a multiple of four bytes.
size_t padded(size_t length) {
    // Lengths 0, 4 and 5 give 0, 4 and 8.
    return (length + 3) / 4 * 4;
}

// The settings of the manager of the screen the program runs on, as bytes.
std::string publishedSettings(xcb_connection_t* connection) {
    char* host = nullptr;
    int display = 0, screen = 0;
    // A null name makes it parse DISPLAY. A failed parse leaves the outputs alone, so there is no
    // host to free and the screen stays 0.
    if (xcb_parse_display(nullptr, &host, &display, &screen))
        std::free(host);
    const std::string owned = "_XSETTINGS_S" + std::to_string(screen);
    const auto names = xcb::atoms({owned.c_str(), "_XSETTINGS_SETTINGS"});
    const xcb_atom_t selection = names.at(0), settings = names.at(1);
    if (selection == XCB_ATOM_NONE || settings == XCB_ATOM_NONE)
        return {};
    const xcb::Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr));
    if (!owner || owner->owner == XCB_NONE)
        return {};
    const auto property = xcb::property(owner->owner, settings, settings);
    // A property that is not there is answered with format 0, so this also covers an owner that
    // has published nothing.
    if (!property || property->format != 8)
        return {};
    return {static_cast<const char*>(xcb_get_property_value(property.get())),
            size_t(xcb_get_property_value_length(property.get()))};
}

} // namespace

std::optional<int> xSettingsInteger(std::string_view settings, std::string_view name) {
    Reader read(settings);
    std::uint8_t order = 0;
    std::uint32_t count = 0;
    if (!read.card8(order) || order > 1)
        return std::nullopt;
    read.bigEndian(order == 1);
    // Three unused bytes and a 4-byte serial stand between the order byte and the count, which
    // makes a header of 12 bytes.
    if (!read.skip(3 + 4) || !read.card32(count))
        return std::nullopt;
    // Settings malformed anywhere are not trusted anywhere.
    std::optional<int> integer;
    // The count comes from the data, but a completed pass consumes at least 12 bytes, so the
    // length of the settings bounds the loop.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t type = 0;
        std::uint16_t length = 0;
        std::string_view found;
        // The 4 bytes skipped last are the setting's serial. For the 19 characters of
        // Net/DoubleClickTime, 1 byte of padding follows the name, and the whole integer setting
        // takes 4 + 20 + 4 + 4 = 32 bytes.
        if (!read.card8(type) || !read.skip(1) || !read.card16(length) ||
            !read.text(length, found) || !read.skip(padded(length) - length) || !read.skip(4))
            return std::nullopt;
        std::uint32_t value = 0;
        switch (type) {
        case 0: // an integer
            if (!read.card32(value))
                return std::nullopt;
            // The walk goes on after a match, since a malformed setting further on must still void
            // the result. Of two integers with the same name the last one counts.
            if (found == name)
                integer = int(std::int32_t(value));
            break;
        case 1: // a string
            if (!read.card32(value) || !read.skip(padded(value)))
                return std::nullopt;
            break;
        case 2: // a colour: four 16-bit channels
            if (!read.skip(8))
                return std::nullopt;
            break;
        // The length of an unknown type's value is unknown too, so nothing after it could be
        // found.
        default:
            return std::nullopt;
        }
    }
    return integer;
}

std::optional<int> desktopDoubleClickTime() {
    xcb_connection_t* connection = xcb::connection(); // none offscreen
    if (!connection)
        return std::nullopt;
    const auto time = xSettingsInteger(publishedSettings(connection), "Net/DoubleClickTime");
    if (time && *time > 0)
        return time;
    return std::nullopt;
}

namespace {

// The settings manager tells of a change by changing this property of its
// window, which the toolkit watches: the toolkit is not to hear it, for as
// long as the connection lives.
class StartSettingsKept : public QObject {
    Q_OBJECT

  public:
    explicit StartSettingsKept(QObject* application) : QObject(application) {
        xcb::hear([settings = xcb::atom("_XSETTINGS_SETTINGS")](const xcb_generic_event_t* event) {
            // The mask drops the bit that marks an event sent by another client. True takes the
            // event from the toolkit.
            return (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                   reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == settings;
        });
    }
};

} // namespace

void keepTheStartSettings() {
    if (!xcb::connection()) // none offscreen
        return;
    // Without an atom there is nothing to match, and no listener is made. Otherwise the atom is
    // now cached, and the listener's constructor finds it without asking the server again.
    const xcb_atom_t settings = xcb::atom("_XSETTINGS_SETTINGS");
    if (settings == XCB_ATOM_NONE)
        return;
    ofProgram<StartSettingsKept>();
}

#include "x11settings.moc"
