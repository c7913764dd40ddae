#pragma once

// What the desktop shows over the screens, where a phone would show system
// dialogs and advert views.
//
// Implements: the question dialog (prompt wrapped to fit, a number field
//   holding the default, on-screen keys 0-9, minus and backspace, OK and
//   Cancel, and the same from a keyboard), a message with an OK button, the
//   social-network consent (Allow, Deny), the house advert interstitial with
//   a close button, the house advert banner below the content, and reminder
//   banners at the top that go by themselves.
// Lacks: text fields other than whole numbers; animation.
//
// The modal ones queue and show one at a time, oldest first; while one shows
// it takes every press and key, and the screens get none. The frame loop
// runs on underneath. The one showing offers its buttons to keyboard focus,
// in reading order. Nothing here knows SDL.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frame/services.hpp"
#include "platform/sdl/scene.hpp"

namespace pelmora::desktop {

struct key_press {
    enum kind_type { digit, minus, backspace, enter, escape } kind = digit;
    int value = 0;  // the digit
};

struct area {
    double x = 0, y = 0, w = 0, h = 0;
    bool holds(double px, double py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
};

// A button of the overlay on show, for keyboard focus.
struct overlay_button {
    std::string label;
    area where;
};

class overlays {
public:
    // Where the house adverts lead.
    void set_link_opener(std::function<void(std::string_view)> open) { open_ = std::move(open); }

    // The question dialog: shown without waiting; the answer arrives later.
    int ask(std::string_view prompt, int default_value);
    bool take_answer(dialog_answer& answer);

    void show_message(std::string_view text);

    // Asks the user whether the app may post; told once with the choice.
    void ask_consent(std::function<void(bool allowed)> decided);
    bool consent_open() const;
    // Asks the user to confirm an action, with a heading, a text and the
    // labels of its two buttons; told once with the choice (Escape: no).
    void ask_confirmation(std::string_view heading, std::string_view text, std::string_view yes,
                          std::string_view no, std::function<void(bool confirmed)> decided);

    void show_interstitial();
    void show_banner() { banner_ = true; }
    void show_reminder(std::string_view title, std::string_view body);

    // Handles a press in design units; true when an overlay took it, so the
    // screens must not get it.
    bool press(double x, double y);
    // True when an overlay took the key.
    bool key(key_press k);
    // Once a frame: reminder banners go after a while.
    void tick();

    bool modal_open() const { return !modals_.empty(); }
    // The overlay on show: a new one has a new id.
    long modal_id() const { return closed_ + 1; }
    // Its buttons in reading order, the one focus starts on and the one
    // Escape takes (closing is a choice on every one of them).
    std::vector<overlay_button> focus_buttons() const;
    std::size_t focus_start() const;
    std::size_t focus_back() const;
    // A button of focus_buttons() activated from the keyboard, as a press at
    // its centre.
    void activate(std::size_t index);
    // What shows now, for the renderer; the measure wraps the texts.
    scene draw(text_measure& measure) const;

    // The text of the number field of the question on show ("" if none).
    std::string field_text() const;

    // Areas the presses are tested against (also for tests).
    static area banner_area();
    static area reminder_area();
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
    struct reminder {
        std::string title, body;
        int frames_left = 0;
    };

    void answer_front(bool confirmed);
    void edit(question& q, key_press k);
    void close_front() {
        modals_.pop_front();
        ++closed_;
    }

    std::deque<modal> modals_;
    std::deque<dialog_answer> answers_;
    std::deque<reminder> reminders_;
    std::function<void(std::string_view)> open_;
    bool banner_ = false;
    int next_id_ = 1;
    long closed_ = 0;
};

}  // namespace pelmora::desktop
