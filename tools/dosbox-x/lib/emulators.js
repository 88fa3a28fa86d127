'use strict';
// The emulators package (DOSBox-X built for WebAssembly), installed beside
// this runner by install-node-deps, and how a session starts it.
const fs = require('fs');
const path = require('path');

const PACKAGE_DIR = path.join(__dirname, '..', 'node_modules', 'emulators');
const DIST_DIR = path.join(PACKAGE_DIR, 'dist');

// In Node the emulator runs on the main thread. It gives control back to
// the event loop when it sleeps of its own accord (idle, or ahead of a fixed
// cycle count), and also from its busy CPU loop once this long has passed
// since it last woke up: the package's syncSleep compares the time with its
// module's last_wakeup.
const PACKAGE_YIELD_MS = 24;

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

// How often the busy emulator gives control back, changeable while it
// runs: every busyYieldMs, or with null only when it sleeps of its own
// accord. Those returns from the busy loop are what makes a session trap
// (in DOSBox-X's DOS_CloseFile as a program ends and its redirected
// standard output is closed, or in its console device): with the package's
// 24 ms in one run of six to two runs of three, depending on the batch and
// the host's load (see the README for the figures); without them the traps
// all but vanish. Start-up, on the other hand, waits for the event loop to
// deliver the files, and takes half a second longer without them.
function yieldControl(module) {
  const control = { busyYieldMs: PACKAGE_YIELD_MS };
  let lastWakeup = Date.now();
  Object.defineProperty(module, 'last_wakeup', {
    get: () =>
      control.busyYieldMs === null
        ? Date.now()
        : lastWakeup + control.busyYieldMs - PACKAGE_YIELD_MS,
    set: (value) => {
      lastWakeup = value;
    },
  });
  return control;
}

// Starts DOSBox-X on the given files; resolves to its command interface
// and the yield control above.
async function startDosboxX(emulators, entries) {
  const wasm = await (await emulators.wasmModules()).dosboxx();
  const instantiate = wasm.instantiate.bind(wasm);
  let control;
  wasm.instantiate = (module) => {
    control = yieldControl(module);
    return instantiate(module);
  };
  const ci = await emulators.dosboxXNode(entries);
  return { ci, control };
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
  const byNumber = new Map(
    names.map((line) => [line.split(':')[0], line.slice(line.indexOf(':') + 1)]),
  );
  return stack
    .split('\n')
    .filter((line) => !line.startsWith('var '))
    .map((line) => line.replace(/wasm-function\[(\d+)\]:\S*/, (all, n) => byNumber.get(n) || all))
    .join('\n');
}

module.exports = { loadEmulators, startDosboxX, emulatorsInstalled, namedStack };
