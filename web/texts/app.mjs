// The installed app's own words, in Czech and in English, by the page's
// language: its guide, and what it says of a new version or of an
// address that serves it no more.
export const AppTexts = {
  cs: {
    guide: 'Návod',
    guideFile: 'navod.html',
    guideTitle: 'rovnice: návod',
    guideBack: 'Zpět k programu',
    guideExample: 'Příklad: soustava.txt',
    guideContents: 'Obsah',
    appReady: (version) => `Je připravena nová verze ${version}: použije se při příštím otevření.`,
    appSwitch: 'Použít hned',
    appGone: 'Tato adresa už aplikaci nenabízí: server na ní nemá soubor sw.js. Aplikace běží dál ze souborů, ' +
      'které si uložila, i bez sítě; o novou adresu požádejte toho, kdo vám tuto dal.',
  },
  en: {
    guide: 'Guide',
    guideFile: 'guide.html',
    guideTitle: 'rovnice: guide',
    guideBack: 'Back to the program',
    guideExample: 'The example: soustava.txt',
    guideContents: 'Contents',
    appReady: (version) => `A new version, ${version}, is ready: it is used the next time the app opens.`,
    appSwitch: 'Use it now',
    appGone: 'This address offers the app no more: the server has no file sw.js there. The app runs on from the ' +
      'files it keeps, offline too; ask whoever gave you this address for the new one.',
  },
};
