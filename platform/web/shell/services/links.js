// Links opened in a new tab, with nothing read back.
const openedLinks = [];

export function openLink(url) {
  openedLinks.push(url);
  window.open(url, '_blank', 'noopener');
}

export const linksOpened = () => openedLinks.slice();
