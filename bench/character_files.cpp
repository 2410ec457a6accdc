/*
 * Generates the synthetic character files as text. Each file is kHeader, then variable lines, a
 * [Messages] line and macro lines, every line ended by CRLF. Cat and Num join the pieces and
 * zero-pad the numbers that go into names.
 */
#include "character_files.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace karvelo::bench {

std::string Cat(std::initializer_list<std::string_view> pieces) {
    std::string s;
    for (std::string_view p : pieces) s.append(p);
    return s;
}

std::string Num(int i, int width) {
    char buf[32];
    // The * takes the width from the argument, so Num(7, 5) gives 00007; a number wider than width
    // is written in full.
    std::snprintf(buf, sizeof buf, "%0*d", width, i);
    return buf;
}

std::string LargeCharacter(int variables, int messages) {
    std::string s(kHeader);
    const int abilities = 16;
    for (int i = 0; i < variables; ++i) {
        std::string name = Cat({"変数", Num(i, 5)});
        if (i < abilities) {
            // An ability.
            s += Cat({name, " = ", std::to_string(i % 7 + 1), " {能力}\r\n"});
        } else if (i % 3 == 0) {
            // A skill: an ability plus a level.
            s += Cat({name, " = {変数", Num(i % abilities, 5), "}+", std::to_string(i % 5), " {技能}\r\n"});
        } else {
            // A weapon: a skill of lower index and a bonus, two tags.
            int skill = (i / 3) * 3 - 3;
            // i = 22 gives skill 18, a skill line, while i = 20 gives 15, which is an ability, so
            // it falls back to 20 % 16 = 4.
            if (skill < abilities) skill = i % abilities;
            s += Cat({name, " = 2d6+{変数", Num(skill, 5), "}*2　{武器}{命中}\r\n"});
        }
    }
    s += "[Messages]\r\n";
    for (int i = 0; i < messages; ++i) {
        // Multiplying by 7919 scatters the macros over the variables instead of visiting them in
        // order.
        int v = (i * 7919) % variables;
        s += Cat({"2d6+{変数", Num(v, 5), "} 攻撃", std::to_string(i), " {変数", Num((v + 1) % variables, 5), "}\r\n"});
    }
    return s;
}

std::string DoublingCharacter(int levels) {
    std::string s(kHeader);
    // Each level refers twice to the next, so at the default 40 levels V01 written out in full
    // holds 2^39 copies of x.
    for (int i = 1; i < levels; ++i) {
        std::string next = Num(i + 1, 2);
        s += Cat({"V", Num(i, 2), " = {V", next, "}+{V", next, "}\r\n"});
    }
    s += Cat({"V", Num(levels, 2), " = x\r\n[Messages]\r\n{V01}\r\n"});
    return s;
}

std::string RingCharacter(int count) {
    std::string s(kHeader);
    for (int i = 0; i < count; ++i)
        s += Cat({"A", Num(i, 2), " = a{A", Num((i + 1) % count, 2), "}b{A", Num((i + 2) % count, 2), "}c\r\n"});
    s += "[Messages]\r\n{A00}\r\n";
    return s;
}

std::string ChainCharacter(int length) {
    std::string s(kHeader);
    for (int i = 1; i < length; ++i) s += Cat({"A", std::to_string(i), " = {A", std::to_string(i + 1), "}\r\n"});
    s += Cat({"A", std::to_string(length), " = 1\r\n[Messages]\r\n{A1}\r\n"});
    return s;
}

}  // namespace karvelo::bench
