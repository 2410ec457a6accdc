// Hands the dice bot (tests/dicebot.mjs) every line the composition makes
// from the heads of dicebot_heads.tsv with this turn's settings: fate 0-2,
// an ad-hoc modifier's dice (-1, 0, +1) and bonus (-5, 0, +10), and a timed
// modifier (none, +3, one die -2). For each head it checks that
//   - the bot reads the line composed with nothing added;
//   - the bot reads every composed line (what has no place in the head is
//     left out of it, and then the composition warns);
//   - what the composition adds and does not warn about reaches the bot:
//     the bot's answer differs from its answer to the line with nothing
//     added (every die shows 1 in both);
//   - a bonus alone never makes the bot roll more dice (it would if it
//     landed on a number of dice: "S2+10d6", "CC(1+10)<=50"); nothing added
//     makes it roll a die of other sides ("D66" with a die is no "D67") or
//     repeat a command another number of times ("x3 2d6" with a die is no
//     "x4 2d6");
//   - a head marked "warned" is warned about at every pick, and no other
//     head is warned about when nothing is added.
// Then it prints how many lines whose macro the bot reads alone it does not
// read once composed.
//
//   node dicebot_heads_check.mjs <bcdice folder> <compose_lines program> <table>
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

import { openDiceBot } from '../dicebot.mjs';

const [modules, composer, table] = process.argv.slice(2);
if (!table) {
  console.error('usage: node dicebot_heads_check.mjs <bcdice folder> <compose_lines> <table>');
  process.exit(2);
}
const bot = openDiceBot(modules, 'dicebot_heads_check');

const heads = readFileSync(table, 'utf8')
  .split('\n')
  .filter((l) => l.trim() !== '' && !l.startsWith('#'))
  .map((l) => {
    const [system, macro, mark = ''] = l.split('\t');
    return { system, macro, warned: mark === 'warned' };
  });

const timed = [[0, 0], [0, 3], [1, -2]];
const settings = [];
for (const fate of [0, 1, 2])
  for (const dice of [-1, 0, 1])
    for (const bonus of [-5, 0, 10])
      for (const [timedDice, timedBonus] of timed) settings.push({ fate, dice, bonus, timedDice, timedBonus });
const nothing = settings.findIndex((s) => !s.fate && !s.dice && !s.bonus && !s.timedDice && !s.timedBonus);

const cases = heads.flatMap((head) => settings.map((s) => ({ head, s })));
const input = cases
  .map(({ head, s }) => [head.macro, s.fate, s.dice, s.bonus, s.timedDice, s.timedBonus].join('\t'))
  .join('\n');
const run = spawnSync(composer, [], { input: input + '\n', maxBuffer: 1 << 26 });
if (run.status !== 0) {
  console.error(`dicebot_heads_check: ${composer} failed: ${run.stderr}`);
  process.exit(1);
}
const lines = run.stdout.toString('utf8').split('\n').slice(0, -1);
if (lines.length !== cases.length) {
  console.error(`dicebot_heads_check: ${lines.length} lines composed for ${cases.length} cases`);
  process.exit(1);
}
cases.forEach((c, i) => ([c.line, c.warning] = lines[i].split('\t')));

// How many times the bot ran a repeated command ("#1", "#2"... begin its
// answers); 1 for a command that is not repeated.
const repeats = (result) => Math.max(1, (result.text.match(/^#\d+$/gm) ?? []).length);

let failed = 0;
const fail = (c, why) => {
  failed++;
  const s = c.s;
  console.log(
    `FAIL ${c.head.system} ${JSON.stringify(c.head.macro)} (fate ${s.fate}, modifier ${s.dice}d${s.bonus >= 0 ? '+' : ''}${s.bonus}, ` +
      `timed ${s.timedDice}d${s.timedBonus >= 0 ? '+' : ''}${s.timedBonus}): ${JSON.stringify(c.line)}: ${why}`,
  );
};

let readAlone = 0, notReadOfThem = 0, notReadOthers = 0, warnedLines = 0;
for (let h = 0; h < heads.length; h++) {
  const head = heads[h];
  const alone = (await bot.read(head.system, head.macro)) !== null;
  const own = cases.slice(h * settings.length, (h + 1) * settings.length);
  const bare = own[nothing];
  const bareResult = await bot.read(head.system, bare.line);
  if (!bareResult) fail(bare, `${head.system} does not read it with nothing added`);
  if (!head.warned && bare.warning) fail(bare, `warned with nothing added: ${bare.warning}`);
  for (const c of own) {
    const result = await bot.read(head.system, c.line);
    if (c.warning) warnedLines++;
    if (alone) readAlone++;
    if (!result) {
      if (alone) notReadOfThem++;
      else notReadOthers++;
      fail(c, `${head.system} does not read it${c.warning ? ` (warned: ${c.warning})` : ''}`);
      continue;
    }
    if (head.warned && !c.warning) fail(c, 'not warned about');
    if (!bareResult) continue;
    const s = c.s;
    // Dice and bonus can land on one number ("CCB<=50" with a die and -1).
    const added = s.fate + s.dice + s.timedDice + s.bonus + s.timedBonus !== 0;
    if (added && !c.warning && result.text === bareResult.text)
      fail(c, `${head.system} answers as to the line with nothing added (${JSON.stringify(result.text)}), and no warning says so`);
    const bonusAlone = s.fate === 0 && s.dice === 0 && s.timedDice === 0;
    if (bonusAlone && result.rands.length > bareResult.rands.length)
      fail(c, `a bonus alone makes the bot roll more dice: ${JSON.stringify(result.text)}`);
    const bareSides = new Set(bareResult.rands.map(([, sides]) => sides));
    if (result.rands.some(([, sides]) => !bareSides.has(sides)))
      fail(c, `the bot rolls a die of other sides: ${JSON.stringify(result.text)}`);
    if (repeats(result) !== repeats(bareResult))
      fail(c, `the bot repeats the command ${repeats(result)} times, not ${repeats(bareResult)}`);
  }
}
console.log(
  `${heads.length} heads, ${cases.length} lines. Of the ${readAlone} lines whose macro the bot reads alone, ` +
    `${notReadOfThem} are not read once composed; of the others (macros the bot does not read as written), ` +
    `${notReadOthers} are not read once composed. ${warnedLines} lines come with a warning.`,
);
console.log(failed === 0 ? 'all passed' : `${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
