// The words the page's reminders and rest notices say of their own, in one
// place until they join the shells' text table (the desktop's are in
// platform/sdl/reminder_texts.hpp; sw.js, which imports nothing, repeats
// START_WORKOUT).
export const START_WORKOUT = 'Start workout';
export const REMINDERS_TITLE = 'Reminders';
export const NO_BACKGROUND_TEXT = 'This browser shows reminders only while Pelmora is open. '
  + 'One that comes due while it is closed shows at your next visit.';
export const REST_OVER_TITLE = 'Rest over';
export const NEXT_SET_TEXT = 'Set {set} of 3 is next.';
