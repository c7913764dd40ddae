#pragma once

// What the app shows over its screens, where a phone would show system
// dialogs and advert views, as every shell shows it: the question dialog
// (its prompt, a number field holding the default, Cancel and OK), a message
// with OK, a yes-or-no question (the consent to post, a restore to confirm),
// the house advert full screen and as a banner below the content, and
// reminders that come due as a toast at the top, until it is closed: a
// reminder that went by itself could go unread.
//
// The modal ones queue and show one at a time, oldest first; while one shows
// it takes every press and key, and the screens get none. The frame loop
// runs on underneath. The one showing offers its controls to keyboard focus
// in reading order, says where focus starts and which control Escape takes.
//
// The places are in design units, where the window draws them and where the
// headless runner's presses land; the page shows its own dialogs from the
// same description and answers through the same calls. The words come from
// frame/shell_texts.hpp. Nothing here knows a platform.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frame/services.hpp"

namespace pelmora {

struct area {
    double x = 0, y = 0, w = 0, h = 0;
    bool holds(double px, double py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
    friend bool operator==(const area&, const area&) = default;
};

// A key that edits the question's number, from a keyboard or the on-screen keys.
struct key_press {
    enum kind_type { digit, minus, backspace, enter, escape } kind = digit;
    int value = 0;  // the digit
};

enum class overlay_kind { question, message, confirmation, interstitial };

// A control of the overlay on show, in reading order.
struct overlay_control {
    enum class kind { button, field } what = kind::button;
    // What it says: a button's label; the field's is the question's prompt.
    std::string label;
    // What a screen reader calls it, where that says more than the label.
    std::string name;
    area where;
    bool primary = false;  // the way on, drawn filled
    friend bool operator==(const overlay_control&, const overlay_control&) = default;
};

// The modal overlay on show, as a shell shows it.
struct overlay_view {
    overlay_kind kind = overlay_kind::message;
    long id = 0;  // a new overlay has a new id
    std::string heading;
    // The question's prompt, the message, the consent's text, the advert's sentence.
    std::string text;
    std::string field;   // the question's number as typed
    bool error = false;  // the question: what was typed is not a whole number
    // What a screen reader is told at once, as an alert: the question's error.
    std::string alert;
    std::vector<overlay_control> controls;
    std::size_t start = 0;  // where focus starts
    std::size_t back = 0;   // what Escape (and the page's Back) takes
    friend bool operator==(const overlay_view&, const overlay_view&) = default;
};

struct reminder_toast {
    std::string title, body;
};

class overlays {
public:
    // Where the house adverts lead.
    void set_link_opener(std::function<void(std::string_view)> open) { open_ = std::move(open); }

    // The question dialog: shown without waiting; the answer arrives later.
    int ask(std::string_view prompt, int default_value);
    bool take_answer(dialog_answer& answer);
    // The open question (the oldest, wherever it stands in the queue) is
    // answered with this value, or cancelled; false when none is open.
    bool answer_question(int value);
    bool cancel_question();
    bool question_open() const;
    // The text a shell's own field holds when the user chose OK: a whole
    // number answers (one beyond an int is held at its end), a field left
    // empty or holding only a minus keeps the default, and anything else
    // leaves the question open with its error shown. True when answered.
    bool answer_typed(std::string_view text);

    void show_message(std::string_view text);

    // Asks the user whether the app may post; told once with the choice.
    void ask_consent(std::function<void(bool allowed)> decided);
    bool consent_open() const;
    // Asks the user to confirm an action, with a heading, a text and the
    // labels of its two buttons; told once with the choice (Escape: no).
    void ask_confirmation(std::string_view heading, std::string_view text, std::string_view yes,
                          std::string_view no, std::function<void(bool confirmed)> decided);

    // The house interstitial needs no network: asked to load, it is ready a
    // few seconds later, counted in frames by tick().
    void load_interstitial();
    pelmora::interstitial_status interstitial_status() const { return interstitial_; }
    void show_interstitial();
    void show_banner() {
        if (!banner_) changed();
        banner_ = true;
    }
    bool banner_shown() const { return banner_; }
    void show_reminder(std::string_view title, std::string_view body);
    // The toast on show, if any.
    const reminder_toast* toast() const { return reminders_.empty() ? nullptr : &reminders_.front(); }
    // Where a shell shows the banner and the toast as controls of their own
    // (the page's buttons): the banner pressed, the toast closed.
    void press_banner();
    void close_toast();

    // Handles a press in design units; true when an overlay took it, so the
    // screens must not get it.
    bool press(double x, double y);
    // Whether a press here goes to the overlays (a modal takes every one).
    bool takes_press(double x, double y) const;
    // The control a press here acts on: a button or key of the modal on
    // show, the toast, the banner.
    std::optional<area> control_at(double x, double y) const;
    // True when an overlay took the key.
    bool key(key_press k);
    // Once a frame: the interstitial loads.
    void tick();

    bool modal_open() const { return !modals_.empty(); }
    // The overlay on show: a new one has a new id.
    long modal_id() const { return closed_ + 1; }
    // The overlay on show as a shell shows it; nothing while none is.
    std::optional<overlay_view> view() const;
    // A control of the view activated from the keyboard or by a screen
    // reader, as a press at its centre; the field answers as OK does.
    void activate(std::size_t index);
    // Counts every change of what the overlays show, so a shell that shows
    // them redraws only when it moved.
    long shown_version() const { return version_; }

    // The text of the number field of the question on show ("" if none).
    std::string field_text() const;

    // Areas the presses are tested against, where the window draws them.
    static area panel();
    static area field_box();
    static area banner_area();
    static area reminder_area();
    static area reminder_ok();  // the toast's own button, inside its area
    static area ok_button();      // OK of the question, message and the Allow of the consent
    static area cancel_button();  // Cancel of the question and the Deny of the consent
    static area key_area(int index);  // on-screen keys: 0-9 by value, 10 minus, 11 backspace
    static area interstitial_close();
    static area interstitial_get();

private:
    struct question {
        int id = 0;
        std::string prompt;
        int default_value = 0;
        std::string field;
        bool untouched = true;  // the default is replaced by the first digit typed
        bool error = false;
    };
    struct message {
        std::string text;
    };
    // The consent to post, and any other yes-or-no question.
    struct confirmation {
        std::string heading, text, yes, no;
        std::function<void(bool)> decided;
        bool consent = false;
    };
    struct interstitial {};
    using modal = std::variant<question, message, confirmation, interstitial>;

    void answer_front(bool confirmed);
    void answer(std::vector<modal>::iterator at, bool confirmed, int value);
    void decide_front(bool yes);
    void edit(question& q, key_press k);
    void close_front();
    void changed() { ++version_; }

    // Queues of a few at most: vectors, taken from the front.
    std::vector<modal> modals_;
    std::vector<dialog_answer> answers_;
    std::vector<reminder_toast> reminders_;
    std::function<void(std::string_view)> open_;
    bool banner_ = false;
    pelmora::interstitial_status interstitial_ = pelmora::interstitial_status::idle;
    int frames_to_ready_ = 0;
    int next_id_ = 1;
    long closed_ = 0;
    long version_ = 0;
};

}  // namespace pelmora
