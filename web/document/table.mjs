// The table's cells in the document: a real table, a header for each row
// and column, a field for each cell named by both, made the first time
// the table is shown. Enter and Tab go to the next cell in the order the
// program reads (Shift+Tab back), and on from the last cell to Spočítat;
// the arrow keys move between cells once the caret stands at the edge of
// the text, and Ctrl+Enter in any cell runs Spočítat. A cell's mark (what
// the program reads in it) is a sign and words, which a screen reader
// hears as the cell's description; an empty cell shows a grey 0 that a
// screen reader does not read as the cell's text, and hears that it is
// empty and what the program reads there.
import { CellCount, ColumnCount, RowCount } from '../model/grid.mjs';

// The sign before a mark's words, by its kind.
const Signs = { malformed: '!', note: 'i' };

export class TableView {
  // actions: { changed(index, text), left(index), pasted(index, text), compute() }
  constructor(box, texts, actions) {
    this.box = box;
    this.texts = texts;
    this.actions = actions;
    this.cells = null;
    this.marks = null;
    this.shown = [];
  }

  get built() {
    return this.cells !== null;
  }

  build() {
    const { texts } = this;
    const table = document.createElement('table');
    const caption = document.createElement('caption');
    caption.textContent = texts.tableCaption;
    table.append(caption);
    // The row of the unknowns' names and the column of the rows' names
    // are for the eye: each cell's own name says both, and a screen
    // reader counts the system's rows and columns, not the names'.
    const head = table.createTHead().insertRow();
    head.setAttribute('aria-hidden', 'true');
    head.append(document.createElement('td'));
    for (let column = 0; column < ColumnCount; ++column) {
      const header = document.createElement('th');
      header.scope = 'col';
      header.textContent = column < ColumnCount - 1 ? texts.columnName(column) : `= ${texts.columnName(column)}`;
      head.append(header);
    }
    const body = table.createTBody();
    this.cells = [];
    this.marks = [];
    for (let row = 0; row < RowCount; ++row) {
      const line = body.insertRow();

      const header = document.createElement('th');
      header.scope = 'row';
      header.setAttribute('aria-hidden', 'true');
      header.textContent = texts.rowName(row);
      line.append(header);
      for (let column = 0; column < ColumnCount; ++column) line.append(this.cell(row, column));
    }
    this.box.append(table);
  }

  cell(row, column) {
    const { actions } = this;
    const index = row * ColumnCount + column;
    const cell = document.createElement('td');

    const field = document.createElement('input');
    field.id = `cell-${index}`;
    // The text keyboard: a phone's number pad has no minus key on iOS,
    // and no letters for hexadecimal numbers anywhere.
    Object.assign(field, { type: 'text', autocomplete: 'off', spellcheck: false });
    field.setAttribute('autocapitalize', 'off');
    field.setAttribute('autocorrect', 'off');
    field.setAttribute('enterkeyhint', index === CellCount - 1 ? 'done' : 'next');
    field.setAttribute('aria-label', this.texts.cellName(row, column));
    field.setAttribute('aria-describedby', `cell-mark-${index}`);
    const zero = document.createElement('span');
    zero.className = 'zero';
    zero.setAttribute('aria-hidden', 'true');
    zero.textContent = '0';
    // The mark's words are the field's description, which a screen
    // reader says with the field; as text of the cell it would say them
    // once more. Its sign is only for the eye.
    const mark = document.createElement('span');
    mark.setAttribute('aria-hidden', 'true');
    const sign = document.createElement('span');
    sign.className = 'sign';
    const words = document.createElement('span');
    words.id = `cell-mark-${index}`;
    mark.append(sign, words);
    cell.append(field, zero, mark);
    field.addEventListener('input', () => actions.changed(index, field.value));
    field.addEventListener('change', () => actions.left(index));
    field.addEventListener('blur', () => actions.left(index));
    field.addEventListener('keydown', (event) => this.key(event, index));
    field.addEventListener('paste', (event) => {
      const text = event.clipboardData?.getData('text/plain') ?? '';
      if (!/[\r\n\t;]| \S/.test(text.trim())) return;  // one number: the field takes it
      event.preventDefault();
      actions.pasted(index, text);
    });
    field.addEventListener('focus', () => field.scrollIntoView({ block: 'nearest', inline: 'nearest' }));
    this.cells.push(field);
    this.marks.push(mark);
    return cell;
  }

  // Enter and Tab: the next cell; the arrows, where the caret is at the
  // edge; Ctrl+Enter: Spočítat.
  key(event, index) {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      this.actions.compute();
      return;
    }
    const field = this.cells[index];
    const atStart = field.selectionStart === 0 && field.selectionEnd === 0;
    const atEnd = field.selectionStart === field.value.length && field.selectionEnd === field.value.length;
    let to = null;
    if (event.key === 'Enter') to = index + (event.shiftKey ? -1 : 1);
    else if (event.key === 'ArrowLeft' && atStart) to = index - 1;
    else if (event.key === 'ArrowRight' && atEnd) to = index + 1;
    else if (event.key === 'ArrowUp') to = index - ColumnCount;
    else if (event.key === 'ArrowDown') to = index + ColumnCount;
    if (to === null || to < 0) return;
    event.preventDefault();
    if (to >= CellCount) {
      if (event.key === 'Enter') this.actions.last();
      return;
    }
    this.cells[to].focus();
    this.cells[to].select();
  }

  // The cells as the view describes them ({ text, mark }).
  apply(cells) {
    cells.forEach((cell, index) => {
      const before = this.shown[index];
      if (before && before.text === cell.text && before.mark?.kind === cell.mark?.kind &&
          before.mark?.text === cell.mark?.text) return;
      this.shown[index] = cell;
      const field = this.cells[index];
      if (field.value !== cell.text) field.value = cell.text;
      field.parentElement.classList.toggle('empty', cell.text === '');
      const mark = this.marks[index];
      const [sign, words] = mark.children;
      sign.textContent = Signs[cell.mark?.kind] ?? '';
      sign.hidden = sign.textContent === '';
      words.textContent = cell.mark?.text ?? '';
      mark.className = cell.mark === null ? '' : `mark ${cell.mark.kind}${cell.mark.kind === 'empty' ? ' unseen' : ''}`;
      if (cell.mark?.kind === 'malformed') field.setAttribute('aria-invalid', 'true');
      else field.removeAttribute('aria-invalid');
    });
  }
}
