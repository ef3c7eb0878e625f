// A proxy on the loopback that forwards nothing. Each browser under test
// is told to send every request through it, so that none leaves the
// machine, and whatever a page asks for is written down here. It also
// stands for two web servers, whose answers it does not count: the page
// at ServedUrl, as a server would give it, and the installable app at
// its own address on the loopback (a secure context, where a service
// worker may run), under /app/, from a folder that a case may change,
// and which a case may take off the network.
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';

const Types = { '.html': 'text/html; charset=utf-8', '.webmanifest': 'application/manifest+json',
  '.js': 'text/javascript', '.png': 'image/png', '.txt': 'text/plain; charset=utf-8' };

export const ServedUrl = 'http://rovnice.test/rovnice.html';

// startProxy(PAGE, ASKED, APP): PAGE is what ServedUrl gives, APP the
// app's folder, and ASKED(what) is told of every other request. Returns
// { address, app: { url, serve(folder), down(off) }, close() }.
export async function startProxy(servedPage, onAsked, appFolder = null) {
  const asked = { push: onAsked };
  let folder = appFolder;
  let off = false;
  let appUrl = null;
  const server = createServer((request, response) => {
    if (request.method === 'GET' && request.url === ServedUrl && servedPage) {
      response.writeHead(200, { 'content-type': 'text/html; charset=utf-8', connection: 'close' });
      response.end(servedPage);
      return;
    }
    if (request.method === 'GET' && folder && request.url.startsWith(appUrl)) {
      if (off) {
        request.socket.destroy();  // the network is off
        return;
      }
      const path = new URL(request.url).pathname.slice('/app/'.length) || 'index.html';
      try {
        const body = readFileSync(join(folder, normalize(`/${path}`)));
        response.writeHead(200, { 'content-type': Types[extname(path)] ?? 'application/octet-stream',
          'cache-control': 'no-cache', connection: 'close' });
        response.end(body);
      } catch {
        response.writeHead(404, { connection: 'close' });
        response.end();
      }
      return;
    }
    asked.push(`${request.method} ${request.url}`);
    response.writeHead(403, { connection: 'close' });
    response.end();
  });
  server.on('connect', (request, socket) => {
    asked.push(`CONNECT ${request.url}`);
    socket.end('HTTP/1.1 403 Forbidden\r\nconnection: close\r\n\r\n');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = `127.0.0.1:${server.address().port}`;
  appUrl = `http://${address}/app/`;
  return {
    address,
    app: {
      url: appUrl,
      serve: (served) => {
        folder = served;
      },
      down: (down) => {
        off = down;
      },
    },
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
