// The app's overlays as the page shows them: each is the core's
// (app/overlays.hpp), and the page only shows its description
// (app/app_state_json.hpp) in its own elements: the modal one on show as a
// dialog, with what lies under it out of the keyboard's and the screen
// reader's reach, the house banner below the game area and a reminder's
// toast. The dialog's controls take the focus where the core says, Tab and
// Escape go to the core's focus like any key, and each control acts through
// the core: the same overlays, with the same focus, as on every shell.
import { $ } from './dom.js';

// What lies under an open dialog is out of the keyboard's and the screen
// reader's reach.
const UNDER_DIALOGS = ['screen-view', 'banner', 'reminder'];

// Each kind's element and its controls' elements, in the core's reading order.
const DIALOGS = {
  question: { element: 'question', controls: ['question-value', 'question-cancel', 'question-ok'] },
  message: { element: 'message', controls: ['message-ok'] },
  confirmation: { element: 'consent', controls: ['consent-deny', 'consent-allow'] },
  interstitial: { element: 'interstitial', controls: ['interstitial-close', 'interstitial-open'] },
};

let shown = null; // the modal on show, as the core described it
let returnFocus = null;
let focusBack = () => {};
// What a control does: act(index), typed(text) for the question's own field,
// key(name, index) for a key of the core's focus (the index of the control
// focused afterwards), banner() and toastClosed().
let calls = null;

export const dialogOpen = () => shown !== null;

// Where the focus goes when the dialog closes and the button it left is
// gone: the screen's own focus.
export function returnFocusTo(callback) {
  focusBack = callback;
}

export function useCalls(given) {
  calls = given;
}

const controlElement = (index) => (shown ? $(DIALOGS[shown.kind].controls[index]) : null);

function indexOf(element) {
  if (!shown) return -1;
  return DIALOGS[shown.kind].controls.findIndex((id) => $(id) === element || $(id).contains(element));
}

function fill(modal) {
  const [first, second] = modal.controls;
  if (modal.kind === 'question') {
    $('question-prompt').textContent = modal.text;
    const input = $('question-value');
    // What the user types stays; the core's field comes in as it opens,
    // and as the error comes, what was refused: once, so what the user
    // types after the error stays too.
    if (!shown || shown.id !== modal.id || (modal.error && !shown.error)) input.value = modal.field;
    // The error is the core's alert, which the element's role tells at once.
    $('question-error').textContent = modal.alert;
    $('question-error').hidden = !modal.error;
    if (modal.error) {
      input.setAttribute('aria-invalid', 'true');
      input.setAttribute('aria-describedby', 'question-error');
    } else {
      input.removeAttribute('aria-invalid');
    }
    $('question-cancel').textContent = second.label;
    $('question-ok').textContent = modal.controls[2].label;
  } else if (modal.kind === 'message') {
    $('message-text').textContent = modal.text;
    $('message-ok').textContent = first.label;
  } else if (modal.kind === 'confirmation') {
    $('consent-title').textContent = modal.heading;
    $('consent-text').textContent = modal.text;
    $('consent-deny').textContent = first.label;
    $('consent-allow').textContent = second.label;
  } else {
    $('interstitial-title').textContent = modal.heading;
    $('interstitial-text').textContent = modal.text;
    // The close button shows a cross; its name says what it closes.
    $('interstitial-close').setAttribute('aria-label', first.name);
    $('interstitial-open').textContent = second.label;
  }
}

function open(modal) {
  returnFocus = document.activeElement;
  fill(modal);
  shown = modal;
  for (const id of UNDER_DIALOGS) $(id).inert = true;
  $(DIALOGS[modal.kind].element).hidden = false;
  const start = controlElement(modal.start);
  if (start) start.focus();
}

function close() {
  $(DIALOGS[shown.kind].element).hidden = true;
  shown = null;
  for (const id of UNDER_DIALOGS) $(id).inert = false;
  // The button the focus left, if its screen is still there; else the
  // screen's own focus, a new screen's main action.
  const back = returnFocus;
  returnFocus = null;
  if (back && back.focus && document.contains(back) && back !== document.body && !back.closest('.overlay')) back.focus();
  else focusBack();
}

function showModal(modal) {
  if (shown && (!modal || modal.id !== shown.id)) {
    // The next one waiting opens where the last closed.
    const kept = returnFocus;
    close();
    if (modal) {
      open(modal);
      returnFocus = kept;
    }
    return;
  }
  if (!shown && modal) open(modal);
  else if (modal) {
    fill(modal);
    shown = modal;
  }
}

// The overlays as the core describes them now (app/app_state_json.hpp).
export function showOverlays(overlays) {
  if (!overlays) return;
  showModal(overlays.modal);
  $('banner').hidden = !overlays.banner;
  const toast = overlays.toast;
  if (toast) {
    $('reminder-title').textContent = toast.title;
    $('reminder-body').textContent = toast.body;
    $('reminder-ok').textContent = toast.button;
  }
  $('reminder').hidden = !toast;
}

// A key while a dialog is open goes to the core's focus; false when none is open.
export function dialogKey(event) {
  if (!shown) return false;
  const name = event.key === 'Escape' ? 'escape' : event.key === 'Tab' ? (event.shiftKey ? 'shift-tab' : 'tab') : null;
  if (!name) return true;
  event.preventDefault();
  const now = calls.key(name, indexOf(document.activeElement));
  const next = controlElement(now);
  if (next && name !== 'escape') next.focus();
  return true;
}

// Escape, as the browser's Back gives it.
export function escapeDialog() {
  if (shown) calls.key('escape', -1);
}

export function wireDialogs() {
  $('question-form').addEventListener('submit', (e) => {
    e.preventDefault();
    calls.typed($('question-value').value);
  });
  for (const { controls } of Object.values(DIALOGS)) {
    controls.forEach((id, index) => {
      const element = $(id);
      // The question's field answers by its form; its OK too, with what it holds.
      if (element.tagName === 'INPUT' || id === 'question-ok') return;
      element.addEventListener('click', () => calls.act(index));
    });
  }
  $('banner-button').addEventListener('click', () => calls.banner());
  $('reminder-ok').addEventListener('click', () => calls.toastClosed());
}
