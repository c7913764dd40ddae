#pragma once

// Every text the app shows of its own, beyond its screens: the overlays, the
// app bar, the house adverts, the page's status lines and the messages of
// export, backup, restore and a failing save file. Every shell takes its
// words from here, so the window, the page and the headless runner say the
// same, and the translators' template (po/pelmora.pot) is written from this
// table and the screens' (frame/screen_texts.hpp).
//
// One entry per text, and its English is its key: two places that say the
// same thing share an entry. A sentence is one entry, never pieced together
// from parts; a value that stands in it (a file name, a number, a reason) is
// a named placeholder, "{file}", that fill() puts in. A reason is itself an
// entry, filled into the sentence that gives it.
//
// The screens' own texts ("Please Complete", the share post, "Your Record
// Have Been Posted To Facebook!") are not here: they are the screens', and
// stay exactly as the screens draw and send them.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "frame/catalogue.hpp"

namespace pelmora {

enum class shell_text {
    // The app bar.
    app_name,
    app_bar_name,
    history_label,
    history_name,
    // What a screen reader reads in place of a screen's picture.
    set_of_sets,
    chart_caption,
    chart_day_header,
    chart_weeks_header,
    chart_reps_header,
    // The overlays' buttons and the question.
    ok,
    cancel,
    keypad_minus,
    keypad_delete,
    question_error,
    // What a screen reader says a control's one action does.
    press_action,
    answer_action,
    // The consent to post.
    consent_heading,
    consent_text,
    allow,
    deny,
    // The house adverts.
    advert_heading,
    advert_text,
    advert_get,
    advert_close,
    advert_close_name,
    advert_tag,
    banner_name,
    // The page's status lines and its kept files.
    loading,
    start_failed,
    downloaded,
    not_read,
    // Reminders and the rest's end, where they reach a user who is not
    // looking at the app.
    start_workout,
    reminders_only_while_open,
    reminders_heading,
    reminders_only_while_page_open,
    rest_over,
    next_set,
    // The desktop's kept files and its restore.
    no_home_folder,
    not_saved_in,
    saved_in,
    no_backup,
    documents_folder,
    restore_heading,
    restore_question,
    restore_button,
    already_open,
    cannot_use_folder,
    // A restore's outcome.
    not_restored,
    not_restored_current_unreadable,
    not_restored_current_not_kept,
    not_restored_not_written,
    restored,
    restored_keeping,
    // Why a backup is refused.
    backup_empty,
    backup_too_large,
    backup_not_text,
    backup_bad_section,
    backup_not_a_key,
    backup_key_before_section,
    backup_no_save1,
    backup_missing,
    backup_is_folder,
    backup_unreadable,
    // A save file that fails, or is mended, and why.
    save_unreadable,
    save_not_saved,
    changes_lost,
    day_count_repaired,
    cause_not_regular,
    cause_too_large,
    cause_storage_full,
    cause_dangling_link,
    cause_is_link,
    cause_disk_full,
    cause_read_only,
    cause_not_allowed,
    cause_is_folder,
    cause_folder_missing,
    cause_link_loop,
    cause_disk_error,
    cause_unknown,
};

struct shell_text_entry {
    shell_text id;
    std::string_view english;
    // Where it shows and what its placeholders hold, for a translator.
    std::string_view context;
};

inline constexpr std::array shell_text_table{
    shell_text_entry{shell_text::app_name, "Pelmora",
                     "the app's name: the window's title, the left of the app bar, the page's game area"},
    shell_text_entry{shell_text::app_bar_name, "App", "what a screen reader calls the app bar"},
    shell_text_entry{shell_text::history_label, "History", "the app bar's button to the history view"},
    shell_text_entry{shell_text::history_name, "History: progress, export, backup and restore",
                     "what a screen reader calls the History button"},

    shell_text_entry{shell_text::set_of_sets, "Set {set} of {sets}: {exercise}, {repetitions} repetitions",
                     "read by a screen reader on the set screen in place of its count and picture; "
                     "{exercise} is the exercise's name as its tutorial shows it, the others numbers"},
    shell_text_entry{shell_text::chart_caption,
                     "{bars} bars from {first} to {last}; the highest holds {highest} repetitions",
                     "caption of the history chart's table for a screen reader; {first} and "
                     "{last} are dates, the others numbers"},
    shell_text_entry{shell_text::chart_day_header, "Training day",
                     "the history chart's table: the column of the days, one bar a day"},
    shell_text_entry{shell_text::chart_weeks_header, "Weeks from",
                     "the history chart's table: the column of the weeks' first days, one bar "
                     "for one or more weeks"},
    shell_text_entry{shell_text::chart_reps_header, "Repetitions",
                     "the history chart's table: the column of each bar's repetitions"},

    shell_text_entry{shell_text::ok, "OK", "a dialog's button that accepts or closes it"},
    shell_text_entry{shell_text::cancel, "Cancel", "a dialog's button that leaves it unanswered"},
    shell_text_entry{shell_text::keypad_minus, "Minus",
                     "the question's on-screen key that turns the number negative"},
    shell_text_entry{shell_text::keypad_delete, "Delete",
                     "the question's on-screen key that takes the last digit away"},
    shell_text_entry{shell_text::question_error, "Please enter a whole number.",
                     "under the question's field when what was typed is not a whole number"},
    shell_text_entry{shell_text::press_action, "Presses the button",
                     "what a screen reader says a button's action does"},
    shell_text_entry{shell_text::answer_action, "Answers with the number typed",
                     "what a screen reader says the question's field's action does"},

    shell_text_entry{shell_text::consent_heading, "Share on Facebook?",
                     "heading of the dialog asking whether the app may post"},
    shell_text_entry{shell_text::consent_text,
                     "Pelmora would like to post your training record to your Facebook wall. "
                     "It posts only when you press a Share button.",
                     "the dialog asking whether the app may post"},
    shell_text_entry{shell_text::allow, "Allow", "the consent's button that lets the app post"},
    shell_text_entry{shell_text::deny, "Deny", "the consent's button that refuses"},

    shell_text_entry{shell_text::advert_heading, "Pelmora Full Version",
                     "heading of the house advert, banner and full screen"},
    shell_text_entry{shell_text::advert_text, "All eight levels with faster progress and no adverts.",
                     "the house advert's one sentence, banner and full screen"},
    shell_text_entry{shell_text::advert_get, "Get the Full Version",
                     "the full-screen advert's button to the store page"},
    shell_text_entry{shell_text::advert_close, "Close", "the full-screen advert's close button"},
    shell_text_entry{shell_text::advert_close_name, "Close advert",
                     "what a screen reader calls the advert's close button"},
    shell_text_entry{shell_text::advert_tag, "Advertisement", "small line at the top of the full-screen advert"},
    shell_text_entry{shell_text::banner_name, "Advert", "what a screen reader calls the banner"},

    shell_text_entry{shell_text::loading, "Loading Pelmora…", "the page, until the app runs"},
    shell_text_entry{shell_text::start_failed, "Pelmora could not start: {reason}",
                     "the page, when the app cannot run; {reason} is the browser's own"},
    shell_text_entry{shell_text::downloaded,
                     "{file} is downloaded: your browser keeps it with your downloads.",
                     "the page, after an export or backup; {file} is the file's name"},
    shell_text_entry{shell_text::not_read, "{file} could not be read: {reason}",
                     "the page, when a chosen backup cannot be read; {reason} is the browser's own"},

    shell_text_entry{shell_text::start_workout, "Start workout",
                     "the action of a reminder's notification, which opens the app"},
    shell_text_entry{shell_text::reminders_only_while_open,
                     "Reminders will show only while Pelmora is open.",
                     "the desktop's log and banner, once, when no reminder can reach a closed app"},
    shell_text_entry{shell_text::reminders_heading, "Reminders",
                     "the page, heading of the notice below, shown where it asks to notify"},
    shell_text_entry{shell_text::reminders_only_while_page_open,
                     "This browser shows reminders only while Pelmora is open. One that comes "
                     "due while it is closed shows at your next visit.",
                     "the page, once, where the browser cannot wake it for a reminder"},
    shell_text_entry{shell_text::rest_over, "Rest over",
                     "heading of the notification when a rest ends while the page is hidden"},
    shell_text_entry{shell_text::next_set, "Set {set} of {sets} is next.",
                     "that notification's text; {set} and {sets} are numbers"},

    shell_text_entry{shell_text::no_home_folder,
                     "{file} could not be saved: there is no home folder to save it in.",
                     "the desktop, after an export or backup; {file} is the file's name"},
    shell_text_entry{shell_text::not_saved_in, "{file} could not be saved in {folder}: {reason}.",
                     "the desktop, after an export or backup; {reason} is a cause below"},
    shell_text_entry{shell_text::saved_in, "Saved {file} in {folder}.",
                     "the desktop, after an export or backup"},
    shell_text_entry{shell_text::no_backup,
                     "No backup to restore: Restore reads the newest pelmora-backup file in "
                     "{folder}, where Backup saves one. Any other file: pelmora restore FILE.",
                     "the desktop's Restore when no backup is found; keep pelmora-backup and "
                     "pelmora restore FILE as they are"},
    shell_text_entry{shell_text::documents_folder, "the documents folder",
                     "stands for {folder} where the folder is not known"},
    shell_text_entry{shell_text::restore_heading, "Restore this backup?",
                     "heading of the dialog that confirms a restore"},
    shell_text_entry{shell_text::restore_question,
                     "Restore {file} from {folder}? It replaces your training record; the file "
                     "it replaces is kept in the data folder as:\r\n{kept}",
                     "the dialog that confirms a restore; {kept} is a file name, on a line of "
                     "its own where it is never broken"},
    shell_text_entry{shell_text::restore_button, "Restore", "the button that confirms a restore"},
    shell_text_entry{shell_text::already_open,
                     "Pelmora is already open on its data folder ({folder}). Only one can use it "
                     "at a time.",
                     "the desktop, when a second app starts on the same data"},
    shell_text_entry{shell_text::cannot_use_folder, "Pelmora cannot use its data folder: {reason}.",
                     "the desktop, when it cannot lock its data folder; {reason} is the system's own"},

    shell_text_entry{shell_text::not_restored,
                     "{file} was not restored: {reason}. Your save file is as it was.",
                     "a refused backup; {reason} is one of the reasons below"},
    shell_text_entry{shell_text::not_restored_current_unreadable,
                     "{file} was not restored: the current save file cannot be read ({reason}), "
                     "so it could not be kept. Your save file is as it was.",
                     "a restore that failed; {reason} is a cause below"},
    shell_text_entry{shell_text::not_restored_current_not_kept,
                     "{file} was not restored: the current save file could not be kept as "
                     "{kept} ({reason}). Your save file is as it was.",
                     "a restore that failed; {reason} is a cause below"},
    shell_text_entry{shell_text::not_restored_not_written,
                     "{file} was not restored: the save file could not be written ({reason}). "
                     "Your save file is as it was.",
                     "a restore that failed; {reason} is a cause below"},
    shell_text_entry{shell_text::restored, "Restored {file}.", "a restore done"},
    shell_text_entry{shell_text::restored_keeping,
                     "Restored {file}. The file it replaced is kept as:\r\n{kept}",
                     "a restore done, the file it replaced kept; {kept} on a line of its own"},

    shell_text_entry{shell_text::backup_empty, "it is empty", "reason: the backup"},
    shell_text_entry{shell_text::backup_too_large, "it is larger than {megabytes} MB, far more than a save file",
                     "reason: the backup"},
    shell_text_entry{shell_text::backup_not_text,
                     "it is not a text file: line {line} holds bytes that no text holds",
                     "reason: the backup; {line} is a line number"},
    shell_text_entry{shell_text::backup_bad_section, "line {line} ('{text}') is not a [section] line",
                     "reason: the backup; {text} is the line itself; keep [section] as it is"},
    shell_text_entry{shell_text::backup_not_a_key,
                     "line {line} ('{text}') is neither a [section] nor a key=value line",
                     "reason: the backup; keep [section] and key=value as they are"},
    shell_text_entry{shell_text::backup_key_before_section,
                     "line {line} ('{text}') holds a key before any [section]",
                     "reason: the backup; keep [section] as it is"},
    shell_text_entry{shell_text::backup_no_save1,
                     "it has no [save1] section, so it is not a Pelmora save file",
                     "reason: the backup; keep [save1] as it is"},
    shell_text_entry{shell_text::backup_missing, "there is no such file", "reason: the backup"},
    shell_text_entry{shell_text::backup_is_folder, "it is a folder, not a file", "reason: the backup"},
    shell_text_entry{shell_text::backup_unreadable, "it cannot be read: {reason}",
                     "reason: the backup; {reason} is the system's own"},

    shell_text_entry{shell_text::save_unreadable,
                     "Your saved progress could not be read: {reason}. It is left as it is, and "
                     "nothing is saved over it.",
                     "a save file that cannot be read; {reason} is a cause below"},
    shell_text_entry{shell_text::save_not_saved, "Your progress could not be saved: {reason}.",
                     "a save file that cannot be written; {reason} is a cause below"},
    shell_text_entry{shell_text::changes_lost,
                     "Your last changes could not be saved as Pelmora closed: {reason}. They are "
                     "lost; the save file keeps what it held.",
                     "told at the next start; {reason} is a cause below"},
    shell_text_entry{shell_text::day_count_repaired,
                     "Your count of training days could not be used, so it was counted again from "
                     "your history: {days} days. No day of your history was written over.",
                     "a mended save file; {days} is a number"},
    shell_text_entry{shell_text::cause_not_regular, "savedata.ini is not a regular file", "cause"},
    shell_text_entry{shell_text::cause_too_large, "savedata.ini is larger than 256 MB", "cause"},
    shell_text_entry{shell_text::cause_storage_full, "the browser's storage for this page is full", "cause"},
    shell_text_entry{shell_text::cause_dangling_link, "savedata.ini is a link to a file that does not exist",
                     "cause"},
    shell_text_entry{shell_text::cause_is_link, "the file is a link, which Pelmora leaves alone", "cause"},
    shell_text_entry{shell_text::cause_disk_full, "the disk is full", "cause"},
    shell_text_entry{shell_text::cause_read_only, "the disk is read-only", "cause"},
    shell_text_entry{shell_text::cause_not_allowed, "Pelmora is not allowed to use its data folder", "cause"},
    shell_text_entry{shell_text::cause_is_folder, "savedata.ini is a folder", "cause"},
    shell_text_entry{shell_text::cause_folder_missing, "its data folder is missing", "cause"},
    shell_text_entry{shell_text::cause_link_loop, "savedata.ini is a loop of links", "cause"},
    shell_text_entry{shell_text::cause_disk_error, "the disk reported an error", "cause"},
    shell_text_entry{shell_text::cause_unknown, "an unknown error", "cause"},
};

// The table is in the order of the enum, so a text is found by its index.
constexpr bool shell_text_table_in_order() {
    for (std::size_t i = 0; i < shell_text_table.size(); ++i)
        if (static_cast<std::size_t>(shell_text_table[i].id) != i) return false;
    return true;
}
static_assert(shell_text_table_in_order(), "shell_text_table must follow the order of shell_text");

// The English alone, which is all a running app needs: the translators'
// notes stay out of the program.
inline constexpr auto shell_text_english = [] {
    std::array<std::string_view, shell_text_table.size()> english{};
    for (std::size_t i = 0; i < english.size(); ++i) english[i] = shell_text_table[i].english;
    return english;
}();

constexpr std::string_view english_of(shell_text id) {
    return shell_text_english[static_cast<std::size_t>(id)];
}

// The text in the language in force.
inline std::string_view text_of(shell_text id) {
    return translated(shell_text_english[static_cast<std::size_t>(id)]);
}

// The entry in the language in force, with each {name} of values put in. A
// placeholder that no value names stays as it is written.
inline std::string fill(shell_text id, std::initializer_list<text_value> values) {
    return fill_text(text_of(id), values);
}

}  // namespace pelmora
