/* Reads the controls of another program's window under Wine, for the tests that drive the
 * installer's pages (scripts/windows-installer-test.sh): the window is found by the start of
 * its title, a control by its own text, so that nothing depends on where the fonts of the
 * machine put it. It only reads; the tests act through the keyboard.
 *
 *   wine-controls.exe list <title>           every control: its class, text and state
 *   wine-controls.exe state <title> <text>   "ticked" or "clear": the check box of that text,
 *                                            or the tree item (a page of components)
 *   wine-controls.exe focus <title>          the text of the control with the keyboard focus;
 *                                            for a tree, of its selected item
 *   wine-controls.exe running <name.exe>     whether a process of that file name runs
 *
 * Exit status 0 when it answered, 1 when the window, the control or the process is not there.
 * Built by the test with x86_64-w64-mingw32-gcc; texts are read and written in UTF-8. */
#include <windows.h>
#include <commctrl.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <stdio.h>
#include <wchar.h>

struct search {
    const wchar_t *text;
    HWND found;
};

static void write_utf8(const wchar_t *text)
{
    char bytes[4096];
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
    if (length > 1)
        fwrite(bytes, 1, (size_t)(length - 1), stdout);
}

static BOOL CALLBACK find_top(HWND window, LPARAM data)
{
    struct search *search = (struct search *)data;
    wchar_t title[512];
    if (IsWindowVisible(window) && GetWindowTextW(window, title, 512) > 0
        && wcsncmp(title, search->text, wcslen(search->text)) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

static HWND top_window(const wchar_t *title)
{
    struct search search = {title, NULL};
    EnumWindows(find_top, (LPARAM)&search);
    return search.found;
}

/* The control's text as it answers WM_GETTEXT (an edit field keeps its text itself, apart from
 * the caption another process would be given). */
static void text_of(HWND control, wchar_t *text, int size)
{
    DWORD_PTR length = 0;
    text[0] = 0;
    if (SendMessageTimeoutW(control, WM_GETTEXT, (WPARAM)size, (LPARAM)text, SMTO_ABORTIFHUNG, 5000,
                            &length))
        text[size - 1] = 0;
    else
        text[0] = 0;
}

static int is_class(HWND control, const wchar_t *name)
{
    wchar_t kind[64];
    return GetClassNameW(control, kind, 64) > 0 && _wcsicmp(kind, name) == 0;
}

/* A tree's items live in the other process: their text is read through a buffer there. */
struct tree_item {
    wchar_t text[256];
    UINT check; /* the state picture: the installer's own pictures, 0 for none */
};

static int read_tree_item(HWND tree, HTREEITEM item, struct tree_item *out)
{
    DWORD process_id = 0;
    GetWindowThreadProcessId(tree, &process_id);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                                 process_id);
    if (!process)
        return 0;
    SIZE_T size = sizeof(TVITEMW) + sizeof out->text;
    char *remote = VirtualAllocEx(process, NULL, size, MEM_COMMIT, PAGE_READWRITE);
    int done = 0;
    if (remote) {
        TVITEMW request = {0};
        request.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_STATE;
        request.hItem = item;
        request.stateMask = TVIS_STATEIMAGEMASK;
        request.pszText = (wchar_t *)(remote + sizeof(TVITEMW));
        request.cchTextMax = 256;
        TVITEMW answer;
        SIZE_T moved = 0;
        if (WriteProcessMemory(process, remote, &request, sizeof request, &moved)
            && SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)remote)
            && ReadProcessMemory(process, remote, &answer, sizeof answer, &moved)
            && ReadProcessMemory(process, remote + sizeof(TVITEMW), out->text, sizeof out->text,
                                 &moved)) {
            out->text[255] = 0;
            out->check = (answer.state & TVIS_STATEIMAGEMASK) >> 12;
            done = 1;
        }
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return done;
}

/* NSIS draws a section's box with its own state pictures: 1 clear, 2 ticked, 3 partly; the
 * same three again, greyed, for a section that cannot be changed. */
static int tree_ticked(UINT check)
{
    return check == 2 || check == 5;
}

static int check_box(HWND control)
{
    LONG style = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
    return is_class(control, L"Button")
           && (style == BS_CHECKBOX || style == BS_AUTOCHECKBOX || style == BS_3STATE
               || style == BS_AUTO3STATE);
}

static void list_control(HWND control)
{
    wchar_t kind[64] = L"", text[512];
    GetClassNameW(control, kind, 64);
    text_of(control, text, 512);
    write_utf8(kind);
    fputs(IsWindowVisible(control) ? " " : " (hidden) ", stdout);
    write_utf8(text);
    if (check_box(control))
        fputs(SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? " [ticked]" : " [clear]",
              stdout);
    fputs("\n", stdout);
    if (is_class(control, WC_TREEVIEWW)) {
        for (HTREEITEM item = TreeView_GetRoot(control); item;
             item = TreeView_GetNextSibling(control, item)) {
            struct tree_item read;
            if (!read_tree_item(control, item, &read))
                continue;
            fputs("  item ", stdout);
            write_utf8(read.text);
            printf(" [%s, picture %u]\n", tree_ticked(read.check) ? "ticked" : "clear", read.check);
        }
    }
}

static BOOL CALLBACK list_each(HWND control, LPARAM data)
{
    (void)data;
    list_control(control);
    return TRUE;
}

/* The check box of that text, or the tree item: 1 ticked, 0 clear, -1 not there. */
struct state_search {
    const wchar_t *text;
    int state;
};

static BOOL CALLBACK state_of(HWND control, LPARAM data)
{
    struct state_search *search = (struct state_search *)data;
    if (!IsWindowVisible(control))
        return TRUE;
    if (check_box(control)) {
        wchar_t text[512];
        text_of(control, text, 512);
        if (wcscmp(text, search->text) == 0) {
            search->state = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
            return FALSE;
        }
    }
    if (is_class(control, WC_TREEVIEWW)) {
        for (HTREEITEM item = TreeView_GetRoot(control); item;
             item = TreeView_GetNextSibling(control, item)) {
            struct tree_item read;
            if (read_tree_item(control, item, &read) && wcscmp(read.text, search->text) == 0) {
                search->state = tree_ticked(read.check);
                return FALSE;
            }
        }
    }
    return TRUE;
}

static int running(const wchar_t *name)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof entry;
    int found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
         more = Process32NextW(snapshot, &entry))
        found = _wcsicmp(entry.szExeFile, name) == 0;
    CloseHandle(snapshot);
    return found;
}

int wmain(int count, wchar_t **arguments)
{
    _setmode(_fileno(stdout), _O_BINARY); /* lines end in \n alone, for the shell */
    if (count < 3) {
        fputs("usage: wine-controls.exe list|state|focus <title> [text], running <name.exe>\n",
              stderr);
        return 2;
    }
    if (wcscmp(arguments[1], L"running") == 0)
        return running(arguments[2]) ? 0 : 1;
    HWND window = top_window(arguments[2]);
    if (!window)
        return 1;
    if (wcscmp(arguments[1], L"list") == 0) {
        EnumChildWindows(window, list_each, 0);
        return 0;
    }
    if (wcscmp(arguments[1], L"state") == 0 && count == 4) {
        struct state_search search = {arguments[3], -1};
        EnumChildWindows(window, state_of, (LPARAM)&search);
        if (search.state < 0)
            return 1;
        fputs(search.state ? "ticked\n" : "clear\n", stdout);
        return 0;
    }
    if (wcscmp(arguments[1], L"focus") == 0) {
        GUITHREADINFO info;
        ZeroMemory(&info, sizeof info);
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, NULL), &info) || !info.hwndFocus)
            return 1;
        if (is_class(info.hwndFocus, WC_TREEVIEWW)) {
            struct tree_item read;
            HTREEITEM item = TreeView_GetSelection(info.hwndFocus);
            if (!item || !read_tree_item(info.hwndFocus, item, &read))
                return 1;
            write_utf8(read.text);
        } else {
            wchar_t text[512];
            text_of(info.hwndFocus, text, 512);
            write_utf8(text);
        }
        fputs("\n", stdout);
        return 0;
    }
    fputs("usage: wine-controls.exe list|state|focus <title> [text], running <name.exe>\n", stderr);
    return 2;
}
