// The page around the app's core, wired: the first screen painted from
// what the build put inside the page while the core is on its way, then the
// core started, every module given the rules it shares with the core
// (pelmora_constants), and the frame clock set going. The core calls the
// page through window.pelmoraWeb; window.pelmoraDebug is what a test (or a
// curious developer) can read of the running app.
import { buildAppBar, updateAppBar } from './app_bar.js';
import { beforeInput, scheduleTick, setUpClock, startClockAt, takeFirstFrame, wakesTaken } from './clock.js';
import {
  activate, advertStatus, answerTyped, closeToast, coreConstants, coreOverlays, coreRunning, coreState, coreTexts,
  focusKey, loadCore, pressBanner, runFrames, soundSamples, startCore, wireLastSave,
} from './core.js';
import { dialogOpen, returnFocusTo, showOverlays, useCalls, wireDialogs } from './dialogs.js';
import { $ } from './dom.js';
import { followHistory, handKeptPresses, takeRoom, useCoreNames, wireInput } from './input.js';
import { afterFirstPaint } from './offline.js';
import {
  askPaint, firstFaces, firstPaintMoment, firstPainted, frameFocus, frameReading, frameText, isPainted, labelInk,
  labelOf, lastPaintedArea, paint, forgetRasters, prepareImagesOf, repaint, showFrame, useFonts, whenShown, wirePainting,
} from './paint.js';
import { addSizes, forgetImages, loadImagesOf, requestAllImages, takeSprite } from './pictures.js';
import { followTheme, shownTheme } from './theme.js';
import { announce, focusScreen, takeFocusWhen, updateView } from './screen_view.js';
import { restBegan, restEndedEarly } from './rest_notice.js';
import { clicksPlayed, cuesPlayed, cuesScheduled, cuesSounded, play, useSounds } from './sound.js';
import { designSize, designToPage, layout, useDesignSize } from './stage.js';
import { makeStore } from './store.js';
import { useKeyPrefix } from './stored_values.js';
import { adUnits } from './services/adverts.js';
import { nowDateTime, useUnixEpoch } from './services/date_time.js';
import { debugLinesLogged, debugLog, isIos, keepAwake, random, wireDevice } from './services/device.js';
import { chooseBackup, filesKept, keepFile, useLargestBackup, wireFiles } from './services/files.js';
import { linksOpened, openLink } from './services/links.js';
import { cancelReminders, remindersKept, schedule, startReminders } from './services/reminders.js';
import { postsKept, social, useLoginStatuses } from './services/social.js';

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
let constants = null;

whenShown((ops, focus, reading) => {
  updateView(ops, focus, reading);
  followHistory();
});
takeFocusWhen(() => !dialogOpen());
returnFocusTo(() => focusScreen(frameFocus()));

// The dialogs' controls act through the core, and show at once what it
// made of them.
const shownNow = () => showOverlays(coreOverlays());
useCalls({
  act(index) {
    beforeInput();
    activate(index);
    shownNow();
  },
  typed(text) {
    beforeInput();
    answerTyped(text);
    shownNow();
  },
  key(name, index) {
    beforeInput();
    const now = focusKey(constants.focus_keys.indexOf(name), index);
    shownNow();
    return now;
  },
  banner: pressBanner,
  toastClosed() {
    closeToast();
    shownNow();
  },
});

// The words of the page's own elements, the core's (pelmora_texts): the
// build puts them inside the page, for the moment before the core runs.
let texts = null;
function useTexts(given) {
  if (!given) return;
  texts = given;
  $('appbar').setAttribute('aria-label', texts.app_bar_name);
  $('stage').setAttribute('aria-label', texts.app_name);
  $('banner').setAttribute('aria-label', texts.banner_name);
  $('banner-heading').textContent = texts.advert_heading;
  $('banner-text').textContent = texts.advert_text;
  $('question-error').textContent = texts.question_error;
}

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
function useConstants(given) {
  constants = given;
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
  useLargestBackup(constants.largest_backup);
}

function wire() {
  wireInput();
  window.addEventListener('resize', layout);
  wirePainting();
  wireDialogs();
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
  // Another theme repaints the screen as it is, in the theme's colours and
  // pictures, and fetches its pictures for the offline cache.
  followTheme(() => {
    forgetImages();
    forgetRasters();
    if (firstPainted()) requestAllImages();
    askPaint();
  });
  const first = firstScreen();
  if (first && first.design) useDesignSize(first.design.width, first.design.height);
  if (first) useFonts(first.fonts, first.placeholder);
  if (first) useTexts(first.texts);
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
  // here, while the core is still on its way. Presses on it are kept for
  // the core (input.js); the core's own first frame draws the same list,
  // and the frames owed since the paint move on from it (were it ever to
  // differ, the core's would be painted over it).
  if (pictures) {
    Promise.all([font, pictures]).then(() => {
      if (coreRunning() || frameText() !== '[]') return;
      // Its texts as the core reads them; its buttons wait for the core, as
      // presses do.
      const reading = first.reading ? { ...first.reading, items: first.reading.items.filter((item) => !('button' in item)) } : undefined;
      showFrame(first.frame, undefined, reading && JSON.stringify(reading));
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
    useTexts(coreTexts());
    startCore();
    startReminders();
    buildAppBar();
    // The first frame runs now, so that its pictures are known and
    // fetched; the frame clock starts with it, or, if the first screen was
    // painted before the core ran, at that paint: the app's time counts
    // from the menu the user saw. The presses made on it go to the core at
    // their own frames; the clock's first tick runs the frames owed since.
    if (firstPaintMoment() !== null) startClockAt(firstPaintMoment());
    runFrames(takeFirstFrame());
    coreFirstFrame = frameText();
    handKeptPresses();
    return loadImagesOf(frameText());
  }).then(() => {
    $('loading').hidden = true;
    document.body.dataset.ready = '1';
    // The first frame is painted at once, before the clock runs the frames
    // owed since it and waits for the browser's next animation frame.
    paint();
    performance.mark('pelmora-core-first-frame');
    scheduleTick();
    setTimeout(afterFirstPaint, 0);
  }).catch((e) => {
    $('loading').textContent = texts ? texts.start_failed.replace('{reason}', String(e)) : String(e);
    throw e;
  });
}

window.pelmoraWeb = {
  boot,
  store,
  social,
  adUnits,
  play,
  restBegan,
  restEndedEarly,
  announce,
  now: nowDateTime,
  debugLog,
  openLink,
  keepAwake,
  schedule,
  cancelReminders,
  random,
  isIos,
  frameDone(list, focus, roomName, overlays, reading) {
    showFrame(list, focus, reading);
    takeRoom(roomName);
    showOverlays(JSON.parse(overlays));
  },
  keepFile,
  chooseBackup,
};

window.pelmoraDebug = {
  drawList: () => JSON.parse(frameText()),
  painted: isPainted,
  theme: shownTheme,
  focus: frameFocus,
  firstPaint: firstPainted,
  coreFirstFrame: () => (coreFirstFrame === null ? null : JSON.parse(coreFirstFrame)),
  state: coreState,
  clicks: clicksPlayed,
  wakes: wakesTaken,
  cues: cuesPlayed,
  cuesScheduled,
  cuesSounded,
  interstitialPending: () => constants !== null && advertStatus() === constants.interstitial_statuses.loading,
  overlays: coreOverlays,
  reading: frameReading,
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
  // The canvas pixels the last paint drew afresh; and how many pixels of
  // the canvas as it stands differ from the whole frame painted anew.
  paintedArea: lastPaintedArea,
  wholePaintDiffers() {
    const canvas = $('screen');
    const pixels = () => canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const before = pixels();
    repaint();
    paint();
    const after = pixels();
    let differing = 0;
    for (let i = 0; i < before.length; i += 4) {
      if (before[i] !== after[i] || before[i + 1] !== after[i + 1] || before[i + 2] !== after[i + 2] ||
        before[i + 3] !== after[i + 3]) differing++;
    }
    return differing;
  },
};
