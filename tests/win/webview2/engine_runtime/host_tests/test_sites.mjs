// Two loopback origins for the engine host's tests, reached by name through the resolver rules
// the test passes to the engine (merged with the host's own).
import { createServer } from 'node:http';

export async function startSite(pages) {
  const server = createServer((request, response) => {
    const url = new URL(request.url, 'http://x');
    const page = pages[url.pathname];
    if (!page) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('missing');
      return;
    }
    if (page.redirect) {
      response.writeHead(302, { Location: page.redirect(server.address().port) });
      response.end();
      return;
    }
    const body = typeof page === 'function' ? page(server.address().port) : page;
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, port: server.address().port };
}

export function freePort() {
  return new Promise((resolve) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}
