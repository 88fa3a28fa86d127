'use strict';
// Key events as the emulator's key API takes them (its own key numbers).
const KEY_CODES = { leftCtrl: 341, c: 67, pause: 284 };

// Ctrl-Break is Ctrl with the Pause key, as on a PC keyboard.
const CHORDS = { 'ctrl-c': KEY_CODES.c, 'ctrl-break': KEY_CODES.pause };

// How long the keys stay down: longer than one emulated keyboard scan.
const HOLD_MS = 50;

function pressKey(ci, key) {
  const code = CHORDS[key];
  ci.sendKeyEvent(KEY_CODES.leftCtrl, true);
  ci.sendKeyEvent(code, true);
  setTimeout(() => {
    ci.sendKeyEvent(code, false);
    ci.sendKeyEvent(KEY_CODES.leftCtrl, false);
  }, HOLD_MS);
}

module.exports = { pressKey };
