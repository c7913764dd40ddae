// The page around the app's core: it runs the frame clock, paints each
// frame's draw list on the canvas, puts a real button over each button it
// draws and the screen's texts beside them for screen readers, turns touches
// and keys into presses, and answers
// the core's services (sound, dialogs, links, reminders, adverts, the login,
// the save file in localStorage). The core calls in through pelmoraWeb.
'use strict';

(function () {
  const DESIGN_WIDTH = 640;
  const DESIGN_HEIGHT = 1136;
  const FRAME_MS = 1000 / 30;
  // A hidden tab catches up at most this many frames: two minutes, the
  // longest rest countdown.
  const CATCH_UP_FRAMES = 120 * 30;
  const FONT = 'PelmoraSans';
  const FONT_SIZES = [120, 56, 34, 22];
  // The big number and the title are bold, as the desktop draws them.
  const FONT_WEIGHTS = ['bold ', 'bold ', '', ''];
  const LINE_HEIGHT = 1.2;
  const LABEL_FONT = 'bold 24px ' + FONT;
  // Buttons narrower than this take a condensed label beside their badge.
  const SMALL_BUTTON_WIDTH = 200;
  const SMALL_LABEL_FONT = 'bold 19px PelmoraSansCondensed';
  // A button's badge is a circle at its left end, its right edge this far
  // short of the button's height; a label that would reach it moves right.
  const BADGE_SHORT_OF_HEIGHT = 11;
  const LABEL_GAP = 4;
  const LABEL_RIGHT_MARGIN = 5;
  const LABEL_INK = '#0B3B40';
  const SELECTED_LABEL_INK = '#fff';
  const PLACEHOLDER_SIZE = [200, 60];
  // The app bar takes the space above the game area, at least this much.
  const APP_BAR_HEIGHT = 48;
  // The most of a chosen backup handed to the core: it refuses anything
  // larger than 16 MiB, and so sees that this one is.
  const LARGEST_BACKUP = 16 * 1024 * 1024;
  const INTERSTITIAL_LOAD_MS = 3000;
  const KEY_PREFIX = 'pelmora/';
  const REMINDERS_KEY = KEY_PREFIX + 'reminders';
  const OUTBOX_KEY = KEY_PREFIX + 'outbox';
  const LOGIN_KEY = KEY_PREFIX + 'login';
  // Days from 1899-12-30 to 1970-01-01, for the core's date-time numbers.
  const EPOCH_DAYS = 25569;
  const DAY_MS = 86400000;
  // setTimeout takes at most this delay.
  const LONGEST_TIMEOUT_MS = 2147483647;

  const $ = (id) => document.getElementById(id);
  let core = null;
  let lastDrawList = '[]';
  let lastFocus = '{"screen":0,"focus":null,"back":null,"buttons":[]}';
  let room = 'room_start';
  let painted = '';
  let firstPaint = null;
  let coreFirstFrame = null;
  let imageSizes = {};
  // The first screen's pictures, carried inside the page in one SVG: each
  // is that sprite's image with its top in it.
  let spritePlaces = {};
  let sprite = null;
  const images = new Map();
  const debugLines = [];
  const openedLinks = [];
  let fullVersionLink = '';

  function readJson(key, fallback) {
    try {
      const text = localStorage.getItem(key);
      return text === null ? fallback : JSON.parse(text);
    } catch (e) {
      return fallback;
    }
  }

  function writeJson(key, value) {
    try {
      localStorage.setItem(key, JSON.stringify(value));
      return true;
    } catch (e) {
      console.warn('pelmora: could not keep ' + key, e);
      return false;
    }
  }

  // ---- the save file, one localStorage item per file ----------------------

  let storageArea = null;
  try {
    storageArea = window.localStorage;
  } catch (e) {
    // Storage switched off: the save file lives in memory for this visit.
  }
  const store = pelmoraMakeStore(storageArea);
  window.addEventListener('storage', (event) => {
    if (event.key === null || event.key.startsWith(KEY_PREFIX)) store.changedElsewhere(event.key);
  });

  // ---- layout: the design space letterboxed into the window --------------

  const stage = $('stage');
  const canvas = $('screen');
  const context = canvas.getContext('2d');
  let unit = 0.5;

  // The game area stays centred in the window; it shrinks only where the
  // space above it would be less than the app bar (on a 390 × 844 phone
  // the 76 px above it are already there).
  function layout() {
    // The layout viewport's size, which a pinch-zoom leaves as it is.
    const width = document.documentElement.clientWidth || window.innerWidth;
    const height = document.documentElement.clientHeight || window.innerHeight;
    unit = Math.min(width / DESIGN_WIDTH, (height - 2 * APP_BAR_HEIGHT) / DESIGN_HEIGHT);
    const w = DESIGN_WIDTH * unit;
    const h = DESIGN_HEIGHT * unit;
    const left = (width - w) / 2;
    const top = (height - h) / 2;
    Object.assign(stage.style, {
      left: left + 'px',
      top: top + 'px',
      width: w + 'px',
      height: h + 'px',
    });
    $('appbar').style.height = top + 'px';
    Object.assign($('appbar-buttons').style, { left: left + 'px', width: w - 8 + 'px' });
    stage.style.setProperty('--u', unit + 'px');
    const ratio = window.devicePixelRatio || 1;
    const pixelWidth = Math.round(w * ratio);
    const pixelHeight = Math.round(h * ratio);
    // A canvas given its size again is emptied and made anew, which a phone
    // pays for in a screenful of pixels: the resize that every page load
    // brings leaves it alone. Until its first paint the canvas holds no
    // pixels at all, and the white page shows through it: a canvas with
    // pixels costs every frame of the page's loading a screenful more.
    if (canvas.width !== pixelWidth || canvas.height !== pixelHeight) {
      canvas.width = pixelWidth;
      canvas.height = pixelHeight;
      painted = '';
    }
    if (core || lastDrawList !== '[]') askPaint();
  }

  // ---- painting -----------------------------------------------------------

  // The draw list's form is the core's (frame/draw_list_json.hpp): a button
  // image brings its label and whether it has a badge; the art has no words.
  function imageFile(op) {
    return op.frames > 1 ? op.image + '_' + op.frame : op.image;
  }

  // Only the lines on the screen are drawn; the core has already cut each
  // to what could stand across it.
  function drawLines(op) {
    const role = op.font in FONT_SIZES ? op.font : 3;
    const size = FONT_SIZES[role];
    context.font = FONT_WEIGHTS[role] + size + 'px ' + FONT;
    context.fillStyle = op.colour === 'white' ? '#fff' : '#000';
    context.textAlign = op.align === 'left' ? 'left' : 'center';
    context.textBaseline = 'top';
    const lines = op.text.split(/\r\n/);
    for (let i = 0; i < lines.length; i++) {
      const top = op.y + i * size * LINE_HEIGHT;
      if (top >= DESIGN_HEIGHT) break;
      if (top + size * LINE_HEIGHT > 0) context.fillText(lines[i], op.x, top);
    }
  }

  // Each picture is drawn once at the canvas's scale and kept: an SVG drawn
  // on the canvas draws every one of its shapes again, at every paint, and
  // that is most of a paint's work. The kept drawings take at most a few
  // screenfuls of pixels, the least recently drawn going first.
  const rasters = new Map(); // file -> its drawing, the last drawn last
  const RASTER_SCREENFULS = 3;
  let rasterPixels = 0;

  function rasterOf(file, picture, w, h, scale) {
    let drawn = rasters.get(file);
    if (drawn && drawn.scale === scale) {
      rasters.delete(file);
      rasters.set(file, drawn);
      return drawn;
    }
    if (drawn) {
      rasters.delete(file);
      rasterPixels -= drawn.width * drawn.height;
    }
    drawn = document.createElement('canvas');
    drawn.width = Math.max(1, Math.ceil(w * scale));
    drawn.height = Math.max(1, Math.ceil(h * scale));
    drawn.scale = scale;
    const g = drawn.getContext('2d');
    g.setTransform(scale, 0, 0, scale, 0, 0);
    if (picture.sprite) g.drawImage(picture.sprite, 0, picture.top, w, h, 0, 0, w, h);
    else g.drawImage(picture, 0, 0, w, h);
    rasters.set(file, drawn);
    rasterPixels += drawn.width * drawn.height;
    const budget = RASTER_SCREENFULS * canvas.width * canvas.height;
    for (const [name, old] of rasters) {
      if (rasterPixels <= budget || name === file) break;
      rasters.delete(name);
      rasterPixels -= old.width * old.height;
    }
    return drawn;
  }

  function drawImage(op) {
    const file = imageFile(op);
    const picture = requestImage(file);
    // A picture still on its way is drawn when it arrives, not as a placeholder.
    if (picture && !picture.complete) return;
    const [w, h] = imageSizes[file] || PLACEHOLDER_SIZE;
    const left = op.x - w / 2;
    const top = op.y - h / 2;
    if (picture && picture.complete && picture.naturalWidth > 0) {
      // The kept drawing is laid on whole pixels of the canvas, one to one.
      const scale = canvas.width / DESIGN_WIDTH;
      const drawn = rasterOf(file, picture, w, h, scale);
      context.drawImage(drawn, Math.round(left * scale) / scale, Math.round(top * scale) / scale,
        drawn.width / scale, drawn.height / scale);
    } else {
      context.fillStyle = '#E6E6E6';
      context.fillRect(left, top, w, h);
      context.strokeStyle = '#777';
      context.lineWidth = 2;
      context.strokeRect(left + 1, top + 1, w - 2, h - 2);
    }
    const drawn = picture && picture.naturalWidth > 0;
    const label = op.label || (drawn ? '' : file);
    if (label) {
      // A selectable button's frame 0 is the selected one, drawn dark.
      const selected = drawn && op.frames > 1 && op.frame === 0;
      context.font = drawn || label.length < 14 ? LABEL_FONT : FONT_SIZES[3] + 'px ' + FONT;
      let centre = op.x;
      if (drawn && op.badge) {
        if (w < SMALL_BUTTON_WIDTH) context.font = SMALL_LABEL_FONT;
        const roomLeft = left + h - BADGE_SHORT_OF_HEIGHT + LABEL_GAP;
        const roomRight = left + w - LABEL_RIGHT_MARGIN;
        if (op.x - context.measureText(label).width / 2 < roomLeft) centre = (roomLeft + roomRight) / 2;
      }
      context.fillStyle = selected ? SELECTED_LABEL_INK : LABEL_INK;
      context.textAlign = 'center';
      context.textBaseline = 'middle';
      context.fillText(label, centre, op.y);
    }
  }

  // The texts an op draws, each with the fonts it may be drawn in: a label
  // in any of the three, and a picture's file name where the picture failed.
  function textsOf(op) {
    if (op.op === 'text') return [[op.text, [(FONT_SIZES[op.font] || FONT_SIZES[3]) + 'px ' + FONT]]];
    if (op.op !== 'image') return [];
    const picture = images.get(imageFile(op));
    const failed = picture && picture.complete && picture.naturalWidth === 0;
    const label = op.label || (failed ? imageFile(op) : '');
    return label ? [[label, [LABEL_FONT, SMALL_LABEL_FONT, FONT_SIZES[3] + 'px ' + FONT]]] : [];
  }

  // A text is never painted in a fallback face: while a part of its face is
  // on its way (the faces come in parts, see pelmora.css) the screen stays
  // as it was, and it is painted once the part is here. A part that cannot
  // come, or a character no part holds, is drawn as the browser can.
  const faceLoads = new Map(); // font and text -> whether its load has ended
  function facesReady(ops) {
    if (!document.fonts) return true;
    let ready = true;
    for (const op of ops) {
      for (const [text, fonts] of textsOf(op)) {
        for (const font of fonts) {
          const key = font + '\n' + text;
          if (faceLoads.get(key) === true || document.fonts.check(font, text)) continue;
          ready = false;
          if (!faceLoads.has(key)) {
            faceLoads.set(key, false);
            document.fonts.load(font, text).catch(() => {}).then(() => {
              faceLoads.set(key, true);
              painted = '';
            });
          }
        }
      }
    }
    return ready;
  }

  let viewed = '';

  function paint() {
    if (painted === lastDrawList && viewed === lastFocus) return;
    const ops = JSON.parse(lastDrawList);
    // The screen for keyboards waits with the canvas, so that the two agree.
    if (!facesReady(ops)) return;
    if (painted !== lastDrawList) {
      painted = lastDrawList;
      const scale = canvas.width / DESIGN_WIDTH;
      context.setTransform(scale, 0, 0, scale, 0, 0);
      context.fillStyle = '#fff';
      context.fillRect(0, 0, DESIGN_WIDTH, DESIGN_HEIGHT);
      for (const op of ops) {
        if (op.op === 'text') {
          drawLines(op);
        } else if (op.op === 'rect') {
          context.fillStyle = op.rgb;
          context.fillRect(op.x, op.y, op.w, op.h);
        } else if (op.op === 'line') {
          context.strokeStyle = op.rgb;
          context.lineWidth = op.width;
          context.lineCap = 'square';
          context.beginPath();
          context.moveTo(op.x1, op.y1);
          context.lineTo(op.x2, op.y2);
          context.stroke();
        } else {
          drawImage(op);
        }
      }
    }
    // Marked once the first screen is on the canvas, as the floor page marks
    // its line once it is drawn.
    if (!firstPaint && ops.length) {
      firstPaint = ops;
      performance.mark('pelmora-first-paint');
    }
    viewed = lastFocus;
    updateView(ops, JSON.parse(lastFocus));
    followHistory();
  }

  // ---- the screen for keyboards and screen readers -------------------------

  // The core's keys, in the order of its focus_key_names.
  const KEYS = ['tab', 'shift-tab', 'enter', 'space', 'escape', 'up', 'down', 'left', 'right'];
  const ARROWS = { ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right' };
  // Text buttons (the page turns) are at least this tall, for a finger.
  const SMALLEST_SPOT = 44;
  const view = $('screen-view');
  let spots = [];
  let viewScreen = -1;
  let viewShape = '';
  let bigNumber = null;
  let focusWhenFree = false;

  function textBox(op) {
    const size = FONT_SIZES[op.font] || FONT_SIZES[3];
    context.font = size + 'px ' + FONT;
    const lines = op.text.split(/\r\n/);
    const w = Math.max(...lines.map((line) => context.measureText(line).width));
    const h = lines.length * size * LINE_HEIGHT;
    const x = op.align === 'left' ? op.x : op.x - w / 2;
    const grow = Math.max(0, SMALLEST_SPOT - h) / 2;
    return { x: x - 8, y: op.y - grow, w: w + 16, h: h + 2 * grow };
  }

  function boxOf(op) {
    if (op.op === 'text') return textBox(op);
    const [w, h] = imageSizes[imageFile(op)] || PLACEHOLDER_SIZE;
    return { x: op.x - w / 2, y: op.y - h / 2, w, h };
  }

  function announce(text) {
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

  function updateView(ops, focus) {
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
    if (focusWhenFree && !openModal) focusScreen(focus);
  }

  // The screen's focused button takes the page's focus: a new screen's main action.
  function focusScreen(focus) {
    focusWhenFree = false;
    const spot = focus.focus === null ? null : spots[focus.focus];
    if (spot) spot.focus({ preventScroll: true });
  }

  function spotIndex(element) {
    const spot = element && element.closest ? element.closest('.spot') : null;
    return spot && view.contains(spot) ? Number(spot.dataset.index) : -1;
  }

  // A key the core's focus takes: arrows move along the buttons, Escape
  // takes the screen's way back. Tab and Shift+Tab are the browser's own.
  function screenKey(name) {
    if (!core) return;
    wakeAudio();
    beforeInput();
    const now = core._pelmora_key(KEYS.indexOf(name), spotIndex(document.activeElement));
    if (name !== 'escape' && spots[now]) spots[now].focus({ preventScroll: true });
  }

  // A pointer's press goes to the spot under it; the click that follows it
  // is not a second press. A click without one (Enter, Space, a screen
  // reader) is a press at the button's centre.
  let pressedSpot = null;

  function onSpotClick(event) {
    const spot = event.target.closest('.spot');
    if (!spot) return;
    if (pressedSpot === spot) {
      pressedSpot = null;
      return;
    }
    wakeAudio();
    beforeInput();
    if (core) core._pelmora_activate(Number(spot.dataset.index));
  }

  // ---- the browser's Back button ------------------------------------------

  // On every screen but the main menu one history entry of the page's own
  // stands in front: Back takes it and acts as Escape, and the entry is put
  // back, so Back never leaves the app from inside it.
  let trapped = false;
  let ignoredPops = 0;

  function followHistory() {
    const inner = room !== 'room_start';
    if (inner && !trapped) {
      history.pushState({ pelmora: 'inner' }, '');
      trapped = true;
    } else if (!inner && trapped) {
      trapped = false;
      ignoredPops++;
      history.back();
    }
  }

  function onPopState() {
    if (ignoredPops > 0) {
      ignoredPops--;
      return;
    }
    if (!trapped) return;
    trapped = false;
    if (openModal) escapeModal();
    else if (core) {
      beforeInput();
      core._pelmora_key(KEYS.indexOf('escape'), -1);
    }
    history.pushState({ pelmora: 'inner' }, '');
    trapped = true;
  }

  // ---- the frame clock ----------------------------------------------------

  // Frames fall due every 1/30 s of the page's clock, counted from the first
  // frame, and each tick runs those due since the one before. A timer wakes
  // the page when the next is due: an animation-frame loop would have the
  // browser run its rendering steps 60 times a second even while nothing
  // changes. The canvas is painted in an animation frame, and only when the
  // core sent a draw list that differs from the painted one.
  //
  // The clock runs on while the tab is hidden, whose timers the browser slows
  // or stops: each tick, or the first after the tab's return, runs the frames
  // it missed, so a rest countdown counts on as it would on a phone's screen.
  // After a longer absence it runs two minutes of them and lets the rest of
  // the time go.
  let clockStart = null;
  let framesTaken = 0;
  let paintAsked = false;

  function framesDue(now) {
    if (clockStart === null) clockStart = now;
    const owed = Math.floor((now - clockStart) / FRAME_MS) + 1 - framesTaken;
    if (owed <= 0) return 0;
    if (owed > CATCH_UP_FRAMES) {
      clockStart = now;
      framesTaken = 1;
      return CATCH_UP_FRAMES;
    }
    framesTaken += owed;
    return owed;
  }

  function askPaint() {
    if (paintAsked || (painted === lastDrawList && viewed === lastFocus)) return;
    paintAsked = true;
    requestAnimationFrame(() => {
      paintAsked = false;
      paint();
    });
  }

  // A screen that has shown the same for a second and a half (a record
  // page, the settings) still runs 30 frames a second of the app's time,
  // but the page wakes for them only four times a second and runs them
  // together: waking 30 times a second for nothing costs a phone about a
  // percent of a core. Any press, key or answer first runs the frames owed
  // up to its moment, so that it lands in the frame it would have landed in
  // (arming counts frames), and the clock keeps the frames' pace again.
  const QUIET_AFTER_FRAMES = 45;
  const QUIET_WAKE_MS = 250;
  let unchangedFrames = 0;
  let tickTimer = null;

  function runDueFrames() {
    const due = framesDue(performance.now());
    if (due > 0) {
      const before = lastDrawList;
      core._pelmora_frames(due);
      if (lastDrawList !== before) {
        // The app bar shows what the screen shows: it can only change with it.
        updateAppBar();
        unchangedFrames = 0;
      } else {
        unchangedFrames += due;
      }
    }
    askPaint();
  }

  function scheduleTick() {
    if (tickTimer !== null) clearTimeout(tickTimer);
    // Timers take whole milliseconds and may round a fraction down: waking
    // before the next frame is due would cost a wake for nothing.
    const next = clockStart + framesTaken * FRAME_MS;
    let wait = Math.max(0, Math.ceil(next - performance.now()));
    if (unchangedFrames >= QUIET_AFTER_FRAMES) wait = Math.max(wait, QUIET_WAKE_MS);
    tickTimer = setTimeout(tick, wait);
  }

  let wakes = 0;

  function tick() {
    wakes++;
    tickTimer = null;
    runDueFrames();
    scheduleTick();
  }

  // Before the core takes a press, a key or an answer.
  function beforeInput() {
    if (!core || clockStart === null) return;
    runDueFrames();
    unchangedFrames = 0;
    scheduleTick();
  }

  // ---- presses and the click ----------------------------------------------

  let audio = null;
  let clickBuffer = null;

  function wakeAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    if (!audio) {
      audio = new Context();
      // A short decaying tick: a 2 kHz tone under a little noise, 25 ms.
      const length = Math.round(audio.sampleRate * 0.025);
      clickBuffer = audio.createBuffer(1, length, audio.sampleRate);
      const samples = clickBuffer.getChannelData(0);
      for (let i = 0; i < length; i++) {
        const t = i / audio.sampleRate;
        const fade = Math.exp(-t * 220);
        samples[i] = fade * (0.6 * Math.sin(2 * Math.PI * 2000 * t) + 0.25 * (Math.random() * 2 - 1));
      }
    }
    if (audio.state === 'suspended') audio.resume().catch(() => {});
  }

  // A running audio context renders silence on a thread of its own, so it
  // is suspended after a quiet spell; the next sound resumes it. The spell
  // is short: a press wakes the context as the finger lands (wakeAudio), a
  // frame before its click, and the rest's cues come a second apart.
  const QUIET_SPELL_MS = 2000;
  let quietTimer = null;
  let clicks = 0;

  function playClick() {
    const source = audio.createBufferSource();
    source.buffer = clickBuffer;
    source.connect(audio.destination);
    source.start();
  }

  // Plays through the audio context, resuming it if it was suspended, and
  // suspends it again after a quiet spell.
  function sound(play) {
    if (!audio || !clickBuffer) return;
    if (audio.state === 'running') play();
    else if (audio.state === 'suspended') audio.resume().then(play).catch(() => {});
    clearTimeout(quietTimer);
    quietTimer = setTimeout(() => audio.suspend().catch(() => {}), QUIET_SPELL_MS);
  }

  function click() {
    clicks++;
    sound(playClick);
  }

  // The rest's cues, lower and longer than the click: a soft beep in each of
  // the last three seconds, a rising pair of notes as the rest ends; and a
  // buzz where the device can.
  const CUE_NOTES = { 'last-seconds': [[880, 0.12]], 'rest-over': [[660, 0.12], [990, 0.28]] };
  const CUE_BUZZ = { 'last-seconds': 40, 'rest-over': [120, 60, 200] };
  const cues = [];

  function cue(kind) {
    if (!(kind in CUE_NOTES)) return;
    cues.push(kind);
    if (typeof navigator.vibrate === 'function') {
      try {
        navigator.vibrate(CUE_BUZZ[kind]);
      } catch (e) {
        // No vibration here; the sound still plays.
      }
    }
    sound(() => {
      let at = audio.currentTime;
      for (const [pitch, seconds] of CUE_NOTES[kind]) {
        const note = audio.createOscillator();
        const level = audio.createGain();
        note.frequency.value = pitch;
        level.gain.setValueAtTime(0.0001, at);
        level.gain.linearRampToValueAtTime(0.25, at + 0.005);
        level.gain.linearRampToValueAtTime(0.0001, at + seconds);
        note.connect(level).connect(audio.destination);
        note.start(at);
        note.stop(at + seconds);
        at += seconds;
      }
    });
  }

  function onPointerDown(event) {
    event.preventDefault();
    wakeAudio();
    const box = canvas.getBoundingClientRect();
    const x = ((event.clientX - box.left) / box.width) * DESIGN_WIDTH;
    const y = ((event.clientY - box.top) / box.height) * DESIGN_HEIGHT;
    if (x < 0 || x > DESIGN_WIDTH || y < 0 || y > DESIGN_HEIGHT) return;
    beforeInput();
    if (core) core._pelmora_press(x, y);
  }

  // ---- overlays -----------------------------------------------------------

  // One modal at a time; the others wait their turn.
  const waiting = [];
  let openModal = null;

  // What lies under an open dialog is out of the keyboard's and the screen
  // reader's reach.
  const UNDER_DIALOGS = ['screen-view', 'banner', 'reminder'];

  function showModal(element, focus, onOpen) {
    const open = () => {
      openModal = { element, returnFocus: document.activeElement };
      if (onOpen) onOpen();
      for (const id of UNDER_DIALOGS) $(id).inert = true;
      element.hidden = false;
      focus.focus();
    };
    if (openModal) waiting.push(open);
    else open();
  }

  function closeModal(element) {
    if (!openModal || openModal.element !== element) return;
    element.hidden = true;
    const back = openModal.returnFocus;
    openModal = null;
    const next = waiting.shift();
    if (next) {
      next();
      return;
    }
    for (const id of UNDER_DIALOGS) $(id).inert = false;
    // The button the focus left, if its screen is still there; else the
    // screen's own focus, a new screen's main action.
    if (back && back.focus && document.contains(back) && back !== document.body) back.focus();
    else focusScreen(JSON.parse(lastFocus));
  }

  // Escape, and Back, close a dialog where closing is a choice.
  function escapeModal() {
    const id = openModal.element.id;
    if (id === 'question') answerQuestion(false);
    else if (id === 'consent') social.answer(false);
    else closeModal(openModal.element);
  }

  // Tab and Shift+Tab go round the open dialog's controls only.
  function trapTab(event) {
    const controls = [...openModal.element.querySelectorAll('button, input')].filter((c) => !c.hidden && !c.disabled);
    if (!controls.length) return;
    const first = controls[0];
    const last = controls[controls.length - 1];
    const inside = openModal.element.contains(document.activeElement);
    if (event.shiftKey && (document.activeElement === first || !inside)) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && (document.activeElement === last || !inside)) {
      event.preventDefault();
      first.focus();
    }
  }

  // The question: only the newest is open; an older one is left unanswered.
  let questionId = 0;

  function ask(id, prompt, defaultValue) {
    const element = $('question');
    if (openModal && openModal.element === element) {
      questionId = id;
      $('question-prompt').textContent = prompt;
      $('question-value').value = String(defaultValue);
      return;
    }
    showModal(element, $('question-value'), () => {
      questionId = id;
      $('question-prompt').textContent = prompt;
      $('question-value').value = String(defaultValue);
      $('question-error').hidden = true;
      $('question-value').removeAttribute('aria-invalid');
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
    closeModal($('question'));
    beforeInput();
    if (core) core._pelmora_answer(questionId, confirmed ? 1 : 0, value);
  }

  function message(text) {
    showModal($('message'), $('message-ok'), () => {
      $('message-text').textContent = text;
    });
  }

  function openLink(url) {
    openedLinks.push(url);
    window.open(url, '_blank', 'noopener');
  }

  // ---- the screen kept awake ----------------------------------------------

  let wantAwake = false;
  let wakeLock = null;

  function keepAwake() {
    wantAwake = true;
    if (wakeLock || !('wakeLock' in navigator) || document.visibilityState !== 'visible') return;
    navigator.wakeLock.request('screen').then((lock) => {
      wakeLock = lock;
      lock.addEventListener('release', () => {
        wakeLock = null;
      });
    }).catch(() => {});
  }

  // The lock ends whenever the page is hidden; take it again on return.
  document.addEventListener('visibilitychange', () => {
    if (wantAwake && document.visibilityState === 'visible') keepAwake();
  });

  // ---- reminders ----------------------------------------------------------

  const reminderTimers = new Map();

  function epochMsOf(dateTime) {
    const localMs = (dateTime - EPOCH_DAYS) * DAY_MS;
    return localMs + new Date(localMs).getTimezoneOffset() * 60000;
  }

  function nowDateTime() {
    const now = new Date();
    return (now.getTime() - now.getTimezoneOffset() * 60000) / DAY_MS + EPOCH_DAYS;
  }

  function canNotify() {
    return 'Notification' in window && Notification.permission === 'granted';
  }

  // Tagged by its data, as the app's scheduler names it: a newer reminder of
  // the same data takes an older one's place in the system's list too.
  function notify(reminder) {
    const options = { body: reminder.body, data: reminder.data, tag: 'pelmora-' + reminder.data, icon: 'icon-192.png' };
    if ('serviceWorker' in navigator) {
      return navigator.serviceWorker.ready.then((registration) => registration.showNotification(reminder.title, options));
    }
    return Promise.resolve().then(() => new Notification(reminder.title, options));
  }

  function showReminderBanner(reminder) {
    $('reminder-title').textContent = reminder.title;
    $('reminder-body').textContent = reminder.body;
    $('reminder').hidden = false;
  }

  function forgetReminder(id) {
    writeJson(REMINDERS_KEY, readJson(REMINDERS_KEY, []).filter((r) => r.id !== id));
    reminderTimers.delete(id);
  }

  function deliver(reminder) {
    forgetReminder(reminder.id);
    if (canNotify()) notify(reminder).catch(() => showReminderBanner(reminder));
    else showReminderBanner(reminder);
  }

  function arm(reminder) {
    if (reminderTimers.has(reminder.id)) return;
    const wait = reminder.fire - Date.now();
    if (wait > LONGEST_TIMEOUT_MS) return; // armed again at a later start
    reminderTimers.set(reminder.id, setTimeout(() => deliver(reminder), Math.max(0, wait)));
  }

  // What is kept of the reminders still to come; anything else reads as none.
  function keptReminders() {
    const kept = readJson(REMINDERS_KEY, []);
    return Array.isArray(kept) ? kept : [];
  }

  function disarm(id) {
    clearTimeout(reminderTimers.get(id));
    reminderTimers.delete(id);
  }

  // A reminder with the same data as one still to come takes its place, as a
  // phone's scheduler replaces a notification of the same id.
  function schedule(fireTime, title, body, data) {
    const reminders = keptReminders().filter((r) => {
      if (r.data !== data) return true;
      disarm(r.id);
      return false;
    });
    const reminder = { id: Date.now() + '-' + reminders.length, fire: epochMsOf(fireTime), title, body, data };
    reminders.push(reminder);
    writeJson(REMINDERS_KEY, reminders);
    if ('Notification' in window && Notification.permission === 'default') {
      try {
        Notification.requestPermission().catch(() => {});
      } catch (e) {
        // Older browsers only take a callback; no answer is needed here.
      }
    }
    arm(reminder);
  }

  // A reset takes back every reminder still to come.
  function cancelReminders() {
    for (const r of keptReminders()) disarm(r.id);
    writeJson(REMINDERS_KEY, []);
  }

  // At start: what fell due while the page was closed shows in the page.
  function startReminders() {
    const reminders = readJson(REMINDERS_KEY, []);
    const due = reminders.filter((r) => r.fire <= Date.now());
    if (due.length) {
      writeJson(REMINDERS_KEY, reminders.filter((r) => r.fire > Date.now()));
      showReminderBanner(due[due.length - 1]);
    }
    for (const r of reminders) if (r.fire > Date.now()) arm(r);
  }

  // ---- the social login and the outbox ------------------------------------

  // The statuses go to the core in its own text forms (frame/services.hpp).
  let loginStatus = 'IDLE';
  let consentOpen = false;

  // What each permission lets the app do, in the user's words.
  const PERMISSION_WORDS = { publish_stream: 'post on your timeline' };

  function consentText(permissions) {
    const asks = permissions.map((p) => PERMISSION_WORDS[p] || p);
    return 'Pelmora would like to ' + asks.join(' and ') +
      '. It posts your training record only when you press Share.';
  }

  const social = {
    init() {
      // A consent still open is the user's to answer; an older answer kept
      // from before does not stand for it.
      if (consentOpen) return;
      const kept = readJson(LOGIN_KEY, null);
      if (kept === 'AUTHORISED' || kept === 'DENIED') loginStatus = kept;
    },
    status() {
      return loginStatus;
    },
    requestLogin(permissions) {
      if (consentOpen) return;
      consentOpen = true;
      // Undecided until the user answers, whatever the last answer was.
      loginStatus = 'IDLE';
      showModal($('consent'), $('consent-allow'), () => {
        $('consent-text').textContent = consentText(permissions);
      });
    },
    answer(allowed) {
      loginStatus = allowed ? 'AUTHORISED' : 'DENIED';
      writeJson(LOGIN_KEY, loginStatus);
      consentOpen = false;
      closeModal($('consent'));
    },
    post(path, method, fields) {
      const outbox = readJson(OUTBOX_KEY, []);
      outbox.push({ path, method, fields, sent: new Date().toISOString() });
      return writeJson(OUTBOX_KEY, outbox);
    },
  };

  // ---- house adverts ------------------------------------------------------

  let interstitialReadyAt = null;
  let interstitialStatus = 'Idle';

  const ads = {
    init(units) {
      stage.dataset.adUnits = units.join(' ');
    },
    addBanner() {
      $('banner').hidden = false;
    },
    loadInterstitial() {
      interstitialReadyAt = performance.now() + INTERSTITIAL_LOAD_MS;
      interstitialStatus = 'Loading';
    },
    status() {
      if (interstitialStatus === 'Loading' && performance.now() >= interstitialReadyAt) interstitialStatus = 'Ready';
      return interstitialStatus;
    },
    showInterstitial() {
      interstitialReadyAt = null;
      interstitialStatus = 'Shown';
      showModal($('interstitial'), $('interstitial-close'));
    },
  };

  // ---- the app bar, and the files the user keeps --------------------------

  // Built from the core's own list of buttons; each press waits for no frame.
  function buildAppBar() {
    const bar = $('appbar-buttons');
    bar.textContent = '';
    for (const button of core ? JSON.parse(core.UTF8ToString(core._pelmora_state())).appbar : []) {
      const element = document.createElement('button');
      element.type = 'button';
      element.textContent = button.label;
      element.setAttribute('aria-label', button.name);
      element.setAttribute('aria-pressed', 'false');
      element.dataset.label = button.label;
      element.addEventListener('click', () => pressAppBar(button.label));
      bar.appendChild(element);
    }
  }

  function withCoreText(text, use) {
    const bytes = core.lengthBytesUTF8(text) + 1;
    const copy = core._malloc(bytes);
    core.stringToUTF8(text, copy, bytes);
    try {
      use(copy);
    } finally {
      core._free(copy);
    }
  }

  function pressAppBar(label) {
    // An open dialog answers first; the screen under it must not move.
    if (!core || openModal) return;
    wakeAudio();
    beforeInput();
    withCoreText(label, (text) => core._pelmora_app_bar(text));
  }

  // The bar shows which of its views is open.
  let barState = '';
  function updateAppBar() {
    const shown = JSON.parse(core.UTF8ToString(core._pelmora_state())).appbar;
    const text = JSON.stringify(shown);
    if (text === barState) return;
    barState = text;
    for (const button of shown) {
      const element = $('appbar-buttons').querySelector(`[data-label="${button.label}"]`);
      if (element) element.setAttribute('aria-pressed', button.open ? 'true' : 'false');
    }
  }

  const keptFiles = [];
  function keepFile(name, bytes) {
    keptFiles.push({ name, bytes: Array.from(bytes) });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: name.endsWith('.csv') ? 'text/csv' : 'text/plain' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    message(name + ' is downloaded: your browser keeps it with your downloads.');
  }

  function chooseBackup() {
    const input = $('restore-file');
    input.value = '';
    input.click();
  }

  function restoreChosen() {
    const file = $('restore-file').files[0];
    if (!file || !core) return;
    file.slice(0, LARGEST_BACKUP + 1).arrayBuffer().then((buffer) => {
      const bytes = new Uint8Array(buffer);
      const copy = core._malloc(Math.max(bytes.length, 1));
      core.HEAPU8.set(bytes, copy);
      try {
        beforeInput();
        withCoreText(file.name, (name) => core._pelmora_restore(copy, bytes.length, name));
      } finally {
        core._free(copy);
      }
      painted = '';
    }).catch((e) => message(file.name + ' could not be read: ' + e));
  }

  // ---- wiring -------------------------------------------------------------

  function wire() {
    canvas.addEventListener('pointerdown', onPointerDown);
    view.addEventListener('pointerdown', (event) => {
      pressedSpot = event.target.closest('.spot');
      onPointerDown(event);
    });
    view.addEventListener('click', onSpotClick);
    view.addEventListener('focusin', (event) => {
      const index = spotIndex(event.target);
      if (core && index >= 0) {
        beforeInput();
        core._pelmora_key(-1, index);
      }
    });
    // A long press opens no menu. Pinch-zoom stays the browser's
    // (touch-action in the style sheet keeps a tap a tap).
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    view.addEventListener('contextmenu', (e) => e.preventDefault());
    window.addEventListener('popstate', onPopState);
    document.addEventListener('pointerdown', wakeAudio, { capture: true, passive: true });
    window.addEventListener('resize', layout);
    // A face's margin part is fetched only when a text first needs it; the
    // screen is painted again once it is there.
    if (document.fonts) {
      document.fonts.addEventListener('loadingdone', () => {
        painted = '';
      });
    }

    $('question-form').addEventListener('submit', (e) => {
      e.preventDefault();
      answerQuestion(true);
    });
    $('question-cancel').addEventListener('click', () => answerQuestion(false));
    $('message-ok').addEventListener('click', () => closeModal($('message')));
    $('consent-allow').addEventListener('click', () => social.answer(true));
    $('consent-deny').addEventListener('click', () => social.answer(false));
    $('interstitial-close').addEventListener('click', () => closeModal($('interstitial')));
    $('interstitial-open').addEventListener('click', () => openLink(fullVersionLink));
    $('banner-button').addEventListener('click', () => openLink(fullVersionLink));
    $('reminder-ok').addEventListener('click', () => {
      $('reminder').hidden = true;
    });
    $('restore-file').addEventListener('change', restoreChosen);
    // A change whose save failed (the storage was full) is tried once more
    // as the page goes; it can no longer show a message, so the console says
    // when that try fails too.
    window.addEventListener('pagehide', () => {
      if (core && !core._pelmora_save_pending()) {
        console.warn('pelmora: your last changes could not be saved as the page closed');
      }
    });
    document.addEventListener('keydown', (e) => {
      if (openModal) {
        if (e.key === 'Escape') escapeModal();
        else if (e.key === 'Tab') trapTab(e);
        return;
      }
      if (e.altKey || e.ctrlKey || e.metaKey) return;
      // Escape is the screen's way back, or leaves the history view, wherever
      // the page's focus is.
      if (e.key === 'Escape') {
        e.preventDefault();
        screenKey('escape');
        return;
      }
      const onScreen = spotIndex(document.activeElement) >= 0 || document.activeElement === document.body;
      if (onScreen && ARROWS[e.key]) {
        e.preventDefault();
        screenKey(ARROWS[e.key]);
      }
    });
  }

  // Pictures load when a screen first draws them; one that arrives after its
  // screen was painted paints it again.
  const imageLoads = new Map();

  function requestImage(file) {
    if (!images.has(file) && file in imageSizes) {
      if (sprite && file in spritePlaces) {
        images.set(file, { sprite, top: spritePlaces[file],
          get complete() { return sprite.complete; },
          get naturalWidth() { return sprite.naturalWidth; } });
        imageLoads.set(file, imageLoads.get(SPRITE));
      } else {
        const picture = new Image();
        imageLoads.set(file, loaded(picture));
        picture.src = 'images/' + file + '.svg';
        images.set(file, picture);
      }
    }
    return images.get(file);
  }

  const SPRITE = ' sprite';

  function loaded(picture) {
    return new Promise((resolve) => {
      picture.onload = picture.onerror = () => {
        painted = '';
        resolve();
      };
    });
  }

  function takeSprite(text, places) {
    sprite = new Image();
    imageLoads.set(SPRITE, loaded(sprite));
    sprite.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(text);
    spritePlaces = places;
  }

  // The first screen's pictures, awaited before its first paint.
  function loadImagesOf(drawList) {
    const files = JSON.parse(drawList).filter((op) => op.op === 'image').map(imageFile);
    for (const file of files) requestImage(file);
    return Promise.all(files.map((file) => imageLoads.get(file)));
  }

  function prepareImagesOf(drawList) {
    const scale = canvas.width / DESIGN_WIDTH;
    for (const op of JSON.parse(drawList)) {
      if (op.op !== 'image') continue;
      const file = imageFile(op);
      const picture = images.get(file);
      const size = imageSizes[file];
      if (picture && picture.naturalWidth > 0 && size) rasterOf(file, picture, size[0], size[1], scale);
    }
  }

  // The offline cache and the other screens' pictures wait until the first
  // screen is painted and the core runs, so that nothing else shares the
  // network before them.
  // The faces' other parts come first, so that a later screen finds its
  // characters, and the offline cache then finds them in the browser's.
  function afterFirstPaint() {
    const faces = [];
    if (document.fonts) {
      document.fonts.forEach((face) => {
        if (face.status === 'unloaded') faces.push(face.load().catch(() => {}));
      });
    }
    Promise.all(faces).then(cacheForOffline);
  }

  function cacheForOffline() {
    const warm = () => Object.keys(imageSizes).forEach(requestImage);
    if (!('serviceWorker' in navigator)) {
      warm();
      return;
    }
    // Once the worker answers for the page, the pictures come from its cache.
    const controlled = () => (navigator.serviceWorker.controller ? Promise.resolve()
      : new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true })));
    navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready).then(controlled).then(warm, (e) => {
      console.warn('pelmora: no offline cache', e);
      warm();
    });
  }

  // The core's WebAssembly is compiled as it arrives, instead of after the
  // last byte. A host that sends it with another type than application/wasm
  // (or an older browser) gets the whole-buffer compile, and the console
  // says why.
  const CORE_WASM = 'pelmora-core.wasm';
  let coreFailed = null;

  function instantiateCore(imports, receive) {
    const download = window.pelmoraCoreDownload || fetch(CORE_WASM, { credentials: 'same-origin' });
    const whole = (why) => {
      console.warn('pelmora: the core is compiled after its download, not while it arrives: ' + why);
      return fetch(CORE_WASM, { credentials: 'same-origin' })
        .then((response) => {
          if (!response.ok) throw new Error(CORE_WASM + ': ' + response.status);
          return response.arrayBuffer();
        })
        .then((bytes) => WebAssembly.instantiate(bytes, imports));
    };
    const made = typeof WebAssembly.instantiateStreaming === 'function'
      ? WebAssembly.instantiateStreaming(download, imports).catch(whole)
      : whole('this browser has no WebAssembly.instantiateStreaming');
    made.then((result) => receive(result.instance, result.module), (e) => coreFailed(e));
    return {};
  }

  // The first screen as the core draws it at the start every visit makes
  // (the app always opens on its main menu), with its pictures: the build
  // puts it inside the page (tools/inline_page.mjs).
  function firstScreen() {
    try {
      const found = JSON.parse($('first-screen').textContent);
      return found && typeof found.frame === 'string' ? found : null;
    } catch (e) {
      return null;
    }
  }

  // Runs the core's loader (fetched since the page's head) and starts the
  // core on the WebAssembly on its way.
  function loadCore() {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'pelmora-core.js';
      script.onload = () => resolve(createPelmoraCore({ instantiateWasm: instantiateCore }));
      script.onerror = () => reject(new Error('pelmora-core.js could not be loaded'));
      document.body.appendChild(script);
    });
  }

  function boot() {
    wire();
    layout();
    const first = firstScreen();
    if (first) {
      imageSizes = { ...first.sizes };
      if (typeof first.sprite === 'string') takeSprite(first.sprite, first.places || {});
    }
    // The first screen's pictures decode, and are drawn at the canvas's
    // scale, while the faces are on their way.
    const pictures = first ? loadImagesOf(first.frame).then(() => prepareImagesOf(first.frame)) : null;
    const font = document.fonts
      ? Promise.all([document.fonts.load(FONT_SIZES[3] + 'px ' + FONT), document.fonts.load(LABEL_FONT), document.fonts.load(SMALL_LABEL_FONT)]).catch(() => {})
      : null;
    const sizes = fetch('images.json').then((r) => r.json()).catch(() => ({})).then((found) => {
      imageSizes = { ...imageSizes, ...(found.sizes || {}) };
    });
    // The first screen is painted as soon as its faces and pictures are
    // here, while the core is still on its way. Presses wait for the core,
    // as they would for the main menu's arming; the core's own first frame
    // then draws the same list and the canvas stays as it is (were it ever
    // to differ, the core's would be painted over it).
    if (first) {
      Promise.all([font, pictures]).then(() => {
        if (core || lastDrawList !== '[]') return;
        lastDrawList = first.frame;
        paint();
        // Screen readers still hear that the app is loading.
        if (painted === first.frame) $('loading').classList.add('visually-hidden');
      });
    }
    // The core's WebAssembly has been on its way since the page's head; its
    // loader, fetched beside it, runs once the first paint's files are
    // here, out of the first paint's way.
    const firstFiles = Promise.all([font, sizes]);
    const failed = new Promise((resolve, reject) => {
      coreFailed = reject;
    });
    const started = firstFiles.then(loadCore);
    Promise.race([started, failed]).then((module) => {
      core = module;
      startReminders();
      core._pelmora_start();
      buildAppBar();
      // The first frame runs now, so that its pictures are known and
      // fetched; the frame clock starts with it.
      core._pelmora_frames(framesDue(performance.now()));
      return loadImagesOf(lastDrawList);
    }).then(() => {
      $('loading').hidden = true;
      document.body.dataset.ready = '1';
      // The first frame is painted at once, before the clock runs the frames
      // owed since it and waits for the browser's next animation frame.
      paint();
      coreFirstFrame = lastDrawList;
      performance.mark('pelmora-core-first-frame');
      scheduleTick();
      setTimeout(afterFirstPaint, 0);
    }).catch((e) => {
      $('loading').textContent = 'Pelmora could not start: ' + e;
      throw e;
    });
  }

  window.pelmoraWeb = {
    boot,
    store,
    social,
    ads,
    click,
    cue,
    now: nowDateTime,
    ask,
    message,
    debugLog(line) {
      debugLines.push(line);
      console.debug('pelmora: ' + line);
    },
    openLink,
    keepAwake,
    schedule,
    cancelReminders,
    random() {
      if (window.crypto && crypto.getRandomValues) return crypto.getRandomValues(new Uint32Array(1))[0] / 4294967296;
      return Math.random();
    },
    isIos() {
      return /iPad|iPhone|iPod/.test(navigator.userAgent) ||
        (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
    },
    setFullVersionLink(url) {
      fullVersionLink = url;
    },
    frameDone(list, focus, roomName) {
      lastDrawList = list;
      lastFocus = focus;
      room = roomName;
    },
    keepFile,
    chooseBackup,
  };

  // What a test (or a curious developer) can read of the running app.
  window.pelmoraDebug = {
    drawList: () => JSON.parse(lastDrawList),
    painted: () => painted === lastDrawList,
    focus: () => JSON.parse(lastFocus),
    firstPaint: () => firstPaint,
    coreFirstFrame: () => (coreFirstFrame === null ? null : JSON.parse(coreFirstFrame)),
    state: () => (core ? JSON.parse(core.UTF8ToString(core._pelmora_state())) : null),
    clicks: () => clicks,
    wakes: () => wakes,
    cues: () => cues.slice(),
    interstitialPending: () => interstitialReadyAt !== null,
    debugLines: () => debugLines.slice(),
    openedLinks: () => openedLinks.slice(),
    reminders: () => readJson(REMINDERS_KEY, []),
    outbox: () => readJson(OUTBOX_KEY, []),
    keptFiles: () => keptFiles.slice(),
    designToPage(x, y) {
      const box = canvas.getBoundingClientRect();
      return { x: box.left + (x / DESIGN_WIDTH) * box.width, y: box.top + (y / DESIGN_HEIGHT) * box.height };
    },
  };
})();
