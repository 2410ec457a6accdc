#pragma once
// The real desktop: user32, kernel32, dwmapi and psapi (the last two loaded
// at run time).
#include "delivery/desktop.h"

namespace karvelo::delivery {

class Win32Desktop final : public Desktop {
public:
    Win32Desktop() = default;
    ~Win32Desktop() override;
    Win32Desktop(const Win32Desktop&) = delete;
    Win32Desktop& operator=(const Win32Desktop&) = delete;

    std::vector<WindowHandle> TopLevelWindows() override;
    std::string ExeBaseName(WindowHandle window) override;
    ProcessId ProcessOf(WindowHandle window) override;
    ProcessId OwnProcess() override;
    bool ShownToUser(WindowHandle window) override;
    WindowHandle FirstChild(WindowHandle window) override;
    WindowHandle NextSibling(WindowHandle window) override;
    bool WindowExists(WindowHandle window) override;
    std::optional<std::string> WindowTitle(WindowHandle window) override;
    bool Answers(WindowHandle window) override;
    void Restore(WindowHandle window) override;
    bool BringToFront(WindowHandle window) override;
    bool InFront(WindowHandle window) override;
    std::optional<std::string> ControlText(WindowHandle control, std::size_t maxBytes) override;
    bool SetControlText(WindowHandle control, const std::string& text) override;
    void KeyEvent(std::uint8_t vk, bool up) override;
    bool KeyHeld(std::uint8_t vk) override;
    void SetClipboardText(const std::string& text) override;

private:
    // A message-only window owning the clipboard: EmptyClipboard after
    // OpenClipboard(nullptr) leaves no owner, and SetClipboardData may then fail.
    WindowHandle clipboardOwner_ = kNoWindow;
};

}  // namespace karvelo::delivery
