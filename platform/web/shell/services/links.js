// Links opened in a new tab, with nothing read back, and the full version's
// store page, which the core names at its start for the house adverts.
const openedLinks = [];
let fullVersionLink = '';

export function openLink(url) {
  openedLinks.push(url);
  window.open(url, '_blank', 'noopener');
}

export function setFullVersionLink(url) {
  fullVersionLink = url;
}

export const openFullVersion = () => openLink(fullVersionLink);
export const linksOpened = () => openedLinks.slice();
