#include "platform/sdl/overlays.hpp"

#include <cstdlib>

#include "frame/build_settings.hpp"

namespace pelmora::desktop {

namespace {

constexpr area panel{40, 170, 560, 720};
constexpr area field_box{120, 440, 400, 70};
constexpr double prompt_top = 200;
constexpr double text_width = 500;
constexpr int max_digits = 9;  // keeps every typed number inside an int
constexpr int reminder_frames = 150;
constexpr int key_columns = 4;
constexpr const char* key_labels[] = {"0", "1", "2", "3", "4", "5",
                                      "6", "7", "8", "9", "\u2212", "\u232B"};

constexpr colour ink{20, 24, 28, 255};
constexpr colour white{255, 255, 255, 255};
constexpr colour shade{0, 0, 0, 140};
constexpr colour panel_fill{255, 255, 255, 255};
constexpr colour panel_edge{11, 59, 64, 255};
constexpr colour key_fill{232, 246, 244, 255};
// Dark enough for its white label at 4.5:1.
constexpr colour primary_fill{15, 122, 114, 255};
constexpr colour advert_fill{255, 236, 218, 255};
constexpr colour advert_edge{232, 119, 46, 255};
constexpr colour reminder_fill{11, 59, 64, 235};

void add_button(scene& out, text_measure& measure, const area& a, std::string_view label,
                bool primary) {
    out.push_back(box_op{a.x, a.y, a.w, a.h, primary ? primary_fill : key_fill, panel_edge});
    out.push_back(label_op{font_label, text_align::center, primary ? white : ink, a.x + a.w / 2,
                           a.y + (a.h - measure.line_height(font_label)) / 2,
                           std::string(label)});
}

// Writes the lines of a wrapped text from top; returns where it ended.
double add_paragraph(scene& out, text_measure& measure, int font, colour c, double top,
                     std::string_view text, double width = text_width) {
    for (const std::string& line : wrap_text(measure, font, text, width)) {
        out.push_back(label_op{font, text_align::center, c, design_width / 2, top, line});
        top += measure.line_height(font);
    }
    return top;
}

void add_panel(scene& out) {
    out.push_back(box_op{0, 0, design_width, design_height, shade, colour{0, 0, 0, 0}});
    out.push_back(box_op{panel.x, panel.y, panel.w, panel.h, panel_fill, panel_edge});
}

}  // namespace

area overlays::banner_area() { return {20, 940, 600, 120}; }
area overlays::reminder_area() { return {20, 10, 600, 130}; }
area overlays::ok_button() { return {340, 790, 210, 70}; }
area overlays::cancel_button() { return {90, 790, 210, 70}; }
area overlays::interstitial_close() { return {500, 20, 120, 60}; }
area overlays::interstitial_get() { return {120, 700, 400, 90}; }

area overlays::key_area(int index) {
    // Rows 1 2 3 4 / 5 6 7 8 / 9 0 minus backspace.
    int slot = 0;
    if (index >= 1 && index <= 9) slot = index - 1;
    else if (index == 0) slot = 9;
    else slot = index;  // 10, 11
    const int row = slot / key_columns;
    const int column = slot % key_columns;
    return {90.0 + column * 120, 540.0 + row * 80, 100, 70};
}

int overlays::ask(std::string_view prompt, int default_value) {
    question q;
    q.id = next_id_++;
    q.prompt = std::string(prompt);
    q.default_value = default_value;
    q.field = std::to_string(default_value);
    modals_.push_back(std::move(q));
    return std::get<question>(modals_.back()).id;
}

bool overlays::take_answer(dialog_answer& answer) {
    if (answers_.empty()) return false;
    answer = answers_.front();
    answers_.pop_front();
    return true;
}

void overlays::show_message(std::string_view text) { modals_.push_back(message{std::string(text)}); }

void overlays::ask_consent(std::function<void(bool)> decided) {
    modals_.push_back(confirmation{"Share on Facebook?",
                                   "Pelmora would like to post your training record to your "
                                   "Facebook wall. It posts only when you press a Share button.",
                                   "Allow", "Deny", std::move(decided), true});
}

bool overlays::consent_open() const {
    for (const modal& m : modals_)
        if (const auto* c = std::get_if<confirmation>(&m); c && c->consent) return true;
    return false;
}

void overlays::ask_confirmation(std::string_view heading, std::string_view text,
                                std::string_view yes, std::string_view no,
                                std::function<void(bool)> decided) {
    modals_.push_back(confirmation{std::string(heading), std::string(text), std::string(yes),
                                   std::string(no), std::move(decided), false});
}

void overlays::show_interstitial() { modals_.push_back(interstitial{}); }

void overlays::show_reminder(std::string_view title, std::string_view body) {
    reminders_.push_back({std::string(title), std::string(body), reminder_frames});
}

std::string overlays::field_text() const {
    if (modals_.empty()) return {};
    const auto* q = std::get_if<question>(&modals_.front());
    return q ? q->field : std::string();
}

void overlays::answer_front(bool confirmed) {
    const question& q = std::get<question>(modals_.front());
    dialog_answer answer{q.id, confirmed, 0};
    if (confirmed) {
        // A field left empty (or holding only a minus) keeps the default.
        const bool has_digit = q.field.find_first_of("0123456789") != std::string::npos;
        answer.value = has_digit ? static_cast<int>(std::strtol(q.field.c_str(), nullptr, 10))
                                 : q.default_value;
    }
    answers_.push_back(answer);
    close_front();
}

void overlays::edit(question& q, key_press k) {
    const bool negative = !q.field.empty() && q.field.front() == '-';
    switch (k.kind) {
    case key_press::digit: {
        const char d = static_cast<char>('0' + k.value);
        if (q.untouched) {
            q.field = std::string(1, d);
        } else if (q.field == "0" || q.field == "-0") {
            q.field.back() = d;
        } else if (static_cast<int>(q.field.size()) - (negative ? 1 : 0) < max_digits) {
            q.field += d;
        }
        break;
    }
    case key_press::minus:
        if (negative) q.field.erase(0, 1);
        else q.field.insert(0, 1, '-');
        break;
    case key_press::backspace:
        if (q.untouched) q.field.clear();
        else if (!q.field.empty()) q.field.pop_back();
        break;
    case key_press::enter:
    case key_press::escape:
        break;
    }
    q.untouched = false;
}

bool overlays::key(key_press k) {
    if (modals_.empty()) return false;
    modal& front = modals_.front();
    if (auto* q = std::get_if<question>(&front)) {
        if (k.kind == key_press::enter) answer_front(true);
        else if (k.kind == key_press::escape) answer_front(false);
        else edit(*q, k);
    } else if (std::holds_alternative<message>(front)) {
        if (k.kind == key_press::enter || k.kind == key_press::escape) close_front();
    } else if (auto* c = std::get_if<confirmation>(&front)) {
        if (k.kind == key_press::escape) {
            auto decided = std::move(c->decided);
            close_front();
            if (decided) decided(false);
        }
    } else if (k.kind == key_press::escape) {
        close_front();
    }
    return true;
}

std::vector<overlay_button> overlays::focus_buttons() const {
    std::vector<overlay_button> out;
    if (modals_.empty()) return out;
    const modal& front = modals_.front();
    if (std::holds_alternative<question>(front)) {
        // The keypad row by row (1 2 3 4 / 5 6 7 8 / 9 0 minus delete), then Cancel and OK.
        constexpr const char* names[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
        for (int slot = 0; slot < 12; ++slot) {
            const int index = slot < 9 ? slot + 1 : slot == 9 ? 0 : slot;
            out.push_back({index <= 9 ? names[slot] : index == 10 ? "Minus" : "Delete",
                           key_area(index)});
        }
        out.push_back({"Cancel", cancel_button()});
        out.push_back({"OK", ok_button()});
    } else if (std::holds_alternative<message>(front)) {
        out.push_back({"OK", ok_button()});
    } else if (const auto* c = std::get_if<confirmation>(&front)) {
        out.push_back({c->no, cancel_button()});
        out.push_back({c->yes, ok_button()});
    } else {
        out.push_back({"Close", interstitial_close()});
        out.push_back({"Get the Full Version", interstitial_get()});
    }
    return out;
}

std::size_t overlays::focus_start() const {
    if (modals_.empty()) return 0;
    // OK on the question, Allow on the consent; No on any other yes-or-no
    // question (restoring a backup), so Enter never replaces data by default.
    const modal& front = modals_.front();
    if (std::holds_alternative<question>(front)) return 13;
    if (const auto* c = std::get_if<confirmation>(&front); c && c->consent) return 1;
    return 0;
}

std::size_t overlays::focus_back() const {
    // Cancel on the question; the first button everywhere else: Deny, OK, Close.
    if (!modals_.empty() && std::holds_alternative<question>(modals_.front())) return 12;
    return 0;
}

void overlays::activate(std::size_t index) {
    const std::vector<overlay_button> buttons = focus_buttons();
    if (index >= buttons.size()) return;
    const area& a = buttons[index].where;
    press(a.x + a.w / 2, a.y + a.h / 2);
}

bool overlays::press(double x, double y) {
    if (modals_.empty()) {
        if (!reminders_.empty() && reminder_area().holds(x, y)) {
            reminders_.pop_front();
            return true;
        }
        if (banner_ && banner_area().holds(x, y)) {
            if (open_) open_(build_settings::full_version_link);
            return true;
        }
        return false;
    }
    modal& front = modals_.front();
    if (auto* q = std::get_if<question>(&front)) {
        if (ok_button().holds(x, y)) return answer_front(true), true;
        if (cancel_button().holds(x, y)) return answer_front(false), true;
        for (int i = 0; i <= 11; ++i) {
            if (!key_area(i).holds(x, y)) continue;
            if (i <= 9) edit(*q, {key_press::digit, i});
            else edit(*q, {i == 10 ? key_press::minus : key_press::backspace, 0});
        }
    } else if (std::holds_alternative<message>(front)) {
        if (ok_button().holds(x, y)) close_front();
    } else if (auto* c = std::get_if<confirmation>(&front)) {
        const bool allow = ok_button().holds(x, y);
        if (allow || cancel_button().holds(x, y)) {
            auto decided = std::move(c->decided);
            close_front();
            if (decided) decided(allow);
        }
    } else {
        if (interstitial_get().holds(x, y) && open_) open_(build_settings::full_version_link);
        if (interstitial_close().holds(x, y) || interstitial_get().holds(x, y)) close_front();
    }
    return true;
}

void overlays::tick() {
    for (reminder& r : reminders_) --r.frames_left;
    while (!reminders_.empty() && reminders_.front().frames_left <= 0) reminders_.pop_front();
}

scene overlays::draw(text_measure& measure) const {
    scene out;
    out.reserve(48);
    if (banner_) {
        const area b = banner_area();
        out.push_back(box_op{b.x, b.y, b.w, b.h, advert_fill, advert_edge});
        out.push_back(label_op{font_heading, text_align::center, ink, design_width / 2, b.y + 14,
                               "Pelmora Full Version"});
        out.push_back(label_op{font_body, text_align::center, ink, design_width / 2, b.y + 70,
                               "Every level, faster progress. Tap to get it."});
    }
    if (!reminders_.empty()) {
        const reminder& r = reminders_.front();
        const area a = reminder_area();
        out.push_back(box_op{a.x, a.y, a.w, a.h, reminder_fill, colour{0, 0, 0, 0}});
        out.push_back(label_op{font_label, text_align::center, white, design_width / 2, a.y + 12,
                               r.title});
        add_paragraph(out, measure, font_body, white, a.y + 50, r.body, a.w - 40);
    }
    if (modals_.empty()) return out;

    const modal& front = modals_.front();
    if (const auto* q = std::get_if<question>(&front)) {
        add_panel(out);
        add_paragraph(out, measure, font_body, ink, prompt_top, q->prompt);
        out.push_back(box_op{field_box.x, field_box.y, field_box.w, field_box.h, white,
                             panel_edge});
        out.push_back(label_op{font_heading, text_align::center, ink, design_width / 2,
                               field_box.y + (field_box.h - measure.line_height(font_heading)) / 2,
                               q->field});
        for (int i = 0; i <= 11; ++i) add_button(out, measure, key_area(i), key_labels[i], false);
        add_button(out, measure, cancel_button(), "Cancel", false);
        add_button(out, measure, ok_button(), "OK", true);
    } else if (const auto* m = std::get_if<message>(&front)) {
        add_panel(out);
        add_paragraph(out, measure, font_body, ink, prompt_top + 60, m->text);
        add_button(out, measure, ok_button(), "OK", true);
    } else if (const auto* c = std::get_if<confirmation>(&front)) {
        add_panel(out);
        const double end = add_paragraph(out, measure, font_heading, ink, prompt_top + 40,
                                         c->heading);
        add_paragraph(out, measure, font_body, ink, end + 30, c->text);
        add_button(out, measure, cancel_button(), c->no, false);
        add_button(out, measure, ok_button(), c->yes, true);
    } else {
        out.push_back(box_op{0, 0, design_width, design_height, advert_fill, colour{0, 0, 0, 0}});
        add_button(out, measure, interstitial_close(), "Close", false);
        out.push_back(label_op{font_body, text_align::center, ink, design_width / 2, 110,
                               "Advertisement"});
        out.emplace_back(std::in_place_type<image_op>, image::img_icon, 0, design_width / 2, 330.0);
        const double end = add_paragraph(out, measure, font_title, ink, 480,
                                         "Pelmora Full Version");
        add_paragraph(out, measure, font_body, ink, end + 30,
                      "All eight levels with faster progress and no adverts.");
        add_button(out, measure, interstitial_get(), "Get the Full Version", true);
    }
    return out;
}

}  // namespace pelmora::desktop
