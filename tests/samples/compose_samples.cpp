// Prints the command line of every macro of every character file in a
// folder, composed as the main window composes it with this turn's fate dice
// and one ad-hoc modifier, for the dice bot to check (dicebot_check.mjs).
//
//   compose_samples <folder> <fate count> <dice> <bonus>
//
// The ad-hoc modifier's note is "支援".
// One line per macro, Shift-JIS: file name, TAB, the decoded macro, TAB, the
// composed command. Files in name order, macros in file order.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/compose.h"
#include "model/charactor.h"
#include "model/decoded.h"

int main(int argc, char** argv) {
    using namespace karvelo;
    if (argc != 5) {
        std::fprintf(stderr, "usage: compose_samples <folder> <fate count> <dice> <bonus>\n");
        return 2;
    }
    try {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
            if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        if (files.empty()) {
            std::fprintf(stderr, "compose_samples: no .txt file in %s\n", argv[1]);
            return 1;
        }
        for (const auto& file : files) {
            TTRPGCharactorData stored;
            stored.LoadFromFile(file.string());
            TDecodedTRPGCharactorData decoded;
            decoded.Assign(&stored);
            for (int i = 0; i < decoded.Message().Count(); ++i) {
                const TTRPGResLine* macro = decoded.Message().Items(i);
                ComposeInputs in;
                in.Macro = macro;
                in.Modifiers = &decoded.Buffs();
                in.FateOn = true;
                in.FateCount = std::atoi(argv[2]);
                in.AdHoc[0] = AdHocModifier{true, std::atoi(argv[3]), std::atoi(argv[4]), "支援"};
                const ComposeResult result = ComposeCommandText(in);
                std::printf("%s\t%s\t%s\n", file.filename().string().c_str(), macro->Text().c_str(),
                            result.Text.c_str());
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "compose_samples: %s\n", e.what());
        return 1;
    }
    return 0;
}
