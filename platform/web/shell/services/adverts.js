// The adverts, as the page stands in for an advert network: the house
// banner below the game area and the house interstitial are the app's own
// overlays (app/house_adverts.hpp), shown by dialogs.js; the page notes the
// advert units the core was started with.
import { $ } from '../dom.js';

export function adUnits(units) {
  $('stage').dataset.adUnits = units.join(' ');
}
