// The page around the app's core, wired: the first screen painted from
// what the build put inside the page while the core is on its way, then the
// core started, every module given the rules it shares with the core
// (pelmora_constants), and the frame clock set going. The core calls the
// page through window.pelmoraWeb; window.pelmoraDebug is what a test (or a
// curious developer) can read of the running app.
import { buildAppBar, updateAppBar } from './app_bar.js';
import { beforeInput, scheduleTick, setUpClock, takeDueFrames, wakesTaken } from './clock.js';
import {
  answer, coreConstants, coreRunning, coreState, loadCore, runFrames, soundSamples, startCore, wireLastSave,
} from './core.js';
import { ask, dialogOpen, message, returnFocusTo, whenAnswered, wireDialogs } from './dialogs.js';
import { $ } from './dom.js';
import { followHistory, takeRoom, useCoreNames, wireInput } from './input.js';
import { afterFirstPaint } from './offline.js';
import {
  askPaint, firstFaces, firstPainted, frameFocus, frameText, isPainted, labelInk, labelOf, paint,
  prepareImagesOf, showFrame, useFonts, whenShown, wirePainting,
} from './paint.js';
import { addSizes, loadImagesOf, takeSprite } from './pictures.js';
import { focusScreen, takeFocusWhen, updateView } from './screen_view.js';
import { restBegan, restEndedEarly } from './rest_notice.js';
import { clicksPlayed, cuesPlayed, cuesScheduled, cuesSounded, play, useSounds } from './sound.js';
import { designSize, designToPage, layout, useDesignSize } from './stage.js';
import { makeStore } from './store.js';
import { useKeyPrefix } from './stored_values.js';
import { ads, interstitialPending, useAdvertConstants, wireAdverts } from './services/adverts.js';
import { nowDateTime, useUnixEpoch } from './services/date_time.js';
import { debugLinesLogged, debugLog, isIos, keepAwake, random, wireDevice } from './services/device.js';
import { chooseBackup, filesKept, keepFile, useLargestBackup, wireFiles } from './services/files.js';
import { linksOpened, openLink, setFullVersionLink } from './services/links.js';
import { cancelReminders, remindersKept, schedule, startReminders, wireReminders } from './services/reminders.js';
import { postsKept, social, useLoginStatuses, wireSocial } from './services/social.js';

// ---- the save file, one localStorage item per file ----------------------------

let storageArea = null;
try {
  storageArea = window.localStorage;
} catch (e) {
  // Storage switched off: the save file lives in memory for this visit.
}
const store = makeStore(storageArea);
let keyPrefix = null; // the core's, once it runs
window.addEventListener('storage', (event) => {
  if (event.key === null || keyPrefix === null || event.key.startsWith(keyPrefix)) store.changedElsewhere(event.key);
});

// ---- wiring -------------------------------------------------------------------

let coreFirstFrame = null;

whenShown((ops, focus) => {
  updateView(ops, focus);
  followHistory();
});
takeFocusWhen(() => !dialogOpen());
returnFocusTo(() => focusScreen(frameFocus()));
whenAnswered((id, confirmed, value) => {
  beforeInput();
  answer(id, confirmed, value);
});

// Runs frames for the clock; whether the screen changed.
function runFramesShown(count) {
  const before = frameText();
  runFrames(count);
  if (frameText() === before) return false;
  // The app bar shows what the screen shows: it can only change with it.
  updateAppBar();
  return true;
}

// Every module takes the rules it shares with the core from the core itself.
function useConstants(constants) {
  const design = designSize();
  useDesignSize(constants.design_width, constants.design_height);
  if (!design || design.width !== constants.design_width || design.height !== constants.design_height) layout();
  useFonts(constants.fonts, constants.placeholder);
  useSounds(constants.sounds);
  keyPrefix = constants.storage_key_prefix;
  useLoginStatuses(constants.login_statuses);
  useKeyPrefix(constants.storage_key_prefix);
  setUpClock(constants, runFramesShown, askPaint);
  useCoreNames(constants);
  useUnixEpoch(constants.unix_epoch_date_time);
  useAdvertConstants(constants);
  useLargestBackup(constants.largest_backup);
}

function wire() {
  wireInput();
  window.addEventListener('resize', layout);
  wirePainting();
  wireDialogs();
  wireSocial();
  wireAdverts();
  wireReminders();
  wireFiles();
  wireDevice();
  wireLastSave();
}

// The first screen as the core draws it at the start every visit makes
// (the app always opens on its main menu), with its pictures and the design
// size: the build puts it inside the page (tools/inline_page.mjs).
function firstScreen() {
  try {
    const found = JSON.parse($('first-screen').textContent);
    return found && typeof found.frame === 'string' ? found : null;
  } catch (e) {
    return null;
  }
}

function boot() {
  const first = firstScreen();
  if (first && first.design) useDesignSize(first.design.width, first.design.height);
  if (first) useFonts(first.fonts, first.placeholder);
  wire();
  layout();
  if (first) {
    addSizes(first.sizes);
    if (typeof first.sprite === 'string') takeSprite(first.sprite, first.places || {});
  }
  // The first screen's pictures decode, and are drawn at the canvas's
  // scale, while the faces are on their way.
  const pictures = first && designSize()
    ? loadImagesOf(first.frame).then(() => prepareImagesOf(first.frame)) : null;
  const font = document.fonts
    ? Promise.all(firstFaces().map((face) => document.fonts.load(face))).catch(() => {})
    : null;
  const sizes = fetch('images.json').then((r) => r.json()).catch(() => ({})).then((found) => {
    addSizes(found.sizes || {});
  });
  // The first screen is painted as soon as its faces and pictures are
  // here, while the core is still on its way. Presses wait for the core,
  // as they would for the main menu's arming; the core's own first frame
  // then draws the same list and the canvas stays as it is (were it ever
  // to differ, the core's would be painted over it).
  if (pictures) {
    Promise.all([font, pictures]).then(() => {
      if (coreRunning() || frameText() !== '[]') return;
      showFrame(first.frame);
      paint();
      // Screen readers still hear that the app is loading.
      if (isPainted()) $('loading').classList.add('visually-hidden');
    });
  }
  // The core's WebAssembly has been on its way since the page's head; its
  // loader, fetched beside it, runs once the first paint's files are
  // here, out of the first paint's way.
  Promise.all([font, sizes]).then(loadCore).then(() => {
    useConstants(coreConstants());
    startReminders();
    startCore();
    buildAppBar();
    // The first frame runs now, so that its pictures are known and
    // fetched; the frame clock starts with it.
    runFrames(takeDueFrames());
    return loadImagesOf(frameText());
  }).then(() => {
    $('loading').hidden = true;
    document.body.dataset.ready = '1';
    // The first frame is painted at once, before the clock runs the frames
    // owed since it and waits for the browser's next animation frame.
    paint();
    coreFirstFrame = frameText();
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
  play,
  restBegan,
  restEndedEarly,
  now: nowDateTime,
  ask,
  message,
  debugLog,
  openLink,
  keepAwake,
  schedule,
  cancelReminders,
  random,
  isIos,
  setFullVersionLink,
  frameDone(list, focus, roomName) {
    showFrame(list, focus);
    takeRoom(roomName);
  },
  keepFile,
  chooseBackup,
};

window.pelmoraDebug = {
  drawList: () => JSON.parse(frameText()),
  painted: isPainted,
  focus: frameFocus,
  firstPaint: firstPainted,
  coreFirstFrame: () => (coreFirstFrame === null ? null : JSON.parse(coreFirstFrame)),
  state: coreState,
  clicks: clicksPlayed,
  wakes: wakesTaken,
  cues: cuesPlayed,
  cuesScheduled,
  cuesSounded,
  interstitialPending,
  debugLines: debugLinesLogged,
  openedLinks: linksOpened,
  reminders: remindersKept,
  outbox: postsKept,
  keptFiles: filesKept,
  designToPage,
  // A button's label over its art: its text, face and middle, and its ink.
  labelPlace: (op) => labelOf(op, true),
  labelInk,
  coreSound: (id, rate) => Array.from(soundSamples(id, rate) || []),
};
