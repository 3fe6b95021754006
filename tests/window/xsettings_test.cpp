// Reading a desktop's settings as its settings manager publishes them: the
// double-click time is found among settings of every type, in either byte
// order, and settings cut short or malformed give nothing, never a read past
// their end.
#include "platform/x11settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Settings written as a manager writes them, in either byte order.
class Settings {
  public:
    explicit Settings(bool bigEndian) : big_(bigEndian) {
        bytes_ += char(bigEndian ? 1 : 0);
        // Padding brings the header to fixed places: the serial at byte 4, the count at 8 and the
        // first setting at 12. counted() relies on them.
        bytes_ += std::string(3, '\0');
        card32(42); // serial
        card32(0);  // the count, set as settings are added
    }
    Settings& integer(const std::string& name, std::int32_t value) {
        header(0, name);
        card32(std::uint32_t(value));
        return counted();
    }
    Settings& string(const std::string& name, const std::string& value) {
        header(1, name);
        card32(std::uint32_t(value.size()));
        // The length written before the text leaves out the padding: "Adwaita" says 7 and takes 8
        // bytes. The outer remainder keeps a text of 12 bytes from gaining 4 more.
        bytes_ += value + std::string((4 - value.size() % 4) % 4, '\0');
        return counted();
    }
    Settings& colour(const std::string& name) {
        header(2, name);
        // The value is eight bytes with no length before them, so a reader has to know the size
        // from the type to reach the next setting.
        bytes_ += std::string(8, '\x7f');
        return counted();
    }
    const std::string& bytes() const { return bytes_; }

  private:
    void number(std::uint32_t value, int width) {
        // For the value 19 in two bytes, the shifts are 8 then 0 when big_ is set, giving 0, 19;
        // otherwise 0 then 8, giving 19, 0.
        for (int i = 0; i < width; ++i)
            bytes_ += char(value >> (8 * (big_ ? width - 1 - i : i)) & 0xff);
    }
    void card32(std::uint32_t value) { number(value, 4); }
    void header(std::uint8_t type, const std::string& name) {
        bytes_ += char(type);
        bytes_ += '\0';
        number(std::uint32_t(name.size()), 2);
        bytes_ += name + std::string((4 - name.size() % 4) % 4, '\0');
        card32(7); // last change
    }
    // Runs after a setting's last byte is written. number() can only append, so the bytes are
    // rebuilt around the new count: the first 8, the count, then everything from byte 12.
    Settings& counted() {
        ++count_;
        std::string count;
        std::swap(count, bytes_);
        bytes_ = count.substr(0, 8);
        number(count_, 4);
        bytes_ += count.substr(12);
        return *this;
    }

    bool big_;
    std::string bytes_;
    std::uint32_t count_ = 0;
};

TEST(XSettings, TheDoubleClickTimeIsFoundAmongSettingsOfEveryType) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "most significant byte first" : "least significant byte first");
        Settings settings(big);
        // The string and the colour come first, so both integers are found only if each value
        // before them is stepped over at its right size.
        settings.string("Net/ThemeName", "Adwaita")
            .colour("Gtk/Colour")
            .integer("Net/DoubleClickDistance", 9)
            .integer("Net/DoubleClickTime", 1234)
            .string("Gtk/FontName", "Cantarell 11");
        EXPECT_EQ(xSettingsInteger(settings.bytes(), "Net/DoubleClickTime"), 1234);
        EXPECT_EQ(xSettingsInteger(settings.bytes(), "Net/DoubleClickDistance"), 9);
        // The name asked for begins two of the names present, but only a whole name may match.
        EXPECT_EQ(xSettingsInteger(settings.bytes(), "Net/DoubleClick"), std::nullopt);
        EXPECT_EQ(xSettingsInteger(settings.bytes(), "Net/ThemeName"), std::nullopt)
            << "a string is no integer";
    }
}

TEST(XSettings, SettingsCutShortOrMalformedGiveNothing) {
    Settings settings(false);
    settings.string("Net/ThemeName", "Adwaita").integer("Net/DoubleClickTime", 1234);
    const std::string whole = settings.bytes();
    // Without this, the checks for nothing below would pass even if the setting could never be
    // read.
    ASSERT_EQ(xSettingsInteger(whole, "Net/DoubleClickTime"), 1234);
    // Cut anywhere, the integer's last byte is missing.
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(xSettingsInteger(whole.substr(0, length), "Net/DoubleClickTime"), std::nullopt);
    }
    // Offsets into `whole`, least significant byte first. The first setting starts at 12, with its
    // name's length at 14 and its text's length at 36; bytes 15 and 39 are the high bytes of
    // those, so 0x7f makes the lengths huge.
    const struct {
        const char* what;
        size_t at;
        char byte;
    } broken[] = {
        {"an unknown byte order", 0, 2},
        {"a count beyond the settings", 8, 3},
        {"a setting of an unknown type", 12, 3},
        {"a name longer than the settings", 15, '\x7f'},
        {"a string longer than the settings", 39, '\x7f'},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.what);
        std::string bytes = whole;
        bytes[b.at] = b.byte;
        EXPECT_EQ(xSettingsInteger(bytes, "Net/DoubleClickTime"), std::nullopt);
    }
}

} // namespace
