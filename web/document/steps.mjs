// Postup výpočtu in the document: the coefficients as the program read
// them, and the twenty terms in the order the program adds them, a row
// each, with the program's subtotal and result lines where it writes
// them. A term's button chooses it (a tap, Enter, Space), the arrow keys
// the one beside it, Home and End the first and the last (the update
// keeps a choice within the twenty); the chosen term's ten cells are
// marked in the coefficients by a frame, bold figures and a line under
// them, not by colour alone. Only the chosen term's button is a stop of
// Tab, so that the twenty are one stop. The markup is made of numbers
// and the page's own words; the program's lines go in as text.
import { ColumnCount, RowCount } from '../model/grid.mjs';
import { SubtotalEvery, TermCount } from '../model/terms.mjs';

const TermKeys = { ArrowDown: 1, ArrowUp: -1, ArrowRight: 1, ArrowLeft: -1, Home: -TermCount, End: TermCount };

export class StepsView {
  // actions: { chose(index) }
  constructor(box, texts, actions) {
    this.box = box;
    this.texts = texts;
    this.run = null;
    this.built = false;
    this.chosen = null;
    const index = (event) => Number(event.target.closest('.term')?.id.slice(5) ?? NaN);
    box.addEventListener('click', (event) => {
      if (index(event) >= 0) actions.chose(index(event));
    });
    box.addEventListener('keydown', (event) => {
      const at = index(event);
      const to = at + TermKeys[event.key];
      if (!(to >= -TermCount)) return;
      event.preventDefault();
      actions.chose(to);
    });
  }

  // STEPS: the view's ({ run, numbers, subtotals, result, terms, chosen }).
  apply(steps) {
    if (steps.run !== this.run || (steps.terms !== null) !== this.built) this.build(steps);
    if (steps.chosen !== this.chosen) this.choose(steps);
  }

  build({ run, numbers, subtotals, result, terms }) {
    const { texts } = this;
    const range = [...Array(RowCount).keys()];
    const rows = range.map((row) => `<tr><th scope="row">${texts.rowName(row)}</th>` +
      `${range.map((column) => `<td>${numbers[row * ColumnCount + column]}</td>`).join('')}</tr>`);
    const termRows = (terms ?? []).map((term, index) => {
      const factors = term.factors.map(({ row, column, value }) =>
        `<span class="factor"><small>${texts.factorPlace(row, column)}</small>${value}</span>`).join(' · ');
      const exact = term.exact === null ? '' : `<span class="wrapped">${texts.wrapped(term.exact)}</span>`;
      const line = (index + 1) % SubtotalEvery === 0 && index < TermCount - 1 || index === TermCount - 1 ?
        '<tr class="sum"><td colspan="4"></td></tr>' : '';
      return `<tr><th scope="row"><button id="term-${index}" class="term" tabindex="${index ? -1 : 0}" ` +
        `aria-pressed="false" aria-label="${texts.termName(term)}">${term.number} ${term.subtracted ? '−' : '+'}` +
        `</button></th><td class="factors">${factors}</td><td>${term.product}${exact}</td><td>${term.total}</td></tr>${line}`;
    });
    this.box.innerHTML = `<div class="grid-box" tabindex="-1"><table class="coefficients" aria-label="${texts.stepsGrid}">` +
      `<tr><td></td>${range.map((column) => `<th>${texts.columnName(column)}</th>`).join('')}</tr>${rows.join('')}` +
      `</table></div><table class="terms" aria-label="${texts.steps}"><tr>` +
      `${texts.stepsColumns.map((name) => `<th>${name}</th>`).join('')}</tr>${termRows.join('')}</table>`;
    // The program's own lines, as text.
    [...subtotals, result].forEach((text, i) => {
      const cell = this.box.querySelectorAll('.sum td')[i];
      if (cell) cell.textContent = text;
    });
    this.run = run;
    this.built = termRows.length > 0;
    this.chosen = null;
  }

  // The chosen term's cells marked and its row in view, the coefficients
  // scrolled to its first cell.
  choose({ chosen, terms }) {
    const { box } = this;
    for (const node of box.querySelectorAll('.in')) node.classList.remove('in');
    for (const button of box.querySelectorAll('.term')) {
      button.tabIndex = -1;
      button.setAttribute('aria-pressed', 'false');
    }
    this.chosen = chosen;
    const button = box.querySelector(`#term-${chosen ?? 0}`);
    if (!button) return;
    button.tabIndex = 0;
    if (chosen === null) return;
    button.setAttribute('aria-pressed', 'true');
    button.closest('tr').classList.add('in');
    const cells = box.querySelectorAll('.coefficients td:not(:empty)');
    const marked = terms[chosen].factors.map(({ row, column }) => cells[row * RowCount + column]);
    for (const cell of marked) cell.classList.add('in');
    const row = button.closest('tr');
    const grid = box.querySelector('.grid-box');
    // (After the focus has come to the row, which scrolls it into view.)
    // The row and the coefficients in view: where these stay at the
    // box's top, the row comes out from under them, and where the box is
    // too low for that, the coefficients come into view.
    requestAnimationFrame(() => {
      const under = grid.getBoundingClientRect().bottom - row.getBoundingClientRect().top;
      if (getComputedStyle(grid).position !== 'sticky') grid.scrollIntoView({ block: 'nearest' });
      else if (under > 0) box.scrollTop -= under;
      grid.scrollLeft = Math.max(0, marked[0].offsetLeft - grid.clientWidth / 2);
    });
  }
}
