// Two small tools of the page's drawing.

export const element = (id) => document.getElementById(id);

// Writes TEXT into NODE where it differs, so that a change is made (and
// a screen reader told of it) only once.
export const write = (node, text) => {
  if (node.textContent !== text) node.textContent = text;
};
