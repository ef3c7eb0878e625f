// A proxy on the loopback that forwards nothing. Each browser under test
// is told to send every request through it, so that none leaves the
// machine, and whatever a page asks for is written down here. It also
// stands for one web server: the page at ServedUrl, as a server would
// give it, which it answers and does not count.
import { createServer } from 'node:http';

export const ServedUrl = 'http://rovnice.test/rovnice.html';

// startProxy(PAGE, ASKED): PAGE is what ServedUrl gives, and ASKED(what)
// is told of every other request.
export async function startProxy(servedPage, onAsked) {
  const asked = { push: onAsked };
  const server = createServer((request, response) => {
    if (request.method === 'GET' && request.url === ServedUrl && servedPage) {
      response.writeHead(200, { 'content-type': 'text/html; charset=utf-8', connection: 'close' });
      response.end(servedPage);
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
  return {
    address: `127.0.0.1:${server.address().port}`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
