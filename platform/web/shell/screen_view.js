// The screen for keyboards and screen readers: the painted screen's texts
// in reading order, out of sight over the canvas, and a real button (a
// spot) over each button the canvas draws, named by its label and placed on
// it. The focused button of the core takes the page's focus; the countdowns
// are told in a live region.
import { $ } from './dom.js';
import { extentOf } from './paint.js';

// Text buttons (the page turns) are at least this tall, for a finger.
const SMALLEST_SPOT = 44;
const view = $('screen-view');
let spots = [];
let viewScreen = -1;
let viewShape = '';
let bigNumber = null;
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

function lineOf(texts) {
  return texts.map((op) => op.text.replace(/\r\n/g, ' ').trim()).filter((t) => t).join(' ');
}

// The texts in reading order, lines at one height joined, and the buttons
// in the core's order (also reading order) where they stand among them.
function readingOrder(ops, focus) {
  const buttonOps = new Set(focus.buttons.map((b) => b.op));
  const texts = ops.filter((op, i) => op.op === 'text' && !buttonOps.has(i))
    .sort((a, b) => a.y - b.y || a.x - b.x);
  const lines = [];
  for (const op of texts) {
    const last = lines[lines.length - 1];
    if (last && last[0].y === op.y) last.push(op);
    else lines.push([op]);
  }
  const items = [];
  let next = 0;
  focus.buttons.forEach((button, index) => {
    const box = boxOf(ops[button.op]);
    while (next < lines.length && lines[next][0].y < box.y) items.push({ line: lines[next++] });
    items.push({ button, index, box });
  });
  while (next < lines.length) items.push({ line: lines[next++] });
  return items;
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

// The view made to match a painted draw list and the core's focus.
export function updateView(ops, focus) {
  const items = readingOrder(ops, focus);
  const shape = items.map((item) => (item.button ? 'b' + item.button.label : item.line[0].font === 1 ? 'h' : 'p')).join('|');
  const newScreen = focus.screen !== viewScreen;
  if (shape !== viewShape || newScreen) {
    const hadFocus = view.contains(document.activeElement);
    const nodes = [];
    spots = [];
    for (const item of items) {
      if (item.button) {
        const spot = makeSpot(item.index);
        spots[item.index] = spot;
        nodes.push(spot);
      } else {
        const text = document.createElement(item.line[0].font === 1 ? 'h1' : 'p');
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
    if (!item.button) {
      const text = lineOf(item.line);
      if (node.textContent !== text) node.textContent = text;
      return;
    }
    if (node.firstChild.textContent !== item.button.label) node.firstChild.textContent = item.button.label;
    if (item.button.selected === undefined) node.removeAttribute('aria-pressed');
    else node.setAttribute('aria-pressed', String(item.button.selected));
    placeSpot(node, item.box);
  });

  // The rest countdown and the set's count are told when the screen opens
  // and in the countdown's last 3 seconds, never every second.
  const big = ops.find((op) => op.op === 'text' && op.font === 0);
  const number = big ? big.text : null;
  if (newScreen && number !== null) announce(lineOf(ops.filter((op) => op.op === 'text' && op.font !== 1)));
  else if (number !== null && number !== bigNumber && Number(number) <= 3) announce(number);
  bigNumber = number;
  viewScreen = focus.screen;
  if (focusWhenFree && mayTakeFocus()) focusScreen(focus);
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
