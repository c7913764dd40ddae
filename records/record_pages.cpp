#include "records/record_pages.hpp"

#include "frame/date_time.hpp"
#include "frame/layout.hpp"
#include "share/facebook_init.hpp"
#include "storage/save_file.hpp"

namespace pelmora {
namespace {

// Pages as bits, for the tables below.
constexpr unsigned page_bit(int page) { return 1u << (page - 1); }
constexpr unsigned every_page = 0b1111;

// The history rows of each page, newest first: row r shows the index
// N - newest_offset - r at y = top + 30 r.
struct page_rows {
    int newest_offset;
    int count;
    double top;
};
constexpr page_rows rows_of_page[] = {
    {1, 5, 480},
    {6, 10, 360},
    {16, 10, 360},
    {26, 10, 360},
};
constexpr double row_spacing = 30;
constexpr double date_column_x = 230;
constexpr double reps_column_x = 510;

struct label {
    unsigned pages;
    double x;
    double y;
    std::string_view text;
};
// Drawn after the rows.
constexpr label labels[] = {
    {page_bit(1), date_column_x, 450, "Last 35 Training Days"},
    {page_bit(1), reps_column_x, 630, "Next >>>"},
    {page_bit(1), reps_column_x, 450, "Reps Done"},
    {page_bit(2) | page_bit(3) | page_bit(4), date_column_x, 330, "Last 35 Training Days"},
    {page_bit(2) | page_bit(3) | page_bit(4), reps_column_x, 330, "Reps Done"},
    {page_bit(2) | page_bit(3) | page_bit(4), date_column_x, 660, "<<< Previous"},
    {page_bit(2) | page_bit(3), reps_column_x, 660, "Next >>>"},
};

enum class record_action { continue_to_menu, share, turn_page };

struct record_band {
    unsigned pages;
    open_band y;
    open_band x;
    record_action action;
    int target_page;
};
// The paging bands stop at 699, one short of the share band, and page 4's
// Previous stops at 675. x = 370 itself turns no page.
constexpr record_band bands[] = {
    {every_page, lower_button_band, any_x, record_action::continue_to_menu, 0},
    {every_page, middle_button_band, any_x, record_action::share, 0},
    {page_bit(1), {600, 699}, any_x, record_action::turn_page, 2},
    {page_bit(2), {645, 699}, {370, 1e300}, record_action::turn_page, 3},
    {page_bit(2), {645, 699}, {-1e300, 370}, record_action::turn_page, 1},
    {page_bit(3), {645, 699}, {370, 1e300}, record_action::turn_page, 4},
    {page_bit(3), {645, 699}, {-1e300, 370}, record_action::turn_page, 2},
    {page_bit(4), {645, 675}, {-1e300, 370}, record_action::turn_page, 3},
};

}  // namespace

void record_page::on_creation() {
    if (page_ == 1) {
        // Pages 2 to 4 count their rows from what page 1 loads here.
        globals& g = global_values();
        save_unit file = open_save_file();
        g.total = file.read(save_file::total);
        g.daysfollowed = file.read(save_file::day);
    }
}

void record_page::turn_to(int page) {
    switch (page) {
        case 1: create<record_control>(); break;
        case 2: create<record_control2>(); break;
        case 3: create<record_control3>(); break;
        case 4: create<record_control4>(); break;
        default: return;
    }
    destroy();
}

void record_page::on_press(double x, double y) {
    if (armed()) {
        for (const record_band& band : bands) {
            if (!(band.pages & page_bit(page_)) || !band.y.holds(y) || !band.x.holds(x)) continue;
            switch (band.action) {
                case record_action::continue_to_menu:
                    go_to_room(room::room_start);
                    destroy_all<Facebook_Init_record>();
                    break;
                case record_action::share: create<Facebook_Init_record>(); break;
                case record_action::turn_page: turn_to(band.target_page); break;
            }
        }
    }
    play_click();
}

// The history's heading line and its rows read as a table with two column
// headers, as the page lays them out in two columns.
void record_page::describe(std::vector<text_alternative>& out) const {
    const page_rows& rows = rows_of_page[page_ - 1];
    const double header_y = page_ == 1 ? 450 : 330;
    out.push_back({header_y, rows.top + row_spacing * (rows.count - 1), {}, std::nullopt,
                   {date_column_x, reps_column_x}});
}

void record_page::press_areas(std::vector<open_box>& areas) const {
    for (const record_band& band : bands)
        if (band.pages & page_bit(page_)) areas.push_back({band.x, band.y});
}

void record_page::on_draw(canvas& canvas) {
    const globals& g = global_values();
    draw_title_line(canvas, "Record");

    canvas.set_font(font_body);
    if (page_ == 1) {
        canvas.text(date_column_x, 330, "Total Number of Reps Done");
        canvas.number(reps_column_x, 330, g.total);
        canvas.text(date_column_x, 360, "Total Number of Training Days");
        canvas.number(reps_column_x, 360, g.daysfollowed);
        canvas.text(date_column_x, 390, "Next Training Day");
        canvas.text(reps_column_x, 390, date_text(g.nextworkout));
    }

    // The history is read afresh every frame, in one unit, row by row.
    const page_rows& rows = rows_of_page[page_ - 1];
    // A hand-edited count leaves every row blank rather than keyed on a
    // number the app never wrote.
    const long long days = save_file::usable_day_count(g.daysfollowed);
    {
        save_unit file = open_save_file();
        for (int r = 0; r < rows.count; ++r) {
            const long long index = days - rows.newest_offset - r;
            // Negative indexes are never written, so they read as absent.
            if (index < 0) continue;
            const std::string key = save_file::history_key(index);
            const double y = rows.top + row_spacing * r;
            const std::string date =
                file.read_text(save_file::date_section, key, save_file::no_date);
            if (date != save_file::no_date) canvas.text(date_column_x, y, date);
            const double reps =
                file.read_number(save_file::dailytotal_section, key, save_file::no_dailytotal);
            if (reps > 0) canvas.number(reps_column_x, y, reps);
        }
    }

    for (const label& l : labels)
        if (l.pages & page_bit(page_)) canvas.text(l.x, l.y, l.text);

    canvas.image(image::img_fb, 0, centre_x, middle_button_y);
    canvas.image(image::img_continue, 0, centre_x, lower_button_y);
}

}  // namespace pelmora
