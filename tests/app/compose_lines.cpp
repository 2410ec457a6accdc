// Composes command lines as the main window does, for the dice bot to check
// (dicebot_heads_check.mjs). Reads cases from standard input, one a line in
// UTF-8:
//
//   macro TAB fate count TAB dice TAB bonus TAB timed dice TAB timed bonus
//
// The macro is tagged "判定"; fate is on when the count is above 0; the
// first ad-hoc modifier is on with the dice and bonus and the note "支援";
// the character has one active timed modifier "祝福" tagged "判定" with the
// timed dice and bonus. Writes one line per case in UTF-8: the composed
// command TAB the warning (empty when there is none).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/compose.h"
#include "text/encoding.h"

namespace {

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

std::int32_t Number(const std::string& field) {
    return static_cast<std::int32_t>(std::strtol(field.c_str(), nullptr, 10));
}

}  // namespace

int main() {
    using namespace karvelo;
    try {
        std::string line;
        while (std::getline(std::cin, line)) {
            const std::vector<std::string> f = Fields(line);
            if (f.size() != 6) {
                std::fprintf(stderr, "compose_lines: not six fields: %s\n", line.c_str());
                return 2;
            }
            TTRPGResLine macro;
            macro.SetText(text::Utf8ToSjis(f[0]).text);
            macro.Tags().Assign(std::vector<std::string>{"判定"});
            TTRPGBuffList timed;
            TTRPGBuff* blessing = timed.Add();
            blessing->SetName("祝福");
            blessing->SetEffectDices(Number(f[4]));
            blessing->SetEffectVal(Number(f[5]));
            blessing->Tags().Assign(std::vector<std::string>{"判定"});
            blessing->SetChecked(true);

            ComposeInputs in;
            in.Macro = &macro;
            in.Modifiers = &timed;
            in.FateCount = Number(f[1]);
            in.FateOn = in.FateCount > 0;
            in.AdHoc[0] = AdHocModifier{true, Number(f[2]), Number(f[3]), "支援"};
            const ComposeResult result = ComposeCommandText(in);
            std::cout << text::SjisToUtf8(result.Text) << '\t' << text::SjisToUtf8(result.Warning) << '\n';
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "compose_lines: %s\n", e.what());
        return 1;
    }
    return 0;
}
