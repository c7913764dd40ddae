// The social network, as the page stands in for it: the login is the
// app's consent (app/consent_login.hpp, shown as one of the app's
// dialogs), its answer kept (`login`) for the next visit, and a post goes to
// a local outbox (`outbox`), so it has ended the moment it is sent. The
// statuses are the core's own texts (frame/services.hpp), which it gives at
// start.
//
// The outbox is the page's own list; an entry of another shape in it stays
// where it is, and a value under either key that the page did not write is
// left as it is (stored_values.js).
import { storedValue } from '../stored_values.js';

let statuses = null; // the core's login statuses by their roles

const keptLogin = storedValue('login', () => null,
  (value) => value === statuses.authorised || value === statuses.denied);
const outbox = storedValue('outbox', () => [], Array.isArray);

export function useLoginStatuses(texts) {
  statuses = texts;
}

export const social = {
  // The answer kept from an earlier visit, or null.
  keptLogin: () => keptLogin.read(),
  keepLogin(status) {
    keptLogin.write(status);
  },
  post(path, method, fields) {
    const posts = outbox.read();
    posts.push({ path, method, fields, sent: new Date().toISOString() });
    return outbox.write(posts);
  },
};

// The outbox as it reads, for the page's checks.
export const postsKept = () => outbox.read();
