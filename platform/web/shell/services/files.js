// The files the user keeps outside the app: an export or a backup the core
// hands over is downloaded (the core tells the user so), and the backup to
// restore comes from the file picker, at most the core's limit of it read
// (the core refuses anything larger, and so sees that this one is).
import { beforeInput } from '../clock.js';
import { coreRunning, restoreBackup, restoreFailed } from '../core.js';
import { $ } from '../dom.js';
import { repaint } from '../paint.js';

let largestBackup = 0;
const keptFiles = [];

export function useLargestBackup(bytes) {
  largestBackup = bytes;
}

export function keepFile(name, bytes) {
  keptFiles.push({ name, bytes: Array.from(bytes) });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: name.endsWith('.csv') ? 'text/csv' : 'text/plain' }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

export function chooseBackup() {
  const input = $('restore-file');
  input.value = '';
  input.click();
}

function restoreChosen() {
  const file = $('restore-file').files[0];
  if (!file || !coreRunning()) return;
  file.slice(0, largestBackup + 1).arrayBuffer().then((buffer) => {
    beforeInput();
    restoreBackup(new Uint8Array(buffer), file.name);
    repaint();
  }).catch((e) => {
    beforeInput();
    restoreFailed(file.name, String(e));
  });
}

export const filesKept = () => keptFiles.slice();

export function wireFiles() {
  $('restore-file').addEventListener('change', restoreChosen);
}
