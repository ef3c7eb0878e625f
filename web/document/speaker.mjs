// Tells a screen reader what the update decided it should hear now,
// through one polite live region. Each message arrives whole, as one
// element added to the region, which a screen reader says once (of an
// element of several texts, it says the first); what it said before
// goes, and a removal is not said. When it is said, and when it goes,
// is the update's (model/speech.mjs).
export class Speaker {
  constructor(region) {
    this.region = region;
  }

  speak(text) {
    const said = document.createElement('div');
    said.textContent = text;
    this.region.append(said);
    while (this.region.childElementCount > 2) this.region.firstElementChild.remove();
  }

  // What was said goes: the region's text is no text of the page.
  unspeak() {
    this.region.replaceChildren();
  }
}
