// Postup výpočtu in the document: the coefficients as the program read
// them, and the twenty terms in the order the program adds them, each an
// option of one list, with the program's subtotal and result lines where
// it writes them. The list is a single-select listbox, which a screen
// reader keeps in focus mode: one stop of Tab, in which the arrow keys
// choose the term beside the chosen one, Home and End the first and the
// last (the update keeps a choice within the twenty), and a tap or a
// click chooses one; the choice follows the focus, and a screen reader
// says the chosen term's sentence, which is its option's name, as it
// comes to it. The chosen term's ten cells are marked in the
// coefficients by a frame, bold figures and a line under them, and its
// row by a shade and a frame: not by colour alone. The markup is made of
// numbers and the page's own words; the program's lines go in as text.
import { ColumnCount, RowCount } from '../model/grid.mjs';
import { markupText as markup } from './dom.mjs';
import { SubtotalEvery, TermCount, termSaid } from '../model/terms.mjs';

const Steps = { ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1 };

export class StepsView {
  // actions: { chose(index) }
  constructor(box, texts, actions) {
    this.box = box;
    this.texts = texts;
    this.run = null;
    this.built = false;
    this.chosen = null;
    box.addEventListener('click', (event) => {
      const option = event.target.closest('[role="option"]');
      if (option) actions.chose(Number(option.dataset.index));
    });
    box.addEventListener('keydown', (event) => {
      if (!event.target.matches('[role="listbox"]') || event.altKey || event.ctrlKey || event.metaKey) return;
      let to = null;
      if (event.key in Steps) to = (this.chosen ?? (Steps[event.key] > 0 ? -1 : 0)) + Steps[event.key];
      else if (event.key === 'Home') to = 0;
      else if (event.key === 'End') to = TermCount - 1;
      if (to === null) return;
      event.preventDefault();
      actions.chose(to);
    });
    // The choice follows the focus: a list come to by the keyboard with
    // none chosen chooses its first term (one come to by a pointer chooses
    // what it points at, and nothing moves under it before).
    let pointing = false;
    box.addEventListener('pointerdown', () => {
      pointing = true;
    });
    for (const type of ['click', 'keydown', 'focusout']) {
      box.addEventListener(type, () => {
        pointing = false;
      }, true);
    }
    box.addEventListener('focusin', (event) => {
      if (event.target.matches('[role="listbox"]') && this.chosen === null && this.built && !pointing) actions.chose(0);
    });
    // The chosen term stays in view as the screen changes (a phone turned,
    // its keyboard opened).
    new ResizeObserver(() => this.reveal()).observe(box);
  }

  // STEPS: the view's ({ run, numbers, subtotals, result, terms, chosen }).
  apply(steps) {
    if (steps.run !== this.run || (steps.terms !== null) !== this.built) this.build(steps);
    if (steps.chosen !== this.chosen) this.choose(steps);
  }

  build({ run, numbers, subtotals, result, terms }) {
    const { texts } = this;
    const range = [...Array(RowCount).keys()];
    const rows = range.map((row) => `<tr><th scope="row">${markup(texts.rowName(row))}</th>` +
      `${range.map((column) => `<td>${numbers[row * ColumnCount + column]}</td>`).join('')}</tr>`);
    const options = (terms ?? []).map((term, index) => {
      const factors = term.factors.map(({ row, column, value }) =>
        `<span class="factor"><small>${markup(texts.factorPlace(row, column))}</small>${value}</span>`).join(' · ');
      const exact = term.exact === null ? '' : `<span class="wrapped">${markup(texts.wrapped(term.exact))}</span>`;
      const line = (index + 1) % SubtotalEvery === 0 && index < TermCount - 1 || index === TermCount - 1 ?
        '<div class="sum" aria-hidden="true"></div>' : '';
      // Heard: the term's sentence; seen: its columns.
      return `<div role="option" id="term-${index}" data-index="${index}" class="term-row" aria-selected="false">` +
        `<span class="unseen">${markup(termSaid(texts, term))}</span><span class="term" aria-hidden="true">` +
        `${term.number} ${term.subtracted ? '−' : '+'}</span><span class="factors" aria-hidden="true">${factors}</span>` +
        `<span class="number" aria-hidden="true">${term.product}${exact}</span>` +
        `<span class="number" aria-hidden="true">${term.total}</span></div>${line}`;
    });
    const head = texts.stepsColumns.map((name, i) => `<span${i === 1 ? ' class="factors"' : ''}>${markup(name)}</span>`)
      .join('');
    // (The coefficients' box scrolls, and is no stop of Tab: some engines
    // make a box that scrolls one.)
    this.box.innerHTML = `<div class="grid-box" tabindex="-1"><table class="coefficients" ` +
      `aria-label="${markup(texts.stepsGrid)}">` +
      `<tr><td></td>${range.map((column) => `<th>${markup(texts.columnName(column))}</th>`).join('')}</tr>` +
      `${rows.join('')}</table></div>` +
      (options.length ? `<div class="terms-box" tabindex="-1"><div class="terms-head" aria-hidden="true">${head}</div>` +
        `<div id="terms" class="terms" role="listbox" tabindex="0" aria-label="${markup(texts.steps)}">` +
        `${options.join('')}</div></div>` : '');
    // The program's own lines, as text.
    [...subtotals, result].forEach((text, i) => {
      const cell = this.box.querySelectorAll('.sum')[i];
      if (cell) cell.textContent = text;
    });
    this.run = run;
    this.built = options.length > 0;
    this.chosen = null;
  }

  // The chosen term marked, its cells and its row in view.
  choose({ chosen, terms }) {
    const { box } = this;
    for (const node of box.querySelectorAll('.in')) node.classList.remove('in');
    for (const option of box.querySelectorAll('[aria-selected="true"]')) option.setAttribute('aria-selected', 'false');
    this.chosen = chosen;
    const list = box.querySelector('[role="listbox"]');
    const option = box.querySelector(`#term-${chosen ?? 0}`);
    if (!list || !option) return;
    if (chosen === null) {
      list.removeAttribute('aria-activedescendant');
      return;
    }
    option.setAttribute('aria-selected', 'true');
    option.classList.add('in');
    list.setAttribute('aria-activedescendant', option.id);
    const cells = box.querySelectorAll('.coefficients td:not(:empty)');
    for (const { row, column } of terms[chosen].factors) cells[row * RowCount + column].classList.add('in');
    requestAnimationFrame(() => this.reveal());
  }

  // The chosen term's row in view in the terms' box, below the names of
  // its columns, and the coefficients across to its cells; then, where the
  // page is higher than the screen, the page scrolled so that both are in
  // view.
  reveal() {
    const { box } = this;
    const option = box.querySelector('[role="option"][aria-selected="true"]');
    if (!option || box.hidden) return;
    const marked = [...box.querySelectorAll('.coefficients td.in')];
    const grid = box.querySelector('.grid-box');
    const termsBox = box.querySelector('.terms-box');
    const shown = option.getBoundingClientRect();
    const below = box.querySelector('.terms-head').getBoundingClientRect().bottom;
    const end = termsBox.getBoundingClientRect().top + termsBox.clientTop + termsBox.clientHeight;
    if (shown.top < below) termsBox.scrollTop -= below - shown.top;
    else if (shown.bottom > end) termsBox.scrollTop += Math.min(shown.bottom - end, shown.top - below);
    const at = grid.getBoundingClientRect().left - grid.scrollLeft;
    const left = Math.min(...marked.map((cell) => cell.getBoundingClientRect().left - at));
    const right = Math.max(...marked.map((cell) => cell.getBoundingClientRect().right - at));
    if (left < grid.scrollLeft || right > grid.scrollLeft + grid.clientWidth) {
      grid.scrollLeft = Math.max(0, (left + right - grid.clientWidth) / 2);
    }
    const from = grid.getBoundingClientRect().top;
    const to = option.getBoundingClientRect().bottom;
    if (from < 0) window.scrollBy(0, from);
    else if (to > window.innerHeight) window.scrollBy(0, Math.min(from, to - window.innerHeight));
  }
}
