// The form of a word for a count, as each language has it: Czech one form
// for 1, one for 2 to 4 and one for every other count ("1 číslo", "3
// čísla", "5 čísel", "0 čísel"), English one for 1 and one for the rest.
// The rules are the engine's own (Intl.PluralRules).
const Rules = new Map();

// FORMS: { one, few, other } in Czech, { one, other } in English.
export function plural(language, count, forms) {
  if (!Rules.has(language)) Rules.set(language, new Intl.PluralRules(language));
  return forms[Rules.get(language).select(count)] ?? forms.other;
}
