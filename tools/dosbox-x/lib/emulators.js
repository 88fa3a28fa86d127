'use strict';
// The emulators package (DOSBox-X built for WebAssembly), installed beside
// this runner by install-node-deps.
const fs = require('fs');
const path = require('path');

const PACKAGE_DIR = path.join(__dirname, '..', 'node_modules', 'emulators');
const DIST_DIR = path.join(PACKAGE_DIR, 'dist');

function emulatorsInstalled() {
  return fs.existsSync(path.join(DIST_DIR, 'emulators.js'));
}

function loadEmulators() {
  // The bundle sets a global rather than exporting.
  require(path.join(DIST_DIR, 'emulators.js'));
  const emulators = globalThis.emulators;
  emulators.pathPrefix = DIST_DIR + path.sep;
  return emulators;
}

// A trap's stack with the emulator's function names in place of the
// WebAssembly function numbers, from the symbol map the package ships.
function namedStack(stack) {
  let names = [];
  try {
    names = fs.readFileSync(path.join(DIST_DIR, 'wdosbox-x.js.symbols'), 'latin1').split('\n');
  } catch (error) {
    return stack;
  }
  const byNumber = new Map(names.map((line) => [line.split(':')[0], line.slice(line.indexOf(':') + 1)]));
  return stack
    .split('\n')
    .filter((line) => !line.startsWith('var '))
    .map((line) => line.replace(/wasm-function\[(\d+)\]:\S*/, (all, n) => byNumber.get(n) || all))
    .join('\n');
}

module.exports = { loadEmulators, emulatorsInstalled, namedStack };
