#include "app/settings_folder.h"

namespace karvelo {

namespace {
bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Index just after the n-th separator at or after `from`, or npos.
size_t AfterSeparators(std::wstring_view p, size_t from, int n) {
    size_t i = from;
    for (int k = 0; k < n; ++k) {
        while (i < p.size() && !IsSeparator(p[i])) ++i;
        if (i >= p.size()) return std::wstring_view::npos;
        ++i;
    }
    return i;
}

// Length of the root that cannot (and need not) be created.
size_t RootLength(std::wstring_view p) {
    auto drive = [&](size_t at) {
        // (c | 0x20) folds an ASCII capital to lower case, so both "C:" and "c:" count as a drive.
        return p.size() >= at + 2 && p[at + 1] == L':' && ((p[at] | 0x20) >= L'a' && (p[at] | 0x20) <= L'z');
    };
    if (p.starts_with(L"\\\\?\\UNC\\")) {
        size_t r = AfterSeparators(p, 8, 2);
        return r == std::wstring_view::npos ? p.size() : r;
    }
    if (p.starts_with(L"\\\\?\\") && drive(4)) return p.size() > 6 && IsSeparator(p[6]) ? 7 : 6;
    if (p.size() >= 2 && IsSeparator(p[0]) && IsSeparator(p[1])) {
        size_t r = AfterSeparators(p, 2, 2);
        return r == std::wstring_view::npos ? p.size() : r;
    }
    // "C:\" gives 3, while a bare "C:" gives 2 and its next component starts at once.
    if (drive(0)) return p.size() > 2 && IsSeparator(p[2]) ? 3 : 2;
    if (!p.empty() && IsSeparator(p[0])) return 1;
    return 0;
}
}  // namespace

std::wstring FolderOf(std::wstring_view path) {
    size_t i = path.size();
    while (i > 0 && !IsSeparator(path[i - 1])) --i;
    return std::wstring(path.substr(0, i));
}

std::wstring SettingsFolderOf(std::wstring_view exePath) { return FolderOf(exePath) + L"Settings\\"; }

std::vector<std::wstring> FolderChain(std::wstring_view folder) {
    std::vector<std::wstring> chain;
    size_t i = RootLength(folder);
    while (i < folder.size()) {
        size_t j = i;
        while (j < folder.size() && !IsSeparator(folder[j])) ++j;
        // j > i skips the empty pieces of doubled separators; a last piece with no separator after
        // it is taken whole.
        if (j > i) chain.emplace_back(folder.substr(0, j < folder.size() ? j + 1 : j));
        i = j + 1;
    }
    return chain;
}

}  // namespace karvelo
