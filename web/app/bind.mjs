// The installed app's own part of the page (the single file has none).
import { download } from '../effects/save.mjs';

// The effects that only the app has: a file to the system's share sheet,
// which downloads it where the sheet cannot take it, the browser's print,
// and a reload into the new version.
export const AppEffects = {
  share(runner, effect) {
    const pieces = runner.saved(effect);
    if (!pieces) return;
    navigator.share({ files: [new File(pieces, effect.name, { type: 'text/plain' })] }).catch((failure) => {
      if (failure?.name !== 'AbortError') download(pieces, effect.name);
    });
  },
  print: () => window.print(),
  reload: () => window.location.reload(),
};

// An app on a Home Screen (display-mode standalone), and whether its
// files can go to the system's share sheet there.
function bindDisplay(dispatch) {
  const standalone = window.matchMedia('(display-mode: standalone)');
  const changed = () => {
    const shown = window.matchMedia('(display-mode: standalone)').matches || navigator.standalone === true;
    const file = new File([''], 'vstup.txt', { type: 'text/plain' });
    dispatch({ type: 'displayChanged', standalone: shown, share: Boolean(navigator.canShare?.({ files: [file] })) });
  };
  standalone.addEventListener?.('change', changed);
  if (standalone.matches || navigator.standalone === true) changed();
  // Asked again as a save is chosen: a Home Screen's browser tells no
  // change of what it can share.
  document.addEventListener('click', (event) => {
    if (['save', 'save-input'].includes(event.target.closest?.('button')?.id)) changed();
  }, true);
}

// The installed app: its worker keeps its files for offline use
// (app/sw.js), and is asked at every load whether the server has a new
// version (offline it cannot, and the app runs on). The worker that
// serves this page tells its version; a newer one that has taken over
// since tells its own, and the page says that a new version is ready.
// Whether the address still serves the app at all is asked of the server.
export function bindApp(dispatch, worker, texts) {
  bindDisplay(dispatch);
  // The guide in the reader's language (the markup names the Czech one).
  const guide = document.getElementById('guide');
  guide.href = texts.guideFile;
  if (guide.textContent !== texts.guide) guide.textContent = texts.guide;
  const workers = navigator.serviceWorker;
  if (!workers) return;
  let serving = null;
  workers.addEventListener('message', ({ data }) => {
    if (!data?.version) return;
    if (!data.fresh) serving = data.version;
    else if (serving !== null && data.version !== serving) {
      dispatch({ type: 'appVersionReady', version: data.version.replace(/-[^-]*$/, '') });
    }
  });
  workers.controller?.postMessage('version');
  workers.register(worker).then((registration) => registration.update()).catch(() => {});
  window.fetch(worker, { cache: 'no-store' }).then((response) => {
    if (response.status === 404 || response.status === 410) dispatch({ type: 'appGone' });
  }, () => {});
}
