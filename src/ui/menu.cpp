/*
 * Wraps Win32 menus. Each MenuItem names an entry in its Menu's HMENU by command id. Caption,
 * check and enabled state live in the HMENU and are read back on each call; the C++ object holds
 * the callback, radio group, shortcuts and submenu. Every change calls Refresh so an attached bar
 * redraws. Both Form's WM_COMMAND handling and TrackAt go through Dispatch, which searches
 * submenus recursively by id.
 */
#include "ui/menu.h"

#include "text/codepage.h"

namespace karvelo::ui {

namespace {
// Command ids of menu items, unique in the process; kept clear of the low
// ids (IDOK, IDCANCEL...) and of the control ids forms use.
UINT NextCommandId() {
    static UINT next = 0x4000;
    // Ids run from 0x4000 to 0xEFFF. Values from 0xF000 upward are where the system menu's SC_
    // command values lie.
    if (next >= 0xF000) next = 0x4000;  // would take more items than a program has
    return next++;
}
}  // namespace

std::string MenuItem::Caption() const {
    wchar_t buf[512];
    // The returned count leaves out the terminating null. Captions longer than the buffer come
    // back cut short. A separator has no text, so it reports "-", as AddItem takes it.
    int n = GetMenuStringW(menu_.menu_, id_, buf, 512, MF_BYCOMMAND);
    if (n <= 0) return separator_ ? "-" : "";
    return text::WideToSjis(std::wstring_view(buf, static_cast<size_t>(n)));
}

void MenuItem::SetCaption(std::string_view sjis) {
    if (separator_) return;
    std::wstring w = text::SjisToWide(sjis);
    MENUITEMINFOW mii{sizeof mii};
    mii.fMask = MIIM_STRING;
    mii.dwTypeData = w.data();
    SetMenuItemInfoW(menu_.menu_, id_, FALSE, &mii);
    menu_.Refresh();
}

bool MenuItem::Checked() const { return GetMenuState(menu_.menu_, id_, MF_BYCOMMAND) & MF_CHECKED; }

void MenuItem::SetChecked(bool checked) {
    // Unchecking affects only this item. The group is searched in this menu only, not in its
    // submenus.
    if (checked && radio_) {
        for (auto& other : menu_.items_) {
            if (other.get() != this && other->radio_ && other->group_ == group_)
                CheckMenuItem(menu_.menu_, other->id_, MF_BYCOMMAND | MF_UNCHECKED);
        }
    }
    CheckMenuItem(menu_.menu_, id_, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    menu_.Refresh();
}

bool MenuItem::Enabled() const { return !(GetMenuState(menu_.menu_, id_, MF_BYCOMMAND) & (MF_DISABLED | MF_GRAYED)); }

void MenuItem::SetEnabled(bool enabled) {
    // MF_GRAYED both disables the item and draws it grey; Enabled treats either flag as disabled.
    EnableMenuItem(menu_.menu_, id_, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    menu_.Refresh();
}

void MenuItem::SetRadioItem(int group) {
    radio_ = true;
    group_ = group;
    MENUITEMINFOW mii{sizeof mii};
    mii.fMask = MIIM_FTYPE;
    // fType is read first so that OR-ing in MFT_RADIOCHECK keeps the item's other type bits.
    GetMenuItemInfoW(menu_.menu_, id_, FALSE, &mii);
    mii.fType |= MFT_RADIOCHECK;
    SetMenuItemInfoW(menu_.menu_, id_, FALSE, &mii);
}

void MenuItem::Click() {
    if (onClick) onClick();
}

void MenuItem::SetShortcut(std::string_view shown, std::vector<Shortcut> keys) {
    shortcuts_ = std::move(keys);
    // The text after a tab is drawn right-aligned in its own column, as
    // Windows shows every program's keys.
    std::string caption = Caption();
    // Removes any earlier shortcut text. Example: "Reload\tF5" becomes "Reload", then
    // "Reload\tCtrl+R". Without a tab, find returns npos and the whole caption is kept.
    caption = caption.substr(0, caption.find('\t'));
    if (!shown.empty()) {
        caption += '\t';
        caption += shown;
    }
    SetCaption(caption);
}

Menu::Menu(Kind kind) : kind_(kind) { menu_ = kind == Kind::Bar ? CreateMenu() : CreatePopupMenu(); }

Menu::~Menu() {
    // The bar is taken off the window before it is destroyed, so the window never keeps a freed
    // handle.
    if (window_ && IsWindow(window_) && GetMenu(window_) == menu_) SetMenu(window_, nullptr);
    // A submenu's HMENU belongs to its parent menu, which destroys it.
    if (owned_ && menu_) DestroyMenu(menu_);
}

MenuItem& Menu::AddItem(std::string_view caption, std::function<void()> onClick) {
    bool separator = caption == "-";
    UINT id = NextCommandId();
    // The item keeps a reference to this Menu, so it must not outlive it. Separators get an id
    // too, so every item can be found by FindById.
    auto item = std::make_unique<MenuItem>(*this, id, separator);
    item->onClick = std::move(onClick);
    if (separator) {
        AppendMenuW(menu_, MF_SEPARATOR, id, nullptr);
    } else {
        AppendMenuW(menu_, MF_STRING, id, text::SjisToWide(caption).c_str());
    }
    items_.push_back(std::move(item));
    Refresh();
    return *items_.back();
}

MenuItem& Menu::AddSubmenu(std::string_view caption) {
    UINT id = NextCommandId();
    auto item = std::make_unique<MenuItem>(*this, id, false);
    item->submenu_ = std::make_unique<Menu>(Kind::Popup);
    // DestroyMenu on the parent also destroys its submenus, so the submenu must not free its own
    // handle. The item is inserted by position at the end.
    item->submenu_->owned_ = false;
    MENUITEMINFOW mii{sizeof mii};
    std::wstring w = text::SjisToWide(caption);
    mii.fMask = MIIM_STRING | MIIM_ID | MIIM_SUBMENU;
    mii.wID = id;
    mii.hSubMenu = item->submenu_->menu_;
    mii.dwTypeData = w.data();
    InsertMenuItemW(menu_, GetMenuItemCount(menu_), TRUE, &mii);
    items_.push_back(std::move(item));
    Refresh();
    return *items_.back();
}

MenuItem* Menu::FindById(UINT id) {
    for (auto& item : items_) {
        if (item->id_ == id) return item.get();
        if (item->submenu_) {
            if (MenuItem* found = item->submenu_->FindById(id)) return found;
        }
    }
    return nullptr;
}

bool Menu::Dispatch(UINT id) {
    MenuItem* item = FindById(id);
    // An item that opens a submenu does not count as dispatched.
    if (!item || item->submenu_) return false;
    item->Click();
    return true;
}

std::vector<ACCEL> Menu::Accelerators(bool repeatingOnly) const {
    std::vector<ACCEL> table;
    for (const auto& item : items_) {
        for (const Shortcut& key : item->shortcuts_) {
            if (repeatingOnly && !key.repeats) continue;
            BYTE flags = FVIRTKEY;
            if (key.ctrl) flags |= FCONTROL;
            if (key.shift) flags |= FSHIFT;
            if (key.alt) flags |= FALT;
            // ACCEL stores the command as a WORD, which holds any id NextCommandId returns. Each
            // item's own keys come before those of its submenu.
            table.push_back(ACCEL{flags, key.vk, static_cast<WORD>(item->id_)});
        }
        if (item->submenu_) {
            std::vector<ACCEL> more = item->submenu_->Accelerators(repeatingOnly);
            table.insert(table.end(), more.begin(), more.end());
        }
    }
    return table;
}

bool Menu::TrackAt(HWND owner, int screenX, int screenY) {
    UINT id = static_cast<UINT>(
        TrackPopupMenuEx(menu_, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screenX, screenY, owner, nullptr));
    // The menu loop may leave the owner without its last message; see
    // TrackPopupMenu's documentation.
    PostMessageW(owner, WM_NULL, 0, 0);
    // 0 means the menu was dismissed without a choice.
    if (id == 0) return false;
    return Dispatch(id);
}

void Menu::Refresh() {
    // Only a bar attached to a live window needs redrawing; a popup is drawn when it is shown.
    if (kind_ == Kind::Bar && window_ && IsWindow(window_)) DrawMenuBar(window_);
}

}  // namespace karvelo::ui
