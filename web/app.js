// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser edition of Vexil: the same 100 flags, the same word entry and scoring as the
// desktop game, checkpoints kept on the device, and a finished cycle sent to the club's mobile
// table. The rules themselves live in rules.js.
import {
  letterOf, wordKeyLetter, enterLetter, isCheckpoint, DeleteCode, LetterCount,
  worldTopPassportRuleBroken, recordPostBody, placeOfAnswer, fromWindows1251, championPlace,
} from './rules.js';

const $ = (id) => document.getElementById(id);
const Keys = {
  progress: 'vexil.progress', champions: 'vexil.champions', passport: 'vexil.passport',
  outbox: 'vexil.outbox', muted: 'vexil.muted',
};
const DefaultPassport = { nick: 'Incognito', country: '1-001', city: 'Moscow', sex: 'M' };

let game = null; // game.json: puzzles, texts, letters, continents
const state = { konNo: 0, score: 0, startScore: 0, line: '', answer: '', closed: false };
const buttons = []; // letter buttons 1 ... 32 at [1 ... 32]

function load(key, fallback) {
  try {
    const v = JSON.parse(localStorage.getItem(key));
    return v ?? fallback;
  } catch {
    return fallback; // a damaged entry is as good as none
  }
}
function save(key, value) {
  try {
    localStorage.setItem(key, JSON.stringify(value));
  } catch {
    // A full or forbidden store: the game goes on, only this save is lost.
    showProblem('Прогресс не удалось сохранить на этом устройстве.');
  }
}
function showProblem(text) {
  const p = $('problem');
  p.textContent = text;
  p.hidden = !text;
}
const T = (key) => (game && game.texts[key]) || key;

// Sounds ----------------------------------------------------------------------------------------
// Each effect is decoded once into memory and played from there: a tap starts no download and no
// media element, so it costs its frame nothing.
const sounds = new Map(); // name -> Promise of an AudioBuffer
let audio = null;
let muted = load(Keys.muted, false) === true;
function soundContext() {
  try {
    audio ??= new AudioContext();
  } catch {
    return null; // no sound on this device: the game is silent, never stuck
  }
  return audio;
}
function soundBuffer(name) {
  let buffer = sounds.get(name);
  if (!buffer) {
    buffer = fetch('assets/' + name.toLowerCase() + '.wav')
      .then((r) => r.arrayBuffer())
      .then((bytes) => audio.decodeAudioData(bytes));
    buffer.catch(() => sounds.delete(name)); // fetched again at its next use
    sounds.set(name, buffer);
  }
  return buffer;
}
function play(name) {
  if (muted || !soundContext()) return;
  if (audio.state === 'suspended') audio.resume().catch(() => {});
  soundBuffer(name).then((b) => {
    const source = audio.createBufferSource();
    source.buffer = b;
    source.connect(audio.destination);
    source.start();
  }, () => {});
}
// The sound machinery and the effects of a tap are made ready while the player looks at the
// first flag, so that the first tap costs no more than the others. (The context waits silent
// until that tap lets it sound.)
function warmSounds() {
  if (muted || !soundContext()) return;
  for (const name of ['WClick', 'WG_Ai', 'WGMil']) soundBuffer(name).catch(() => {});
}
function showMute() {
  $('mute').setAttribute('aria-pressed', String(muted));
  $('mute').textContent = muted ? '×♪' : '♪';
  $('mute').setAttribute('aria-label', muted ? 'Звук выключен' : 'Звук включён');
}

// Puzzle screen ---------------------------------------------------------------------------------
function buildLetters() {
  const box = $('letters');
  for (let i = 1; i <= LetterCount; i++) {
    const b = document.createElement('button');
    b.type = 'button';
    b.className = 'letter';
    b.textContent = letterOf(i);
    b.setAttribute('aria-label', 'Буква ' + letterOf(i));
    b.addEventListener('click', () => pressLetter(letterOf(i)));
    box.append(b);
    buttons[i] = b;
  }
}

function showBoxes() {
  $('score').textContent = String(state.score);
  $('tick').textContent = state.konNo + T('PuzzleCountSuffix');
}

function drawWord(outcome) {
  const tiles = $('tiles');
  // Only the changed end of the word is touched: a tap costs one tile, not eleven.
  while (tiles.children.length > state.line.length) tiles.lastChild.remove();
  for (let i = tiles.children.length; i < state.line.length; i++) {
    // The letter itself, on the game's letter picture once that has come: a tile never waits
    // for the network.
    const tile = document.createElement('span');
    tile.className = 'tile';
    tile.textContent = state.line[i];
    tile.style.backgroundImage = 'url(' + game.letters[state.line.charCodeAt(i) - 0x0410] + ')';
    tiles.append(tile);
  }
  const right = state.closed && state.line === state.answer;
  $('verdict').src = right ? 'assets/gyes.png' : 'assets/gno.png';
  $('verdict').alt = right ? 'верно' : 'неверно';
  $('game').dataset.verdict = right ? 'right' : 'wrong';
  const said = $('said');
  if (outcome === 'Solved') said.textContent = '✓ ' + state.line + ' — верно!';
  else if (outcome === 'Refused') said.textContent = state.line.length ? 'Больше букв не поместится' : 'Стирать нечего';
  else said.textContent = state.line ? state.line + ' — ещё не ответ' : '';
}

function setMoves() {
  const checkpoint = isCheckpoint(state.konNo);
  $('exit').disabled = !(state.closed && checkpoint);
  $('next').disabled = state.closed && checkpoint;
}

function pressLetter(code) {
  const outcome = enterLetter(state, code);
  if (outcome === 'Ignored') return;
  if (outcome === 'Refused') {
    play('WG_Ai');
    drawWord(outcome);
    return;
  }
  drawWord(outcome);
  if (outcome === 'Solved') {
    play('WGMil');
    setMoves();
    showBoxes();
    if (isCheckpoint(state.konNo)) keepCheckpoint();
  } else {
    play('WClick');
  }
}

let flagReady = null;
function startPuzzle() {
  state.konNo += 1;
  state.line = '';
  state.closed = false;
  const puzzle = game.puzzles[state.konNo - 1];
  state.answer = puzzle.answer;
  const flag = $('flag');
  flag.src = puzzle.picture;
  flagReady = flag.decode().then(() => showProblem(''),
    () => showProblem('Картинку флага не удалось загрузить: ' + puzzle.picture + '. Она появится, когда будет связь с клубом.'));
  $('game').dataset.kon = String(state.konNo);
  drawWord('');
  setMoves();
  showBoxes();
  // The next flag is fetched while this one is played.
  const next = game.puzzles[state.konNo];
  if (next) new Image().src = next.picture;
}

function nextClick() {
  play('WClick');
  if (!isCheckpoint(state.konNo)) {
    startPuzzle();
    return;
  }
  state.closed = true; // a checkpoint left unsolved: only Exit remains
  setMoves();
  keepCheckpoint();
}

// A closed checkpoint is where play can stop: it is kept at once, so a closed tab or a reload
// goes on from here.
function keepCheckpoint() {
  save(Keys.progress, { konNo: state.konNo, score: state.score });
}

function exitClick() {
  play('WClick');
  keepCheckpoint();
  if (state.konNo >= game.puzzleCount) finishCycle();
  else showSaved();
}

function showSaved() {
  $('saved-title').textContent = T('Exit');
  $('saved-text').textContent = T('TheProgressIsKeptOnThisComputer') + ' ' + state.konNo + T('PuzzleCountSuffix') + ', '
    + T('Score') + ' ' + state.score + '.';
  $('saved').showModal();
}

// End of a cycle ----------------------------------------------------------------------------------
function finishCycle() {
  const champions = load(Keys.champions, []);
  const passport = load(Keys.passport, DefaultPassport);
  const place = championPlace(champions.map((c) => c.score), state.score);
  if (place) {
    champions.splice(place - 1, 0, { nick: passport.nick, score: state.score });
    champions.length = Math.min(champions.length, 10);
    save(Keys.champions, champions);
  }
  // The cycle is over either way: a reload starts a new one, the result is in the table.
  save(Keys.progress, { konNo: 0, score: 0, finished: { score: state.score, place } });
  showEnd(state.score, place);
}

function showEnd(score, place) {
  $('end-title').textContent = T('TheCompletionOfGame');
  const good = place >= 1 && place <= 10;
  play(good ? 'WFGut' : 'WFBad');
  $('end-line1').textContent = good ? T('Congratulations') : T('OurRegrets');
  $('end-line2').textContent = place === 1 ? T('YourOutcomeBest') : good ? T('GoodOutcome') : T('YourOutcomeKeepsToWishBest');
  $('end-line3').textContent = T('Outcome') + ' ' + score + (good ? ' ;  ' + T('PlaceColon') + ' ' + place : '');
  const list = $('champions');
  list.replaceChildren();
  for (const c of load(Keys.champions, [])) {
    const li = document.createElement('li');
    li.textContent = c.nick + ' — ' + c.score;
    list.append(li);
  }
  const sendable = score >= game.worldTopMinScore;
  $('send-part').hidden = !sendable;
  $('sent').textContent = $('passport').dataset.sent === 'yes' ? 'World Top Ten ✓' : '';
  if (sendable) fillPassport(score);
  $('end').showModal();
}

function fillPassport(score) {
  const p = { ...DefaultPassport, ...load(Keys.passport, {}) };
  const continent = $('continent');
  const names = ['Europe', 'Asia', 'NorthAmerica', 'SouthAmerica', 'Oceania', 'Africa'];
  continent.replaceChildren(...names.map((n, i) => new Option(T(n), String(i + 1))));
  const [c, num] = [Number(p.country[0]) || 1, Number(p.country.slice(2)) || 0];
  continent.value = String(c);
  fillCountries(c, num);
  $('nick').value = p.nick;
  $('city').value = p.city;
  $('sex').value = p.sex === 'W' ? 'W' : 'M';
  $('passport').dataset.score = String(score);
  checkPassport();
}

function fillCountries(continent, selected) {
  const rows = game.continents[continent - 1] || [];
  $('country').replaceChildren(...rows.map((name, i) => new Option(name, String(i))));
  $('country').value = String(selected < rows.length ? selected : 0);
}

function passportOfForm() {
  return {
    nick: $('nick').value, city: $('city').value, sex: $('sex').value,
    country: $('continent').value + '-' + String($('country').value).padStart(3, '0'),
  };
}

function checkPassport() {
  const p = passportOfForm();
  const rule = worldTopPassportRuleBroken(p.nick, p.city);
  $('rule').textContent = rule ? T(rule) : '';
  $('passport').dataset.valid = rule ? 'no' : 'yes';
  $('send').disabled = !!rule || $('passport').dataset.sent === 'yes';
  if (!rule) save(Keys.passport, p);
  return !rule;
}

async function postRecord(entry) {
  const body = recordPostBody(entry.passport, entry.score);
  const response = await fetch(new URL('../records', location.href), {
    method: 'POST', body, cache: 'no-store',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
  });
  if (!response.ok) return -1;
  return placeOfAnswer(fromWindows1251(new Uint8Array(await response.arrayBuffer())));
}

// A send that finds no connection waits in the outbox and goes when the phone is online again.
async function sendOutbox() {
  const outbox = load(Keys.outbox, []);
  while (outbox.length) {
    let place;
    try {
      place = await postRecord(outbox[0]);
    } catch {
      return false; // still offline: try again later
    }
    outbox.shift();
    save(Keys.outbox, outbox);
    reportSent(place);
  }
  return true;
}

function reportSent(place) {
  if (place > 0) $('sent').textContent = 'World Top Ten: ' + T('PlaceColon') + ' ' + place;
  else $('sent').textContent = T('UnableToWriteTheResultOfTheGame');
  $('sent').dataset.place = String(place);
}

async function sendClick(event) {
  event.preventDefault();
  if (!checkPassport()) return;
  play('WClick');
  $('send').disabled = true;
  $('passport').dataset.sent = 'yes';
  const outbox = load(Keys.outbox, []);
  outbox.push({ passport: passportOfForm(), score: Number($('passport').dataset.score) });
  save(Keys.outbox, outbox);
  // A cycle goes to the world Top Ten once, however often its end is shown again.
  const progress = load(Keys.progress, {});
  if (progress.finished) {
    progress.finished.sent = true;
    save(Keys.progress, progress);
  }
  if (!(await sendOutbox())) $('sent').textContent = 'Нет связи с клубом: результат уйдёт, когда связь появится.';
}

function newCycle() {
  $('end').close();
  $('passport').dataset.sent = '';
  state.konNo = 0;
  state.score = 0;
  state.startScore = 0;
  save(Keys.progress, { konNo: 0, score: 0 });
  startPuzzle();
}

// Keyboard: a Russian layout, or Latin keys for the Russian letter on them, as on the desktop.
function keyDown(e) {
  if (e.ctrlKey || e.altKey || e.metaKey || document.querySelector('dialog[open]')) return;
  if (e.target instanceof HTMLInputElement || e.target instanceof HTMLSelectElement) return;
  if (e.key === 'Backspace') {
    e.preventDefault();
    pressLetter(DeleteCode);
  } else if (e.key === 'Enter') {
    // The one move open: "Дальше", or Exit at a closed checkpoint.
    const target = !$('next').disabled ? $('next') : !$('exit').disabled ? $('exit') : null;
    if (target && document.activeElement !== target) {
      e.preventDefault();
      target.click();
    }
  } else {
    const i = wordKeyLetter(e.key);
    if (i && !buttons[i].disabled) {
      e.preventDefault();
      pressLetter(letterOf(i));
    }
  }
}

async function main() {
  showMute();
  try {
    const response = await fetch('game.json');
    if (!response.ok) throw new Error(String(response.status));
    game = await response.json();
  } catch (e) {
    showProblem('Игру не удалось загрузить (' + e.message + '). Откройте страницу, когда будет связь с клубом.');
    return;
  }
  buildLetters();
  $('exit').textContent = T('Exit');
  $('next').textContent = T('Next');
  $('star').title = T('BaseStarHint');
  $('nick-label').textContent = T('NickInAccount');
  $('country-label').textContent = T('Country');
  $('city-label').textContent = T('City');
  $('sex-label').textContent = T('Sex');
  $('sex-m').textContent = T('Male');
  $('sex-w').textContent = T('Female');
  $('send-title').textContent = 'World Top Ten — ' + T('Passport');

  // What the device kept: a closed checkpoint (a multiple of 5, the last flag too), and a
  // finished cycle whose end was not yet dismissed. Anything else starts a new cycle.
  const progress = load(Keys.progress, {});
  const konNo = Number.isInteger(progress.konNo) && progress.konNo >= 0 && progress.konNo <= game.puzzleCount
    && isCheckpoint(progress.konNo) ? progress.konNo : 0;
  const score = Number.isInteger(progress.score) && progress.score >= 0 && progress.score <= konNo ? progress.score : 0;
  const lastFlag = konNo === game.puzzleCount;
  state.konNo = lastFlag ? konNo - 1 : konNo;
  state.score = score;
  state.startScore = score;
  startPuzzle();
  if (lastFlag) {
    // The cycle's last flag was closed, but Exit not yet pressed: only Exit remains.
    state.closed = true;
    setMoves();
  }
  const finished = progress.finished;
  await flagReady;
  $('game').setAttribute('aria-busy', 'false');
  document.body.dataset.ready = '1';
  performance.mark('vexil-first-flag');
  // The map and the gilt frames go on once they have all come, never half-dressed.
  Promise.all(['assets/bg.jpg', 'assets/ramka1.png', 'assets/gramka2.png'].map((src) => {
    const img = new Image();
    img.src = src;
    return img.decode();
  })).then(() => document.body.classList.add('dressed'), () => {});
  // The letter pictures of the tiles, while the player looks at the flag.
  Promise.all(game.letters.map((src) => {
    const img = new Image();
    img.src = src;
    return img.decode();
  })).then(() => document.body.classList.add('letters-ready'), () => {});
  (window.requestIdleCallback ?? setTimeout)(warmSounds);

  $('next').addEventListener('click', nextClick);
  $('exit').addEventListener('click', exitClick);
  // A phone has no Backspace: the one button the desktop does without.
  $('erase').addEventListener('click', () => pressLetter(DeleteCode));
  $('go-on').addEventListener('click', () => {
    $('saved').close();
    startPuzzle();
  });
  $('again').addEventListener('click', newCycle);
  // The end of a cycle is left by "Новая игра" only: Esc would leave the finished cycle on the
  // screen, ready to be counted twice.
  $('end').addEventListener('cancel', (e) => e.preventDefault());
  $('mute').addEventListener('click', () => {
    muted = !muted;
    save(Keys.muted, muted);
    showMute();
  });
  $('passport').addEventListener('input', checkPassport);
  $('continent').addEventListener('change', () => {
    fillCountries(Number($('continent').value), 0);
    checkPassport();
  });
  $('passport').addEventListener('submit', sendClick);
  document.addEventListener('keydown', keyDown);
  window.addEventListener('online', sendOutbox);
  if (finished && Number.isInteger(finished.score) && !lastFlag && konNo === 0) {
    $('passport').dataset.sent = finished.sent ? 'yes' : '';
    showEnd(finished.score, Number(finished.place) || 0);
  }
  sendOutbox().catch(() => {});

  // The game's own face and the offline copy come after the first flag: they never hold it up.
  const font = new FontFace('Vexil', 'url(assets/game-font.ttf)');
  font.load().then((f) => {
    document.fonts.add(f);
    document.body.classList.add('game-font');
  }).catch(() => {});
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
}

main();
