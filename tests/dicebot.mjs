// The dice bot that the tests hand composed command lines to: the npm
// package bcdice at the version pinned in tests/samples/package-lock.json,
// installed by scripts/setup.sh into a folder of the build (the one holding
// node_modules/bcdice). Shared by the checks of the sample characters
// (tests/samples/dicebot_check.mjs) and of the composition's heads
// (tests/app/dicebot_heads_check.mjs).
import { createRequire } from 'node:module';
import path from 'node:path';

// What the bot answers instead of rolls when it cannot run a repeat.
const complaints = ['繰り返し対象のコマンドが実行できませんでした', '繰り返し回数は', 'Repeatコマンドの重複はできません'];

// Loads bcdice from the folder; on failure prints why (and how to install
// it) under the caller's name and ends the process.
export function openDiceBot(folder, caller) {
  let bcdice;
  try {
    bcdice = createRequire(path.join(path.resolve(folder), 'package.json'))('bcdice');
  } catch (e) {
    console.error(`${caller}: bcdice is not installed in ${folder} (run scripts/setup.sh): ${e.message}`);
    process.exit(1);
  }
  const loader = new bcdice.DynamicLoader();
  const bots = new Map();
  return {
    // What the bot of the game system (its id in the bot's own list:
    // "DiceBot", "Cthulhu7th", "SwordWorld2.5"...) answers to a line as the
    // channel would send it: a result with its text and the dice it rolled
    // (rands: [face, sides] each), or null when the bot does not take the
    // line as a command (it stays silent, or only complains that it cannot
    // run a repeat's command). Every die shows 1, so that two readings can
    // be compared: the same line always gets the same text.
    async read(system, line) {
      if (!bots.has(system)) bots.set(system, await loader.dynamicLoad(system));
      const command = new (bots.get(system))(line);
      command.randomizer.$random = () => 1;
      const result = command.eval() ?? null;
      if (result && complaints.some((c) => result.text.startsWith(c))) return null;
      return result;
    },
  };
}
