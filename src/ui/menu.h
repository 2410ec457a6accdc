#pragma once
// Main menus and popup (context) menus. Each item carries its own typed
// callback; the form that owns a menu bar runs it when the item is chosen, a
// popup menu runs it when TrackAt returns the item. An item of a menu bar
// may have shortcut keys, which choose it from anywhere in the form.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace karvelo::ui {

class Menu;

// A key with its modifiers, as the user presses it.
struct Shortcut {
    WORD vk = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    // Held down, the key chooses the item again as it repeats (a step up or
    // down); otherwise once a press, so that a switch held a moment too long
    // does not flip back, nor a step that cannot be undone run many times.
    bool repeats = false;
};

class MenuItem {
public:
    MenuItem(Menu& menu, UINT id, bool separator) : menu_(menu), id_(id), separator_(separator) {}
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    UINT Id() const { return id_; }
    bool IsSeparator() const { return separator_; }
    Menu* Submenu() const { return submenu_.get(); }

    std::string Caption() const;
    void SetCaption(std::string_view sjis);

    bool Checked() const;
    // Checking a radio item unchecks the other radio items of its group in
    // the same menu.
    void SetChecked(bool checked);

    bool Enabled() const;
    void SetEnabled(bool enabled);

    // Shows the item's check as a radio bullet and puts it into a group.
    void SetRadioItem(int group);
    bool IsRadioItem() const { return radio_; }
    int Group() const { return group_; }

    // Runs the item as if the user had chosen it.
    void Click();

    // Keys that choose the item wherever the focus is in the form whose menu
    // bar holds it, and their name shown after the caption ("Ctrl+R"). Set
    // before the form is created, which makes its accelerator table from
    // them.
    void SetShortcut(std::string_view shown, std::vector<Shortcut> keys);
    const std::vector<Shortcut>& Shortcuts() const { return shortcuts_; }

    std::function<void()> onClick;

private:
    friend class Menu;
    Menu& menu_;
    UINT id_;
    bool separator_;
    bool radio_ = false;
    int group_ = 0;
    std::unique_ptr<Menu> submenu_;
    std::vector<Shortcut> shortcuts_;
};

class Menu {
public:
    enum class Kind { Bar, Popup };
    explicit Menu(Kind kind);
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    HMENU Handle() const { return menu_; }

    // Appends an item; the caption "-" makes a separator.
    MenuItem& AddItem(std::string_view caption, std::function<void()> onClick = {});
    // Appends an item that opens a submenu, which the returned item owns.
    MenuItem& AddSubmenu(std::string_view caption);

    const std::vector<std::unique_ptr<MenuItem>>& Items() const { return items_; }

    // The item with the command id, searched in submenus as well.
    MenuItem* FindById(UINT id);

    // Runs the item with the command id; false when it is not one of ours.
    bool Dispatch(UINT id);

    // The shortcuts of every item, submenus included (or only those that
    // repeat), as the entries of an accelerator table that sends the items'
    // command ids.
    std::vector<ACCEL> Accelerators(bool repeatingOnly = false) const;

    // Shows a popup menu at the screen position, owned by `owner`, and runs
    // the chosen item. Returns whether one was chosen.
    bool TrackAt(HWND owner, int screenX, int screenY);

    // The window whose menu bar this is; the bar is taken off it before the
    // menu is freed.
    void AttachTo(HWND window) { window_ = window; }
    HWND AttachedWindow() const { return window_; }

private:
    friend class MenuItem;
    void Refresh();

    HMENU menu_ = nullptr;
    Kind kind_;
    HWND window_ = nullptr;
    bool owned_ = true;
    std::vector<std::unique_ptr<MenuItem>> items_;
};

}  // namespace karvelo::ui
