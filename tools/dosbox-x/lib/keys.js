'use strict';
// Key events as the emulator's key API takes them (its own key numbers).
const KEY_CODES = { leftCtrl: 341, c: 67, pause: 284 };

// Ctrl-Break is Ctrl with the Pause key, as on a PC keyboard.
const CHORDS = { 'ctrl-c': KEY_CODES.c, 'ctrl-break': KEY_CODES.pause };

// Presses and releases the chord at once: the emulator queues the four
// events and its keyboard controller hands them to the BIOS one by one.
function pressKey(ci, key) {
  const code = CHORDS[key];
  ci.sendKeyEvent(KEY_CODES.leftCtrl, true);
  ci.sendKeyEvent(code, true);
  ci.sendKeyEvent(code, false);
  ci.sendKeyEvent(KEY_CODES.leftCtrl, false);
}

module.exports = { pressKey };
