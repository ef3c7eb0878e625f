// The table's cells in the document: a real table, a header for each row
// and column, a field for each cell named by both, made the first time
// the table is shown. Enter and Tab go to the next cell in the order the
// program reads (Shift+Tab back); the arrow keys move between cells once
// the caret stands at the edge of the text. A cell's mark (what the
// program reads in it) is a sign and words, which a screen reader hears
// as the cell's description.
import { CellCount, ColumnCount, RowCount } from './grid.mjs';

export class TableView {
  // actions: { changed(index, text), left(index), pasted(index, text) }
  constructor(container, texts, actions) {
    this.container = container;
    this.texts = texts;
    this.actions = actions;
    this.cells = null;
    this.marks = null;
  }

  build() {
    const { texts, actions } = this;
    const table = document.createElement('table');
    const caption = document.createElement('caption');
    caption.textContent = texts.tableCaption;
    table.append(caption);
    const head = table.createTHead().insertRow();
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
      header.textContent = texts.rowName(row);
      line.append(header);
      for (let column = 0; column < ColumnCount; ++column) {
        const index = row * ColumnCount + column;
        const cell = line.insertCell();
        const field = document.createElement('input');
        field.id = `cell-${index}`;
        // The text keyboard: a phone's number pad has no minus key on
        // iOS, and no letters for hexadecimal numbers anywhere.
        Object.assign(field, { type: 'text', placeholder: '0', autocomplete: 'off', spellcheck: false });
        field.setAttribute('autocapitalize', 'off');
        field.setAttribute('autocorrect', 'off');
        field.setAttribute('enterkeyhint', index === CellCount - 1 ? 'done' : 'next');
        field.setAttribute('aria-label', texts.cellName(row, column));
        const mark = document.createElement('span');
        mark.id = `cell-mark-${index}`;
        mark.className = 'mark';
        mark.hidden = true;
        cell.append(field, mark);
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
      }
    }
    this.container.prepend(table);
  }

  // Enter and Tab: the next cell; the arrows, where the caret is at the edge.
  key(event, index) {
    const field = this.cells[index];
    const atStart = field.selectionStart === 0 && field.selectionEnd === 0;
    const atEnd = field.selectionStart === field.value.length && field.selectionEnd === field.value.length;
    let to = null;
    if (event.key === 'Enter') to = index + (event.shiftKey ? -1 : 1);
    else if (event.key === 'ArrowLeft' && atStart) to = index - 1;
    else if (event.key === 'ArrowRight' && atEnd) to = index + 1;
    else if (event.key === 'ArrowUp') to = index - ColumnCount;
    else if (event.key === 'ArrowDown') to = index + ColumnCount;
    if (to === null || to < 0 || to >= CellCount) return;
    event.preventDefault();
    this.cells[to].focus();
    this.cells[to].select();
  }

  apply(shown) {
    if (this.container.hidden === shown.shown) this.container.hidden = !shown.shown;
    if (!shown.shown && this.cells === null) return;
    if (this.cells === null) this.build();
    shown.cells.forEach(({ text, mark }, index) => {
      const field = this.cells[index];
      if (field.value !== text) field.value = text;
      const markElement = this.marks[index];
      markElement.hidden = mark === null;
      markElement.textContent = mark?.text ?? '';
      markElement.className = `mark ${mark?.kind ?? ''}`;
      if (mark === null) {
        field.removeAttribute('aria-invalid');
        field.removeAttribute('aria-describedby');
      } else {
        field.setAttribute('aria-invalid', String(mark.kind === 'malformed'));
        field.setAttribute('aria-describedby', markElement.id);
      }
    });
  }
}
