/*
 * Keeps a queue of modal overlays, whose first entry is the one on show, beside a queue of
 * reminder toasts and a banner flag. Presses, keys and activated controls act on that first entry
 * while there is one, and closing it brings up the next. A question's result goes into a separate
 * queue that the caller polls with take_answer(), while a confirmation hands its choice to a
 * callback. Changes to what is shown move a version counter, and the overlay's id moves when the
 * front one closes. The interstitial's loading is a frame count that tick() runs down.
 */
#include "app/overlays.hpp"

#include <climits>
#include <cstdint>

#include "frame/build_settings.hpp"
#include "frame/shell_texts.hpp"

namespace pelmora {

namespace {

// 999999999 is below INT_MAX (2147483647), which a tenth digit could pass. Only edit() applies
// this limit; longer text given to answer_typed() is clamped by typed_value().
constexpr int max_digits = 9;  // keeps every typed number inside an int
constexpr int key_columns = 4;
// A typed number past this is not one a person means: the page's own field
// refuses it as JavaScript does any whole number it cannot hold exactly.
constexpr std::uint64_t largest_exact = (std::uint64_t{1} << 53) - 1;

// Strips spaces and tabs only. The result points into the caller's text, so it must not outlive
// it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// What a typed field answers: its whole number, the default where nothing
// was typed, or nothing where it holds something else.
std::optional<int> typed_value(std::string_view field, int default_value) {
    const std::string_view text = trimmed(field);
    // A lone minus counts as nothing typed, but a lone plus gets past this and is refused below as
    // having no digits.
    if (text.empty() || text == "-") return default_value;
    std::string_view digits = text;
    const bool negative = digits.front() == '-';
    if (negative || digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested after each digit, so the value is below 2^53 before the next multiplication by
        // ten and the 64-bit sum cannot wrap, however long the text is.
        if (value > largest_exact) return std::nullopt;
    }
    // The comparison comes before the cast because the magnitude of INT_MIN is one more than an
    // int holds: "-2147483648" and "-3000000000" both give INT_MIN, and "-2147483647" is negated
    // as it is.
    if (negative) return value >= std::uint64_t{INT_MAX} + 1 ? INT_MIN : -static_cast<int>(value);
    return value >= INT_MAX ? INT_MAX : static_cast<int>(value);
}

}  // namespace

// The parts of a question stack inside this panel, y 170 to 890, without touching: field 440 to
// 510, keys 540 to 770, buttons 790 to 860. Keep them apart when moving one, since press() takes
// each area as a separate control.
area overlays::panel() { return {40, 170, 560, 720}; }
area overlays::field_box() { return {120, 440, 400, 70}; }
area overlays::banner_area() { return {20, 940, 600, 120}; }
area overlays::reminder_area() { return {20, 10, 600, 130}; }
area overlays::reminder_ok() { return {496, 45, 108, 60}; }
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
    // Index 7 has slot 6, so row 1, column 2, at x 330, y 620; index 0 has slot 9, so row 2,
    // column 1, at x 210, y 700. Keys are 100 by 70 on a pitch of 120 by 80, so a press in a gap
    // hits none.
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
    changed();
    // The id is read from the queued question, as q has been moved from. The same id comes back in
    // the dialog_answer, which is how a caller matches the two.
    return std::get<question>(modals_.back()).id;
}

bool overlays::take_answer(dialog_answer& answer) {
    if (answers_.empty()) return false;
    answer = answers_.front();
    answers_.erase(answers_.begin());
    return true;
}

bool overlays::question_open() const {
    for (const modal& m : modals_)
        if (std::holds_alternative<question>(m)) return true;
    return false;
}

// Takes a question out of any place in the queue and records its result; a cancelled one carries
// the value 0. The id is read and the place compared before the erase, which invalidates the
// iterator.
void overlays::answer(std::vector<modal>::iterator at, bool confirmed, int value) {
    answers_.push_back({std::get<question>(*at).id, confirmed, confirmed ? value : 0});
    const bool front = at == modals_.begin();
    modals_.erase(at);
    // Only the one on show closing makes the next one a new overlay.
    if (front) ++closed_;
    changed();
}

bool overlays::answer_question(int value) {
    // The loop must end with the answer, because the iterator is no longer valid once answer() has
    // erased the question.
    for (auto it = modals_.begin(); it != modals_.end(); ++it)
        if (std::holds_alternative<question>(*it)) return answer(it, true, value), true;
    return false;
}

bool overlays::cancel_question() {
    for (auto it = modals_.begin(); it != modals_.end(); ++it)
        if (std::holds_alternative<question>(*it)) return answer(it, false, 0), true;
    return false;
}

// Works only on a question at the front, unlike answer_question(), which finds one behind other
// overlays.
bool overlays::answer_typed(std::string_view text) {
    if (modals_.empty()) return false;
    auto* q = std::get_if<question>(&modals_.front());
    if (!q) return false;
    // The text is stored even when it is refused, so view() shows what was typed beside the error
    // and later keys edit that text, not the default.
    q->field = std::string(text);
    q->untouched = false;
    const std::optional<int> value = typed_value(text, q->default_value);
    if (!value) {
        q->error = true;
        changed();
        return false;
    }
    answer(modals_.begin(), true, *value);
    return true;
}

// The front must be a question, or std::get throws; callers check this first. A refused number
// leaves the question open.
void overlays::answer_front(bool confirmed) {
    const question& q = std::get<question>(modals_.front());
    if (!confirmed) return answer(modals_.begin(), false, 0);
    if (const std::optional<int> value = typed_value(q.field, q.default_value))
        return answer(modals_.begin(), true, *value);
    std::get<question>(modals_.front()).error = true;
    changed();
}

void overlays::show_message(std::string_view text) {
    modals_.push_back(message{std::string(text)});
    changed();
}

void overlays::ask_consent(std::function<void(bool)> decided) {
    modals_.push_back(confirmation{std::string(text_of(shell_text::consent_heading)),
                                   std::string(text_of(shell_text::consent_text)),
                                   std::string(text_of(shell_text::allow)),
                                   std::string(text_of(shell_text::deny)), std::move(decided), true});
    changed();
}

// Searches the whole queue, so a consent waiting behind another overlay counts as open and
// consent_login does not ask a second time.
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
    changed();
}

void overlays::load_interstitial() {
    // Loading again restarts the count from the full number of frames.
    interstitial_ = interstitial_status::loading;
    frames_to_ready_ = house_interstitial_load_frames;
}

void overlays::show_interstitial() {
    modals_.push_back(interstitial{});
    interstitial_ = interstitial_status::shown;
    // Stops a load still under way, or tick() would later turn shown back into ready. The status
    // stays shown after the advert closes, until the next load.
    frames_to_ready_ = 0;
    changed();
}

void overlays::show_reminder(std::string_view title, std::string_view body) {
    reminders_.push_back({std::string(title), std::string(body)});
    changed();
}

void overlays::press_banner() {
    if (banner_ && open_) open_(build_settings::full_version_link);
}

void overlays::close_toast() {
    if (reminders_.empty()) return;
    reminders_.erase(reminders_.begin());
    changed();
}

std::string overlays::field_text() const {
    if (modals_.empty()) return {};
    const auto* q = std::get_if<question>(&modals_.front());
    return q ? q->field : std::string();
}

// The queue must not be empty. References to the front overlay are invalid afterwards.
void overlays::close_front() {
    modals_.erase(modals_.begin());
    ++closed_;
    changed();
}

void overlays::decide_front(bool yes) {
    // The callback is moved out first because closing destroys the confirmation that holds it. It
    // runs last, so it finds this overlay gone and may queue another.
    auto decided = std::move(std::get<confirmation>(modals_.front()).decided);
    close_front();
    if (decided) decided(yes);
}

void overlays::edit(question& q, key_press k) {
    const bool negative = !q.field.empty() && q.field.front() == '-';
    switch (k.kind) {
    case key_press::digit: {
        const char d = static_cast<char>('0' + k.value);
        // The first digit replaces the whole default, sign included: on an untouched "-25", 7
        // gives "7".
        if (q.untouched) {
            q.field = std::string(1, d);
        } else if (q.field == "0" || q.field == "-0") {
            // Replaces the zero and keeps any minus, so "-0" then 5 gives "-5" and no leading zero
            // builds up.
            q.field.back() = d;
        } else if (static_cast<int>(q.field.size()) - (negative ? 1 : 0) < max_digits) {
            q.field += d;
        }
        break;
    }
    case key_press::minus:
        // Toggles the sign and keeps an untouched default, so "25" becomes "-25" and a following 3
        // gives "-253".
        if (negative) q.field.erase(0, 1);
        else q.field.insert(0, 1, '-');
        break;
    case key_press::backspace:
        if (q.untouched) q.field.clear();
        else if (!q.field.empty()) q.field.pop_back();
        break;
    // key() handles these two before it calls edit().
    case key_press::enter:
    case key_press::escape:
        break;
    }
    q.untouched = false;
    q.error = false;
    changed();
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
    } else if (std::holds_alternative<confirmation>(front)) {
        // Enter decides nothing here; a yes comes only through press(), directly or by way of
        // activate().
        if (k.kind == key_press::escape) decide_front(false);
    } else if (k.kind == key_press::escape) {
        close_front();
    }
    return true;
}

std::optional<overlay_view> overlays::view() const {
    if (modals_.empty()) return std::nullopt;
    overlay_view v;
    v.id = modal_id();
    const auto button = [](shell_text label, area where, bool primary) {
        return overlay_control{overlay_control::kind::button, std::string(text_of(label)), {},
                               where, primary};
    };
    const modal& front = modals_.front();
    if (const auto* q = std::get_if<question>(&front)) {
        // The field first: a keyboard types into it at once, a phone's page
        // opens its keyboard for it, and a screen reader reads the question
        // with the number it holds. The on-screen keys are for pointers and
        // fingers; a keyboard has its own.
        v.kind = overlay_kind::question;
        v.text = q->prompt;
        v.field = q->field;
        v.error = q->error;
        if (q->error) v.alert = text_of(shell_text::question_error);
        v.controls = {{overlay_control::kind::field, q->prompt, {}, field_box(), false},
                      button(shell_text::cancel, cancel_button(), false),
                      button(shell_text::ok, ok_button(), true)};
        // start and back are indexes into controls, so they must change with its order: here the
        // field and Cancel.
        v.start = 0;
        v.back = 1;
    } else if (const auto* m = std::get_if<message>(&front)) {
        v.kind = overlay_kind::message;
        v.text = m->text;
        v.controls = {button(shell_text::ok, ok_button(), true)};
    } else if (const auto* c = std::get_if<confirmation>(&front)) {
        v.kind = overlay_kind::confirmation;
        v.heading = c->heading;
        v.text = c->text;
        // The refusing button comes first, so back, left at 0, makes Escape decline as key() does.
        v.controls = {{overlay_control::kind::button, c->no, {}, cancel_button(), false},
                      {overlay_control::kind::button, c->yes, {}, ok_button(), true}};
        // Allow on the consent; No on any other yes-or-no question
        // (restoring a backup), so Enter never replaces data by default.
        v.start = c->consent ? 1 : 0;
    } else {
        v.kind = overlay_kind::interstitial;
        v.heading = text_of(shell_text::advert_heading);
        v.text = text_of(shell_text::advert_text);
        overlay_control close = button(shell_text::advert_close, interstitial_close(), false);
        close.name = text_of(shell_text::advert_close_name);
        v.controls = {close, button(shell_text::advert_get, interstitial_get(), true)};
    }
    return v;
}

void overlays::activate(std::size_t index) {
    const std::optional<overlay_view> shown = view();
    if (!shown || index >= shown->controls.size()) return;
    const overlay_control& c = shown->controls[index];
    if (c.what == overlay_control::kind::field) {
        answer_front(true);
        return;
    }
    // Cancel, at x 90, y 790 and 210 by 70, is pressed at 195, 825. Going through press() gives
    // keyboard and pointer the same effect.
    press(c.where.x + c.where.w / 2, c.where.y + c.where.h / 2);
}

// Has to agree with press() on what is taken, including the toast being tested before the banner.
bool overlays::takes_press(double x, double y) const {
    if (!modals_.empty()) return true;
    return (!reminders_.empty() && reminder_area().holds(x, y)) ||
           (banner_ && banner_area().holds(x, y));
}

std::optional<area> overlays::control_at(double x, double y) const {
    const auto in = [&](area a) -> std::optional<area> {
        if (a.holds(x, y)) return a;
        return std::nullopt;
    };
    if (modals_.empty()) {
        if (!reminders_.empty() && reminder_area().holds(x, y)) return reminder_area();
        if (banner_ && banner_area().holds(x, y)) return banner_area();
        return std::nullopt;
    }
    const modal& front = modals_.front();
    // These numbers follow the order of the types in modal: question 0, message 1, confirmation 2,
    // interstitial 3. Reordering the variant changes their meaning without a compile error.
    if (front.index() == 3) {  // the interstitial
        if (const auto a = in(interstitial_close())) return a;
        return in(interstitial_get());
    }
    if (const auto a = in(ok_button())) return a;
    if (front.index() == 1) return std::nullopt;  // a message has OK alone
    if (const auto a = in(cancel_button())) return a;
    if (front.index() == 0)  // the question's keys
        for (int i = 0; i <= 11; ++i)
            if (const auto a = in(key_area(i))) return a;
    return std::nullopt;
}

bool overlays::press(double x, double y) {
    if (modals_.empty()) {
        if (!reminders_.empty() && reminder_area().holds(x, y)) {
            close_toast();
            return true;
        }
        if (banner_ && banner_area().holds(x, y)) {
            press_banner();
            return true;
        }
        return false;
    }
    modal& front = modals_.front();
    if (auto* q = std::get_if<question>(&front)) {
        // Answering may erase the question that q points to, so both buttons return at once.
        if (ok_button().holds(x, y)) return answer_front(true), true;
        if (cancel_button().holds(x, y)) return answer_front(false), true;
        for (int i = 0; i <= 11; ++i) {
            if (!key_area(i).holds(x, y)) continue;
            if (i <= 9) edit(*q, {key_press::digit, i});
            else edit(*q, {i == 10 ? key_press::minus : key_press::backspace, 0});
        }
    } else if (std::holds_alternative<message>(front)) {
        if (ok_button().holds(x, y)) close_front();
    } else if (std::holds_alternative<confirmation>(front)) {
        const bool allow = ok_button().holds(x, y);
        if (allow || cancel_button().holds(x, y)) decide_front(allow);
    } else {
        const bool get = interstitial_get().holds(x, y);
        if (get && open_) open_(build_settings::full_version_link);
        if (interstitial_close().holds(x, y) || get) close_front();
    }
    // A modal swallows presses that hit none of its controls, so they never reach the screens,
    // toast or banner beneath.
    return true;
}

void overlays::tick() {
    // Zero means no load is running. A count of 3 gives ready on the third call, and later calls
    // do nothing.
    if (frames_to_ready_ > 0 && --frames_to_ready_ == 0) interstitial_ = interstitial_status::ready;
}

}  // namespace pelmora
