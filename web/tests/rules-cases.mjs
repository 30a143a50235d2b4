// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser edition's rules against the case tables the desktop game's tests read too.
//   node rules-cases.mjs CASES_FOLDER
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  wordKeyLetter, enterLetter, isCheckpoint, checkPassportText, worldTopPassportRuleBroken,
  recordPostBody, toWindows1251, championPlace, placeOfAnswer, fromWindows1251,
} from '../rules.js';

const folder = process.argv[2];
if (!folder) {
  console.error('usage: node rules-cases.mjs CASES_FOLDER');
  process.exit(2);
}
const read = (name) => JSON.parse(readFileSync(join(folder, name), 'utf8'));
let failures = 0;
let checks = 0;
function expect(actual, expected, what) {
  checks += 1;
  const a = JSON.stringify(actual), e = JSON.stringify(expected);
  if (a !== e) {
    failures += 1;
    console.error(`FAIL ${what}: got ${a}, expected ${e}`);
  }
}
function table(file, name) {
  const rows = read(file)[name];
  if (!Array.isArray(rows) || rows.length === 0) {
    failures += 1;
    console.error(`FAIL ${file} holds no table ${name}`);
    return [];
  }
  return rows;
}

for (const row of table('word-entry.json', 'keys'))
  expect(wordKeyLetter(row.typed), row.letter, `key ${row.typed}`);

for (const row of table('word-entry.json', 'entry')) {
  const state = { answer: row.answer, line: '', closed: false, score: 0 };
  const outcomes = [...row.presses].map((code) => enterLetter(state, code));
  expect(outcomes, row.outcomes, `${row.name}: outcomes`);
  expect(state.line, row.line, `${row.name}: word`);
  expect(state.closed, row.closed, `${row.name}: closed`);
  expect(state.score, row.score, `${row.name}: score`);
}

for (const row of table('word-entry.json', 'checkpoints'))
  expect(isCheckpoint(row.konNo), row.checkpoint, `checkpoint ${row.konNo}`);

for (const row of table('passport.json', 'texts'))
  expect(checkPassportText(row.text, row.field), row.result, `"${row.text}" as ${row.field}`);

for (const row of table('passport.json', 'worldTop'))
  expect(worldTopPassportRuleBroken(row.nick, row.city), row.rule, `world Top Ten ${row.nick} / ${row.city}`);

for (const row of table('passport.json', 'recordPosts'))
  expect([...recordPostBody(row, row.score)], [...toWindows1251(row.body)], `record post of ${row.nick}`);

// The browser's own pieces: the device's champions and the records script's answer.
expect(championPlace([], 50), 1, 'first champion');
expect(championPlace([95, 90, 80], 90), 2, 'a tie goes above the earlier result, as on the desktop');
expect(championPlace([100, 99, 98, 97, 96, 95, 94, 93, 92, 91], 91), 10, 'a tie with the tenth enters');
expect(championPlace([100, 99, 98, 97, 96, 95, 94, 93, 92, 91], 90), 0, 'below the tenth stays out');
expect(placeOfAnswer('$7'), 7, 'a place');
expect(placeOfAnswer('error'), -1, 'a refusal');
expect(placeOfAnswer(''), -1, 'no answer');
expect(fromWindows1251(toWindows1251('Ёжик в тумане')), 'Ёжик в тумане', 'Windows-1251 both ways');
expect(toWindows1251('€'), null, 'a character outside Windows-1251');

console.log(`${checks} checks, ${failures} failed`);
process.exit(failures ? 1 : 0);
