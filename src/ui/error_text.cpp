#include "ui/error_text.h"

namespace karvelo::ui {

std::string ErrorBoxText(std::string_view message) {
    std::string out(message);
    // The last character is one byte, or a lead byte (0x81 and above) and a
    // trail byte (0x40 and above): a two-byte character always sorts after
    // ".", and so does its trail byte. Comparing the last byte is enough.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) out += '.';
    return out;
}

}  // namespace karvelo::ui
