// Hands the command lines composed from the sample characters to the dice
// bot itself (the npm package bcdice, installed by scripts/setup.sh) and
// checks that it accepts every one and rolls the dice that were added.
//
//   node dicebot_check.mjs <bcdice folder> <compose_samples program> <samples folder>
//
// The bcdice folder is the one holding node_modules/bcdice.
import { spawnSync } from 'node:child_process';

import { openDiceBot } from '../dicebot.mjs';

const [modules, composer, samples] = process.argv.slice(2);
if (!samples) {
  console.error('usage: node dicebot_check.mjs <bcdice folder> <compose_samples> <samples folder>');
  process.exit(2);
}

const bot = openDiceBot(modules, 'dicebot_check');

// The game system each sample is played in.
const systems = {
  'fighter.txt': 'DiceBot',
  'investigator.txt': 'Cthulhu',
  'sorcerer.txt': 'SwordWorld2.5',
};
// This turn's additions: two fate dice and one ad-hoc modifier of one die
// and +2 (its note is fixed by compose_samples).
const fate = 2, dice = 1, bonus = 2;

const run = spawnSync(composer, [samples, String(fate), String(dice), String(bonus)]);
if (run.status !== 0) {
  console.error(`dicebot_check: ${composer} failed: ${run.stderr}`);
  process.exit(1);
}
const text = new TextDecoder('shift_jis').decode(run.stdout);
const rows = text.split('\n').filter((l) => l.length > 0).map((l) => l.split('\t'));

const seenFiles = new Set();
let passed = 0, failed = 0;
const fail = (row, why) => {
  failed++;
  console.log(`FAIL ${row[0]}: ${JSON.stringify(row[2])} (from ${JSON.stringify(row[1])}): ${why}`);
};
for (const row of rows) {
  const [file, macro, line] = row;
  seenFiles.add(file);
  const system = systems[file];
  if (!system) {
    fail(row, 'no game system is named for this sample');
    continue;
  }
  const result = await bot.read(system, line);
  if (!result) {
    fail(row, `${system} does not take it as a command`);
    continue;
  }
  // An NdM head rolls its dice with the fate dice and the modifier's die.
  const head = /^(\d+)[dD](\d+)/.exec(macro);
  if (head) {
    const want = `(${Number(head[1]) + fate + dice}D${head[2]}`;
    if (!result.text.startsWith(want)) {
      fail(row, `the roll ${JSON.stringify(result.text)} does not begin with ${want}`);
      continue;
    }
  }
  if (!line.includes(`[フェイト${fate}][支援]`)) {
    fail(row, 'the notes of the additions are missing');
    continue;
  }
  passed++;
  console.log(`ok   ${file}: ${line}  =>  ${result.text}`);
}
for (const file of Object.keys(systems)) {
  if (!seenFiles.has(file)) {
    failed++;
    console.log(`FAIL ${file}: no macro composed from it`);
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
