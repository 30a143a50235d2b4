// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The rules the browser edition shares with the desktop game: the letters, the keys that type
// them, what a letter does to the word, the checkpoints, the passport's text rule and the club's
// single-byte wire. tests/cases/ holds the cases both editions' tests read.

export const LetterCount = 32;
export const DeleteCode = '#';
export const CheckpointEvery = 5;
export const MaxAnswerLength = 11;

const FirstCapital = 0x0410; // А
const FirstSmall = 0x0430; // а

export function letterOf(i) {
  return i >= 1 && i <= LetterCount ? String.fromCharCode(FirstCapital + i - 1) : ' ';
}

export function letterIndex(ch) {
  const i = ch.length === 1 ? ch.charCodeAt(0) - FirstCapital + 1 : 0;
  return i >= 1 && i <= LetterCount ? i : 0;
}

export function isCheckpoint(konNo) {
  return konNo % CheckpointEvery === 0;
}

// The standard Russian layout over the US one, as on the desktop: a key without a Russian
// layout types the Russian letter printed on it.
const RussianKeys = {
  q: 'Й', w: 'Ц', e: 'У', r: 'К', t: 'Е', y: 'Н', u: 'Г', i: 'Ш', o: 'Щ', p: 'З', '[': 'Х', ']': 'Ъ',
  a: 'Ф', s: 'Ы', d: 'В', f: 'А', g: 'П', h: 'Р', j: 'О', k: 'Л', l: 'Д', ';': 'Ж', "'": 'Э',
  z: 'Я', x: 'Ч', c: 'С', v: 'М', b: 'И', n: 'Т', m: 'Ь', ',': 'Б', '.': 'Ю',
  '{': 'Х', '}': 'Ъ', ':': 'Ж', '"': 'Э', '<': 'Б', '>': 'Ю',
};

// The letter (1 ... 32) a typed character stands for, 0 for none.
export function wordKeyLetter(typed) {
  if (typeof typed !== 'string' || typed.length !== 1) return 0;
  const c = typed.charCodeAt(0);
  if (c >= FirstSmall && c < FirstSmall + LetterCount) return c - FirstSmall + 1;
  if (c >= FirstCapital && c < FirstCapital + LetterCount) return c - FirstCapital + 1;
  const latin = typed >= 'A' && typed <= 'Z' ? typed.toLowerCase() : typed;
  const russian = RussianKeys[latin];
  return russian ? letterIndex(russian) : 0;
}

// A letter or DeleteCode entered into the running puzzle: 'Ignored' once it is solved, 'Refused'
// for a full word or nothing to delete, 'Typed', or 'Solved' (the puzzle closes, one point).
export function enterLetter(state, code) {
  if (state.closed) return 'Ignored';
  const n = state.line.length;
  const deleting = code === DeleteCode;
  if ((!deleting && n >= MaxAnswerLength) || (deleting && n === 0)) return 'Refused';
  state.line = deleting ? state.line.slice(0, -1) : state.line + code;
  if (state.line !== state.answer) return 'Typed';
  state.closed = true;
  state.score += 1;
  return 'Solved';
}

// Windows-1251, the club's wire and the passport's alphabet: ASCII, Ё, ё and А ... я. Null for a
// text holding anything else, which the desktop cannot send either.
export function toWindows1251(text) {
  const out = [];
  for (const ch of text) {
    const c = ch.codePointAt(0);
    if (c < 0x80) out.push(c);
    else if (c >= 0x0410 && c <= 0x044f) out.push(c - 0x0410 + 0xc0);
    else if (c === 0x0401) out.push(0xa8);
    else if (c === 0x0451) out.push(0xb8);
    else return null;
  }
  return Uint8Array.from(out);
}

export function fromWindows1251(bytes) {
  let s = '';
  for (const b of bytes) {
    if (b < 0x80) s += String.fromCharCode(b);
    else if (b >= 0xc0) s += String.fromCharCode(b - 0xc0 + 0x0410);
    else if (b === 0xa8) s += 'Ё';
    else if (b === 0xb8) s += 'ё';
    else s += '?';
  }
  return s;
}

export const PassportTextUnusable = 1;
export const PassportTextCyrillic = 2;
export const PassportTextLatin = 3;
const NickMaxLength = 12;
const CityMaxLength = 15;
const Signs = '!(),-.?@_';

// field: 'character', 'nick' or 'city'. 1 unusable, 2 usable with Cyrillic letters, 3 usable
// and free of them.
export function checkPassportText(text, field) {
  if (!text) return PassportTextUnusable;
  const bytes = toWindows1251(text);
  if (!bytes) return PassportTextUnusable;
  if (field !== 'character') {
    const limit = field === 'nick' ? NickMaxLength : CityMaxLength;
    if (bytes.length > limit || bytes.length === 1) return PassportTextUnusable;
  }
  let result = PassportTextLatin;
  for (const b of bytes) {
    const cyrillic = b >= 0xc0 || b === 0xa8 || b === 0xb8;
    const latin = (b >= 0x41 && b <= 0x5a) || (b >= 0x61 && b <= 0x7a);
    const digit = b >= 0x30 && b <= 0x39;
    const sign = Signs.includes(String.fromCharCode(b));
    if (cyrillic) result = PassportTextCyrillic;
    else if (!latin && !digit && !sign) return PassportTextUnusable;
  }
  return result;
}

// Which rule keeps a passport from the world Top Ten, as the name of its text-table row; empty
// when it can be sent.
export function worldTopPassportRuleBroken(nick, city) {
  const n = checkPassportText(nick, 'nick');
  if (n === PassportTextCyrillic) return 'TheWorldTopTenTakesLatinNicksOnly';
  if (n === PassportTextUnusable)
    return checkPassportText(nick, 'character') === PassportTextUnusable
      ? 'TheNickIsWrittenInLatinLetters'
      : 'FromTwoToTwelveCharacters';
  if (checkPassportText(city, 'city') === PassportTextUnusable) return 'TheCityRule';
  return '';
}

// The club's plain-text form body: Windows-1251 bytes, only % & = + inside a value escaped.
export function plainTextBody(fields) {
  const parts = [];
  for (const [key, value] of fields) {
    const bytes = toWindows1251(String(value));
    if (!bytes) return null;
    const escaped = [];
    for (const b of bytes) {
      if (b === 0x25 || b === 0x26 || b === 0x3d || b === 0x2b)
        for (const c of '%' + b.toString(16).toUpperCase()) escaped.push(c.charCodeAt(0));
      else escaped.push(b);
    }
    parts.push([...toWindows1251(key), 0x3d, ...escaped]);
  }
  const out = [];
  parts.forEach((p, i) => {
    if (i) out.push(0x26);
    out.push(...p);
  });
  return Uint8Array.from(out);
}

// The post of a finished cycle to the mobile table, in the desktop send dialog's order.
export const MobileTopTableId = 148;
export function recordPostBody(passport, score) {
  return plainTextBody([
    ['gid', MobileTopTableId], ['nick', passport.nick], ['city', passport.city],
    ['country', passport.country], ['score', score], ['R7', passport.sex], ['R8', '4.2'],
    ['R9', '#'], ['R10', '#*'],
  ]);
}

// "$<place>" from the records script; -1 for anything else.
export function placeOfAnswer(text) {
  const m = /^\s*\$(-?\d+)/.exec(text);
  return m ? Number(m[1]) : -1;
}

// Where a finished cycle enters the device's champions, best first (1 ... 10), 0 when it does
// not. As on the desktop, a new result goes above an equal one.
export function championPlace(scores, score, size = 10) {
  let place = 1;
  for (const s of scores) if (s > score) place += 1;
  return place <= size ? place : 0;
}
