// The real save-file store over the localStorage file layer, run in Node
// with a Web Storage stand-in (store_probe.mjs): units write through at
// once, a new store finds what an old one wrote, another tab's write is
// seen, a refused write is kept and written by the next unit, and a delete
// removes the item.

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/web/web_file_layer.hpp"
#include "storage/ini_file_store.hpp"

namespace {

// Raised by check and turned into the exit status at the end of main.
int failures = 0;

// A failed check does not stop the run, so later steps still work on the state the earlier ones
// left.
void check(bool ok, const char* what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok) ++failures;
}

// clang-format off
EM_JS(char*, stored_text, (), {
    const text = fakeStorage.getItem('pelmora/savedata.ini');
    if (text === null) return 0;
    const bytes = lengthBytesUTF8(text) + 1;
    const copy = _malloc(bytes);
    stringToUTF8(text, copy, bytes);
    return copy;
});
// Writes behind the open store's back, then tells the page's script, which raises the key's
// generation; that changes the file's stamp, the store's cue to read again.
EM_JS(void, other_tab_writes, (const char* text), {
    fakeStorage.setItem('pelmora/savedata.ini', UTF8ToString(text));
    pelmoraWeb.store.changedElsewhere('pelmora/savedata.ini');
});
EM_JS(void, refuse_writes, (int refuse), { fakeStorage.refuse = refuse !== 0; });
// Drops the page script's own state but keeps the stored items, as a reload would.
EM_JS(void, new_page, (), { pelmoraWeb.store = pelmoraMakeStore(fakeStorage); });
// clang-format on

std::string stored() {
    // The copy is malloc'd on the script side and must be freed here; null means no item, which is
    // kept apart from an empty one.
    char* text = stored_text();
    if (!text) return "<absent>";
    std::string copy(text);
    std::free(text);
    return copy;
}

// The file layer builds its key from the prefix and the file's name alone, so the folder
// "/pelmora" does not appear in it.
std::unique_ptr<pelmora::ini_file_store> open_store() {
    return std::make_unique<pelmora::ini_file_store>(
        "/pelmora", pelmora::web::make_local_storage_layer("pelmora/"));
}

}  // namespace

int main() {
    auto store = open_store();
    // Writes inside an open unit are held until end_unit; the later writes in main open none, and
    // each is expected to be stored at once.
    store->begin_unit();
    check(store->read_number("save1", "Progress", 111) == 111, "a fresh page reads the default");
    store->write_number("save1", "Progress", 112);
    store->write_number("save1", "Total", 21);
    check(stored() == "<absent>", "nothing is stored before the unit closes");
    store->end_unit();
    const std::string first = stored();
    check(first.find("Progress=112") != std::string::npos && first.find("Total=21") != std::string::npos,
          "a unit that wrote is in localStorage when it closes");

    // Both the page's state and the store object are replaced, so 112 can only come from the
    // stored text; the default of 0 would show a missed read.
    new_page();
    store = open_store();
    check(store->read_number("save1", "Progress", 0) == 112, "a reloaded page reads what was stored");
    // The two bytes c3 ab are one character in a JavaScript string, so this covers the conversion
    // both ways.
    check(store->write_text("Date", "0", "23/12/2026 Zo\xc3\xab"), "a text is written");
    check(stored().find("0=23/12/2026 Zo\xc3\xab") != std::string::npos, "UTF-8 text is stored as it is");
    new_page();
    store = open_store();
    check(store->read_text("Date", "0", "") == "23/12/2026 Zo\xc3\xab", "UTF-8 text reads back");

    // The store is deliberately not reopened: 233 must reach the one that last knew 112. The new
    // text replaces the whole file, Date section included.
    other_tab_writes("[save1]\r\nProgress=233\r\nTotal=500\r\n");
    check(store->read_number("save1", "Progress", 0) == 233, "another tab's write is read");

    const std::string before = stored();
    refuse_writes(1);
    // Storage still says Total=500 while memory holds 530, so the read below must not fall back to
    // the stored text.
    store->write_number("save1", "Total", 530);
    check(stored() == before, "a refused write leaves the stored text as it was");
    check(store->read_number("save1", "Total", 0) == 530, "a refused write is kept in memory");
    refuse_writes(0);
    // Only Daysfollowed is written here, so finding Total=530 as well shows that the refused
    // change was still pending.
    store->write_number("save1", "Daysfollowed", 3);
    const std::string after = stored();
    check(after.find("Total=530") != std::string::npos && after.find("Daysfollowed=3") != std::string::npos,
          "the next unit that writes stores the refused change too");

    store->delete_file();
    check(stored() == "<absent>", "deleting removes the item");
    // Progress was 233 before the delete, so getting 111 shows that the values in memory went with
    // the item.
    check(store->read_number("save1", "Progress", 111) == 111, "after deleting, reads give the default");

    // The text for success has no conversion, and printf ignores the spare argument.
    std::printf(failures ? "%d check(s) failed\n" : "all checks passed\n", failures);
    return failures ? 1 : 0;
}
