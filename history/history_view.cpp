/*
 * Turns a history summary into a list of drawing ops, and answers the four buttons beneath it.
 * on_draw() opens the save file each frame and passes it to refresh(), which rebuilds the summary
 * and the ops only when the file's version or the day has changed; the stored ops are then drawn
 * again as they are. The free functions take the summary as an argument and keep nothing, so the
 * picture and the screen reader's table come from the same figures. Export and backup go round the
 * summary and read the save file anew at the press.
 */
#include "history/history_view.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "frame/bands.hpp"
#include "frame/catalogue.hpp"
#include "frame/date_time.hpp"
#include "frame/design_space.hpp"
#include "frame/shell_texts.hpp"
#include "history/history_csv.hpp"
#include "storage/save_notice.hpp"

namespace pelmora {
namespace {

// The chart's plotting area; the y axis and its labels stand left of it.
constexpr double chart_left = 104;
// The plot is 500 wide and, from 176 to 430, 254 high. y grows downward, so a taller bar has a
// smaller top y.
constexpr double chart_right = 604;
constexpr double chart_top = 176;
constexpr double chart_bottom = 430;
constexpr double axis_label_x = 58;
constexpr double date_label_y = 442;
// Limits how far a date label's middle may go: up to 604 - 62 = 542 on the right, and down to 104
// + 62 - 40 = 126 on the left, where the text may reach past the axis.
constexpr double date_label_half_width = 62;
constexpr double caption_y = 118;
constexpr double title_y = 36;
// Half the body font's line, to stand a label's middle on a line.
constexpr double half_line = 13;
// The share of a bar's slot that the bar fills, so neighbours stay apart,
// and the widest a bar gets when there are few.
constexpr double bar_fill = 0.7;
constexpr double widest_bar = 48;

struct summary_row {
    double y;
    std::string_view label;
};
constexpr double label_x = 48;
constexpr double value_x = 372;
// draw_figures() pairs these with its values by index, so a row added, removed or moved here needs
// the same change there.
constexpr summary_row rows[] = {
    {490, "Current streak"}, {524, "Best streak"}, {558, "Training days"},
    {592, "Repetitions"},    {626, "Best day"},    {660, "Average of the last 7"},
};
constexpr double unreadable_y = 696;

enum class history_action { export_csv, back_up, restore, back };

struct history_button {
    std::string_view label;
    // Ranges, not a corner and a size: {{40, 220}, {730, 790}} is drawn 180 wide and 60 high.
    // Drawing, press areas and the hit test all use this one box.
    open_box box;
    history_action action;
};
// The labels are taken by index from the array that also gives the focus order, so reordering that
// array would put labels on the wrong actions.
constexpr history_button buttons[] = {
    {history_button_labels[0], {{40, 220}, {730, 790}}, history_action::export_csv},
    {history_button_labels[1], {{230, 410}, {730, 790}}, history_action::back_up},
    {history_button_labels[2], {{420, 600}, {730, 790}}, history_action::restore},
    {history_button_labels[3], {{40, 600}, {810, 880}}, history_action::back},
};
constexpr double button_border = 3;

// 1 234 567 as "1,234,567"; a hand-edited fraction keeps one decimal.
std::string amount_text(double value) {
    // Infinity equals its own floor, so without this it would go on to be written as a whole
    // number.
    if (!std::isfinite(value)) return "0";
    if (value != std::floor(value)) {
        // A double that still has a fraction is below 2^52, at most 16 digits before the point, so
        // the buffer is ample. Fractions get no commas: 1234.5 stays "1234.5".
        char text[64];
        std::snprintf(text, sizeof text, "%.1f", value);
        return text;
    }
    const std::string digits = whole_number_text(value);
    const std::size_t sign = digits.front() == '-' ? 1 : 0;
    std::string out = digits.substr(0, sign);
    for (std::size_t i = sign; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: in "-1234567" before the
        // 2 (six left) and before the 5 (three left). The test against sign keeps "123456" from
        // starting with a comma.
        if (i > sign && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// The plural lookup takes an unsigned count, so a negative one is negated first rather than
// wrapping to a huge number.
std::string days_text(long long days) {
    return fill_text(translated_plural("{count} training day", "{count} training days",
                                       static_cast<unsigned long>(days < 0 ? -days : days)),
                     {{"count", amount_text(static_cast<double>(days))}});
}

// The top of the repetitions axis: the least round number (a power of ten
// times one of these) that reaches the highest bar, so the bars fill most
// of the chart's height.
double axis_top(double highest) {
    // Written as a negation so that NaN lands here too. The result is above zero even when all
    // bars are zero, which draw_chart() needs because it divides by it.
    if (!(highest > 0)) return 10;
    // For 234 the power is 100, and the steps 1, 1.5 and 2 fall short, so the top is 250; for 38
    // it is 40.
    const double power = std::pow(10.0, std::floor(std::log10(highest)));
    for (const double step : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0})
        if (step * power >= highest) return step * power;
    return 10 * power;
}

// A day as the language writes a date; the save file keeps its own form.
std::string shown_date(long long day) {
    const calendar_time t = calendar_from_date_time(static_cast<double>(day));
    return fill_text(translated("{day}/{month}/{year}"), {{"day", std::to_string(t.day)},
                                                          {"month", std::to_string(t.month)},
                                                          {"year", std::to_string(t.year)}});
}

std::string caption(const history_summary& s) {
    if (s.weeks_per_bar == 0) return "Repetitions per training day";
    if (s.weeks_per_bar == 1) return "Repetitions per week";
    // One week was handled above, so English needs a single wording; the plural lookup serves
    // languages whose form changes with larger numbers.
    return fill_text(translated_plural("Repetitions per {weeks} weeks", "Repetitions per {weeks} weeks",
                                       static_cast<unsigned long>(s.weeks_per_bar)),
                     {{"weeks", std::to_string(s.weeks_per_bar)}});
}

// Sets font and alignment on each call, so no text depends on what was drawn before it. The colour
// is left as the caller set it.
void text_at(canvas& c, int font, text_align align, double x, double y, std::string_view text) {
    c.set_font(font);
    c.set_align(align);
    c.text(x, y, text);
}

void draw_chart(canvas& c, const history_summary& s) {
    text_at(c, font_body, text_align::center, design_width / 2, caption_y, caption(s));
    const double top_value = axis_top(s.highest_bar);
    const double height = chart_bottom - chart_top;
    // With no bars the slot width would divide by zero and there would be no first day to label.
    // The axes below are drawn either way.
    if (s.bars.empty()) {
        text_at(c, font_body, text_align::center, (chart_left + chart_right) / 2,
                (chart_top + chart_bottom) / 2 - half_line, "No training days yet");
    } else {
        // Lines at the top and at half: an axis top of 15 is labelled "15" and "7.5".
        for (const double share : {1.0, 0.5}) {
            const double y = chart_bottom - height * share;
            c.line(palette_colour::ink_far, chart_left, y, chart_right, y, 1);
            text_at(c, font_body, text_align::center, axis_label_x, y - half_line,
                    amount_text(top_value * share));
        }
        text_at(c, font_body, text_align::center, axis_label_x, chart_bottom - half_line, "0");
        const double slot = (chart_right - chart_left) / static_cast<double>(s.bars.size());
        // The lower limit of 1 keeps a bar visible however narrow its slot. Ten bars have slots of
        // 50 and bars of 35.
        const double width = std::clamp(slot * bar_fill, 1.0, widest_bar);
        for (std::size_t i = 0; i < s.bars.size(); ++i) {
            const chart_bar& bar = s.bars[i];
            // A bar of 30 under an axis top of 50 is 0.6 * 254 = 152.4 high.
            const double h = height * std::min(bar.reps / top_value, 1.0);
            const double x = chart_left + slot * static_cast<double>(i) + (slot - width) / 2;
            c.fill_rect(bar.holds_best_day ? palette_colour::orange : palette_colour::teal, x,
                        chart_bottom - h, width, h);
            if (bar.holds_best_day) {
                // The mark stands above the bar, inside the chart's width.
                const double centre = std::clamp(x + width / 2, chart_left + 28, chart_right - 28);
                // Placed 30 above the bar but no higher than 146, which clears the caption: its
                // line starts at 118 and is 26 high.
                text_at(c, font_body, text_align::center, centre,
                        std::max(chart_bottom - h - 30, chart_top - 30), "Best");
            }
        }
        // The first and the last training day under the bars that hold
        // them, kept inside the chart.
        const auto label_date = [&](std::size_t i, long long day) {
            const double centre = chart_left + slot * (static_cast<double>(i) + 0.5);
            text_at(c, font_body, text_align::center,
                    std::clamp(centre, chart_left + date_label_half_width - 40,
                               chart_right - date_label_half_width),
                    date_label_y, shown_date(day));
        };
        // Relies on the summary having a first and a last day whenever it has bars. For weekly
        // bars the label is the training day itself, not the Monday its bar starts on.
        label_date(0, *s.first_day);
        // With a single bar both dates would be written on the same spot, so only the first is
        // shown.
        if (s.bars.size() > 1) label_date(s.bars.size() - 1, *s.last_day);
    }
    // The axes come after the bars so that they lie over the bars' feet.
    c.line(palette_colour::ink, chart_left, chart_top, chart_left, chart_bottom, 2);
    c.line(palette_colour::ink, chart_left, chart_bottom, chart_right, chart_bottom, 2);
}

void draw_figures(canvas& c, const history_summary& s) {
    // In the order of rows, with a dash where there is no best day or average. The average is
    // rounded to a tenth before amount_text() sees it, so 29.96 reads "30" and not "30.0".
    const std::string values[] = {
        days_text(s.current_streak),
        days_text(s.best_streak),
        amount_text(static_cast<double>(s.training_days)),
        amount_text(s.total_reps),
        s.best_day ? fill_text(translated("{reps} on {date}"),
                               {{"reps", amount_text(s.best_day->reps)},
                                {"date", shown_date(s.best_day->day)}})
                   : "–",
        s.average_of_last_7 ? amount_text(std::round(*s.average_of_last_7 * 10) / 10) : "–",
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        text_at(c, font_body, text_align::left, label_x, rows[i].y, rows[i].label);
        text_at(c, font_body, text_align::left, value_x, rows[i].y, values[i]);
    }
    if (s.unreadable > 0)
        text_at(c, font_body, text_align::left, label_x, unreadable_y,
                fill_text(translated_plural("{count} entry could not be read",
                                            "{count} entries could not be read",
                                            static_cast<unsigned long>(s.unreadable)),
                          {{"count", amount_text(static_cast<double>(s.unreadable))}}));
}

void draw_buttons(canvas& c) {
    c.set_colour(text_colour::black);
    for (const history_button& b : buttons) {
        const double x = b.box.x.low, y = b.box.y.low;
        const double w = b.box.x.high - x, h = b.box.y.high - y;
        c.fill_rect(palette_colour::teal, x, y, w, h);
        // The border is what this smaller rectangle leaves uncovered of the one before it, so the
        // order of the two fills matters.
        c.fill_rect(palette_colour::mist, x + button_border, y + button_border,
                    w - 2 * button_border, h - 2 * button_border);
        text_at(c, font_body, text_align::center, x + w / 2, y + h / 2 - half_line, b.label);
    }
}

}  // namespace

draw_list history_layout(const history_summary& summary) {
    canvas c;
    c.set_colour(text_colour::black);
    text_at(c, font_title, text_align::center, design_width / 2, title_y, "History");
    draw_chart(c, summary);
    draw_figures(c, summary);
    draw_buttons(c);
    return c.ops();
}

text_alternative chart_alternative(const history_summary& s) {
    text_alternative out;
    // The caption line, the axis labels, "Best" and the dates under the bars.
    out.top = caption_y;
    out.bottom = date_label_y;
    // Returns before the table, whose caption reads the first and last day. The result carries
    // either a text or a table, not both.
    if (s.bars.empty()) {
        out.text = caption(s) + ": No training days yet";
        return out;
    }
    text_table table;
    table.caption = caption(s) + ": " +
                    fill(shell_text::chart_caption,
                         {{"bars", amount_text(static_cast<double>(s.bars.size()))},
                          {"first", short_date(*s.first_day)},
                          {"last", short_date(*s.last_day)},
                          {"highest", amount_text(s.highest_bar)}});
    table.headers = {std::string(text_of(s.weeks_per_bar == 0 ? shell_text::chart_day_header
                                                              : shell_text::chart_weeks_header)),
                     std::string(text_of(shell_text::chart_reps_header))};
    for (const chart_bar& bar : s.bars)
        table.rows.push_back({short_date(bar.first_day), amount_text(bar.reps)});
    out.table = std::move(table);
    return out;
}

// Uses the summary of the latest refresh() without opening the file, so the description matches
// what was last laid out.
void history_control::describe(std::vector<text_alternative>& out) const {
    out.push_back(chart_alternative(summary_));
}

long long history_control::today() {
    // The clock counts days, with the time of day as the fraction; the floor leaves the whole day.
    return static_cast<long long>(std::floor(platform().clock.now()));
}

void history_control::refresh(save_unit& file) {
    const std::uint64_t version = file.contents_version();
    const long long day = today();
    // The day counts as well as the file: a current streak can end at midnight with no edit. The
    // flag is needed because the zeros that version_ and summarised_on_ start with could match
    // real values.
    if (summarised_ && version == version_ && day == summarised_on_) return;
    summary_ = summarise_history(read_history(file), day);
    version_ = version;
    summarised_on_ = day;
    summarised_ = true;
    layout_ = history_layout(summary_);
}

void history_control::on_creation() {
    save_unit file = open_save_file();
    refresh(file);
}

void history_control::on_draw(canvas& canvas) {
    {
        // The inner block ends the save unit before the drawing starts.
        save_unit file = open_save_file();
        refresh(file);
    }
    canvas.draw(layout_);
}

void history_control::export_csv() {
    std::string csv;
    {
        save_unit file = open_save_file();
        // Read from the entries and not from summary_, because the CSV keeps a row for entries
        // that the summary leaves out.
        csv = history_csv(read_history(file));
    }
    platform().files.keep_file("pelmora-history-" + iso_date(today()) + ".csv", csv);
}

void history_control::back_up() {
    std::error_code error;
    std::optional<std::string> bytes;
    {
        save_unit file = open_save_file();
        // Takes the file's contents whole instead of writing them anew from parsed values, so the
        // backup matches the file exactly.
        bytes = file.whole_file(error);
    }
    // A missing file is normal before the first training day and gets its own wording; other
    // failures name their cause. Neither hands a file to the platform.
    if (!bytes) {
        platform().messages.show_message(
            error == std::errc::no_such_file_or_directory
                ? std::string(translated("There is nothing to back up yet: the save file is made "
                                         "with the first training day."))
                : fill_text(translated("The save file could not be read for a backup: {reason}."),
                            {{"reason", save_problem_cause(error)}}));
        return;
    }
    platform().files.keep_file("pelmora-backup-" + iso_date(today()) + ".ini", *bytes);
}

void history_control::press_areas(std::vector<open_box>& areas) const {
    for (const history_button& b : buttons) areas.push_back(b.box);
}

void history_control::on_press(double x, double y) {
    // Comes before the hit test, so each press that arrives here clicks, whichever box it falls
    // in.
    play_click();
    for (const history_button& b : buttons) {
        // The boxes do not overlap, so at most one action runs though the loop goes on after a
        // match.
        if (!b.box.holds(x, y)) continue;
        switch (b.action) {
            case history_action::export_csv: export_csv(); break;
            case history_action::back_up: back_up(); break;
            case history_action::restore: platform().files.choose_backup(); break;
            case history_action::back: close_view(); break;
        }
    }
}

}  // namespace pelmora
