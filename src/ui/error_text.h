#pragma once
// The text of the application's standard error box.
#include <string>
#include <string_view>

namespace karvelo::ui {

// The message (Shift-JIS) with "." appended when its last character sorts
// after ".". The order is the one the program's string comparison operators
// use: the last character's bytes, unsigned, compared byte by byte with ".".
// So every two-byte character (its lead byte is 0x81 or above), every letter
// and digit and the symbols / : ; < = > ? @ [ \ ] ^ _ ` { | } ~ get the
// period; a message ending in "." or in a space, a control character or one of
// ! " # $ % & ' ( ) * + , - keeps its end, and an empty message stays empty.
std::string ErrorBoxText(std::string_view message);

}  // namespace karvelo::ui
