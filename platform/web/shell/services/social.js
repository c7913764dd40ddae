// The social network, as the page stands in for it: the login is a consent
// the page asks for in a dialog, its answer kept (`login`) for the next
// visit, and a post goes to a local outbox (`outbox`), so it has ended the
// moment it is sent. The statuses are the core's own texts
// (frame/services.hpp), which it gives at start.
//
// The outbox is the page's own list; an entry of another shape in it stays
// where it is, and a value under either key that the page did not write is
// left as it is (stored_values.js).
import { closeDialog, showDialog } from '../dialogs.js';
import { $ } from '../dom.js';
import { storedValue } from '../stored_values.js';

let statuses = null; // the core's login statuses by their roles
let loginStatus = null;
let consentOpen = false;

const keptLogin = storedValue('login', () => null,
  (value) => value === statuses.authorised || value === statuses.denied);
const outbox = storedValue('outbox', () => [], Array.isArray);

export function useLoginStatuses(texts) {
  statuses = texts;
  loginStatus = statuses.idle;
}

// What each permission lets the app do, in the user's words.
const PERMISSION_WORDS = { publish_stream: 'post on your timeline' };

function consentText(permissions) {
  const asks = permissions.map((p) => PERMISSION_WORDS[p] || p);
  return 'Pelmora would like to ' + asks.join(' and ') +
    '. It posts your training record only when you press Share.';
}

function answer(allowed) {
  loginStatus = allowed ? statuses.authorised : statuses.denied;
  keptLogin.write(loginStatus);
  consentOpen = false;
  closeDialog($('consent'));
}

export const social = {
  init() {
    // A consent still open is the user's to answer; an older answer kept
    // from before does not stand for it.
    if (consentOpen) return;
    const kept = keptLogin.read();
    if (kept !== null) loginStatus = kept;
  },
  status() {
    return loginStatus;
  },
  requestLogin(permissions) {
    if (consentOpen) return;
    consentOpen = true;
    // Undecided until the user answers, whatever the last answer was.
    loginStatus = statuses.idle;
    showDialog($('consent'), $('consent-allow'), {
      onOpen() {
        $('consent-text').textContent = consentText(permissions);
      },
      onEscape: () => answer(false),
    });
  },
  answer,
  post(path, method, fields) {
    const posts = outbox.read();
    posts.push({ path, method, fields, sent: new Date().toISOString() });
    return outbox.write(posts);
  },
};

// The outbox as it reads, for the page's checks.
export const postsKept = () => outbox.read();

export function wireSocial() {
  $('consent-allow').addEventListener('click', () => answer(true));
  $('consent-deny').addEventListener('click', () => answer(false));
}
