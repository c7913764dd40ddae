// The adverts, as the page stands in for an advert network: the house
// banner below the game area and the house interstitial, a dialog, each
// advertising the full version. The interstitial is ready the core's load
// time after it is asked for, as the desktop's is; its statuses are the
// core's own texts (frame/services.hpp).
import { closeDialog, showDialog } from '../dialogs.js';
import { $ } from '../dom.js';
import { openFullVersion } from './links.js';

let statuses = null; // the core's interstitial statuses by their roles
let loadMs = 0;
let interstitialReadyAt = null;
let interstitialStatus = null;

export function useAdvertConstants(constants) {
  statuses = constants.interstitial_statuses;
  loadMs = (constants.house_interstitial_load_frames * 1000) / constants.frames_per_second;
  interstitialStatus = statuses.idle;
}

export const ads = {
  init(units) {
    $('stage').dataset.adUnits = units.join(' ');
  },
  addBanner() {
    $('banner').hidden = false;
  },
  loadInterstitial() {
    interstitialReadyAt = performance.now() + loadMs;
    interstitialStatus = statuses.loading;
  },
  status() {
    if (interstitialStatus === statuses.loading && performance.now() >= interstitialReadyAt) {
      interstitialStatus = statuses.ready;
    }
    return interstitialStatus;
  },
  showInterstitial() {
    interstitialReadyAt = null;
    interstitialStatus = statuses.shown;
    showDialog($('interstitial'), $('interstitial-close'));
  },
};

export const interstitialPending = () => interstitialReadyAt !== null;

export function wireAdverts() {
  $('interstitial-close').addEventListener('click', () => closeDialog($('interstitial')));
  $('interstitial-open').addEventListener('click', openFullVersion);
  $('banner-button').addEventListener('click', openFullVersion);
}
