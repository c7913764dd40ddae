// The screen for keyboards and screen readers: the painted screen as the
// core reads it (its headings, texts and buttons in reading order,
// frame/screen_description.hpp), the texts out of sight over the canvas and
// a real button (a spot) over each button the canvas draws, named by its
// label and placed on it. The focused button of the core takes the page's
// focus; what the core announces goes to a live region.
import { $ } from './dom.js';
import { extentOf } from './paint.js';

// Text buttons (the page turns) are at least this tall, for a finger.
const SMALLEST_SPOT = 44;
const view = $('screen-view');
let spots = [];
let viewScreen = -1;
let viewShape = '';
let focusWhenFree = false;
let mayTakeFocus = () => true;

// Whether the screen may take the page's focus now (not while a dialog is open).
export function takeFocusWhen(allowed) {
  mayTakeFocus = allowed;
}

function boxOf(op) {
  const box = extentOf(op);
  if (op.op !== 'text') return box;
  const grow = Math.max(0, SMALLEST_SPOT - box.h) / 2;
  return { x: box.x - 8, y: box.y - grow, w: box.w + 16, h: box.h + 2 * grow };
}

export function announce(text) {
  $('announcer').textContent = text;
}

function placeSpot(spot, box) {
  Object.assign(spot.style, {
    left: 'calc(var(--u) * ' + box.x + ')',
    top: 'calc(var(--u) * ' + box.y + ')',
    width: 'calc(var(--u) * ' + box.w + ')',
    height: 'calc(var(--u) * ' + box.h + ')',
  });
}

function makeSpot(index) {
  const spot = document.createElement('button');
  spot.type = 'button';
  spot.className = 'spot';
  spot.dataset.index = String(index);
  const name = document.createElement('span');
  name.className = 'visually-hidden';
  spot.appendChild(name);
  return spot;
}

// The view made to match a painted draw list, the core's focus and its
// reading order.
export function updateView(ops, focus, reading) {
  const items = reading.items;
  const shape = items.map((item) => ('button' in item ? 'b' + item.button : 'heading' in item ? 'h' : 'table' in item ? 't' : 'p')).join('|');
  const newScreen = focus.screen !== viewScreen;
  if (shape !== viewShape || newScreen) {
    const hadFocus = view.contains(document.activeElement);
    const nodes = [];
    spots = [];
    for (const item of items) {
      if ('button' in item) {
        const spot = makeSpot(item.index);
        spots[item.index] = spot;
        nodes.push(spot);
      } else if ('table' in item) {
        const table = document.createElement('table');
        table.className = 'visually-hidden';  // the canvas shows it
        nodes.push(table);
      } else {
        const text = document.createElement('heading' in item ? 'h1' : 'p');
        text.className = 'visually-hidden';  // the canvas shows it
        nodes.push(text);
      }
    }
    view.replaceChildren(...nodes);
    viewShape = shape;
    if (newScreen || hadFocus) focusWhenFree = true;
  }
  items.forEach((item, i) => {
    const node = view.children[i];
    if ('table' in item) {
      fillTable(node, item.table);
      return;
    }
    if (!('button' in item)) {
      const text = 'heading' in item ? item.heading : item.text;
      if (node.textContent !== text) node.textContent = text;
      return;
    }
    const button = focus.buttons[item.index];
    if (node.firstChild.textContent !== item.button) node.firstChild.textContent = item.button;
    if (!button || button.selected === undefined) node.removeAttribute('aria-pressed');
    else node.setAttribute('aria-pressed', String(button.selected));
    if (ops[item.op]) placeSpot(node, boxOf(ops[item.op]));
  });
  viewScreen = focus.screen;
  if (focusWhenFree && mayTakeFocus()) focusScreen(focus);
}

// A table of the core's (the record pages' rows, the history's chart): its
// caption, a header per column and its rows, made anew only when they change.
function fillTable(table, data) {
  const text = JSON.stringify(data);
  if (table.dataset.shown === text) return;
  table.dataset.shown = text;
  const cells = (tag, texts) => {
    const row = document.createElement('tr');
    for (const t of texts) {
      const cell = document.createElement(tag);
      if (tag === 'th') cell.scope = 'col';
      cell.textContent = t;
      row.appendChild(cell);
    }
    return row;
  };
  const parts = [];
  if (data.caption) {
    const caption = document.createElement('caption');
    caption.textContent = data.caption;
    parts.push(caption);
  }
  const head = document.createElement('thead');
  head.appendChild(cells('th', data.headers));
  const body = document.createElement('tbody');
  for (const row of data.rows) body.appendChild(cells('td', row));
  parts.push(head, body);
  table.replaceChildren(...parts);
}

// The screen's focused button takes the page's focus: a new screen's main action.
export function focusScreen(focus) {
  focusWhenFree = false;
  const spot = focus.focus === null ? null : spots[focus.focus];
  if (spot) spot.focus({ preventScroll: true });
}

// The page's focus on the spot of this index, if the screen has one.
export function focusSpot(index) {
  if (spots[index]) spots[index].focus({ preventScroll: true });
}

// The index of the spot an element is (or is inside), or -1.
export function spotIndex(element) {
  const spot = element && element.closest ? element.closest('.spot') : null;
  return spot && view.contains(spot) ? Number(spot.dataset.index) : -1;
}

export const viewElement = () => view;
