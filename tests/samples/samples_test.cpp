// The sample characters shipped with the program (samples/): each file is
// byte for byte what the program writes for it, and every reference in it
// names a variable of the character (a misspelt one would silently become
// empty text in the macro).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/charactor.h"
#include "model/decoded.h"
#include "text/sjis.h"

namespace karvelo {
namespace {

std::vector<std::filesystem::path> SampleFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(KARVELO_SAMPLES_DIR))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names written in braces in a line, in order. The braces are found as
// whole characters: "}" is also the second byte of some kanji.
std::vector<std::string> References(const std::string& line) {
    std::vector<std::string> names;
    std::size_t open = text::FindFrom("{", line, 1);
    while (open != 0) {
        const std::size_t close = text::FindFrom("}", line, open + 1);
        if (close == 0) break;
        names.push_back(line.substr(open, close - open - 1));
        open = close < line.size() ? text::FindFrom("{", line, close + 1) : 0;
    }
    return names;
}

TEST(SamplesTest, ThereAreTheThreeCharacters) {
    std::vector<std::string> names;
    for (const auto& file : SampleFiles()) names.push_back(file.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"fighter.txt", "investigator.txt", "sorcerer.txt"}));
}

TEST(SamplesTest, EachFileIsAsTheProgramWritesIt) {
    for (const auto& file : SampleFiles()) {
        SCOPED_TRACE(file.filename().string());
        const std::string bytes = Bytes(file);
        TTRPGCharactorData c;
        c.LoadFromText(bytes);
        EXPECT_EQ(c.SaveToText(), bytes);
        EXPECT_FALSE(c.Name().empty());
        EXPECT_GE(c.Message().Count(), 5u);
    }
}

TEST(SamplesTest, EveryReferenceNamesAVariableAndEveryMacroHasTags) {
    for (const auto& file : SampleFiles()) {
        SCOPED_TRACE(file.filename().string());
        TTRPGCharactorData stored;
        stored.LoadFromText(Bytes(file));
        TDecodedTRPGCharactorData decoded;
        decoded.Assign(&stored);
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < stored.Values().Count(); ++i) {
            // The value only: the braces at the end of a variable line are its tags.
            TTRPGVariable v;
            v.SetLine(stored.Values()[i]);
            lines.push_back(v.Value());
        }
        for (std::size_t i = 0; i < stored.Message().Count(); ++i) lines.push_back(stored.Message()[i]);
        for (const std::string& line : lines) {
            for (const std::string& name : References(line))
                EXPECT_GE(decoded.Values().IndexOfName(name), 0) << "unknown variable in: " << line;
        }
        ASSERT_EQ(static_cast<std::size_t>(decoded.Message().Count()), stored.Message().Count());
        for (int i = 0; i < decoded.Message().Count(); ++i)
            EXPECT_FALSE(decoded.Message().Items(i)->Tags().Empty()) << decoded.Message().Items(i)->Text();
    }
}

}  // namespace
}  // namespace karvelo
