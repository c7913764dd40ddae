// What the window's accessibility tree shows, from the app's step: the
// screen's items in reading order with their actions, the screen going
// insensitive under an overlay shown as a dialog, the settings' choices
// selected, the question's field and its error, and a screen reader's text
// typed into that field as its keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/access_tree.hpp"
#include "sim/sim_services.hpp"
#include "storage/ini_file_store.hpp"

namespace pelmora::desktop {
namespace {

std::filesystem::path fresh_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelmora-access-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a data folder");
    return pattern;
}

using role = access_node::role;

// One line per node, as a screen reader's list of objects reads.
std::vector<std::string> lines_of(const std::vector<access_node>& nodes, const std::string& indent = "") {
    static const char* const names[] = {"heading", "label",   "button",        "entry",
                                        "dialog",  "alert",   "table",         "caption",
                                        "column header", "cell"};
    std::vector<std::string> out;
    for (const access_node& n : nodes) {
        std::string line = indent + names[static_cast<int>(n.what)] + " " + n.name;
        if (n.focused) line += " [focused]";
        if (n.selected.value_or(false)) line += " [selected]";
        if (!n.sensitive) line += " [insensitive]";
        out.push_back(line);
        for (const std::string& child : lines_of(n.children, indent + "  ")) out.push_back(child);
    }
    return out;
}

// The app on the simulated platform, past its placement question at code
// 111, with two training days behind it.
class AccessTree : public ::testing::Test {
protected:
    AccessTree() {
        std::ofstream(dir / "savedata.ini") << "[save1]\nFirsttime = 0\nProgress = 111\nTotal = 201\nDay = 2\n"
                                               "[Date]\n0 = 1/1/2024\n1 = 2/1/2024\n"
                                               "[Dailytotal]\n0 = 100\n1 = 101\n";
        session.launch();
        session.run_frames(20);
    }
    ~AccessTree() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // A node's action carried out as the window carries it out, and the
    // frames until the screen it opens takes presses.
    void act(const access_node& n) {
        ASSERT_EQ(n.target.what, access_target::kind::screen_button) << n.name;
        session.activate(n.target.index);
        session.run_frames(20);
    }
    const access_node& named(const access_view& view, std::string_view name) {
        for (const access_node& n : view.content)
            if (n.name == name) return n;
        throw std::runtime_error("no node named " + std::string(name));
    }

    std::filesystem::path dir = fresh_folder();
    ini_file_store store{dir};
    sim::sim_platform platform{store};
    overlays shown;
    app_session session{platform.platform(), shown};
};

TEST_F(AccessTree, TheMainMenuReadsInOrderAndEachButtonActsOnItsOwnFocusButton) {
    const access_view menu = view_of(session);
    EXPECT_EQ(lines_of(menu.content),
              (std::vector<std::string>{"heading Pelmora", "button Training [focused]", "button Full Version",
                                        "button Record", "button More Apps", "button Settings", "button Follow",
                                        "button History: progress, export, backup and restore"}));
    EXPECT_EQ(focused_path(menu), std::vector<std::size_t>{1});
    // Each screen button's action is the focus button of its own name.
    const std::vector<focus_button>& buttons = session.focus().screen().buttons;
    for (const access_node& n : menu.content) {
        if (n.target.what != access_target::kind::screen_button) continue;
        ASSERT_LT(n.target.index, buttons.size());
        EXPECT_EQ(buttons[n.target.index].label, n.name);
    }
    EXPECT_EQ(menu.content.back().target.what, access_target::kind::app_bar);

    act(named(menu, "Settings"));
    const access_view settings = view_of(session);
    EXPECT_NE(settings.screen, menu.screen);
    std::vector<std::string> selected;
    for (const access_node& n : settings.content)
        if (n.selected.value_or(false)) selected.push_back(n.name);
    // The app bar's History is not a choice: only the difficulty and the level are.
    EXPECT_EQ(selected, (std::vector<std::string>{"Easy", "Level 1"}));
    EXPECT_FALSE(named(settings, "Main Menu").selected.has_value());
}

TEST_F(AccessTree, AnOverlayIsADialogOverAnInsensitiveScreenAndTheFocusComesBack) {
    shown.show_message("Saved a.csv in /tmp.");
    session.run_frames(1);
    const access_view over = view_of(session);
    EXPECT_NE(over.overlay, 0);
    EXPECT_EQ(lines_of(over.content),
              (std::vector<std::string>{"heading Pelmora", "button Training [insensitive]",
                                        "button Full Version [insensitive]", "button Record [insensitive]",
                                        "button More Apps [insensitive]", "button Settings [insensitive]",
                                        "button Follow [insensitive]",
                                        "button History: progress, export, backup and restore [insensitive]",
                                        "alert Saved a.csv in /tmp.", "  button OK [focused]"}));
    for (std::size_t i = 0; i + 1 < over.content.size(); ++i)
        EXPECT_EQ(over.content[i].target.what, access_target::kind::none) << over.content[i].name;
    const access_node& ok = over.content.back().children.at(0);
    EXPECT_EQ(ok.target.what, access_target::kind::overlay_control);

    session.activate(ok.target.index);
    session.run_frames(1);
    const access_view after = view_of(session);
    EXPECT_EQ(after.overlay, 0);
    EXPECT_EQ(focused_path(after), std::vector<std::size_t>{1});  // Training again
}

TEST_F(AccessTree, TheQuestionsFieldHoldsWhatIsTypedAndItsErrorIsAnAlert) {
    shown.ask("How many sit-ups?", 10);
    session.run_frames(1);
    access_view asked = view_of(session);
    const access_node& dialog = asked.content.back();
    ASSERT_EQ(dialog.what, role::dialog);
    ASSERT_FALSE(dialog.children.empty());
    EXPECT_EQ(dialog.children[0].what, role::entry);
    EXPECT_EQ(dialog.children[0].text, "10");
    EXPECT_TRUE(dialog.children[0].focused);

    for (const key_press& k : keys_to_type(shown.field_text(), "-25")) session.edit_key(k);
    EXPECT_EQ(view_of(session).content.back().children[0].text, "-25");

    EXPECT_FALSE(shown.answer_typed("2x"));
    session.run_frames(1);
    const access_view refused = view_of(session);
    const access_node& wrong = refused.content.back();
    ASSERT_FALSE(wrong.children.empty());
    EXPECT_EQ(wrong.children.back().what, role::alert);
    EXPECT_EQ(wrong.children.back().name, "Please enter a whole number.");
}

// Tab from the screen's last button reaches the app bar, whose button is
// then the one focused object; Tab again goes back to the screen's first.
TEST_F(AccessTree, TheAppBarTakesTheFocusInTheCycle) {
    const access_view menu = view_of(session);
    const access_node& history = menu.content.back();
    ASSERT_EQ(history.target.what, access_target::kind::app_bar);
    EXPECT_TRUE(history.focusable);
    EXPECT_FALSE(history.focused);
    session.key(focus_key::shift_tab);  // from Training, the first, back to the bar
    const access_view on_bar = view_of(session);
    EXPECT_EQ(focused_path(on_bar), std::vector<std::size_t>{on_bar.content.size() - 1});
    EXPECT_EQ(std::count_if(on_bar.content.begin(), on_bar.content.end(), [](const access_node& n) { return n.focused; }), 1);
    session.key(focus_key::tab);
    EXPECT_EQ(focused_path(view_of(session)), std::vector<std::size_t>{1});  // Training

    // Under an overlay the bar is out of reach.
    shown.show_message("Saved.");
    session.run_frames(1);
    EXPECT_FALSE(view_of(session).content.at(menu.content.size() - 1).focusable);
}

// The record page's rows, and the history's chart, are tables: a header per
// column, then the cells row by row, each read as its text.
TEST_F(AccessTree, TheRecordRowsAndTheHistorysChartAreTables) {
    const auto table_in = [](const access_view& view) -> const access_node& {
        for (const access_node& n : view.content)
            if (n.what == role::table) return n;
        throw std::runtime_error("no table");
    };
    act(named(view_of(session), "Record"));
    const access_view record = view_of(session);
    const access_node& rows = table_in(record);
    EXPECT_EQ(rows.columns, 2u);
    EXPECT_EQ(rows.rows, 2u);
    EXPECT_FALSE(rows.captioned);
    EXPECT_EQ(lines_of({rows}), (std::vector<std::string>{
                                    "table ", "  column header Last 35 Training Days", "  column header Reps Done",
                                    "  cell 2/1/2024", "  cell 101", "  cell 1/1/2024", "  cell 100"}));

    session.press_app_bar(app_bar_action::history);
    session.run_frames(2);
    const access_view history = view_of(session);
    const access_node& chart = table_in(history);
    ASSERT_TRUE(chart.captioned);
    EXPECT_EQ(chart.children.front().what, role::caption);
    EXPECT_EQ(chart.children.front().name, chart.name);
    EXPECT_NE(chart.name.find("2 bars"), std::string::npos) << chart.name;
    EXPECT_EQ(chart.rows, 2u);
    EXPECT_EQ(chart.children.size(), 1 + 2 + 2 * 2u);
    EXPECT_EQ(chart.children[1].what, role::column_header);
    EXPECT_EQ(chart.children[3].name, "1/1/2024");
}

// A row shorter than the headers ends in empty cells; a table without
// headers is as wide as its widest row.
TEST(TableNode, EveryCellStandsUnderItsColumn) {
    const access_node ragged = table_node({"Caption", {"A", "B", "C"}, {{"1"}, {"2", "3", "4"}}});
    EXPECT_EQ(ragged.columns, 3u);
    EXPECT_EQ(ragged.rows, 2u);
    EXPECT_EQ(lines_of({ragged}),
              (std::vector<std::string>{"table Caption", "  caption Caption", "  column header A", "  column header B",
                                        "  column header C", "  cell 1", "  cell ", "  cell ", "  cell 2", "  cell 3",
                                        "  cell 4"}));
    const access_node bare = table_node({"", {}, {{"x", "y"}, {"z"}}});
    EXPECT_EQ(bare.columns, 2u);
    EXPECT_FALSE(bare.headed);
    EXPECT_EQ(bare.children.size(), 4u);
    EXPECT_EQ(bare.children[3].name, "");
    EXPECT_EQ(table_node({"", {}, {}}).children.size(), 0u);
}

TEST(KeysToType, TheFieldIsEmptiedThenTakesDigitsAndMinusOnly) {
    const auto kinds = [](const std::vector<key_press>& keys) {
        std::string out;
        for (const key_press& k : keys)
            out += k.kind == key_press::digit ? static_cast<char>('0' + k.value)
                   : k.kind == key_press::minus ? '-'
                   : k.kind == key_press::backspace ? '<'
                                                    : '?';
        return out;
    };
    EXPECT_EQ(kinds(keys_to_type("10", "25")), "<<25");
    EXPECT_EQ(kinds(keys_to_type("", "-3a 4")), "-34");
    EXPECT_EQ(kinds(keys_to_type("7", "")), "<");
}

}  // namespace
}  // namespace pelmora::desktop
