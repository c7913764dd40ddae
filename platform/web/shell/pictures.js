// The pictures the screens draw, each fetched when a screen first draws it:
// the first screen's come inside the page in one SVG (the build's sprite),
// the others from images/ as they are needed, and all of them once the
// first paint is done, for the offline cache. Their sizes are the SVGs'
// viewBoxes (images.json), alike in every theme. Each theme's pictures
// are files of its own folder; the sprite holds the light theme's.
import { artFolder, shownTheme } from './theme.js';

const SPRITE = ' sprite';
const images = new Map(); // file -> its picture, loaded or on its way
const imageLoads = new Map(); // file -> settles once its picture has loaded or failed
let imageSizes = {};
// The first screen's pictures, carried inside the page in one SVG: each
// is that sprite's image with its top in it.
let spritePlaces = {};
let sprite = null;
let arrived = () => {};

// A draw list's image op brings its image and, for a selectable button,
// its frame, which is a file of its own.
export function imageFile(op) {
  return op.frames > 1 ? op.image + '_' + op.frame : op.image;
}

export const sizeOf = (file) => imageSizes[file];

export function addSizes(sizes) {
  imageSizes = { ...imageSizes, ...sizes };
}

// Called whenever a picture arrives (or fails), for its screen to be painted again.
export function whenPictureArrives(callback) {
  arrived = callback;
}

function loaded(picture) {
  return new Promise((resolve) => {
    picture.onload = picture.onerror = () => {
      arrived();
      resolve();
    };
  });
}

export function takeSprite(text, places) {
  sprite = new Image();
  imageLoads.set(SPRITE, loaded(sprite));
  sprite.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(text);
  spritePlaces = places;
}

// The picture of a file, asked for if it was not yet; undefined for a file
// of no known size (drawn as a placeholder).
export function requestImage(file) {
  if (!images.has(file) && file in imageSizes) {
    if (sprite && file in spritePlaces && shownTheme() === 'light') {
      images.set(file, { sprite, top: spritePlaces[file],
        get complete() { return sprite.complete; },
        get naturalWidth() { return sprite.naturalWidth; } });
      imageLoads.set(file, imageLoads.get(SPRITE));
    } else {
      const picture = new Image();
      imageLoads.set(file, loaded(picture));
      picture.src = artFolder() + '/' + file + '.svg';
      images.set(file, picture);
    }
  }
  return images.get(file);
}

// Every picture asked for is forgotten, to be asked for again from another
// theme's folder.
export function forgetImages() {
  images.clear();
  for (const file of [...imageLoads.keys()]) if (file !== SPRITE) imageLoads.delete(file);
}

// The picture of a file if it was asked for, without asking.
export const pictureOf = (file) => images.get(file);

// Every picture of a draw list asked for; settles once they have all come.
export function loadImagesOf(drawList) {
  const files = JSON.parse(drawList).filter((op) => op.op === 'image').map(imageFile);
  for (const file of files) requestImage(file);
  return Promise.all(files.map((file) => imageLoads.get(file)));
}

// Every picture of the app asked for.
export function requestAllImages() {
  Object.keys(imageSizes).forEach(requestImage);
}
