/*
 * Moves UTF-16 text to and from the clipboard with three scope guards: OpenedClipboard holds the
 * clipboard open, GlobalBlock owns global memory until the clipboard takes it, and Locked maps a
 * block to a pointer. Writing fills and unlocks the block before opening the clipboard, and gives
 * up ownership only after SetClipboardData succeeds. Reading checks the format before opening, so
 * a clipboard without text returns without an error.
 */
#include "ui/clipboard.h"

#include <cstring>
#include <cwchar>

#include "text/error.h"

namespace karvelo::ui {

namespace {

const char* const kClipboardMessage = "クリップボードを開くことができません";

class OpenedClipboard {
public:
    // Throws when the clipboard cannot be opened, so a constructed object always has it open and
    // the destructor's CloseClipboard only closes what it opened.
    explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {
        if (!open_) throw ClipboardError(kClipboardMessage);
    }
    ~OpenedClipboard() { CloseClipboard(); }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;

private:
    bool open_;
};

// Global memory handed to the clipboard; freed unless the clipboard took it.
class GlobalBlock {
public:
    explicit GlobalBlock(std::size_t size) : h_(GlobalAlloc(GMEM_MOVEABLE, size)) {}
    ~GlobalBlock() {
        if (h_) GlobalFree(h_);
    }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    HGLOBAL get() const { return h_; }
    void Release() { h_ = nullptr; }

private:
    HGLOBAL h_;
};

class Locked {
public:
    explicit Locked(HGLOBAL h) : h_(h), p_(h ? GlobalLock(h) : nullptr) {}
    ~Locked() {
        if (p_) GlobalUnlock(h_);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    void* get() const { return p_; }

private:
    HGLOBAL h_;
    void* p_;
};

}  // namespace

void SetClipboardUnicodeText(HWND owner, std::wstring_view text) {
    // One unit more than the text for the terminator: "ab" takes 3 units, 6 bytes. A failed
    // GlobalAlloc leaves a null handle, which Locked turns into the ClipboardError below.
    GlobalBlock block((text.size() + 1) * sizeof(wchar_t));
    {
        Locked locked(block.get());
        if (!locked.get()) throw ClipboardError(kClipboardMessage);
        auto* p = static_cast<wchar_t*>(locked.get());
        if (!text.empty()) std::memcpy(p, text.data(), text.size() * sizeof(wchar_t));
        p[text.size()] = L'\0';
    }
    OpenedClipboard clipboard(owner);
    EmptyClipboard();
    if (!SetClipboardData(CF_UNICODETEXT, block.get())) throw ClipboardError(kClipboardMessage);
    block.Release();  // the clipboard's now
}

ClipboardText GetClipboardUnicodeText(HWND owner, std::size_t maxUnits) {
    ClipboardText out;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return out;
    OpenedClipboard clipboard(owner);
    HANDLE h = GetClipboardData(CF_UNICODETEXT);
    if (!h) return out;
    out.present = true;
    // The block's size bounds the text; a text that may be too long is
    // measured without a copy.
    const std::size_t units = GlobalSize(h) / sizeof(wchar_t);
    // Declared after the clipboard guard, so the block is unlocked before the clipboard closes.
    // wcsnlen stops at the block's end when the text has no terminator.
    Locked locked(h);
    if (!locked.get()) return out;
    const auto* p = static_cast<const wchar_t*>(locked.get());
    const std::size_t length = wcsnlen(p, units);
    // With maxUnits 1000 and 5000 units on the clipboard, present and tooLong are set and text
    // stays empty.
    if (length > maxUnits) {
        out.tooLong = true;
        return out;
    }
    out.text.assign(p, length);
    return out;
}

}  // namespace karvelo::ui
