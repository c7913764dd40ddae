/*
 * Builds a constant table of the screens' English texts, one record for each, with no function in
 * it and nothing to run at start-up. The record type comes first; the array after it groups its
 * records by where they show, from the button labels through a set and the day's end to the
 * record, the settings and the history view. The records hold only views of string literals, so a
 * reader can walk the array at any time, during static initialisation too, and keep a view for as
 * long as the program runs. There is no state to guard and no order of calls to keep.
 */
#pragma once

// The screens' own texts, as the translators' template takes them: each one
// exactly as its screen draws, asks or sends it in English, which is its key,
// with a note on where it shows. The screens keep their texts in their own
// files; this table only names them for po/pelmora.pot, beside the shells'
// table (frame/shell_texts.hpp). A text a screen pieces together from a
// number is one sentence here with a named placeholder, "{level}", and the
// screen fills the translated sentence.
//
// The canvas translates every text a screen draws, and a button's label and
// name are translated where they are read, so a screen's English stays as it
// is. A check walks every screen in a language whose every entry is marked,
// so a text drawn that is missing here is found.

#include <array>
#include <string_view>

namespace pelmora {

// An aggregate filled by position: text, note, then the counted form. All three fields have the
// same type, so swapping two of them, or putting a new view field before the last, still compiles
// and sends strings to the wrong place; a new field belongs at the end, with a default that keeps
// the records already written valid. The views own nothing. They suit string literals, which live
// as long as the program, whereas a view of a temporary std::string would dangle. A record with
// two initialisers has an empty plural, which tells a text without a counted form from one that
// has it.
struct screen_text_entry {
    // Spaces and line ends count in the key: "Congratulations! \r\n" has a space before the break,
    // and the question asked on first use ends in a colon and a space. Changing one character
    // here, or only in the screen, leaves two keys that no longer match. A text shown in two
    // places has one record: "Record" is both a button and a title, so its translation has to
    // serve both. "Next" and "Next >>>" are two keys. A placeholder's name belongs to the key as
    // well, and a translation has to keep the name as it is for the number to find its place.
    std::string_view english;
    // Tells what the English alone cannot: the room a label has (160 or 120 wide), the range of a
    // placeholder ({level} is 1 to 8), or what stands beside a heading. Nothing ties a note to its
    // screen at compile time, so when a button is resized or a text gets a second use, the note
    // has to be changed by hand. Notes spell a line break with escaped backslashes, so they hold
    // the visible characters \r\n, while the texts hold a real carriage return and line feed.
    std::string_view context;
    // A text whose number chooses its form: its English for any count but one.
    std::string_view plural = {};
};

// The element type and the length are deduced from the initialisers, so each has to name
// screen_text_entry, as a bare brace list cannot be deduced, and a new record needs no count
// updated. Long texts are adjacent literals that the compiler joins: a space at a seam must stand
// inside one of them, and a comma lost between text and note would merge the two into one key and
// still compile. A third initialiser is the counted form: "{count} training day" serves 1,
// "{count} training days" serves 0 or 3. As {weeks} is at least 2, its record gives the same
// sentence for both.
inline constexpr std::array screen_text_table{
    // The buttons' labels and what a screen reader calls a button.
    screen_text_entry{"Training", "the main menu's button to a training day"},
    screen_text_entry{"Full Version", "button to the store page of the full version"},
    screen_text_entry{"Record", "the main menu's button to the record, and the record's title"},
    screen_text_entry{"Settings", "the main menu's small button (160 wide) to the settings"},
    screen_text_entry{"More Apps", "the main menu's small button (160 wide) to the maker's apps"},
    screen_text_entry{"Follow", "the main menu's smallest button (120 wide) to the maker's page"},
    screen_text_entry{"Start Today", "button that starts the day's first set"},
    screen_text_entry{"Main Menu", "button back to the main menu"},
    screen_text_entry{"Tutorial", "button that shows how the set's exercise is done"},
    screen_text_entry{"Done", "button pressed when a set is done"},
    screen_text_entry{"Continue", "button that moves on"},
    screen_text_entry{"Too Hard", "rating of the day's workout"},
    screen_text_entry{"Just Right", "rating of the day's workout"},
    screen_text_entry{"Too Easy", "rating of the day's workout"},
    screen_text_entry{"Share", "button that posts the record to Facebook"},
    screen_text_entry{"Easy", "a difficulty, on a button 150 wide"},
    screen_text_entry{"Normal", "a difficulty, on a button 150 wide"},
    screen_text_entry{"Hard", "a difficulty, on a button 150 wide"},
    screen_text_entry{"Reset Everything", "the settings' button to the reset"},
    screen_text_entry{"Level {level}", "what a screen reader calls a level button; {level} is 1 to 8"},
    screen_text_entry{"Next", "what a screen reader calls the record's Next >>>"},
    screen_text_entry{"Previous", "what a screen reader calls the record's <<< Previous"},

    // The workout overview.
    screen_text_entry{"To determine how fit you are , please tell us how many sit ups you can do "
                      "nonstop: ",
                      "the question asked on first use; a number is typed in answer"},
    screen_text_entry{"Progress of Level {level}", "heading over the level's progress bar"},
    screen_text_entry{"Workout For Today", "heading over the day's three sets"},

    // A set, the rest and the tutorials.
    screen_text_entry{"Please Complete", "above the number of repetitions of a set"},
    screen_text_entry{"Now Rest For", "above the rest's countdown"},
    screen_text_entry{"Seconds", "below the rest's countdown"},
    screen_text_entry{"Lower Abs Workout", "a tutorial's title"},
    screen_text_entry{"Lie back and prop yourself up on your elbows.\r\n"
                      "Keep one knee bent, the other leg straight.\r\n"
                      "Raise the straight leg, then lower it slowly.\r\n"
                      "Switch legs and keep alternating the lowers.",
                      "a tutorial's instructions, one line per \\r\\n"},
    screen_text_entry{"Upper Abs Workout", "a tutorial's title"},
    screen_text_entry{"Lie on your back, knees bent, feet flat.\r\n"
                      "Stretch your arms out straight, hands joined.\r\n"
                      "Curl up and reach your hands past your knees,\r\n"
                      "then roll back down slowly and repeat.",
                      "a tutorial's instructions, one line per \\r\\n"},
    screen_text_entry{"Abs + Full Body Workout", "a tutorial's title"},
    screen_text_entry{"Start in a push-up position, arms straight\r\n"
                      "and body in one line from head to heels.\r\n"
                      "Draw your right knee in toward your chest,\r\n"
                      "then push it back to the start.\r\n"
                      "Now do the same with your left leg.\r\n"
                      "Keep going, right leg then left.",
                      "a tutorial's instructions, one line per \\r\\n"},

    // The day's end.
    screen_text_entry{"Just like a real personal trainer,\r\n"
                      "the app adjusts the exercise regimen based on \r\n"
                      "how taxing you think the workout was, \r\n"
                      "which you just completed",
                      "above the three ratings, one line per \\r\\n"},
    screen_text_entry{"You're done for today!\r\n"
                      "Your feedback has been stored to adapt the program\r\n"
                      "to your preferences. Remember to take a day of rest\r\n"
                      "before your next training day.\r\n"
                      "\r\n"
                      "To SPEED UP your progress, download our FULL version.",
                      "after a day's rating, one line per \\r\\n"},
    screen_text_entry{"Congratulations! \r\n"
                      "You've already completed Level {level} !\r\n"
                      "To SPEED UP your progress, download our FULL version.",
                      "after a level's last day; {level} is 1 to 8"},
    screen_text_entry{"Congratulations! \r\n"
                      "You have justed completed our 8 level program.\r\n"
                      "To continue training, download our FULL version.",
                      "after the programme's last day"},
    screen_text_entry{"Time to Workout!", "title of the reminder two days after a training day"},
    screen_text_entry{"Every rep brings you closer to your goal.", "a reminder's saying"},
    screen_text_entry{"Winners train while others complain.", "a reminder's saying"},
    screen_text_entry{"Strong abs are built one day at a time.", "a reminder's saying"},
    screen_text_entry{"Sweat today and shine tomorrow.", "a reminder's saying"},
    screen_text_entry{"Your only limit is the one you set.", "a reminder's saying"},
    screen_text_entry{"Champions keep going when it gets hard.", "a reminder's saying"},
    screen_text_entry{"Today's effort is tomorrow's strength.", "a reminder's saying"},
    screen_text_entry{"Push yourself, because nobody else will.", "a reminder's saying"},
    screen_text_entry{"Small steps every day add up to big results.", "a reminder's saying"},
    screen_text_entry{"The burn you feel now is strength later.", "a reminder's saying"},
    screen_text_entry{"Discipline beats motivation every single time.", "a reminder's saying"},
    screen_text_entry{"A winner is a loser who tried once more.", "a reminder's saying"},
    screen_text_entry{"Don't stop when tired, stop when you are done.", "a reminder's saying"},
    screen_text_entry{"Great things never come from comfort zones.", "a reminder's saying"},
    screen_text_entry{"Train hard, rest well and win big.", "a reminder's saying"},
    screen_text_entry{"Your core is ready for another round.", "a reminder's saying"},

    // The record.
    screen_text_entry{"Total Number of Reps Done", "the record's first page, left of a number"},
    screen_text_entry{"Total Number of Training Days", "the record's first page, left of a number"},
    screen_text_entry{"Next Training Day", "the record's first page, left of a date"},
    screen_text_entry{"Last 35 Training Days", "heading of the record's column of dates"},
    screen_text_entry{"Reps Done", "heading of the record's column of repetitions"},
    screen_text_entry{"Next >>>", "the record's link to its next page"},
    screen_text_entry{"<<< Previous", "the record's link to its previous page"},
    screen_text_entry{"Your Record Have Been Posted To Facebook!", "a message after a share"},
    screen_text_entry{"Your Record Could Not Be Posted To Facebook.", "a message after a share"},

    // The settings and the reset.
    screen_text_entry{"Adjust Difficulty", "the settings' heading, left of the difficulties"},
    screen_text_entry{"Adjust Level", "the settings' heading, left of the levels"},
    screen_text_entry{"Are You Sure \r\nYou Want To Reset Everything?",
                      "the reset's question, on two lines"},

    // The history view.
    screen_text_entry{"Current streak", "the history view, left of a count of days"},
    screen_text_entry{"Best streak", "the history view, left of a count of days"},
    screen_text_entry{"Training days", "the history view, left of a number"},
    screen_text_entry{"Repetitions", "the history view, left of a number"},
    screen_text_entry{"Best day", "the history view, left of a number and a date"},
    screen_text_entry{"Average of the last 7", "the history view: repetitions of the last 7 days"},
    screen_text_entry{"Export CSV", "the history view's button, 180 wide"},
    screen_text_entry{"Backup", "the history view's button, 180 wide"},
    screen_text_entry{"Back", "the history view's button back to where it was opened"},
    screen_text_entry{"Repetitions per training day", "caption of the history chart"},
    screen_text_entry{"Repetitions per week", "caption of the history chart"},
    screen_text_entry{"Repetitions per {weeks} weeks",
                      "caption of the history chart; {weeks} is 2 or more", "Repetitions per {weeks} weeks"},
    screen_text_entry{"No training days yet", "the history chart before the first day"},
    screen_text_entry{"Best", "over the history chart's best bar, 56 wide"},
    screen_text_entry{"{count} training day", "the history view: a streak", "{count} training days"},
    screen_text_entry{"{reps} on {date}", "the history view's best day; {date} as below"},
    screen_text_entry{"{day}/{month}/{year}",
                      "a date as the history view shows it; the order and the marks between "
                      "are the language's own"},
    screen_text_entry{"{count} entry could not be read",
                      "the history view, under its figures", "{count} entries could not be read"},
    screen_text_entry{"There is nothing to back up yet: the save file is made with the first "
                      "training day.",
                      "a message of the history view's Backup"},
    screen_text_entry{"The save file could not be read for a backup: {reason}.",
                      "a message of the history view's Backup; {reason} is a cause"},
};

}  // namespace pelmora
