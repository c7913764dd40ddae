// The page's dialogs over the game area: one open at a time, the others
// waiting their turn, what lies under it out of the keyboard's and the
// screen reader's reach, Tab kept inside it. Two of them are the core's
// services: the question (its answer goes to whenAnswered's callback) and
// the message shown without waiting.
import { $ } from './dom.js';

// What lies under an open dialog is out of the keyboard's and the screen
// reader's reach.
const UNDER_DIALOGS = ['screen-view', 'banner', 'reminder'];
const waiting = [];
let openDialog = null;
let focusBack = () => {};
let answered = () => {};

export const dialogOpen = () => openDialog !== null;

// Where the focus goes when the last dialog closes and the button it left
// is gone: the screen's own focus.
export function returnFocusTo(callback) {
  focusBack = callback;
}

// Opens the dialog element, its control `focus` focused, once no other is
// open; onOpen fills it as it opens, onEscape is what Escape and Back do
// (closing it, unless told).
export function showDialog(element, focus, { onOpen, onEscape } = {}) {
  const open = () => {
    openDialog = { element, returnFocus: document.activeElement, onEscape };
    if (onOpen) onOpen();
    for (const id of UNDER_DIALOGS) $(id).inert = true;
    element.hidden = false;
    focus.focus();
  };
  if (openDialog) waiting.push(open);
  else open();
}

export function closeDialog(element) {
  if (!openDialog || openDialog.element !== element) return;
  element.hidden = true;
  const back = openDialog.returnFocus;
  openDialog = null;
  const next = waiting.shift();
  if (next) {
    next();
    return;
  }
  for (const id of UNDER_DIALOGS) $(id).inert = false;
  // The button the focus left, if its screen is still there; else the
  // screen's own focus, a new screen's main action.
  if (back && back.focus && document.contains(back) && back !== document.body) back.focus();
  else focusBack();
}

// Escape, and Back, close a dialog where closing is a choice.
export function escapeDialog() {
  if (openDialog.onEscape) openDialog.onEscape();
  else closeDialog(openDialog.element);
}

// Tab and Shift+Tab go round the open dialog's controls only.
function trapTab(event) {
  const controls = [...openDialog.element.querySelectorAll('button, input')].filter((c) => !c.hidden && !c.disabled);
  if (!controls.length) return;
  const first = controls[0];
  const last = controls[controls.length - 1];
  const inside = openDialog.element.contains(document.activeElement);
  if (event.shiftKey && (document.activeElement === first || !inside)) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && (document.activeElement === last || !inside)) {
    event.preventDefault();
    first.focus();
  }
}

// A key while a dialog is open is the dialog's; false when none is open.
export function dialogKey(event) {
  if (!openDialog) return false;
  if (event.key === 'Escape') escapeDialog();
  else if (event.key === 'Tab') trapTab(event);
  return true;
}

// ---- the question ---------------------------------------------------------

// Only the newest is open; an older one is left unanswered.
let questionId = 0;

// The answer goes to callback(id, confirmed, value).
export function whenAnswered(callback) {
  answered = callback;
}

export function ask(id, prompt, defaultValue) {
  const element = $('question');
  if (openDialog && openDialog.element === element) {
    questionId = id;
    $('question-prompt').textContent = prompt;
    $('question-value').value = String(defaultValue);
    return;
  }
  showDialog(element, $('question-value'), {
    onOpen() {
      questionId = id;
      $('question-prompt').textContent = prompt;
      $('question-value').value = String(defaultValue);
      $('question-error').hidden = true;
      $('question-value').removeAttribute('aria-invalid');
    },
    onEscape: () => answerQuestion(false),
  });
}

function answerQuestion(confirmed) {
  const input = $('question-value');
  let value = 0;
  if (confirmed) {
    const text = input.value.trim();
    if (!/^[-+]?\d+$/.test(text) || !Number.isSafeInteger(Number(text))) {
      $('question-error').hidden = false;
      input.setAttribute('aria-invalid', 'true');
      input.setAttribute('aria-describedby', 'question-error');
      input.focus();
      return;
    }
    value = Math.max(-2147483648, Math.min(2147483647, Number(text)));
  }
  closeDialog($('question'));
  answered(questionId, confirmed, value);
}

// ---- the message ------------------------------------------------------------

export function message(text) {
  showDialog($('message'), $('message-ok'), {
    onOpen() {
      $('message-text').textContent = text;
    },
  });
}

export function wireDialogs() {
  $('question-form').addEventListener('submit', (e) => {
    e.preventDefault();
    answerQuestion(true);
  });
  $('question-cancel').addEventListener('click', () => answerQuestion(false));
  $('message-ok').addEventListener('click', () => closeDialog($('message')));
}
